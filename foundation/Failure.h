// How every public method of the library turns whatever it catches into a
// qvl_UserException or qvl_SystemException.
//
// A public method runs its whole body through qvl_failure::run, naming its
// site (failure text and location, built by QVL_SITE from the class and
// method names) and the IDL user exceptions its remote calls can raise:
//
//   qvl_Session qvl_Entity::getSession() const {
//       return qvl_failure::run(
//           QVL_SITE(qvl_Entity, getSession, "Couldn't return the session object this entity belongs to. "),
//           [&] { return ... remote()->... ; },
//           QVL_AS_SYSTEM(EpTypes::FailedOperationException));
//   }
//
// Caught exceptions are handled in this order: the listed IDL exceptions
// (each becomes the exception of its kind, with the location text and the
// IDL exception's texts as the only trace entry), a foundation
// FailedOperationException (a system exception with its message and reason),
// qvl_UserException and qvl_SystemException (wrapped, same kind, chained),
// CORBA exceptions and then anything else (system exceptions carrying only
// the location text). A CORBA exception's name and minor code go to the
// "qvl_failure" diagnostic channel before they are dropped from the text.
//
// A few methods (attribute queries) use a second chain instead, with one
// message for every failure and a first trace entry that names what was
// caught: qvl_failure::runMethod with a MethodSite (QVL_METHOD_SITE).
#ifndef QVL_FOUNDATION_FAILURE_H
#define QVL_FOUNDATION_FAILURE_H

#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Debug.h>
#include <qvl/qvl_Exception.h>

#include <omniORB4/CORBA.h>

namespace qvl_failure {

/// The public kind an IDL user exception becomes.
enum class Kind { User, System };

/// A public method's failure text (one sentence ending in ". ") and its
/// location name ("qvl_Entity::getSession method. ").
struct Site {
    const char *failure;
    const char *location;
};

/// A method of the second chain: every failure leaves with `message`
/// ("Exception in method qvl_AttributeQuery::execute").
struct MethodSite {
    const char *message;
};

/// The location text: `prefix` + the site's location name + `detail`.
qvl_cppUtil::String locationText(const char *prefix, const Site &site, const char *detail = "");

/// "Caught an " (or "Caught a ") + `name` (the qualified IDL name of the
/// caught exception) + " exception in the " + `location` + `detail`: the
/// one way a location text names a caught IDL exception.
qvl_cppUtil::String caughtText(const char *name, const char *location, const char *detail = "");

/// Throws a new public exception of `kind` with the site's failure text as
/// message and `location` as the only trace entry.
[[noreturn]] void raise(Kind kind, const Site &site, const qvl_cppUtil::String &location);

/// The second chain's form: `entry` is the first trace entry.
[[noreturn]] void raise(Kind kind, const MethodSite &site, const qvl_cppUtil::String &entry);

/// Handles the exception being handled by the generic clauses (everything
/// after the IDL exceptions). Call only from inside a catch handler.
[[noreturn]] void rethrowCurrent(const Site &site);
[[noreturn]] void rethrowCurrent(const MethodSite &site);

/// The internal layer's failure as a location text: its reason, ":" and the
/// location name (the rule of the methods that pass on the connection
/// road's EpTypes::FailedOperationException).
struct ReasonAtLocation {
    template <class E>
    qvl_cppUtil::String operator()(const E &e, const Site &site) const
    {
        qvl_cppUtil::String text(e.reason.in());
        text += ":";
        text += site.location;
        return text;
    }
};
inline constexpr ReasonAtLocation reasonAtLocation{};

/// `reference` when it is not nil. Otherwise prints `text` on `channel`
/// (when given and on) and throws the public exception of `kind` with
/// `text` as message: the check of a reference a server handed back
/// ("The EpBase::BaseObject came back NULL. "). Inside qvl_failure::run the
/// throw is wrapped like any other.
template <class Ptr>
Ptr nonNil(Ptr reference, const char *text, const qvl_Debug *channel = nullptr, Kind kind = Kind::System)
{
    if (!CORBA::is_nil(reference))
        return reference;
    if (channel != nullptr)
        channel->print(text);
    if (kind == Kind::User)
        throw qvl_UserException(text);
    throw qvl_SystemException(text);
}

/// The texts of an IDL exception that follow the location: its `reason`.
struct Reason {
    template <class E>
    qvl_cppUtil::String operator()(const E &e) const
    {
        return qvl_cppUtil::String(e.reason);
    }
};

/// The texts of EpDataStore::StoreException: its `reason`, then its
/// `detail`, with nothing between them.
struct ReasonAndDetail {
    template <class E>
    qvl_cppUtil::String operator()(const E &e) const
    {
        qvl_cppUtil::String text(e.reason);
        text += e.detail;
        return text;
    }
};

/// The usual location text of a caught IDL exception: "Caught an " (or
/// "Caught a ") + its qualified IDL name + " exception in the " + the
/// location name + the exception's texts (`Detail`).
template <class Detail>
struct StandardText {
    const char *name; // e.g. "EpTypes::BadArgumentsException"
    Detail detail;

