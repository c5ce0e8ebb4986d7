// Kind "UserProfileRepository": an EpUser::UserProfileRepository.
//   tokenAlphabet, keyAddend: how profile keys are coded (see
//     UserIdentityToken.h); the same as the alias service's
//   profiles: [ { "ID": user ID, "profile": a UserProfile object } ]
//   userServers: [ { "userName", "host", "account" } ], what
//     getActiveUserServerInfo answers
// retrieve answers the profile of the user the key names, and nil for a
// key that names none (the empty key of a client whose identity check
// failed among them). The key itself stays out of the journal; the ID it
// names goes in.
#include "UserFixture.h"
#include "UserIdentityToken.h"

#include <EpUserDefaults.hh>

#include <map>

namespace qvl_testbed {
namespace {

struct Profile {
    CORBA::Long id = 0;
    std::string profile;
};

struct UserServer {
    std::string userName;
    std::string host;
    std::string account;
};

struct RepositoryValues {
    std::vector<Profile> profiles;
    std::vector<UserServer> userServers;
};

const char *const profileFault = "every profile needs an 'ID' of its own and a 'profile'";

const Fields<RepositoryValues> repositoryFields = {
    records(
        "profiles", &RepositoryValues::profiles, "every entry of 'profiles' must be a JSON object",
        Fields<Profile>{field("ID", &Profile::id), objectName("profile", &Profile::profile).required(profileFault)}),
    records("userServers", &RepositoryValues::userServers, "every entry of 'userServers' must be a JSON object",
            Fields<UserServer>{field("userName", &UserServer::userName), field("host", &UserServer::host),
                               field("account", &UserServer::account)}),
};

class UserProfileRepository : public qvl_defaults::EpUser_UserProfileRepository {
public:
    UserProfileRepository(const nlohmann::json &entry, FixtureContext &context)
        : testbed_(context.testbed()), token_(entry, context)
    {
        const RepositoryValues values = readFields(entry, context, repositoryFields);
        for (const Profile &profile : values.profiles) {
            if (!profiles_.emplace(profile.id, profile.profile).second)
                context.fail(entry, profileFault);
        }
        for (const UserServer &server : values.userServers) {
            const CORBA::ULong at = userServers_.length();
            userServers_.length(at + 1);
            userServers_[at].userName = server.userName.c_str();
            userServers_[at].host = server.host.c_str();
            userServers_[at].account = server.account.c_str();
        }
    }

    EpUser::UserProfile_ptr retrieve(const char *key) override
    {
        CORBA::Long id = 0;
        if (!token_.idOfKey(key, id)) {
            note("ID", "");
            return EpUser::UserProfile::_nil();
        }
        note("ID", std::to_string(id));
        auto found = profiles_.find(id);
        if (found == profiles_.end())
            return EpUser::UserProfile::_nil();
        return testbed_.referenceAs<EpUser::UserProfile>(found->second);
    }

    EpUser::UserProfileRepository::UserServerInfoSeq *getActiveUserServerInfo() override
    {
        return new EpUser::UserProfileRepository::UserServerInfoSeq(userServers_);
    }

private:
    Testbed &testbed_;
    const UserIdentityToken token_;
    std::map<CORBA::Long, std::string> profiles_;
    EpUser::UserProfileRepository::UserServerInfoSeq userServers_;
};

const bool userProfileRepositoryServantRegistered = registerKind<UserProfileRepository>("UserProfileRepository");

} // namespace
} // namespace qvl_testbed
