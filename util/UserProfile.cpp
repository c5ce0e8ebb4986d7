#include "util/UserProfile.h"

#include "util/IdentityToken.h"
#include "util/ProbedCache.h"
#include "util/ServiceLookup.h"
#include "util/InternalFailure.h"

#include <qvl/qvl_Debug.h>

#include <EpTypes.hh>

#include <string>

namespace qvl_util {

namespace {

const char *const kNoUserServer =
    "Cannot connect to your Quorvel user server, Make sure your Quorvel user server is running.";

const qvl_Debug &profileDebug()
{
    static const qvl_Debug channel("qvl_util::UserProfile", true);
    return channel;
}

ProbedCache<EpUser::UserProfile> &profileCache()
{
    static auto *cache = new ProbedCache<EpUser::UserProfile>;
    return *cache;
}

void probeProfile(EpUser::UserProfile_ptr profile)
{
    profile->ID();
}

// The profile key the alias service's answer to `token` leads to, and the
// repository to ask with it; what could not be had stays empty or nil.
struct ProfileRoad {
    EpUser::UserProfileRepository_var repository;
    std::string key;
};

EpUser::UserProfile_ptr retrieveProfile(const ProfileRoad &road)
{
    if (CORBA::is_nil(road.repository.in()))
        return EpUser::UserProfile::_nil();
    try {
        return road.repository->retrieve(road.key.c_str());
    } catch (...) {
        // No profile for this key on a server that answers, or no server:
        // either way the caller reports the user server as unreachable.
        return EpUser::UserProfile::_nil();
    }
}

// Asks the alias service for the local account's key.
void findProfileKey(ProfileRoad &road)
{
    road.repository = getUserProfileRepository();
    const std::string token = makeIdentityToken();
    EpUser::AliasService_var aliases = getAliasService();
    CORBA::String_var reply = aliases->getKey(token.c_str());
    road.key = checkIdentityReply(reply.in());
}

using internal_failure::failure;

} // namespace

EpUser::UserProfile_ptr getUserProfile()
{
    EpUser::UserProfile_var profile = profileCache().get(
        probeProfile,
        [] {
            ProfileRoad road;
            try {
                findProfileKey(road);
            } catch (const EpTypes::FailedOperationException &) {
                throw;
            } catch (const EpUser::NoKnownAliasException &) {
                throw failure("Could not obtain user information:  Make sure an alias is registered for this account.");
            } catch (...) {
                // Go on with what was had: the repository answers nil for an
                // empty key, and the user-server text below follows.
            }
            return retrieveProfile(road);
        },
        [] { profileDebug().print("The cached user profile did not answer; looking it up again.\n"); });
    if (CORBA::is_nil(profile.in()))
        throw failure(kNoUserServer);
    return profile._retn();
}

void forgetUserProfile()
{
    profileCache().forget();
}

bool isUserServerRunning()
{
    try {
        // A failed probe drops nothing here: this question changes nothing.
        if (profileCache().answers(probeProfile))
            return true;
        ProfileRoad road;
        try {
            findProfileKey(road);
        } catch (...) {
        }
        EpUser::UserProfile_var profile = retrieveProfile(road);
        return !CORBA::is_nil(profile.in());
    } catch (...) {
        return false;
    }
}

EpUser::UserProfile_ptr getUserProfileFor(const char *host, const char *login, const char *password)
{
    EpUser::UserProfile_var profile;
    try {
        EpUser::UserProfileRepository_var repository = getUserProfileRepository();
        const std::string token = makeIdentityToken();
        EpUser::AliasService_var aliases = getAliasService();
        CORBA::String_var reply =
            aliases->getKeyForUser(token.c_str(), host != nullptr ? host : "", login != nullptr ? login : "",
                                   password != nullptr ? password : "");
        const std::string key = checkIdentityReply(reply.in());
        if (!CORBA::is_nil(repository.in()))
            profile = repository->retrieve(key.c_str());
    } catch (const EpUser::NoKnownAliasException &) {
        throw failure("Could not obtain user information: Make sure an alias is registered for this account");
    } catch (...) {
        // Refused, unreachable or unknown: no profile, reported below.
    }
    if (CORBA::is_nil(profile.in()))
        throw failure(kNoUserServer);
    return profile._retn();
}

} // namespace qvl_util
