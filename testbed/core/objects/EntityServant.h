// Mix-ins for the servants of persistent objects and of what they send:
// an event producer that connects structured push consumers, a base
// object (identity, owner, server), a server, the data-store side of a
// persistent object (EpDataStore::Data), the entity that joins them, and
// a data store (EpDataStore::Store) that turns the data keys of its
// entities into their texts.
//
// Each mix-in is a template over the class it extends, so one servant
// stacks those its interface needs on the generated default servant of
// its most derived interface, and the defaults answer the rest with
// NO_IMPLEMENT. EntityServant is an alias template, which a constructor
// cannot name as its base: name the stack through an alias of your own.
//
//   using ProjectBase = EntityServant<qvl_defaults::EpiProject_Project>;
//   class Project : public ProjectBase {
//   public:
//     Project(const nlohmann::json& entry, FixtureContext& context)
//       : ProjectBase(entry, context) {}
//     // ... the project's own operations
//   };
//
// Every mix-in takes the fixture entry of its object and reads its own
// fields from it (listed below and in README.md):
//
//   EventProducerServant  none
//   BaseObjectServant     id (32 hexadecimal digits), owner, server
//   ServerServant         serviceName, nodeName, userName, accountName,
//                         serverType, timeOut, factoryFinder
//   DataServant           dataStore, storeType, storeName,
//                         storeInstallationName, dataKey, keyString,
//                         readOnly, storeless, policy, writePolicies,
//                         needWrite, lastModified
//   StoreServant          storeKey, storeKeyString, storeName, storeType,
//                         installationName, canSendDataStoreChangeEvent
//
// Values of `any` members (the keys) are written as {"string": text},
// {"long": n} or {"logTraceKey": {"projectName", "boreId", "logId"}}
// (QvlTestbed::LogTraceKey, a store-specific struct); null or missing
// gives an empty any. A data key is {"store": {"name", "factoryType",
// "key"}, "factoryType", "key"}, a store key {"name", "factoryType",
// "key"}.
#ifndef QVL_TESTBED_ENTITYSERVANT_H
#define QVL_TESTBED_ENTITYSERVANT_H

#include "ServantSupport.h"

