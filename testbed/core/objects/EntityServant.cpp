// The shared parts of the object-model mix-ins (EntityServant.h), and
// kind "Entity": an EpEntity::Entity served by them alone.
//   id, owner, server: as for "BaseObject"
//   dataStore: the store that holds it; storeType, storeName,
//     storeInstallationName, keyString, lastModified: texts
//   dataKey: its data key; readOnly, storeless, needWrite: booleans
//   policy: its write policy ("WP_ON_REQUEST" when missing)
//   writePolicies: the policies setWritePolicy accepts (all when missing)
//   entityType (the library form, "EpiWell_Well"; default
//     "EpEntity_Entity"), projectName, entityName: what entity queries
//     compare (EntityQuery.h)
#include "EntityServant.h"

#include "EntityQuery.h"

#include "Observed.h"

#include <EpEntityDefaults.hh>

#include <cstring>
#include <limits>

namespace qvl_testbed {
namespace {

// The order matches the WritePolicy enumerators: writePolicy casts a position to the enum and
// writePolicyName indexes by it. Both assume exactly four entries. The first is the default for a
// missing "policy".
const char *const policyNames[] = {"WP_ON_REQUEST", "WP_IMMEDIATE", "WP_AS_NEEDED", "WP_NEVER"};

// The store-specific key struct as a fixture writes it.
QvlTestbed::LogTraceKey logTraceKey(const nlohmann::json &entry, const nlohmann::json &value,
                                    const FixtureContext &context)
{
    // A non-object value is reported against the enclosing entry, not the key object itself.
    if (!value.is_object())
        context.fail(entry, "'logTraceKey' must be an object");
    QvlTestbed::LogTraceKey key;
    key.projectName = context.text(value, "projectName").c_str();
    key.boreId = context.text(value, "boreId").c_str();
    // Bounded to the full CORBA::LongLong range, so any 64-bit value is accepted.
    key.logId = static_cast<CORBA::LongLong>(context.integer(
        value, "logId", 0, std::numeric_limits<CORBA::LongLong>::min(), std::numeric_limits<CORBA::LongLong>::max()));
    return key;
}

// Guards filedKeys. The multimap lets one store hold many keys and keeps duplicates;
// findDataKeyText returns the first match in insertion order.
std::mutex filedMutex;
// store name -> (data key, key text)
std::multimap<std::string, std::pair<EpDataStore::DataKey, std::string>> filedKeys;

// The supplier of one connection to an event producer.
class Supplier : public Observed<POA_CosNotifyComm::StructuredPushSupplier>, public TransientObject {
public:
    // The shared pointer keeps the PushConsumers alive for as long as this supplier lives. The
    // connection number picks its consumer.
    Supplier(std::shared_ptr<PushConsumers> consumers, unsigned long connection, std::string label)
        : TransientObject("supplier", std::move(label)), consumers_(std::move(consumers)), connection_(connection)
    {
    }

    // Only journals how many event types were added and removed; no subscription is kept.
    void subscription_change(const CosNotification::EventTypeSeq &added,
                             const CosNotification::EventTypeSeq &removed) override
    {
        noteLabel();
        note("added", std::to_string(added.length()));
        note("removed", std::to_string(removed.length()));
    }

