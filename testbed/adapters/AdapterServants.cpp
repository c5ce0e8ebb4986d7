// The kind "Adapter": the stores and store factories of the data-store
// adapter modules (Finder90, Gf3_8, Gf3_8Merge, Gf4_0, Gf4_0Merge, Svx10,
// Svx20, Ow2003, Ow98_5), one kind for all of them. The field
// "adapterInterface" is the repository ID of the interface to serve; the
// others:
//
//   storeName: the name of the store key createStoreKey answers.
//   projectName: what that store key's key carries, in the module's
//     ProjectKey.
//   dimension, surveyType (0 or 1): the key fields that no argument of
//     createDataKey carries (a post-stack grid's dimension, a survey's
//     geometry type).
//   userInterpreters ({ project name: [names] }) and projectInterpreters
//     ({ project name: name }): what an Ow2003 or Ow98_5 project store's
//     interpreter lookups answer; getUserInterpreters goes by the project
//     name of the data key's key.
//
// Factories echo: createStoreKey answers { storeName, the factory's
// repository ID, the module's ProjectKey holding projectName };
// createDataKey answers the store key it received, the factory's
// repository ID and the factory's key structure filled from the arguments
// in field order, the uncarried fields from the fixture. The key is read
// from the arguments as they travelled, so a signed argument that fills an
// unsigned field arrives as the wire makes it (-1 as 4294967295). The
// five-string grid-measure factory of Svx10, whose strings fill no key
// structure, answers them as a sequence of strings.
//
// A project store of Finder90, Gf3_8 or Gf4_0 accepts in isValidLogin only
// the logins handed over with Control::acceptLogin (AdapterServants.h).
// Merges journal their text and flag.
//
// The journal shows every argument as its IDL type and value ("long -1",
// "long long -1", "string abc", "EpiSeismic::VolumeStorageType 2"; a store
// key by its name, a session as describe() does), except the two strings
// of isValidLogin, shown by their type alone. Every _is_a shows the
// repository ID asked for as "repositoryId".
#include "AdapterServants.h"

#include "core/objects/EntityServant.h"
#include "Fixture.h"
#include "ServantSupport.h"
#include "Testbed.h"

#include <Finder90Defaults.hh>
#include <Gf3_8Defaults.hh>
#include <Gf3_8MergeDefaults.hh>
#include <Gf4_0Defaults.hh>
#include <Gf4_0MergeDefaults.hh>
#include <Ow2003Defaults.hh>
#include <Ow98_5Defaults.hh>
#include <Svx10Defaults.hh>
#include <Svx20Defaults.hh>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qvl_testbed {
namespace adapter {
namespace {

// ---- Logins handed over at run time ----

std::mutex loginMutex;
std::map<std::string, std::set<std::pair<std::string, std::string>>> logins;

const bool loginsClear = Testbed::onReload([] {
    std::lock_guard<std::mutex> lock(loginMutex);
    logins.clear();
});

bool accepts(const std::string &store, const std::string &login, const std::string &password)
{
    std::lock_guard<std::mutex> lock(loginMutex);
    auto found = logins.find(store);
    return found != logins.end() && found->second.count({login, password}) != 0;
}

// ---- The fixture ----

struct AdapterValues {
    std::string adapterInterface;
    std::string storeName;
    std::string projectName;
    CORBA::Short dimension = 0;
    CORBA::ULong surveyType = 0;
    std::map<std::string, std::vector<std::string>> userInterpreters;
    std::map<std::string, std::string> projectInterpreters;
};

const Fields<AdapterValues> &adapterFields()
{
    static const Fields<AdapterValues> fields = {
        field("adapterInterface", &AdapterValues::adapterInterface),
        field("storeName", &AdapterValues::storeName),
        field("projectName", &AdapterValues::projectName),
        field("dimension", &AdapterValues::dimension),
        integer("surveyType", &AdapterValues::surveyType, 0, 1),
        compound<AdapterValues>([](const nlohmann::json &holder, FixtureContext &context, AdapterValues &values) {
            const nlohmann::json &users = member(holder, "userInterpreters", context);
            for (const auto &entry : users.items())
                values.userInterpreters[entry.key()] = texts(users, entry.key().c_str(), context, "interpreter names");
            for (const auto &entry : member(holder, "projectInterpreters", context).items()) {
                if (!entry.value().is_string())
                    context.fail(holder, "'projectInterpreters' holds names");
                values.projectInterpreters[entry.key()] = entry.value().get<std::string>();
            }
        }),
    };
    return fields;
}

// ---- Arguments as they travel ----

// Writes arguments to a stream in the order of the key's fields, noting
// each in the journal; the key is then read from it as a peer reads it.
class Wire {
public:
    void put(const char *name, const char *text)
    {
        note(name, std::string("string ") + text);
        stream_.marshalString(text);
    }
    void put(const char *name, CORBA::Long number)
    {
        note(name, "long " + std::to_string(number));
        number >>= stream_;
    }
    void put(const char *name, CORBA::LongLong number)
    {
        note(name, "long long " + std::to_string(number));
        number >>= stream_;
    }
    void put(const char *name, EpiSeismic::VolumeStorageType type)
    {
        note(name, "EpiSeismic::VolumeStorageType " + std::to_string(static_cast<unsigned>(type)));
        type >>= stream_;
    }
    // A field no argument carries.
    void field(const char *text) { stream_.marshalString(text); }
    void field(CORBA::Short number) { number >>= stream_; }
    void field(CORBA::ULong number) { number >>= stream_; }