    template <class E>
    qvl_cppUtil::String operator()(const E &e, const Site &site) const
    {
        const qvl_cppUtil::String texts = detail(e);
        return caughtText(name, site.location, texts);
    }
};

/// A location text of the units' form: `prefix` (which names the caught
/// IDL exception, e.g. "Caught an EpTypes::BadArgumentsException in the ")
/// + the location name + the exception's reason.
struct PrefixedReason {
    const char *prefix;

    template <class E>
    qvl_cppUtil::String operator()(const E &e, const Site &site) const
    {
        qvl_cppUtil::String text(prefix);
        text += site.location;
        text += e.reason.in();
        return text;
    }
};

template <class Detail>
StandardText<Detail> standardText(const char *name, Detail detail)
{
    return StandardText<Detail>{name, detail};
}

/// One IDL user exception a method expects: the kind it becomes and how its
/// location text is built (a callable taking `const E &` and the Site).
template <class E, class Text>
struct Rule {
    typedef E Exception;
    Kind kind;
    Text text;

    template <class S>
    [[noreturn]] void raise(const S &site, const E &e) const
    {
        qvl_failure::raise(kind, site, text(e, site));
    }
};

/// The second chain's entry for an IDL exception: its qualified name,
/// `separator` and its texts (`Detail`), e.g.
/// "EpQuery::InvalidQueryException: " + reason.
template <class Detail>
struct NamedText {
    const char *name;
    const char *separator;
    Detail detail;

    template <class E>
    qvl_cppUtil::String operator()(const E &e, const MethodSite &) const
    {
        qvl_cppUtil::String text(name);
        text += separator;
        text += detail(e);
        return text;
    }
};

template <class Detail>
NamedText<Detail> namedText(const char *name, const char *separator, Detail detail)
{
    return NamedText<Detail>{name, separator, detail};
}

template <class E, class Text>
Rule<E, Text> rule(Kind kind, Text text)
{
    return Rule<E, Text>{kind, text};
}

/// One IDL user exception a method turns into a public exception of its own
/// making, when neither the failure text nor the usual location text fits
/// (a message taken from the IDL exception, or no trace at all): `make`
/// takes `const E &` and the Site and returns the qvl_UserException or
/// qvl_SystemException to throw.
template <class E, class Make>
struct OwnRule {
    typedef E Exception;
    Make make;

