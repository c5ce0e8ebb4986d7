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
// (each becomes the exception of its kind, with the site's failure text as
// message and one trace entry: what was caught, the location and the IDL
// exception's texts), a foundation FailedOperationException (a system
// exception with its message and reason), qvl_UserException and
// qvl_SystemException (wrapped, same kind, chained), CORBA exceptions and
// then anything else (system exceptions carrying only the clause's text). A
// CORBA exception's name and minor code go to the "qvl_failure" diagnostic
// channel before they are dropped from the text.
//
// Texts are data, stated at the site:
// - the generic clauses word their entries as the site's Clauses say
//   (standardClauses unless the site states others: another location for
//   some catches, another wording, CORBA exceptions taken as unknown ones);
// - a rule says what its public exception carries: a kind, a message
//   (the site's failure text unless stated) and its trace (one entry built
//   from shapes: caught, prefixed, prefixedAt, reasonAtLocation, text;
//   several entries; or none);
// - the texts an IDL exception adds after the location are a detail:
//   Reason, ReasonAndDetail, NoDetail, or a text of the site's own.
//
// A few methods (attribute queries) use a second chain instead, with one
// message for every failure and a first trace entry that names what was
// caught: qvl_failure::runMethod with a MethodSite (QVL_METHOD_SITE).
#ifndef QVL_FOUNDATION_FAILURE_H
#define QVL_FOUNDATION_FAILURE_H

#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Debug.h>
#include <qvl/qvl_Exception.h>

#include <omniORB4/CORBA.h>

namespace qvl_failure {

/// The public kind an IDL user exception becomes.
enum class Kind { User, System };

/// The generic catches a site's clauses word, as flags.
enum Catch : unsigned {
    User = 1,
    System = 2,
    Corba = 4,
    Other = 8,
    /// The library's own exceptions.
    Library = User | System,
    /// CORBA exceptions and anything else.
    Remote = Corba | Other,
};

/// `object` with `member` set to `value`: one step of the constant builders
/// below.
template <class Object, class Member>
constexpr Object changed(Object object, Member Object::*member, Member value)
{
    object.*member = value;
    return object;
}

/// How a generic catch words its trace entry: `prefix` names what was
/// caught, `location` is the place (nullptr: the site's location).
struct Clause {
    const char *prefix;
    const char *location;
};

/// The words of a site's generic catches, and the location its IDL rules
/// name (`idl`; nullptr: the site's location). Most sites keep
/// standardClauses; a site whose texts differ per catch states its own from
/// it, e.g.
///
///   standardClauses.locatedAt(Library, "qvl_SeismicDataset::getCompressionFactor  ")
///                  .idlLocatedAt("qvl_SeismicDataset::getCompressionFactor:  ")
///                  .locatedAt(Remote, "qvl_SeismicDataset::getCompressionFactor: ")
struct Clauses {
    Clause user;
    Clause system;
    Clause corba;
    Clause other;
    const char *idl;

    /// The same with `member` of the clauses of `catches` set to `value`.
    constexpr Clauses eachOf(unsigned catches, const char *Clause::*member, const char *value) const
    {
        Clauses result = *this;
        Clause *const clauses[] = {&result.user, &result.system, &result.corba, &result.other};
        const unsigned flags[] = {User, System, Corba, Other};
        for (int i = 0; i < 4; ++i) {
            if (catches & flags[i])
                clauses[i]->*member = value;
        }
        return result;
    }