    template <class Key>
    void readInto(CORBA::Any &value)
    {
        Key key;
        key <<= stream_;
        value <<= key;
    }

private:
    cdrMemoryStream stream_;
};

// The fields of a key that come from the fixture, not from an argument:
// after which argument they go, and which.
struct Layout {
    enum class Extra { None, Dimension, SurveyType, Count };
    int after = -1; // Count: before the first
    Extra extra = Extra::None;
};

// ---- Every adapter object ----

template <class Default>
class Adapter : public Default {
public:
    explicit Adapter(const AdapterValues &values) : values_(values) {}

    CORBA::Boolean _is_a(const char *repositoryId) override
    {
        note("repositoryId", repositoryId);
        return Default::_is_a(repositoryId);
    }

protected:
    std::string objectName() const
    {
        Testbed *testbed = Testbed::current();
        return testbed ? testbed->nameOf(*this) : std::string();
    }

    AdapterValues values_;
};

// A factory of store and data keys.
template <class Default, class ProjectKey, class Key, class... Args>
class EchoFactory : public Adapter<Default> {
public:
    EchoFactory(const AdapterValues &values, std::vector<const char *> names, Layout layout)
        : Adapter<Default>(values), names_(std::move(names)), layout_(layout)
    {
    }

    EpDataStore::StoreKey *createStoreKey() override
    {
        EpDataStore::StoreKey_var key = new EpDataStore::StoreKey;
        key->name = this->values_.storeName.c_str();
        key->factoryType = this->values_.adapterInterface.c_str();
        Wire wire;
        wire.field(this->values_.projectName.c_str());
        wire.readInto<ProjectKey>(key->key);
        return key._retn();
    }

    EpDataStore::DataKey *createDataKey(const EpDataStore::StoreKey &store, Args... args) override
    {
        note("store", std::string("EpDataStore::StoreKey ") + store.name.in());
        Wire wire;
        std::size_t position = 0;
        if (layout_.extra == Layout::Extra::Count)
            wire.field(static_cast<CORBA::ULong>(sizeof...(Args)));
        (putAndFill(wire, position, args), ...);
        EpDataStore::DataKey_var key = new EpDataStore::DataKey;
        key->store = store;
        key->factoryType = this->values_.adapterInterface.c_str();
        wire.readInto<Key>(key->key);
        return key._retn();
    }

private:
    template <class Arg>
    void putAndFill(Wire &wire, std::size_t &position, Arg arg)
    {
        wire.put(names_.at(position), arg);
        if (static_cast<int>(position) == layout_.after) {
            if (layout_.extra == Layout::Extra::Dimension)
                wire.field(this->values_.dimension);
            else if (layout_.extra == Layout::Extra::SurveyType)
                wire.field(this->values_.surveyType);
        }
        ++position;
    }

