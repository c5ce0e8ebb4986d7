// The reason of the EpTypes::FailedOperationException a call raises, for
// exact comparison: the reason is part of the contract.
#ifndef QVL_TESTS_SUPPORT_REASON_H
#define QVL_TESTS_SUPPORT_REASON_H

#include <EpTypes.hh>

#include <gtest/gtest.h>

#include <string>

namespace qvl_test {

/// The reason of the EpTypes::FailedOperationException `action` raises.
/// Fails the test, and answers an empty text, when it raises none; other
/// exceptions pass.
template <class Action>
std::string reasonOf(Action action)
{
    try {
        action();
    } catch (const EpTypes::FailedOperationException &e) {
        return e.reason.in();
    }
    ADD_FAILURE() << "no EpTypes::FailedOperationException";
    return std::string();
}

} // namespace qvl_test

#endif