    /// The same with `location` for the catches of `catches`.
    constexpr Clauses locatedAt(unsigned catches, const char *location) const
    {
        return eachOf(catches, &Clause::location, location);
    }
    /// The same with `prefix` naming what the catches of `catches` caught.
    constexpr Clauses wordedAs(unsigned catches, const char *prefix) const
    {
        return eachOf(catches, &Clause::prefix, prefix);
    }
    /// The same with `location` for the site's IDL rules.
    constexpr Clauses idlLocatedAt(const char *location) const { return changed(*this, &Clauses::idl, location); }
    /// The same for a method that has no CORBA catch of its own: CORBA
    /// exceptions reach its catch-all and are worded as it words them.
    constexpr Clauses withoutCorbaCatch() const { return changed(*this, &Clauses::corba, other); }
};

/// The library's usual words: "Caught an qvl_UserException exception in
/// the ", "Caught an qvl_SystemException exception in the ", "Caught a
/// CORBA::Exception exception in the ", "Caught an Unknown Exception in the ",
/// each followed by the site's location.
inline constexpr Clauses standardClauses{{"Caught an qvl_UserException exception in the ", nullptr},
                                         {"Caught an qvl_SystemException exception in the ", nullptr},
                                         {"Caught a CORBA::Exception exception in the ", nullptr},
                                         {"Caught an Unknown Exception in the ", nullptr},
                                         nullptr};

/// The words of methods whose texts name no CORBA exception: one is reported
/// as an unknown failure ("Caught an Unknown Exception in the " + location).
inline constexpr Clauses corbaAsUnknown = standardClauses.withoutCorbaCatch();

/// A public method's failure text (one sentence ending in ". "), its
/// location name ("qvl_Entity::getSession method. ") and the words of its
/// generic catches.
struct Site {
    const char *failure;
    const char *location;
    Clauses clauses = standardClauses;

    /// The location the site's IDL rules name.
    const char *idlLocation() const { return clauses.idl != nullptr ? clauses.idl : location; }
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
/// usual way a location text names a caught IDL exception.
qvl_cppUtil::String caughtText(const char *name, const char *location, const char *detail = "");

/// Throws a new public exception of `kind` with the site's failure text as
/// message and `location` as the only trace entry.
[[noreturn]] void raise(Kind kind, const Site &site, const qvl_cppUtil::String &location);

/// The second chain's form: `entry` is the first trace entry.
[[noreturn]] void raise(Kind kind, const MethodSite &site, const qvl_cppUtil::String &entry);

/// What a rule's trace is when its public exception carries none.
struct NoTrace {};

/// Throws a new public exception of `kind` with `message` and the trace a
/// rule built: one entry, several entries, or none.
[[noreturn]] void raiseAs(Kind kind, const qvl_cppUtil::String &message, const qvl_cppUtil::String &entry);
[[noreturn]] void raiseAs(Kind kind, const qvl_cppUtil::String &message, const qvl_Array<qvl_cppUtil::String> &trace);
[[noreturn]] void raiseAs(Kind kind, const qvl_cppUtil::String &message, NoTrace);

/// Handles the exception being handled by the generic clauses (everything
/// after the IDL exceptions). Call only from inside a catch handler.
[[noreturn]] void rethrowCurrent(const Site &site);
[[noreturn]] void rethrowCurrent(const MethodSite &site);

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

// ---- Details: the texts of a caught IDL exception that follow the location
// (callables taking `const E &` and returning a qvl_cppUtil::String) ----

/// Its `reason`.
struct Reason {
    template <class E>
    qvl_cppUtil::String operator()(const E &e) const
    {
        return qvl_cppUtil::String(e.reason);
    }
};

/// Its `reason`, then its `detail`, with nothing between them (the data
/// stores' EpDataStore::StoreException).
struct ReasonAndDetail {
    template <class E>
    qvl_cppUtil::String operator()(const E &e) const
    {
        qvl_cppUtil::String text(e.reason);
        text += e.detail;
        return text;
    }
};

/// Nothing: the location alone.
struct NoDetail {
    template <class E>
    qvl_cppUtil::String operator()(const E &) const
    {
        return qvl_cppUtil::String();
    }
};

// ---- Texts: messages and trace entries (callables taking `const E &` and
// the site, returning a qvl_cppUtil::String) ----

/// The site's failure text: the message of most rules.
struct SiteFailure {
    template <class E>
    qvl_cppUtil::String operator()(const E &, const Site &site) const
    {
        return site.failure;
    }
    template <class E>
    qvl_cppUtil::String operator()(const E &, const MethodSite &site) const
    {
        return site.message;
    }
};
inline constexpr SiteFailure siteFailure{};

/// A text of the site's own, whatever was caught (as message, entry or
/// detail).
struct Text {
    const char *text;

