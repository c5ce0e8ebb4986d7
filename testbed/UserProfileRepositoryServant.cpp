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

#include <limits>
#include <map>

namespace qvl_testbed {
namespace {

class UserProfileRepository : public qvl_defaults::EpUser_UserProfileRepository {
public:
  UserProfileRepository(const nlohmann::json& entry, FixtureContext& context)
    : testbed_(context.testbed()), token_(entry, context)
  {
    for (const nlohmann::json& item : objectArray(entry, "profiles", context)) {
      const auto id = static_cast<CORBA::Long>(
        context.integer(item, "ID", 0, std::numeric_limits<CORBA::Long>::min(),
                        std::numeric_limits<CORBA::Long>::max()));
      const std::string profile = context.reference(item, "profile");
      if (profile.empty() || !profiles_.emplace(id, profile).second)
        context.fail(entry, "every profile needs an 'ID' of its own and a 'profile'");
    }
    for (const nlohmann::json& item : objectArray(entry, "userServers", context)) {
      const CORBA::ULong at = userServers_.length();
      userServers_.length(at + 1);
      userServers_[at].userName = context.text(item, "userName").c_str();
      userServers_[at].host = context.text(item, "host").c_str();
      userServers_[at].account = context.text(item, "account").c_str();
    }
  }

  EpUser::UserProfile_ptr retrieve(const char* key) override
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

  EpUser::UserProfileRepository::UserServerInfoSeq* getActiveUserServerInfo() override
  {
    return new EpUser::UserProfileRepository::UserServerInfoSeq(userServers_);
  }

private:
  Testbed& testbed_;
  const UserIdentityToken token_;
  std::map<CORBA::Long, std::string> profiles_;
  EpUser::UserProfileRepository::UserServerInfoSeq userServers_;
};

const bool registered = registerKind<UserProfileRepository>("UserProfileRepository");

}  // namespace
}  // namespace qvl_testbed