    // The connection ends with its supplier, which stays whole until this
    // request returns.
    void disconnect_structured_push_supplier() override
    {
        // Removes only this connection's consumer; the others stay connected.
        end();
        consumers_->disconnect(connection_);
    }

private:
    const std::shared_ptr<PushConsumers> consumers_;
    // Key into the consumers map, unique within one PushConsumers because next_ only increases.
    const unsigned long connection_;
};

} // namespace

// Reads an any written as an object with exactly one member, such as {"string": "a"}, {"long": 5}
// or {"logTraceKey": {...}}. A missing field gives a default-constructed any, whose type is
// tk_null.
CORBA::Any anyValue(const nlohmann::json &entry, const char *field, const FixtureContext &context)
{
    CORBA::Any result;
    const nlohmann::json *value = context.field(entry, field);
    if (!value)
        return result;
    const std::string forms = std::string("'") + field +
                              "' must be null or an object with one of "
                              "'string', 'long' and 'logTraceKey'";
    // {"string": "a", "long": 1} has two members and fails. A bare "a" is not an object and fails
    // too.
    if (!value->is_object() || value->size() != 1)
        context.fail(entry, forms);
    const std::string form = value->begin().key();
    const nlohmann::json &held = value->begin().value();
    if (form == "string") {
        if (!held.is_string())
            context.fail(entry, forms);
        result <<= held.get<std::string>().c_str();
    } else if (form == "long") {
        // Rewrapped so context.integer can read it by name and check the CORBA::Long range;
        // {"long": 7} gives 7.
        nlohmann::json wrapped = {{"long", held}};
        result <<= static_cast<CORBA::Long>(context.integer(wrapped, "long", 0, std::numeric_limits<CORBA::Long>::min(),
                                                            std::numeric_limits<CORBA::Long>::max()));
    } else if (form == "logTraceKey") {
        result <<= logTraceKey(entry, held, context);
    } else {
        context.fail(entry, forms);
    }
    return result;
}

namespace {

// Reads a store or data key, held by the object field: its members
// "factoryType" and "key", and what `rest` reads. A missing or null field
// is the empty key.
template <class Key, class Rest>
Key keyField(const nlohmann::json &entry, const char *field, const char *kind, const FixtureContext &context, Rest rest)
{
    // Stays default-constructed when the field is missing.
    Key key;
    const nlohmann::json *value = context.field(entry, field);
    if (!value)
        return key;
    if (!value->is_object())
        context.fail(entry, std::string("'") + field + "' must be a " + kind + " key object");
    // rest reads first, so its errors come before those of "factoryType" or "key".
    rest(*value, key);
    key.factoryType = context.text(*value, "factoryType").c_str();
    key.key = anyValue(*value, "key", context);
    return key;
}

} // namespace

// Adds the store's "name" to the shared members.
EpDataStore::StoreKey storeKey(const nlohmann::json &entry, const char *field, const FixtureContext &context)
{
    return keyField<EpDataStore::StoreKey>(entry, field, "store", context,
                                           [&](const nlohmann::json &value, EpDataStore::StoreKey &key) {
                                               key.name = context.text(value, "name").c_str();
                                           });
}

// Reads the nested store key from the object's own "store" member, for example {"store": {...},
// "factoryType": "...", "key": {...}}.
EpDataStore::DataKey dataKey(const nlohmann::json &entry, const char *field, const FixtureContext &context)
{
    return keyField<EpDataStore::DataKey>(
        entry, field, "data", context,
        [&](const nlohmann::json &value, EpDataStore::DataKey &key) { key.store = storeKey(value, "store", context); });
}

// Exact, case-sensitive match against the four names; any other name is reported as unknown.
EpDataStore::WritePolicy writePolicy(const nlohmann::json &entry, const std::string &name,
                                     const FixtureContext &context)
{
    for (CORBA::ULong i = 0; i < 4; ++i) {
        if (name == policyNames[i])
            return static_cast<EpDataStore::WritePolicy>(i);
    }
    context.fail(entry, "unknown write policy '" + name + "'");
}

// A value outside the four enumerators gives "?".
const char *writePolicyName(EpDataStore::WritePolicy policy)
{
    const auto index = static_cast<CORBA::ULong>(policy);
    return index < 4 ? policyNames[index] : "?";
}

// "id" is read as 16 bytes, and "owner" and "server" as object names.
const Fields<BaseObjectValues> &baseObjectFields()
{
    static const Fields<BaseObjectValues> table = {
        bytes("id", &BaseObjectValues::id, 16),
        objectName("owner", &BaseObjectValues::owner),
        objectName("server", &BaseObjectValues::server),
    };
    return table;
}

const Fields<ServerValues> &serverFields()
{
    static const Fields<ServerValues> table = {
        field("serviceName", &ServerValues::serviceName),
        field("nodeName", &ServerValues::nodeName),
        field("userName", &ServerValues::userName),
        field("accountName", &ServerValues::accountName),
        field("serverType", &ServerValues::serverType),
        integer("timeOut", &ServerValues::timeOut, 0, std::numeric_limits<CORBA::Long>::max()),
        objectName("factoryFinder", &ServerValues::factoryFinder),
    };
    return table;
}

const Fields<DataValues> &dataFields()
{
    static const Fields<DataValues> table = {
        objectName("dataStore", &DataValues::dataStore),
        field("storeType", &DataValues::storeType),
        field("storeName", &DataValues::storeName),
        field("storeInstallationName", &DataValues::storeInstallationName),
        field("dataKey", &DataValues::key, dataKey),
        field("keyString", &DataValues::keyString),
        field("readOnly", &DataValues::readOnly),
        field("storeless", &DataValues::storeless),
        field("needWrite", &DataValues::needWrite),
        field("lastModified", &DataValues::lastModified),
        field("policy", &DataValues::policy,
              [](const nlohmann::json &entry, const char *name, FixtureContext &context) {
                  // A missing "policy" reads as policyNames[0], "WP_ON_REQUEST".
                  return writePolicy(entry, context.text(entry, name, policyNames[0]), context);
              }),
        // Written, even empty or null, it replaces all four.
        field("writePolicies", &DataValues::accepted,
              [](const nlohmann::json &entry, const char *name, FixtureContext &context) {
                  std::vector<EpDataStore::WritePolicy> accepted;
                  for (const std::string &policy : texts(entry, name, context))
                      accepted.push_back(writePolicy(entry, policy, context));
                  // Only absence from the entry, not an empty or null value, restores the full
                  // set.
                  if (!entry.contains(name))
                      accepted = {EpDataStore::WP_ON_REQUEST, EpDataStore::WP_IMMEDIATE, EpDataStore::WP_AS_NEEDED,
                                  EpDataStore::WP_NEVER};
                  return accepted;
              }),
    };
    return table;
}

const Fields<StoreValues> &storeFields()
{
    static const Fields<StoreValues> table = {
        field("storeKey", &StoreValues::key, storeKey),
        field("storeKeyString", &StoreValues::keyString),
        field("storeName", &StoreValues::name),
        field("storeType", &StoreValues::type),
        field("installationName", &StoreValues::installationName),
        field("canSendDataStoreChangeEvent", &StoreValues::canSendDataStoreChangeEvent),
    };
    return table;
}

// The type codes must be equal first. Null and void anys carry no value and are equal once their
// types are.
bool sameValue(const CORBA::Any &left, const CORBA::Any &right)
{
    CORBA::TypeCode_var leftType = left.type();
    CORBA::TypeCode_var rightType = right.type();
    if (!leftType->equal(rightType.in()))
        return false;
    if (leftType->kind() == CORBA::tk_null || leftType->kind() == CORBA::tk_void)
        return true;
    // Compared member by member: encoded values differ in their padding.
    Testbed *testbed = Testbed::current();
    // Without a current testbed there is no ORB to make DynAnys, so the values compare unequal.
    if (!testbed)
        return false;
    // The factory is resolved anew on each comparison.
    CORBA::Object_var object = testbed->orb()->resolve_initial_references("DynAnyFactory");
    DynamicAny::DynAnyFactory_var factory = DynamicAny::DynAnyFactory::_narrow(object.in());
    DynamicAny::DynAny_var leftValue = factory->create_dyn_any(left);
    DynamicAny::DynAny_var rightValue = factory->create_dyn_any(right);
    const bool same = leftValue->equal(rightValue.in());
    // Each DynAny from the factory is destroyed after the comparison.
    leftValue->destroy();
    rightValue->destroy();
    return same;
}

// Equal when name and factoryType match as C strings and the keys match under sameValue.
bool sameKey(const EpDataStore::StoreKey &left, const EpDataStore::StoreKey &right)
{
    return std::strcmp(left.name.in(), right.name.in()) == 0 &&
           std::strcmp(left.factoryType.in(), right.factoryType.in()) == 0 && sameValue(left.key, right.key);
}

// A data key is equal only if its store key is equal too.
bool sameKey(const EpDataStore::DataKey &left, const EpDataStore::DataKey &right)
{
    return sameKey(left.store, right.store) && std::strcmp(left.factoryType.in(), right.factoryType.in()) == 0 &&
           sameValue(left.key, right.key);
}

std::string typeName(const CORBA::Any &value)
{
    CORBA::TypeCode_var type = value.type();
    switch (type->kind()) {
    case CORBA::tk_null:
        return "null";
    case CORBA::tk_void:
        return "void";
    case CORBA::tk_boolean:
        return "boolean";
    case CORBA::tk_octet:
        return "octet";
    case CORBA::tk_char:
        return "char";
    case CORBA::tk_short:
        return "short";
    case CORBA::tk_ushort:
        return "unsigned short";
    case CORBA::tk_long:
        return "long";
    case CORBA::tk_ulong:
        return "unsigned long";
    case CORBA::tk_longlong:
        return "long long";
    case CORBA::tk_ulonglong:
        return "unsigned long long";
    case CORBA::tk_float:
        return "float";
    case CORBA::tk_double:
        return "double";
    case CORBA::tk_string:
        return "string";
    case CORBA::tk_sequence:
        return "sequence";
    case CORBA::tk_array:
        return "array";
    case CORBA::tk_objref:
    case CORBA::tk_struct:
    case CORBA::tk_union:
    case CORBA::tk_enum:
    case CORBA::tk_alias:
    case CORBA::tk_except:
        // Named types report their repository id, so a LogTraceKey shows the id of its IDL type.
        return type->id();
    default:
        // Any other kind shows its numeric kind.
        return "kind " + std::to_string(static_cast<int>(type->kind()));
    }
}

// Tries a string, then a CORBA::Long, then a LogTraceKey. For example, the key {"p", "b", 3} gives
// "p/b/3", a null any gives an empty text and a long long gives "(long long)".
std::string valueText(const CORBA::Any &value)
{
    const char *text = nullptr;
    if (value >>= text)
        return text;
    CORBA::Long number = 0;
    if (value >>= number)
        return std::to_string(number);
    // The pointer points into the any, which keeps owning the struct.
    const QvlTestbed::LogTraceKey *key = nullptr;
    if (value >>= key)
        return std::string(key->projectName.in()) + "/" + key->boreId.in() + "/" + std::to_string(key->logId);
    CORBA::TypeCode_var type = value.type();
    if (type->kind() == CORBA::tk_null)
        return std::string();
    return "(" + typeName(value) + ")";
}

// Journals a data key as seven arguments, the store's parts first.
void noteKey(const EpDataStore::DataKey &key)
{
    note("store", key.store.name.in());
    note("storeFactoryType", key.store.factoryType.in());
    note("storeKeyType", typeName(key.store.key));
    note("storeKey", valueText(key.store.key));
    note("factoryType", key.factoryType.in());
    note("keyType", typeName(key.key));
    note("key", valueText(key.key));
}

// Adds an entry even if an equal key is already filed for the store.
void fileDataKey(const std::string &store, const EpDataStore::DataKey &key, const std::string &text)
{
    std::lock_guard<std::mutex> lock(filedMutex);
    filedKeys.emplace(store, std::make_pair(key, text));
}

// Sets text only on a match; otherwise text is left as it was.
bool findDataKeyText(const std::string &store, const EpDataStore::DataKey &key, std::string &text)
{
    std::lock_guard<std::mutex> lock(filedMutex);
    auto range = filedKeys.equal_range(store);
    for (auto entry = range.first; entry != range.second; ++entry) {
        if (sameKey(entry->second.first, key)) {
            text = entry->second.second;
            return true;
        }
    }
    return false;
}

CosNotifyComm::StructuredPushSupplier_ptr PushConsumers::connect(CosNotifyComm::StructuredPushConsumer_ptr consumer,
                                                                 const std::string &producer)
{
    note("consumer", CORBA::is_nil(consumer) ? "nil" : "set");
    // A nil consumer is journalled, then rejected with BAD_PARAM before any connection number is
    // used up.
    if (CORBA::is_nil(consumer))
        throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
    unsigned long connection = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Numbers are never reused, even after a disconnect.
        connection = next_++;
        // The map holds its own duplicated reference to the consumer.
        consumers_[connection] = CosNotifyComm::StructuredPushConsumer::_duplicate(consumer);
    }
    const std::string label = transientLabel(producer, "supplier");
    note("supplier", label);
    // shared_from_this requires this PushConsumers to be owned by a std::shared_ptr.
    return activateTransient<CosNotifyComm::StructuredPushSupplier>(
        new Supplier(shared_from_this(), connection, label));
}