#include <CosNotifyComm.hh>
#include <EpBase.hh>
#include <EpDataStore.hh>
#include <EpServer.hh>
#include <EpTypes.hh>

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qvl_testbed {

// ---- Fixture fields ----

// The value of an `any` field, in the forms listed above.
CORBA::Any anyValue(const nlohmann::json &entry, const char *field, const FixtureContext &context);
EpDataStore::StoreKey storeKey(const nlohmann::json &entry, const char *field, const FixtureContext &context);
EpDataStore::DataKey dataKey(const nlohmann::json &entry, const char *field, const FixtureContext &context);
// A write policy by its enumerator's name ("WP_NEVER").
EpDataStore::WritePolicy writePolicy(const nlohmann::json &entry, const std::string &name,
                                     const FixtureContext &context);
const char *writePolicyName(EpDataStore::WritePolicy policy);

// The objects a data store holds, by their data keys: the fixture field
// "data", [{ "key": data key, "object": name }].
struct StoredDatum {
    EpDataStore::DataKey key;
    std::string object;
};

inline std::vector<StoredDatum> storedData(const nlohmann::json &holder, FixtureContext &context)
{
    std::vector<StoredDatum> result;
    const nlohmann::json *value = context.field(holder, "data");
    if (!value)
        return result;
    if (!value->is_array())
        context.fail(holder, "'data' must be an array of { \"key\", \"object\" }");
    for (const nlohmann::json &item : *value)
        result.push_back(StoredDatum{dataKey(item, "key", context), context.reference(item, "object")});
    return result;
}

// ---- Keys as they arrive ----

// True when both hold values of equal type codes (names and member names
// included) and the same encoded value.
bool sameValue(const CORBA::Any &left, const CORBA::Any &right);
bool sameKey(const EpDataStore::StoreKey &left, const EpDataStore::StoreKey &right);
bool sameKey(const EpDataStore::DataKey &left, const EpDataStore::DataKey &right);
// For the journal: the repository ID of a value's named type, or the name
// of its basic type ("string", "long"...; "null" when empty), and the
// value as text.
std::string typeName(const CORBA::Any &value);
std::string valueText(const CORBA::Any &value);
// Records a data key's members in the journal, as "store",
// "storeFactoryType", "storeKeyType", "storeKey", "factoryType",
// "keyType" and "key".
void noteKey(const EpDataStore::DataKey &key);

// The data keys of the fixture's persistent objects, by the name of the
// store that holds them: every DataServant files its key and key text
// under its "dataStore", where StoreServant finds it.
void fileDataKey(const std::string &store, const EpDataStore::DataKey &key, const std::string &text);
bool findDataKeyText(const std::string &store, const EpDataStore::DataKey &key, std::string &text);

// ---- Event producers ----

// The structured push consumers connected to one event producer. Each
// connection gets a supplier of its own, whose
// disconnect_structured_push_supplier ends the connection and the
// supplier; its requests carry the argument "supplier" with its label.
class PushConsumers : public std::enable_shared_from_this<PushConsumers> {
public:
    // Throws CORBA::BAD_PARAM for a nil consumer: it could receive nothing.
    CosNotifyComm::StructuredPushSupplier_ptr connect(CosNotifyComm::StructuredPushConsumer_ptr consumer,
                                                      const std::string &producer);
    void disconnect(unsigned long connection);
    // Sends the CosNotification::StructuredEvent that the any holds to every
    // connected consumer (CORBA::BAD_PARAM when it holds none). A consumer
    // that fails misses the event, as it would on a channel.
    void push(const CORBA::Any &event);

private:
    std::mutex mutex_;
    std::map<unsigned long, CosNotifyComm::StructuredPushConsumer_var> consumers_;
    unsigned long next_ = 1;
};

// connectStructuredPushConsumer. Events pushed through the control
// interface to the object reach its consumers; the object takes them once
// a consumer has connected (before, the push fails with NO_IMPLEMENT).
template <class Base>
class EventProducerServant : public Base {
public:
    EventProducerServant(const nlohmann::json &, FixtureContext &context)
        : testbed_(context.testbed()), consumers_(std::make_shared<PushConsumers>())
    {
    }

    CosNotifyComm::StructuredPushSupplier_ptr
    connectStructuredPushConsumer(CosNotifyComm::StructuredPushConsumer_ptr consumer) override
    {
        const std::string name = testbed_.nameOf(*this);
        std::call_once(sinkSet_, [&] {
            if (name.empty())
                return;
            std::shared_ptr<PushConsumers> consumers = consumers_;
            testbed_.setEventSink(name, [consumers](const CORBA::Any &event) { consumers->push(event); });
        });
        return consumers_->connect(consumer, name);
    }

protected:
    Testbed &testbed_;

private:
    std::shared_ptr<PushConsumers> consumers_;
    std::once_flag sinkSet_;
};

// ---- Base objects ----

// id, owner and server of EpBase::BaseObject; activate and deactivate
// only show in the journal.
struct BaseObjectValues {
    std::vector<unsigned char> id;
    std::string owner;
    std::string server;
};
const Fields<BaseObjectValues> &baseObjectFields();

template <class Base>
class BaseObjectServant : public Base {
public:
    BaseObjectServant(const nlohmann::json &entry, FixtureContext &context)
        : Base(entry, context), values_(readFields(entry, context, baseObjectFields()))
    {
    }

    DosTypes::UUID_slice *id() override { return uuid(values_.id); }

    EpBase::BaseObject_ptr owner() override { return served<EpBase::BaseObject>(this->testbed_, values_.owner); }

    EpServer::Server_ptr server() override { return served<EpServer::Server>(this->testbed_, values_.server); }

    // What activation means is the server's business; the journal shows
    // that it was asked.
    void activate() override {}
    void deactivate() override {}

private:
    const BaseObjectValues values_;
};

// ---- Servers ----

// The attributes and operations of EpServer::Server but shutdown.
// setTimeOut refuses a negative time-out with BadArgumentsException;
// getLocalFactoryFinder answers "factoryFinder" (nil if missing).
struct ServerValues {
    std::string serviceName;
    std::string nodeName;
    std::string userName;
    std::string accountName;
    std::string serverType;
    CORBA::Long timeOut = 0;
    std::string factoryFinder;
};
const Fields<ServerValues> &serverFields();

template <class Base>
class ServerServant : public Base {
public:
    ServerServant(const nlohmann::json &entry, FixtureContext &context)
        : Base(entry, context), values_(readFields(entry, context, serverFields())), timeOut_(values_.timeOut)
    {
    }

    char *getServiceName() override { return CORBA::string_dup(values_.serviceName.c_str()); }
    char *getNodeName() override { return CORBA::string_dup(values_.nodeName.c_str()); }
    char *getUserName() override { return CORBA::string_dup(values_.userName.c_str()); }
    char *getAccountName() override { return CORBA::string_dup(values_.accountName.c_str()); }
    char *serverType() override { return CORBA::string_dup(values_.serverType.c_str()); }
    CORBA::Long getTimeOut() override { return timeOut_; }

    void setTimeOut(CORBA::Long timeOut) override
    {
        note("timeOut", std::to_string(timeOut));
        if (timeOut < 0)
            throw EpTypes::BadArgumentsException("The time-out must not be negative.");
        timeOut_ = timeOut;
    }

    CosLifeCycle::FactoryFinder_ptr getLocalFactoryFinder() override
    {
        return served<CosLifeCycle::FactoryFinder>(this->testbed_, values_.factoryFinder);
    }

    void ping() override {}

private:
    const ServerValues values_;
    std::atomic<CORBA::Long> timeOut_;
};

// Gives a Base without a testbed of its own (a generated default servant)
// the constructor and the testbed that the mix-ins above expect.
template <class Base>
class FixtureServant : public Base {
public:
    FixtureServant(const nlohmann::json &, FixtureContext &context) : testbed_(context.testbed()) {}

protected:
    Testbed &testbed_;
};

// ---- Persistent data ----

// The ten attributes and five operations of EpDataStore::Data.
// setWritePolicy accepts the policies of "writePolicies" (all four when
// missing) and refuses any other with UnsupportedWritePolicyException
// naming it; writeChanges and discardCachedData leave nothing to write
// (needWrite false); removeFromStore only shows in the journal.
struct DataValues {
    std::string dataStore;
    std::string storeType;
    std::string storeName;
    std::string storeInstallationName;
    EpDataStore::DataKey key;
    std::string keyString;
    bool readOnly = false;
    bool storeless = false;
    bool needWrite = false;
    std::string lastModified;
    EpDataStore::WritePolicy policy = EpDataStore::WP_ON_REQUEST;
    std::vector<EpDataStore::WritePolicy> accepted;
};
const Fields<DataValues> &dataFields();

template <class Base>
class DataServant : public Base {
public:
    DataServant(const nlohmann::json &entry, FixtureContext &context)
        : Base(entry, context), values_(readFields(entry, context, dataFields())), policy_(values_.policy),
          needWrite_(values_.needWrite)
    {
        if (!values_.dataStore.empty())
            fileDataKey(values_.dataStore, values_.key, values_.keyString);
    }

    EpDataStore::Store_ptr dataStore() override
    {
        return served<EpDataStore::Store>(this->testbed_, values_.dataStore);
    }

    char *storeType() override { return CORBA::string_dup(values_.storeType.c_str()); }
    char *storeName() override { return CORBA::string_dup(values_.storeName.c_str()); }
    char *storeInstallationName() override { return CORBA::string_dup(values_.storeInstallationName.c_str()); }
    EpDataStore::DataKey *key() override { return new EpDataStore::DataKey(values_.key); }
    char *keyString() override { return CORBA::string_dup(values_.keyString.c_str()); }
    CORBA::Boolean isReadOnly() override { return values_.readOnly; }
    CORBA::Boolean isStoreless() override { return values_.storeless; }
    EpDataStore::WritePolicy policy() override { return policy_; }
    CORBA::Boolean needWrite() override { return needWrite_; }

    void writeChanges() override { needWrite_ = false; }
    void discardCachedData() override { needWrite_ = false; }
    void removeFromStore() override {}

    char *getLastModifiedDate() override { return CORBA::string_dup(values_.lastModified.c_str()); }

    void setWritePolicy(EpDataStore::WritePolicy policy) override
    {
        note("policy", writePolicyName(policy));
        if (std::find(values_.accepted.begin(), values_.accepted.end(), policy) == values_.accepted.end())
            throw EpDataStore::UnsupportedWritePolicyException(
                (std::string("The write policy ") + writePolicyName(policy) + " is not supported.").c_str(), policy);
        policy_ = policy;
    }

private:
    const DataValues values_;
    std::atomic<EpDataStore::WritePolicy> policy_;
    std::atomic<bool> needWrite_;
};

// A persistent entity: event producer, base object and datum. Base is
// the generated default servant of EpEntity::Entity or of an interface
// derived from it.
template <class Base>
using EntityServant = DataServant<BaseObjectServant<EventProducerServant<Base>>>;

// ---- Data stores ----

// The five attributes and three operations of EpDataStore::Store.
// dataKeyToString answers the key text of the fixture object whose data
// key equals the one received (type codes and values of its anys
// included) and whose "dataStore" is this store; removeData accepts those
// keys; storeKeyToString answers "storeKeyString" for the store's own
// key. Any other key gives StoreException naming this store and the key
// as received. Every key received is recorded (noteKey).
struct StoreValues {
    EpDataStore::StoreKey key;
    std::string keyString;
    std::string name;
    std::string type;
    std::string installationName;
    bool canSendDataStoreChangeEvent = false;
};
const Fields<StoreValues> &storeFields();

template <class Base>
class StoreServant : public Base {
public:
    StoreServant(const nlohmann::json &entry, FixtureContext &context)
        : Base(entry, context), values_(readFields(entry, context, storeFields()))
    {
    }

    EpDataStore::StoreKey *key() override { return new EpDataStore::StoreKey(values_.key); }
    char *name() override { return CORBA::string_dup(values_.name.c_str()); }
    char *type() override { return CORBA::string_dup(values_.type.c_str()); }
    char *installationName() override { return CORBA::string_dup(values_.installationName.c_str()); }
    CORBA::Boolean canSendDataStoreChangeEvent() override { return values_.canSendDataStoreChangeEvent; }

    char *dataKeyToString(const EpDataStore::DataKey &key) override
    {
        noteKey(key);
        std::string text;
        if (!findDataKeyText(this->testbed_.nameOf(*this), key, text))
            throw failure("The data key names no datum of this store.", key);
        return CORBA::string_dup(text.c_str());
    }

    void removeData(const EpDataStore::DataKey &key) override
    {
        noteKey(key);
        std::string text;
        if (!findDataKeyText(this->testbed_.nameOf(*this), key, text))
            throw failure("The data key names no datum of this store.", key);
    }

    char *storeKeyToString(const EpDataStore::StoreKey &key) override
    {
        EpDataStore::DataKey asked;
        asked.store = key;
        noteKey(asked);
        if (!sameKey(key, values_.key))
            throw failure("The store key names another store.", asked);
        return CORBA::string_dup(values_.keyString.c_str());
    }

private:
    EpDataStore::StoreException failure(const char *reason, const EpDataStore::DataKey &key) const
    {
        EpDataStore::Store_var self =
            this->testbed_.template referenceAs<EpDataStore::Store>(this->testbed_.nameOf(*this));
        return EpDataStore::StoreException(reason, values_.name.c_str(), self.in(), key);
    }

    const StoreValues values_;
};

} // namespace qvl_testbed

#endif
