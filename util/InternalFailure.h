// How the internal layer of the connection road reports what a remote call
// raised: the IDL user exceptions a routine expects pass unchanged, become
// an EpTypes::FailedOperationException with a text of their own, or are
// answered by a value; every other CORBA exception becomes
// EpTypes::FailedOperationException with one text, and anything else with
// another. The public layer converts these in turn.
//
//   return internal_failure::run(
//       {"Could not retrieve the session manager from the Quorvel UserServer",
//        "Unknown exception trying to connnect to the Quorvel UserServer"},
//       [&] { return manager->getSession(name); },
//       internal_failure::passes<EpSession::SessionNotExistException>());
//
// The rules are tried in the order given, before the two generic texts.
#ifndef QVL_UTIL_INTERNALFAILURE_H
#define QVL_UTIL_INTERNALFAILURE_H

#include <EpTypes.hh>

#include <omniORB4/CORBA.h>

namespace qvl_util {
namespace internal_failure {

/// The internal layer's own failure: `reason` as the text.
inline EpTypes::FailedOperationException failure(const char *reason)
{
    return EpTypes::FailedOperationException(reason);
}

/// The reasons for a CORBA exception no rule names, and for anything else.
struct Texts {
    const char *corbaFailure;
    const char *otherFailure;
};

/// `E` reaches the caller unchanged.
template <class E>
struct Passes {
    typedef E Exception;

    template <class Result>
    [[noreturn]] Result apply(const E &) const
    {
        throw;
    }
};

/// `E` becomes EpTypes::FailedOperationException with `reason`.
template <class E>
struct Becomes {
    typedef E Exception;
    const char *reason;

    template <class Result>
    [[noreturn]] Result apply(const E &) const
    {
        throw EpTypes::FailedOperationException(reason);
    }
};

/// `E` is answered by `answer(e)`, which the routine returns (or which
/// raises what the routine reports).
template <class E, class Answer>
struct Answered {
    typedef E Exception;
    Answer answer;

    template <class Result>
    Result apply(const E &e) const
    {
        return answer(e);
    }
};

template <class E>
Passes<E> passes()
{
    return Passes<E>{};
}

template <class E>
Becomes<E> becomes(const char *reason)
{
    return Becomes<E>{reason};
}

template <class E, class Answer>
Answered<E, Answer> answered(Answer answer)
{
    return Answered<E, Answer>{answer};
}

/// The generic texts, for the exception being handled. Call only from
/// inside a catch handler.
template <class Result>
[[noreturn]] Result reportCurrent(const Texts &texts)
{
    try {
        throw;
    } catch (const CORBA::Exception &) {
        throw EpTypes::FailedOperationException(texts.corbaFailure);
    } catch (...) {
        throw EpTypes::FailedOperationException(texts.otherFailure);
    }
}

/// The first rule that names the exception being handled, else the generic
/// texts. Call only from inside a catch handler.
template <class Result, class Rule, class... Rest>
Result reportCurrent(const Texts &texts, const Rule &rule, const Rest &...rest)
{
    try {
        throw;
    } catch (const typename Rule::Exception &e) {
        return rule.template apply<Result>(e);
    } catch (...) {
        return reportCurrent<Result>(texts, rest...);
    }
}

/// Runs `body`; what it raises is reported after `rules` and `texts`.
template <class Body, class... Rules>
auto run(const Texts &texts, Body &&body, const Rules &...rules) -> decltype(body())
{
    try {
        return body();
    } catch (...) {
        return reportCurrent<decltype(body())>(texts, rules...);
    }
}

} // namespace internal_failure
} // namespace qvl_util

#endif