void PushConsumers::disconnect(unsigned long connection)
{
    std::lock_guard<std::mutex> lock(mutex_);
    consumers_.erase(connection);
}

// Only anys holding a CosNotification::StructuredEvent are accepted; anything else raises
// BAD_PARAM.
void PushConsumers::push(const CORBA::Any &event)
{
    const CosNotification::StructuredEvent *structured = nullptr;
    if (!(event >>= structured))
        throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
    // Copied under the lock and pushed after releasing it, so connect and disconnect need not wait
    // on remote calls.
    std::vector<CosNotifyComm::StructuredPushConsumer_var> targets;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto &consumer : consumers_)
            targets.push_back(consumer.second);
    }
    for (const auto &consumer : targets) {
        try {
            consumer->push_structured_event(*structured);
        } catch (const CORBA::Exception &) {
            // Gone or failing: it misses this event and stays connected.
        }
    }
}

namespace {

// The kind "Entity", also an entity that entity queries find (EntityQuery.h).
const Fields<QueryableEntity> &queryableFields()
{
    // The fixture's "entityName" fills the name member.
    static const Fields<QueryableEntity> table = {
        field("entityType", &QueryableEntity::entityType),
        field("projectName", &QueryableEntity::projectName),
        field("entityName", &QueryableEntity::name),
    };
    return table;
}

using EntityBase = EntityServant<qvl_defaults::EpEntity_Entity>;

// Each Entity files itself in the query index on construction and withdraws on destruction, under
// its fixture name.
class Entity : public EntityBase {
public:
    Entity(const nlohmann::json &entry, FixtureContext &context)
        : EntityBase(entry, context), object_(context.text(entry, "name"))
    {
        // Files with this object's address as its identity, so withdrawal later removes only its
        // own entry.
        fileQueryable(object_, this, queryable(entry, context));
    }

    ~Entity() override { withdrawQueryable(object_, this); }

private:
    static QueryableEntity queryable(const nlohmann::json &entry, FixtureContext &context)
    {
        QueryableEntity entity;
        // Set before readFields, so a fixture without "entityType" keeps "EpEntity_Entity".
        entity.entityType = "EpEntity_Entity";
        readFields(entry, entry, context, queryableFields(), entity);
        return entity;
    }

    const std::string object_;
};

// Registers the kind while statics are initialised.
const bool entityServantRegistered = registerKind<Entity>("Entity");

} // namespace
} // namespace qvl_testbed
