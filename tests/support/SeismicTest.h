// What the seismic wrapper tests share: the domain fixture's road, the
// seismic objects of seismic_fixture.json as wrappers, and failures
// compared whole.
#ifndef QVL_TESTS_SUPPORT_SEISMICTEST_H
#define QVL_TESTS_SUPPORT_SEISMICTEST_H

#include "tests/support/PublicFailure.h"
#include "tests/support/DomainTest.h"
#include "tests/support/ReplyBody.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace qvl_test {

class SeismicTest : public DomainTest {
protected:
    /// What `action` writes on standard output.
    template <class Action>
    static std::string standardOutputOf(Action action)
    {
        testing::internal::CaptureStdout();
        try {
            action();
        } catch (...) {
            testing::internal::GetCapturedStdout();
            throw;
        }
        return testing::internal::GetCapturedStdout();
    }

    /// The failure of `action` and what it wrote on standard output.
    template <class Action>
    static std::pair<Failure, std::string> failureAndOutputOf(Action action)
    {
        testing::internal::CaptureStdout();
        const Failure failure = failureOf(action);
        return {failure, testing::internal::GetCapturedStdout()};
    }

    /// The values of argument `name` in the requests of `operation` that
    /// `target` received, in order.
    std::vector<std::string> argumentsOf(const char *target, const char *operation, const char *name)
    {
        std::vector<std::string> values;
        for (const QvlTestbed::Request &request : received(target, operation)) {
            for (CORBA::ULong i = 0; i < request.arguments.length(); ++i) {
                if (std::string(request.arguments[i].name.in()) == name)
                    values.emplace_back(request.arguments[i].value.in());
            }
        }
        return values;
    }
};

} // namespace qvl_test

#endif
