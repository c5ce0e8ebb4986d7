// Kind "UserProfile": an EpUser::UserProfile, the profile a user server
// offers.
//   ID: integer; userid, userName (the attribute "name"), description,
//     masterHost, masterLogin: texts
//   theServer: the user server (an EpServer::Server object; nil if missing)
//   sessionMgr, projectSetMgr: any objects (nil if missing or null)
//   userChannel: an event-channel object (nil if missing or null)
//   dataServerActivation: boolean (false if missing)
//   aliases: [ { "host", "login", "osType", "scope" } ], what getAliases
//     answers; a scope is "qvAS_SINGLE_HOST", "qvAS_OS_TYPE" or
//     "qvAS_GLOBAL"
// description and dataServerActivation can be written; properties start
// empty and are kept by define_property and read by get_property_value.
// Property values never reach the journal: they hold stored passwords.
#include "ServantSupport.h"
#include "UserFixture.h"

#include <EpUserDefaults.hh>

#include <limits>
#include <map>
#include <mutex>

namespace qvl_testbed {
namespace {

EpUser::AliasInfoSeq readAliases(const nlohmann::json& entry, FixtureContext& context)
{
  EpUser::AliasInfoSeq aliases;
  for (const nlohmann::json& item : objectArray(entry, "aliases", context)) {
    const CORBA::ULong at = aliases.length();
    aliases.length(at + 1);
    aliases[at] = readAlias(entry, item, context);
  }
  return aliases;
}

using UserProfileBase = DescriptionServant<qvl_defaults::EpUser_UserProfile>;

class UserProfile : public UserProfileBase {
public:
  UserProfile(const nlohmann::json& entry, FixtureContext& context)
    : UserProfileBase(context.text(entry, "description")),
      testbed_(context.testbed()),
      id_(static_cast<CORBA::Long>(context.integer(
        entry, "ID", 0, std::numeric_limits<CORBA::Long>::min(),
        std::numeric_limits<CORBA::Long>::max()))),
      userid_(context.text(entry, "userid")),
      name_(context.text(entry, "userName")),
      masterHost_(context.text(entry, "masterHost")),
      masterLogin_(context.text(entry, "masterLogin")),
      theServer_(context.reference(entry, "theServer")),
      sessionMgr_(context.reference(entry, "sessionMgr")),
      projectSetMgr_(context.reference(entry, "projectSetMgr")),
      userChannel_(context.reference(entry, "userChannel")),
      aliases_(readAliases(entry, context)),
      dataServerActivation_(flag(entry, "dataServerActivation", false, context))
  {
  }

  CORBA::Long ID() override { return id_; }
  char* userid() override { return CORBA::string_dup(userid_.c_str()); }
  char* name() override { return CORBA::string_dup(name_.c_str()); }
  char* masterHost() override { return CORBA::string_dup(masterHost_.c_str()); }
  char* masterLogin() override { return CORBA::string_dup(masterLogin_.c_str()); }

  CORBA::Boolean dataServerActivation() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return dataServerActivation_;
  }

  void dataServerActivation(CORBA::Boolean active) override
  {
    note("dataServerActivation", active ? "true" : "false");
    std::lock_guard<std::mutex> lock(mutex_);
    dataServerActivation_ = active;
  }

  EpServer::Server_ptr theServer() override
  {
    return served<EpServer::Server>(testbed_, theServer_);
  }

  CORBA::Object_ptr sessionMgr() override { return served<CORBA::Object>(testbed_, sessionMgr_); }
  CORBA::Object_ptr projectSetMgr() override
  {
    return served<CORBA::Object>(testbed_, projectSetMgr_);
  }

  CosNotifyChannelAdmin::EventChannel_ptr userChannel() override
  {
    return served<CosNotifyChannelAdmin::EventChannel>(testbed_, userChannel_);
  }

  EpUser::AliasInfoSeq* getAliases() override
  {
    return new EpUser::AliasInfoSeq(aliases_);
  }

  void define_property(const char* propertyName, const CORBA::Any& value) override
  {
    note("property", propertyName);
    if (!*propertyName)
      throw CosPropertyService::InvalidPropertyName();
    std::lock_guard<std::mutex> lock(mutex_);
    properties_[propertyName] = value;
  }

  CORBA::Any* get_property_value(const char* propertyName) override
  {
    note("property", propertyName);
    if (!*propertyName)
      throw CosPropertyService::InvalidPropertyName();
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = properties_.find(propertyName);
    if (found == properties_.end())
      throw CosPropertyService::PropertyNotFound();
    return new CORBA::Any(found->second);
  }

private:
  Testbed& testbed_;
  const CORBA::Long id_;
  const std::string userid_;
  const std::string name_;
  const std::string masterHost_;
  const std::string masterLogin_;
  const std::string theServer_;
  const std::string sessionMgr_;
  const std::string projectSetMgr_;
  const std::string userChannel_;
  const EpUser::AliasInfoSeq aliases_;

  std::mutex mutex_;
  bool dataServerActivation_;
  std::map<std::string, CORBA::Any> properties_;
};

const bool registered = registerKind<UserProfile>("UserProfile");

}  // namespace
}  // namespace qvl_testbed