    template <class... Caught>
    qvl_cppUtil::String operator()(const Caught &...) const
    {
        return text;
    }
};
inline constexpr Text text(const char *words)
{
    return Text{words};
}

/// The caught exception's `reason`, e.g. as the message.
struct ReasonText {
    template <class E, class S>
    qvl_cppUtil::String operator()(const E &e, const S &) const
    {
        return qvl_cppUtil::String(e.reason);
    }
};
inline constexpr ReasonText reasonText{};

/// The caught library exception's message.
struct ThrownMessage {
    template <class S>
    qvl_cppUtil::String operator()(const qvl_Exception &e, const S &) const
    {
        return e.message;
    }
};
inline constexpr ThrownMessage thrownMessage{};

/// An entry that names the caught IDL exception, the location (`location`,
/// or the site's IDL location) and the exception's texts (`detail`): in the
/// usual words, "Caught an " (or "Caught a ") + its qualified IDL name
/// (`name`) + " exception in the ", or in words of the site's own (`prefix`,
/// e.g. "Caught a EpTypes::BadArgumentsException exception in ").
template <class Detail>
struct LocatedEntry {
    const char *prefix;
    const char *name;
    Detail detail;
    const char *location;

    template <class E>
    qvl_cppUtil::String operator()(const E &e, const Site &site) const
    {
        const qvl_cppUtil::String texts = detail(e);
        const char *where = location != nullptr ? location : site.idlLocation();
        if (prefix == nullptr)
            return caughtText(name, where, texts.value());
        qvl_cppUtil::String entry(prefix);
        entry += where;
        entry += texts;
        return entry;
    }
};
template <class Detail>
LocatedEntry<Detail> caught(const char *name, Detail detail)
{
    return LocatedEntry<Detail>{nullptr, name, detail, nullptr};
}
template <class Detail>
LocatedEntry<Detail> caughtAt(const char *name, const char *location, Detail detail)
{
    return LocatedEntry<Detail>{nullptr, name, detail, location};
}
template <class Detail>
LocatedEntry<Detail> prefixed(const char *prefix, Detail detail)
{
    return LocatedEntry<Detail>{prefix, nullptr, detail, nullptr};
}
template <class Detail>
LocatedEntry<Detail> prefixedAt(const char *prefix, const char *location, Detail detail)
{
    return LocatedEntry<Detail>{prefix, nullptr, detail, location};
}

/// The site's failure text, `separator` and the texts (`detail`): a message
/// that carries what the IDL exception said ("…" + ":  " + reason).
template <class Detail>
struct FailureAnd {
    const char *separator;
    Detail detail;

    template <class E>
    qvl_cppUtil::String operator()(const E &e, const Site &site) const
    {
        qvl_cppUtil::String message(site.failure);
        message += separator;
        message += detail(e);
        return message;
    }
};
template <class Detail>
FailureAnd<Detail> failureAnd(const char *separator, Detail detail)
{
    return FailureAnd<Detail>{separator, detail};
}

/// The internal layer's failure: its reason, ":" and the location name (the
/// entry of the methods that pass on the connection road's
/// EpTypes::FailedOperationException).
struct ReasonAtLocation {
    template <class E>
    qvl_cppUtil::String operator()(const E &e, const Site &site) const
    {
        qvl_cppUtil::String entry(e.reason);
        entry += ":";
        entry += site.idlLocation();
        return entry;
    }
};
inline constexpr ReasonAtLocation reasonAtLocation{};

/// `prefix` followed by every trace entry of a caught library exception, run
/// together: one entry where the caught one had several.
struct TraceAfter {
    const char *prefix;

    template <class S>
    qvl_cppUtil::String operator()(const qvl_Exception &e, const S &) const
    {
        qvl_cppUtil::String entry(prefix);
        for (unsigned int i = 0; i < e.trace.size(); ++i)
            entry += e.trace[i];
        return entry;
    }
};
inline constexpr TraceAfter traceAfter(const char *prefix)
{
    return TraceAfter{prefix};
}

/// No trace: the public exception carries its message alone.
struct NoTraceEntry {
    template <class E, class S>
    NoTrace operator()(const E &, const S &) const
    {
        return NoTrace();
    }
};
inline constexpr NoTraceEntry noTrace{};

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
        qvl_cppUtil::String entry(name);
        entry += separator;
        entry += detail(e);
        return entry;
    }
};
template <class Detail>
NamedText<Detail> namedText(const char *name, const char *separator, Detail detail)
{
    return NamedText<Detail>{name, separator, detail};
}

