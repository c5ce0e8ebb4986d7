/*
 * Builds the texts and exceptions of the library's failures from fixed site descriptions. The
 * raise and raiseAs functions throw a qvl_UserException for Kind::User and a qvl_SystemException
 * for any other kind. Each exception carries an entry string, a trace array or no trace at all.
 * The two rethrowCurrent functions run from inside a catch handler and rethrow the exception in
 * flight as one of these. A caught qvl exception is chained under the site's message, while a
 * CORBA exception's details go only to the qvl_failure debug channel.
 */
#include "foundation/Failure.h"

#include <qvl/cppUtil/Exception.h>

#include <omniORB4/CORBA.h>

namespace qvl_failure {

// Plain concatenation with no separators added: prefix "In the ", location "getName method. " and
// detail "" give "In the getName method. ".
qvl_cppUtil::String locationText(const char *prefix, const Site &site, const char *detail)
{
    qvl_cppUtil::String text(prefix);
    text += site.location;
    text += detail;
    return text;
}

namespace {

const qvl_Debug &debug()
{
    // As a function-local static, the channel is built on first use, thread-safely, and every
    // report shares it.
    static const qvl_Debug channel("qvl_failure", true);
    return channel;
}

// What a CORBA exception was, for the diagnostic channel: the failure text
// keeps none of it.
// `where` is a location name ("qvl_Entity::getSession method. ") or a
// second-chain message, `separator` what joins it to the rest.
void reportCorbaException(const CORBA::Exception &e, const char *where, const char *separator)
{
    // Returning before any formatting means a report costs nothing more while the channel is off.
    if (!debug().isTurnedOn())
        return;
    if (const CORBA::SystemException *system = CORBA::SystemException::_downcast(&e)) {
        // A system exception prints its name, its minor code in hex and its completion status. Any
        // other CORBA exception has none of these and prints its repository id instead.
        const char *completion = system->completed() == CORBA::COMPLETED_YES  ? "COMPLETED_YES"
                                 : system->completed() == CORBA::COMPLETED_NO ? "COMPLETED_NO"
                                                                              : "COMPLETED_MAYBE";
        debug().printf("%s%sCaught CORBA::%s, minor code 0x%lx, %s\n", where, separator, e._name(),
                       static_cast<unsigned long>(system->minor()), completion);
    } else {
        debug().printf("%s%sCaught %s\n", where, separator, e._rep_id());
    }
}

bool startsWithVowel(const char *s)
{
    // Only the first character decides. An empty name reads its terminator and gives false, so
    // "a".
    switch (s[0]) {
    case 'A':
    case 'E':
    case 'I':
    case 'O':
    case 'U':
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
        return true;
    default:
        return false;
    }
}

} // namespace

qvl_cppUtil::String caughtText(const char *name, const char *location, const char *detail)
{
    // For example, name "Unknown", location "getName method" and detail ". " give "Caught an
    // Unknown exception in the getName method. ".
    qvl_cppUtil::String text(startsWithVowel(name) ? "Caught an " : "Caught a ");
    text += name;
    text += " exception in the ";
    text += location;
    text += detail;
    return text;
}

void raise(Kind kind, const Site &site, const qvl_cppUtil::String &location)
{
    if (kind == Kind::User)
        throw qvl_UserException(site.failure, location);
    throw qvl_SystemException(site.failure, location);
}

void raise(Kind kind, const MethodSite &site, const qvl_cppUtil::String &entry)
{
    // Forwarding the site's message makes this build exactly what raiseAs builds.
    raiseAs(kind, site.message, entry);
}

void raiseAs(Kind kind, const qvl_cppUtil::String &message, const qvl_cppUtil::String &entry)
{
    if (kind == Kind::User)
        throw qvl_UserException(message, entry);
    throw qvl_SystemException(message, entry);
}

void raiseAs(Kind kind, const qvl_cppUtil::String &message, const qvl_Array<qvl_cppUtil::String> &trace)
{
    if (kind == Kind::User)
        throw qvl_UserException(message, trace);
    throw qvl_SystemException(message, trace);
}

void raiseAs(Kind kind, const qvl_cppUtil::String &message, NoTrace)
{
    if (kind == Kind::User)
        throw qvl_UserException(message);
    throw qvl_SystemException(message);
}

namespace {

// A generic catch's entry: its words and its location, or the site's.
qvl_cppUtil::String clauseText(const Site &site, const Clause &clause)
{
    qvl_cppUtil::String text(clause.prefix);
    // A null clause location falls back to the site's own.
    text += clause.location != nullptr ? clause.location : site.location;
    return text;
}

} // namespace

void rethrowCurrent(const Site &site)
{
    // This must run inside a catch handler: a bare throw with no exception in flight calls
    // std::terminate. The order of the handlers below decides which form applies.
    try {
        throw;
    } catch (const qvl_cppUtil::FailedOperationException &e) {
        // The caught message and reason are kept, and the site's words are dropped.
        throw qvl_SystemException(e.message, e.reason);
    } catch (const qvl_UserException &e) {
        // The caught exception is chained under the site's failure text.
        throw qvl_UserException(site.failure, clauseText(site, site.clauses.user), e);
    } catch (const qvl_SystemException &e) {
        throw qvl_SystemException(site.failure, clauseText(site, site.clauses.system), e);
    } catch (const CORBA::Exception &e) {
        // The CORBA details reach only the debug channel; the thrown exception does not chain
        // them.
        reportCorbaException(e, site.location, "");
        raise(Kind::System, site, clauseText(site, site.clauses.corba));
    } catch (...) {
        // Any other type becomes a system failure with the site's text.
        raise(Kind::System, site, clauseText(site, site.clauses.other));
    }
}

void rethrowCurrent(const MethodSite &site)
{
    try {
        throw;
    } catch (const qvl_cppUtil::FailedOperationException &e) {
        throw qvl_SystemException(e.message, e.reason);
    } catch (const qvl_UserException &e) {
        throw qvl_UserException(site.message, "Caught an qvl_UserException exception.", e);
    } catch (const qvl_SystemException &e) {
        throw qvl_SystemException(site.message, "Caught an qvl_SystemException exception.", e);
    } catch (const CORBA::Exception &e) {
        // The method's message stands in for a location and is joined to the report by ". ".
        reportCorbaException(e, site.message, ". ");
        raise(Kind::System, site, "Caught a CORBA::Exception exception. ");
    } catch (...) {
        raise(Kind::System, site, "Caught an Unknown Exception. ");
    }
}

} // namespace qvl_failure
