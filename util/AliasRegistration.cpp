/*
 * Makes the local account an alias of a user. The master host and login, as a global UNIX alias,
 * find that user's ID. The local identity, with the caller's scope, is then registered under a
 * token made from that ID. The two texts given to internal_failure::run are for failures in these
 * calls, while FailedOperationException is named in passes.
 */
#include "util/AliasRegistration.h"

#include "util/IdentityToken.h"
#include "util/InternalFailure.h"
#include "util/LocalAccount.h"
#include "util/ServiceLookup.h"

#include <qvl/qvl_Debug.h>

#include <string>

namespace qvl_util {

namespace {

const qvl_Debug &registrationDebug()
{
    static const qvl_Debug channel("qvl_util::AliasRegistration", true);
    return channel;
}

} // namespace

void registerAlias(EpUser::AccountScope scope, const char *masterHost, const char *masterLogin, const char *password)
{
    // Called outside the run wrapper, so a failure here reaches the caller without the two failure
    // texts.
    EpUser::AliasService_var aliases = getAliasService();
    internal_failure::run(
        {"Error connecting to User Alias Service to register an alias",
         "Unknown exception connecting to User Alias Service to register an alias"},
        [&] {
            EpUser::AliasInfo master;
            // A null host or login is sent as an empty string.
            master.host = masterHost != nullptr ? masterHost : "";
            master.login = masterLogin != nullptr ? masterLogin : "";
            master.osType = "UNIX";
            master.scope = EpUser::qvAS_GLOBAL;
            EpUser::UserInfo_var user = aliases->getUserByLogin(master);

            EpUser::AliasInfo local;
            getLocalIdentity(local);
            local.scope = scope;
            const std::string token = makeUserIdToken(user->ID);
            aliases->registerAlias(token.c_str(), local, password != nullptr ? password : "");
            // Only the user's ID is logged, never the password.
            registrationDebug().printf("Registered this account as an alias of user %ld.\n",
                                       static_cast<long>(user->ID));
        },
        internal_failure::passes<EpTypes::FailedOperationException>());
}

} // namespace qvl_util