// ---- Rules ----

/// One IDL user exception (or library exception) a method expects: the kind
/// it becomes, its message and its trace, each a text of the shapes above
/// (callables taking `const E &` and the site).
template <class E, class Message, class Trace>
struct Rule {
    typedef E Exception;
    Kind kind;
    Message message;
    Trace trace;

    template <class S>
    [[noreturn]] void raise(const S &site, const E &e) const
    {
        const qvl_cppUtil::String words = message(e, site);
        raiseAs(kind, words, trace(e, site));
    }
};

template <class E, class Message, class Trace>
Rule<E, Message, Trace> rule(Kind kind, Message message, Trace trace)
{
    return Rule<E, Message, Trace>{kind, message, trace};
}

/// A rule with the site's failure text as message and `entry` as the one
/// trace entry.
template <class E, class Entry>
Rule<E, SiteFailure, Entry> rule(Kind kind, Entry entry)
{
    return Rule<E, SiteFailure, Entry>{kind, siteFailure, entry};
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
/// The same with the generic catches worded by `clauses` (a
/// qvl_failure::Clauses).
#define QVL_SITE_WITH(Class, method, failureText, clauses)                                                             \
    (::qvl_failure::Site{failureText, #Class "::" #method " method. ", clauses})
/// The second chain's site: "Exception in method Class::method".
#define QVL_METHOD_SITE(Class, method) (::qvl_failure::MethodSite{"Exception in method " #Class "::" #method})

/// A rule for the IDL exception `E` that becomes a user (system) exception,
/// its `reason` following the location name.
#define QVL_AS_USER(E) QVL_AS_USER_WITH(E, ::qvl_failure::Reason())
#define QVL_AS_SYSTEM(E) QVL_AS_SYSTEM_WITH(E, ::qvl_failure::Reason())
/// The same with other texts after the location name: `detail` is a callable
/// taking `const E &` and returning a qvl_cppUtil::String.
#define QVL_AS_USER_WITH(E, detail) ::qvl_failure::rule<E>(::qvl_failure::Kind::User, ::qvl_failure::caught(#E, detail))
#define QVL_AS_SYSTEM_WITH(E, detail)                                                                                  \
    ::qvl_failure::rule<E>(::qvl_failure::Kind::System, ::qvl_failure::caught(#E, detail))
/// EpDataStore::StoreException, the data stores' failure, as a system
/// exception with its reason and detail.
#define QVL_STORE_FAILURE QVL_AS_SYSTEM_WITH(EpDataStore::StoreException, ::qvl_failure::ReasonAndDetail())
/// The same with a trace entry of the method's own: `entry` is a text
/// (qvl_failure::prefixed(...), qvl_failure::text(...), ...).
#define QVL_AS_USER_TEXT(E, entry) ::qvl_failure::rule<E>(::qvl_failure::Kind::User, entry)
#define QVL_AS_SYSTEM_TEXT(E, entry) ::qvl_failure::rule<E>(::qvl_failure::Kind::System, entry)
/// A rule for the exception `E` whose public exception of kind `kind` (User
/// or System) carries `message` and `trace`, both texts of the shapes above
/// (`trace` may also give several entries, or qvl_failure::noTrace).
#define QVL_RAISE(E, kind, message, trace) ::qvl_failure::rule<E>(::qvl_failure::Kind::kind, message, trace)
/// Second-chain rules: the entry is "E: " and the exception's reason (or
/// other texts: `detail` as in QVL_AS_USER_WITH).
#define QVL_NAMED_AS_USER(E) QVL_NAMED_AS_USER_WITH(E, ": ", ::qvl_failure::Reason())
#define QVL_NAMED_AS_SYSTEM(E) QVL_NAMED_AS_SYSTEM_WITH(E, ": ", ::qvl_failure::Reason())
#define QVL_NAMED_AS_USER_WITH(E, separator, detail)                                                                   \
    ::qvl_failure::rule<E>(::qvl_failure::Kind::User, ::qvl_failure::namedText(#E, separator, detail))
#define QVL_NAMED_AS_SYSTEM_WITH(E, separator, detail)                                                                 \
    ::qvl_failure::rule<E>(::qvl_failure::Kind::System, ::qvl_failure::namedText(#E, separator, detail))

#endif
