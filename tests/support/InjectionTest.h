// Tables of answers a server forces on a wrapper method: an exception the
// operation declares, one it does not declare (which the stubs turn into
// CORBA::UNKNOWN), a system exception, a nil reference or a reply cut short.
// Each row names the object and operation the testbed answers for, the
// answer, the public call and the public exception the caller must see,
// compared by kind, message and trace.
#ifndef QVL_TESTS_SUPPORT_INJECTIONTEST_H
#define QVL_TESTS_SUPPORT_INJECTIONTEST_H

#include "InAny.h"
#include "PublicFailure.h"

#include <QvlTestbed.hh>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace qvl_test {

/// How the testbed answers the row's next request.
enum class Answer {
    Raise, // the exception held by the any
    Reply  // the any as the reply's result; an empty any sends no body
};

struct Injection {
    const char *name;
    const char *target;
    const char *operation;
    Answer answer;
    std::function<CORBA::Any()> value;
    std::function<void()> call;
    Failure expected;
    /// Requests answered so: more than one where the method's road probes
    /// a cached reference with the same operation first.
    CORBA::ULong times = 1;
};

inline std::ostream &operator<<(std::ostream &out, const Injection &row)
{
    return out << row.name;
}

/// The value in an any, made when the row runs: tables are built before the
/// ORB exists, and anys of strings need it.
template <class T>
std::function<CORBA::Any()> holding(T value)
{
    return [value] { return inAny(value); };
}

/// A reply that ends where its body would begin.
inline std::function<CORBA::Any()> noBody()
{
    return [] { return CORBA::Any(); };
}

/// A nil reference of interface I as the reply.
template <class I>
std::function<CORBA::Any()> nilOf()
{
    return [] { return inAny(I::_nil()); };
}

/// The failure of a method whose handler caught a CORBA exception: a
/// system exception with the method's message and the location of the
/// catch as its only trace entry.
inline Failure corbaFailure(const std::string &message, const std::string &method)
{
    return Failure{
        "qvl_SystemException", message, {"Caught a CORBA::Exception exception in the " + method + " method. "}};
}

/// Runs every row: injects its answer (once, unless the row says more), makes the call, compares what
/// it threw, and checks that the answer was used up by the call.
inline void runInjections(QvlTestbed::Control_ptr control, const std::vector<Injection> &rows)
{
    for (const Injection &row : rows) {
        SCOPED_TRACE(row.name);
        control->clearInjections();
        const CORBA::ULong before = control->requestCount(row.target, row.operation);
        if (row.answer == Answer::Raise)
            control->injectException(row.target, row.operation, row.value(), row.times);
        else
            control->injectReply(row.target, row.operation, row.value(), row.times);
        EXPECT_EQ(row.expected, failureOf(row.call));
        EXPECT_LT(before, control->requestCount(row.target, row.operation)) << "the answer reached no request";
        control->clearInjections();
    }
}

} // namespace qvl_test

#endif
