// Tables of exception cases: how an exception a server sends reaches a
// caller of the stubs. A row names an operation, the exception the testbed
// sends for its next request (or none, when the servant raises one of its
// own), the call that makes the request and what the caller must catch: a
// declared exception typed with its members, an undeclared one as
// CORBA::UNKNOWN.
//
// Include it after the stubs of the modules whose exceptions the tables
// send: anyOf finds a module's typed any insertion only if it is declared
// before the template. Otherwise it takes the generic one, which fails at
// run time ("function to insert the user exception into an Any is not
// available") unless something else in the program links the module's
// dynamic stubs.
#ifndef QVL_TESTS_SUPPORT_INJECTIONTABLE_H
#define QVL_TESTS_SUPPORT_INJECTIONTABLE_H

#include "tests/support/InAny.h"
#include "tests/support/IdlTest.h"

#include <functional>
#include <ostream>

namespace qvl_idl_test {

// What a case expects of the exception it caught.
using Check = std::function<void(const CORBA::Exception &)>;

// Checks that the caught exception is an E, then its members.
template <class E>
Check is(std::function<void(const E &)> members = [](const E &) {})
{
    return [members](const CORBA::Exception &caught) {
        const E *typed = dynamic_cast<const E *>(&caught);
        ASSERT_NE(nullptr, typed) << "caught " << caught._name();
        members(*typed);
    };
}

// An E whose reason is `text`.
template <class E>
Check reason(const char *text)
{
    return is<E>([text](const E &e) { EXPECT_STREQ(text, e.reason.in()); });
}

// The exception in an any, as the testbed takes it.
template <class E>
CORBA::Any anyOf(const E &error)
{
    return qvl_test::inAny(error);
}

// The exception `make` answers, made when the case runs: tables are built
// before the ORB exists, and some members are references to the fixture's
// objects.
template <class Make>
std::function<CORBA::Any()> holding(Make make)
{
    return [make] { return anyOf(make()); };
}

// A KeyConversionException whose error holds these members.
inline EpTypes::KeyConversionException keyConversionFailure(EpTypes::KeyConversionErrorType type, const char *reason,
                                                            const char *detail, const char *key)
{
    EpTypes::KeyConversionError why;
    why.type = type;
    why.reason = reason;
    why.detail = detail;
    why.key = key;
    return EpTypes::KeyConversionException(why);
}

// Calls `call`, which must throw, and checks what it threw.
inline void expectThrown(const std::function<void()> &call, const Check &check)
{
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const CORBA::Exception &caught) {
        check(caught);
    }
}

// An exception sent by `target`'s `operation`: injected when `error` is
// given, the servant's own answer otherwise.
struct ExceptionCase {
    const char *name;
    const char *target;
    const char *operation;
    std::function<CORBA::Any()> error;
    std::function<void()> call;
    Check check;
};

inline std::ostream &operator<<(std::ostream &out, const ExceptionCase &c)
{
    return out << c.name;
}

// An exception a servant raises of itself, whatever the request reached.
struct RaisedCase {
    const char *name;
    std::function<void()> call;
    Check check;
};

inline std::ostream &operator<<(std::ostream &out, const RaisedCase &c)
{
    return out << c.name;
}

// Runs the rows of a table of ExceptionCases over the fixture Base.
template <class Base = IdlTest>
class ExceptionCaseTest : public Base, public testing::WithParamInterface<ExceptionCase> {
protected:
    // Injects the case's exception, if it has one, for one request; makes
    // the call, checks what arrives, and that the call was the operation's
    // one request.
    void expectArrival()
    {
        const ExceptionCase &c = this->GetParam();
        if (c.error)
            this->control_->injectException(c.target, c.operation, c.error(), 1);
        expectThrown(c.call, c.check);
        EXPECT_EQ(1u, this->requests(c.target, c.operation));
    }
};

} // namespace qvl_idl_test

#endif