    std::vector<const char *> names_;
    Layout layout_;
};

// A project store that judges logins.
template <class Default>
class LoginStore : public Adapter<Default> {
public:
    using Adapter<Default>::Adapter;

    CORBA::Boolean isValidLogin(const char *login, const char *password) override
    {
        // The type alone: a login is never written down.
        note("login", "string");
        note("password", "string");
        return accepts(this->objectName(), login, password);
    }
};

// A project store that answers interpreter lookups; Keys are the module's
// key structures, each of which starts with the project's name.
template <class Default, class... Keys>
class InterpreterStore : public Adapter<Default> {
public:
    using Adapter<Default>::Adapter;

    DosTypes::StringSeq *getUserInterpreters(const EpDataStore::DataKey &key) override
    {
        const std::string project = projectOf(key.key);
        note("key", "EpDataStore::DataKey " + project);
        auto found = this->values_.userInterpreters.find(project);
        return stringSeq(found == this->values_.userInterpreters.end() ? std::vector<std::string>() : found->second);
    }

    char *getProjectInterpreter(const char *projectName, EpSession::Session_ptr requester) override
    {
        note("projectName", std::string("string ") + projectName);
        note("requester", "EpSession::Session " + describe(*Testbed::current(), requester));
        auto found = this->values_.projectInterpreters.find(projectName);
        return CORBA::string_dup(found == this->values_.projectInterpreters.end() ? "" : found->second.c_str());
    }

private:
    static std::string projectOf(const CORBA::Any &value)
    {
        std::string project;
        const auto tryKey = [&](auto *key) {
            if (project.empty() && (value >>= key))
                project = key->projectName.in();
        };
        (tryKey(static_cast<const Keys *>(nullptr)), ...);
        return project;
    }
};

// A merge: a project-store factory of its store that sets up and invokes
// merges.
template <class Default, class ProjectKey, class Flag>
class MergeServant : public EchoFactory<Default, ProjectKey, ProjectKey, const char *> {
public:
    MergeServant(const AdapterValues &values, const char *flagType)
        : EchoFactory<Default, ProjectKey, ProjectKey, const char *>(values, {"projectName"}, Layout{}),
          flagType_(flagType)
    {
    }

    void setupMerge(const char *text) override { note("text", std::string("string ") + text); }

