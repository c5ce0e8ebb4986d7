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

#include <map>
#include <mutex>

namespace qvl_testbed {
namespace {

struct ProfileValues {
    std::string description;
    CORBA::Long id = 0;
    std::string userid;
    std::string name;
    std::string masterHost;
    std::string masterLogin;
    std::string theServer;
    std::string sessionMgr;
    std::string projectSetMgr;
    std::string userChannel;
    std::vector<Alias> aliases;
    bool dataServerActivation = false;
};

const Fields<ProfileValues> profileFields = {
    field("description", &ProfileValues::description),
    field("ID", &ProfileValues::id),
    field("userid", &ProfileValues::userid),
    field("userName", &ProfileValues::name),
    field("masterHost", &ProfileValues::masterHost),
    field("masterLogin", &ProfileValues::masterLogin),
    objectName("theServer", &ProfileValues::theServer),
    objectName("sessionMgr", &ProfileValues::sessionMgr),
    objectName("projectSetMgr", &ProfileValues::projectSetMgr),
    objectName("userChannel", &ProfileValues::userChannel),
    aliases(&ProfileValues::aliases),
    field("dataServerActivation", &ProfileValues::dataServerActivation),
};

using UserProfileBase = DescriptionServant<qvl_defaults::EpUser_UserProfile>;

class UserProfile : public UserProfileBase {
public:
    UserProfile(const nlohmann::json &entry, FixtureContext &context)
        : UserProfile(context, readFields(entry, context, profileFields))
    {
    }

    UserProfile(FixtureContext &context, const ProfileValues &values)
        : UserProfileBase(values.description), testbed_(context.testbed()), values_(values),
          dataServerActivation_(values.dataServerActivation)
    {
        for (const Alias &alias : values.aliases) {
            const CORBA::ULong at = aliases_.length();
            aliases_.length(at + 1);
            aliases_[at] = alias.idl();
        }
    }

    CORBA::Long ID() override { return values_.id; }
    char *userid() override { return CORBA::string_dup(values_.userid.c_str()); }
    char *name() override { return CORBA::string_dup(values_.name.c_str()); }
    char *masterHost() override { return CORBA::string_dup(values_.masterHost.c_str()); }
    char *masterLogin() override { return CORBA::string_dup(values_.masterLogin.c_str()); }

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

    EpServer::Server_ptr theServer() override { return served<EpServer::Server>(testbed_, values_.theServer); }

    CORBA::Object_ptr sessionMgr() override { return served<CORBA::Object>(testbed_, values_.sessionMgr); }
    CORBA::Object_ptr projectSetMgr() override { return served<CORBA::Object>(testbed_, values_.projectSetMgr); }

    CosNotifyChannelAdmin::EventChannel_ptr userChannel() override
    {
        return served<CosNotifyChannelAdmin::EventChannel>(testbed_, values_.userChannel);
    }

    EpUser::AliasInfoSeq *getAliases() override { return new EpUser::AliasInfoSeq(aliases_); }

    void define_property(const char *propertyName, const CORBA::Any &value) override
    {
        note("property", propertyName);
        if (!*propertyName)
            throw CosPropertyService::InvalidPropertyName();
        std::lock_guard<std::mutex> lock(mutex_);
        properties_[propertyName] = value;
    }

    CORBA::Any *get_property_value(const char *propertyName) override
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
    Testbed &testbed_;
    const ProfileValues values_;
    EpUser::AliasInfoSeq aliases_;

    std::mutex mutex_;
    bool dataServerActivation_;
    std::map<std::string, CORBA::Any> properties_;
};

const bool userProfileServantRegistered = registerKind<UserProfile>("UserProfile");

} // namespace
} // namespace qvl_testbed
