// A public exception's kind, message and trace, compared exactly.
#ifndef QVL_TESTS_SUPPORT_PUBLICFAILURE_H
#define QVL_TESTS_SUPPORT_PUBLICFAILURE_H

#include <qvl/qvl_Exception.h>

#include <ostream>
#include <string>
#include <vector>

namespace qvl_test {

/// The message and trace of a public exception, for exact comparison.
struct Failure {
    std::string kind;
    std::string message;
    std::vector<std::string> trace;

    bool operator==(const Failure &other) const
    {
        return kind == other.kind && message == other.message && trace == other.trace;
    }
};

inline void PrintTo(const Failure &f, std::ostream *os)
{
    *os << f.kind << " \"" << f.message << "\"";
    for (const std::string &entry : f.trace)
        *os << " | \"" << entry << "\"";
}

template <class Action>
Failure failureOf(Action action)
{
    try {
        action();
    } catch (const qvl_Exception &e) {
        Failure failure{e.getClassName().value(), e.message.value(), {}};
        for (unsigned i = 0; i < e.trace.size(); ++i)
            failure.trace.push_back(e.trace[i].value());
        return failure;
    }
    return Failure{"none", "", {}};
}

} // namespace qvl_test

#endif