    template <class S>
    [[noreturn]] void raise(const S &site, const E &e) const
    {
        throw make(e, site);
    }
};

template <class E, class Make>
OwnRule<E, Make> ownRule(Make make)
{
    return OwnRule<E, Make>{make};
}

/// Tries the rules in order on the exception being handled; the generic
/// clauses follow them.
template <class S>
[[noreturn]] void rethrowMatching(const S &site)
{
    rethrowCurrent(site);
}

template <class S, class R, class... Rest>
[[noreturn]] void rethrowMatching(const S &site, const R &rule, const Rest &...rest)
{
    try {
        throw;
    } catch (const typename R::Exception &e) {
        rule.raise(site, e);
    } catch (...) {
        rethrowMatching(site, rest...);
    }
}

/// Runs `body` and converts anything it throws after the convention above.
template <class Body, class... Rules>
auto run(const Site &site, Body &&body, const Rules &...rules) -> decltype(body())
{
    try {
        return body();
    } catch (...) {
        rethrowMatching(site, rules...);
    }
}

/// The same for a method of the second chain.
template <class Body, class... Rules>
auto runMethod(const MethodSite &site, Body &&body, const Rules &...rules) -> decltype(body())
{
    try {
        return body();
    } catch (...) {
        rethrowMatching(site, rules...);
    }
}

} // namespace qvl_failure

/// The site of `Class::method`: its failure text and its location name
/// "Class::method method. ", spelled from the names so it cannot drift.
#define QVL_SITE(Class, method, failureText) (::qvl_failure::Site{failureText, #Class "::" #method " method. "})
/// The second chain's site: "Exception in method Class::method".
#define QVL_METHOD_SITE(Class, method) (::qvl_failure::MethodSite{"Exception in method " #Class "::" #method})

/// A rule for the IDL exception `E` that becomes a user (system) exception,
/// its `reason` following the location name.
#define QVL_AS_USER(E) QVL_AS_USER_WITH(E, ::qvl_failure::Reason())
#define QVL_AS_SYSTEM(E) QVL_AS_SYSTEM_WITH(E, ::qvl_failure::Reason())
/// The same with other texts after the location name: `detail` is a callable
/// taking `const E &` and returning a qvl_cppUtil::String.
#define QVL_AS_USER_WITH(E, detail)                                                                                    \
    ::qvl_failure::rule<E>(::qvl_failure::Kind::User, ::qvl_failure::standardText(#E, detail))
#define QVL_AS_SYSTEM_WITH(E, detail)                                                                                  \
    ::qvl_failure::rule<E>(::qvl_failure::Kind::System, ::qvl_failure::standardText(#E, detail))
/// EpDataStore::StoreException, the data stores' failure, as a system
/// exception with its reason and detail.
#define QVL_STORE_FAILURE QVL_AS_SYSTEM_WITH(EpDataStore::StoreException, ::qvl_failure::ReasonAndDetail())
/// The same with a location text of the method's own: `text` is a callable
/// taking `const E &` and the qvl_failure::Site.
#define QVL_AS_USER_TEXT(E, text) ::qvl_failure::rule<E>(::qvl_failure::Kind::User, text)
#define QVL_AS_SYSTEM_TEXT(E, text) ::qvl_failure::rule<E>(::qvl_failure::Kind::System, text)
/// A rule for the IDL exception `E` whose public exception is built whole by
/// `make` (see qvl_failure::OwnRule).
#define QVL_RAISE_WITH(E, make) ::qvl_failure::ownRule<E>(make)
/// Second-chain rules: the entry is "E: " and the exception's reason (or
/// other texts: `detail` as in QVL_AS_USER_WITH).
#define QVL_NAMED_AS_USER(E) QVL_NAMED_AS_USER_WITH(E, ": ", ::qvl_failure::Reason())
#define QVL_NAMED_AS_SYSTEM(E) QVL_NAMED_AS_SYSTEM_WITH(E, ": ", ::qvl_failure::Reason())
#define QVL_NAMED_AS_USER_WITH(E, separator, detail)                                                                   \
    ::qvl_failure::rule<E>(::qvl_failure::Kind::User, ::qvl_failure::namedText(#E, separator, detail))
#define QVL_NAMED_AS_SYSTEM_WITH(E, separator, detail)                                                                 \
    ::qvl_failure::rule<E>(::qvl_failure::Kind::System, ::qvl_failure::namedText(#E, separator, detail))

#endif