    void invokeMerge(const char *text, Flag flag) override
    {
        note("text", std::string("string ") + text);
        note("flag", flagType_ + " " + std::to_string(static_cast<unsigned>(flag)));
    }

private:
    std::string flagType_;
};

// ---- The interfaces served ----

using Maker = std::function<PortableServer::ServantBase *(const AdapterValues &)>;
using S = const char *;
using L = CORBA::Long;
using LL = CORBA::LongLong;
using VST = EpiSeismic::VolumeStorageType;

template <class Interface, class Servant, class... Extra>
std::pair<std::string, Maker> serve(Extra... extra)
{
    return {Interface::_PD_repoId, [=](const AdapterValues &values) -> PortableServer::ServantBase * {
                return new Servant(values, extra...);
            }};
}

// An echo factory of Module::Interface that fills Module::Key from the
// argument types given; its entry takes the parameter names and a layout.
#define QVL_ECHO(Module, Interface, Key, ...)                                                                          \
    serve<Module::Interface,                                                                                           \
          EchoFactory<qvl_defaults::Module##_##Interface, Module::ProjectKey, Module::Key, __VA_ARGS__>,               \
          std::vector<const char *>, Layout>

template <class Default>
using Login = LoginStore<Default>;

const Layout plain{};

// The well and drilling stores of one module, which add nothing.
#define QVL_PLAIN_STORE(Module, Interface) serve<Module::Interface, Adapter<qvl_defaults::Module##_##Interface>>()

#define QVL_GF_MODULE(Module)                                                                                          \
    serve<Module::ProjectStore, Login<qvl_defaults::Module##_ProjectStore>>(), QVL_PLAIN_STORE(Module, WellStore),     \
        QVL_PLAIN_STORE(Module, WellBoreStore), QVL_PLAIN_STORE(Module, WellBoreListStore),                            \
        QVL_PLAIN_STORE(Module, WellLogTraceStore), QVL_PLAIN_STORE(Module, WellPickStore),                            \
        QVL_PLAIN_STORE(Module, WellVelocityStore), QVL_PLAIN_STORE(Module, TargetStore),                              \
        QVL_ECHO(Module, ProjectStoreFactory, ProjectKey, S)({"projectName"}, plain),                                  \
        QVL_ECHO(Module, WellStoreFactory, WellKey, S, LL)({"projectName", "wellId"}, plain),                          \
        QVL_ECHO(Module, WellBoreStoreFactory, WellBoreKey, S, LL)({"projectName", "boreId"}, plain),                  \
        QVL_ECHO(Module, WellBoreListStoreFactory, WellBoreListKey, S, LL)({"projectName", "wellBoreListId"}, plain),  \
        QVL_ECHO(Module, WellLogTraceStoreFactory, WellLogTraceKey, S, LL)({"projectName", "logId"}, plain),           \
        QVL_ECHO(Module, WellPickStoreFactory, WellPickKey, S, LL)({"projectName", "pickId"}, plain),                  \
        QVL_ECHO(Module, WellVelocityStoreFactory, WellVelocityKey, S, LL)({"projectName", "timeDepthId"}, plain),     \
        QVL_ECHO(Module, TargetStoreFactory, TargetKey, S, LL)({"projectName", "targetId"}, plain)

#define QVL_OW_MODULE(Module)                                                                                          \
    serve<Module::ProjectStore,                                                                                        \
          InterpreterStore<qvl_defaults::Module##_ProjectStore, Module::ProjectKey, Module::WellKey,                   \
                           Module::WellBoreKey, Module::WellBoreListKey, Module::WellLogTraceKey, Module::WellPickKey, \
                           Module::WellVelocityKey, Module::TargetKey>>(),                                             \
        QVL_PLAIN_STORE(Module, WellStore), QVL_PLAIN_STORE(Module, WellBoreStore),                                    \
        QVL_PLAIN_STORE(Module, WellBoreListStore), QVL_PLAIN_STORE(Module, WellLogTraceStore),                        \
        QVL_PLAIN_STORE(Module, WellPickStore), QVL_PLAIN_STORE(Module, WellVelocityStore),                            \
        QVL_PLAIN_STORE(Module, TargetStore),                                                                          \
        QVL_ECHO(Module, ProjectStoreFactory, ProjectKey, S)({"projectName"}, plain),                                  \
        QVL_ECHO(Module, WellStoreFactory, WellKey, S, S)({"projectName", "wellId"}, plain),                           \
        QVL_ECHO(Module, WellBoreStoreFactory, WellBoreKey, S, S)({"projectName", "wellId"}, plain),                   \
        QVL_ECHO(Module, WellBoreListStoreFactory, WellBoreListKey, S, LL)({"projectName", "wellBoreListId"}, plain),  \
        QVL_ECHO(Module, WellLogTraceStoreFactory, WellLogTraceKey, S, S, S, S, S, L, LL)(                             \
            {"projectName", "wellId", "traceName", "serviceName", "logPass", "traceVersion", "runNumber"}, plain),     \
        QVL_ECHO(Module, WellPickStoreFactory, WellPickKey, S, S, S, S,                                                \
                 LL)({"projectName", "wellId", "pickName", "interpreter", "observationNumber"}, plain),                \
        QVL_ECHO(Module, WellVelocityStoreFactory, WellVelocityKey, S, S,                                              \
                 LL)({"projectName", "wellId", "timeDepthId"}, plain),                                                 \
        QVL_ECHO(Module, TargetStoreFactory, TargetKey, S, LL, LL)({"projectName", "targetId", "wellPlanProjectId"},   \
                                                                   plain)

const std::map<std::string, Maker> &makers()
{
    using Extra = Layout::Extra;
    static const std::map<std::string, Maker> table = {
        // Finder90
        serve<Finder90::ProjectStore, Login<qvl_defaults::Finder90_ProjectStore>>(),
        QVL_PLAIN_STORE(Finder90, WellStore),
        QVL_PLAIN_STORE(Finder90, WellBoreStore),
        QVL_PLAIN_STORE(Finder90, WellBoreListStore),
        QVL_PLAIN_STORE(Finder90, WellLogTraceStore),
        QVL_PLAIN_STORE(Finder90, WellPickStore),
        QVL_PLAIN_STORE(Finder90, WellVelocityStore),
        QVL_ECHO(Finder90, ProjectStoreFactory, ProjectKey, S)({"projectName"}, plain),
        QVL_ECHO(Finder90, WellStoreFactory, WellKey, S, S)({"projectName", "wellId"}, plain),
        QVL_ECHO(Finder90, WellBoreStoreFactory, WellBoreKey, S, S)({"projectName", "boreId"}, plain),
        QVL_ECHO(Finder90, WellBoreListStoreFactory, WellBoreListKey, S, S,
                 S)({"projectName", "boreListId", "boreListSource"}, plain),
        QVL_ECHO(Finder90, WellLogTraceStoreFactory, WellLogTraceKey, S, S, LL)({"projectName", "boreId", "logId"},
                                                                                plain),
        QVL_ECHO(Finder90, WellPickStoreFactory, WellPickKey, S, LL)({"projectName", "pickId"}, plain),
        QVL_ECHO(Finder90, WellVelocityStoreFactory, WellVelocityKey, S, S, S,
                 S)({"projectName", "boreId", "velocitySource", "velocityName"}, plain),
        // Gf3_8, Gf4_0 and their merges
        QVL_GF_MODULE(Gf3_8),
        QVL_GF_MODULE(Gf4_0),
        QVL_PLAIN_STORE(Gf4_0, WellBorePathStore),
        QVL_PLAIN_STORE(Gf4_0, WellBoreSectionStore),
        QVL_ECHO(Gf4_0, WellBorePathStoreFactory, WellBorePathKey, S, LL)({"projectName", "pathId"}, plain),
        QVL_ECHO(Gf4_0, WellBoreSectionStoreFactory, WellBoreSectionKey, S, LL)({"projectName", "sectionId"}, plain),
        serve<Gf3_8Merge::Merge,
              MergeServant<qvl_defaults::Gf3_8Merge_Merge, Gf3_8::ProjectKey, Gf3_8Merge::Merge::MergeFlag>>(
            "Gf3_8Merge::Merge::MergeFlag"),
        serve<Gf4_0Merge::Merge,
              MergeServant<qvl_defaults::Gf4_0Merge_Merge, Gf4_0::ProjectKey, Gf4_0Merge::Merge::MergeFlag>>(
            "Gf4_0Merge::Merge::MergeFlag"),
        // Ow2003, Ow98_5
        QVL_OW_MODULE(Ow2003),
        QVL_OW_MODULE(Ow98_5),
        // Svx10
        QVL_ECHO(Svx10, ProjectStoreFactory, ProjectKey, S)({"projectName"}, plain),
        QVL_ECHO(Svx10, SeismicGeometry3dStoreFactory, SurveyKey, S, S)({"projectName", "surveyName"},
                                                                        Layout{1, Extra::SurveyType}),
        QVL_ECHO(Svx10, SeismicGeometry3dGridStoreFactory, SeismicGeometry3dGridKey, S,
                 S)({"projectName", "surveyName"}, plain),
        QVL_ECHO(Svx10, SeismicGeometry3dLinearGridMeasureStoreFactory, SeismicGeometry3dGridMeasureKey, S, S,
                 S)({"projectName", "surveyName", "attributeType"}, plain),
        QVL_ECHO(Svx10, PostStack2dStoreFactory, LineKey, S, S, S,
                 S)({"projectName", "surveyName", "lineGeometryName", "lineName"}, plain),
        QVL_ECHO(Svx10, PostStack2dGrid1dStoreFactory, LineKey, S, S, S,
                 S)({"projectName", "surveyName", "lineGeometryName", "lineName"}, plain),
        serve<Svx10::PostStack2dGrid1dMeasureStoreFactory,
              EchoFactory<qvl_defaults::Svx10_PostStack2dGrid1dMeasureStoreFactory, Svx10::ProjectKey,
                          DosTypes::StringSeq, S, S, S, S, S>,
              std::vector<const char *>, Layout>({"first", "second", "third", "fourth", "fifth"},
                                                 Layout{-1, Extra::Count}),
        QVL_ECHO(Svx10, PostStack3dStoreFactory, VolumeKey, S, S, S,
                 VST)({"projectName", "surveyName", "volumeName", "volumeType"}, plain),
        QVL_ECHO(Svx10, PostStack3dGrid3dStoreFactory, PostStack3dGridKey, S, S, S,
                 VST)({"projectName", "surveyName", "volumeName", "volumeType"}, Layout{3, Extra::Dimension}),
        QVL_ECHO(Svx10, PostStack3dGrid3dMeasureStoreFactory, PostStack3dGridMeasureKey, S, S, S, VST, S)(
            {"projectName", "surveyName", "volumeName", "volumeType", "attributeType"}, Layout{3, Extra::Dimension}),
        // Svx20
        QVL_ECHO(Svx20, LineGeometry2dStoreFactory, LineGeometryKey, S)({"uniqueID"}, plain),
        QVL_ECHO(Svx20, ProjectStoreFactory, ProjectKey, S)({"uniqueID"}, plain),
        QVL_ECHO(Svx20, LineGeometry2dSetStoreFactory, LineGeometrySetKey, S)({"uniqueID"}, plain),
        QVL_ECHO(Svx20, SeismicGeometry3dStoreFactory, SurveyKey, S)({"uniqueID"}, plain),
        QVL_ECHO(Svx20, SeismicGeometry3dGridStoreFactory, SeismicGeometry3dGridKey, S)({"uniqueID"}, plain),
        QVL_ECHO(Svx20, SeismicGeometry3dLinearGridMeasureStoreFactory, SeismicGeometry3dGridMeasureKey, S,
                 S)({"uniqueID", "attributeType"}, plain),
        QVL_ECHO(Svx20, PostStack2dStoreFactory, LineKey, S)({"uniqueID"}, plain),
        QVL_ECHO(Svx20, PostStack3dStoreFactory, VolumeKey, S)({"uniqueID"}, plain),
        serve<Svx20::BrickVolumeStoreFactory,
              EchoFactory<qvl_defaults::Svx20_BrickVolumeStoreFactory, Svx20::ProjectKey, Svx20::VolumeKey, S>,
              std::vector<const char *>, Layout>({"uniqueID"}, plain),
        QVL_ECHO(Svx20, PostStack3dGrid3dStoreFactory, PostStack3dGridKey, S)({"uniqueID"},
                                                                              Layout{0, Extra::Dimension}),
        QVL_ECHO(Svx20, PostStack3dGrid3dMeasureStoreFactory, PostStack3dGridMeasureKey, S,
                 S)({"uniqueID", "attributeType"}, Layout{0, Extra::Dimension}),
    };
    return table;
}

const bool adapterServantsRegistered =
    registerKind("Adapter", [](const nlohmann::json &entry, FixtureContext &context) -> PortableServer::ServantBase * {
        const AdapterValues values = readFields(entry, context, adapterFields());
        auto found = makers().find(values.adapterInterface);
        if (found == makers().end())
            context.fail(entry, "'adapterInterface' names no adapter interface: '" + values.adapterInterface + "'");
        return found->second(values);
    });

} // namespace

void acceptLogin(const std::string &store, const std::string &login, const std::string &password)
{
    std::lock_guard<std::mutex> lock(loginMutex);
    logins[store].insert({login, password});
}

} // namespace adapter
} // namespace qvl_testbed
