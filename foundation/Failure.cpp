#include "foundation/Failure.h"

#include <qvl/cppUtil/Exception.h>

#include <omniORB4/CORBA.h>

namespace qvl_failure {

qvl_cppUtil::String locationText(const char *prefix, const Site &site, const char *detail)
{
    qvl_cppUtil::String text(prefix);
    text += site.location;
    text += detail;
    return text;
}

namespace {

bool startsWithVowel(const char *s)
{
    switch (s[0]) {
    case 'A': case 'E': case 'I': case 'O': case 'U':
    case 'a': case 'e': case 'i': case 'o': case 'u':
        return true;
    default:
        return false;
    }
}

} // namespace

qvl_cppUtil::String caughtText(const char *name, const char *location, const char *detail)
{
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

void rethrowCurrent(const Site &site)
{
    try {
        throw;
    } catch (const qvl_cppUtil::FailedOperationException &e) {
        throw qvl_SystemException(e.message, e.reason);
    } catch (const qvl_UserException &e) {
        throw qvl_UserException(site.failure, locationText("Caught an qvl_UserException exception in the ", site), e);
    } catch (const qvl_SystemException &e) {
        throw qvl_SystemException(site.failure, locationText("Caught an qvl_SystemException exception in the ", site), e);
    } catch (const CORBA::Exception &) {
        raise(Kind::System, site, caughtText("CORBA::Exception", site.location));
    } catch (...) {
        raise(Kind::System, site, locationText("Caught an Unknown Exception in the ", site));
    }
}

} // namespace qvl_failure
