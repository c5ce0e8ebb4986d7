// Kind "DataServer": an EpServer::DataServer, a server bound to one
// data-store installation.
//   serviceName, nodeName, userName, accountName, serverType: texts
//   timeOut: integer; factoryFinder: the server's local factory finder
//   storeName, dataStoreInstallationName: texts
//   entityTypes: [ entity type names, IDL form ("EpiWell::Well") ]
//   storeMetadata: any object (nil if missing)
//   keys: { data-key text: name of the object it stands for }
// A key text the fixture does not list fails to convert with
// KEY_INVALID_FORMAT; an empty one is refused as a bad argument.
#include "EntityServant.h"
#include "Fixture.h"

#include <EpServerDefaults.hh>

#include <atomic>
#include <limits>
#include <map>

namespace qvl_testbed {
namespace {

using Json = nlohmann::json;

// Answers with the texts fixed by its fixture entry, keeps a time-out that can be changed, and
// turns data-key texts into references through the keys map. Operations that take arguments note
// them in the journal first.
class DataServer : public qvl_defaults::EpServer_DataServer {
public:
  DataServer(const Json& entry, FixtureContext& context)
    : testbed_(context.testbed()),
      serviceName_(context.text(entry, "serviceName")),
      nodeName_(context.text(entry, "nodeName")),
      userName_(context.text(entry, "userName")),
      accountName_(context.text(entry, "accountName")),
      serverType_(context.text(entry, "serverType")),
      timeOut_(static_cast<CORBA::Long>(
        context.integer(entry, "timeOut", 0, 0, std::numeric_limits<CORBA::Long>::max()))),
      factoryFinder_(context.reference(entry, "factoryFinder")),
      storeName_(context.text(entry, "storeName")),
      installationName_(context.text(entry, "dataStoreInstallationName")),
      storeMetadata_(context.reference(entry, "storeMetadata")),
      entityTypes_(texts(entry, "entityTypes", context))
  {
    // The keys map is optional, and null counts as missing. Any other non-object fails the load,
    // because fail throws before the loop.
    auto keys = entry.find("keys");
    if (keys != entry.end() && !keys->is_null()) {
      if (!keys->is_object())
        context.fail(entry, "'keys' must map key texts to object names");
      // Each value is read with context.reference, so it must be a string. The name is only
      // checked against the served objects once the whole fixture is loaded.
      for (auto key = keys->begin(); key != keys->end(); ++key)
        keys_[key.key()] = context.reference(*keys, key.key().c_str());
    }
  }

  // ---- Server ----

  char* getServiceName() override { return CORBA::string_dup(serviceName_.c_str()); }
  char* getNodeName() override { return CORBA::string_dup(nodeName_.c_str()); }
  char* getUserName() override { return CORBA::string_dup(userName_.c_str()); }
  char* getAccountName() override { return CORBA::string_dup(accountName_.c_str()); }
  char* serverType() override { return CORBA::string_dup(serverType_.c_str()); }
  CORBA::Long getTimeOut() override { return timeOut_; }

  void setTimeOut(CORBA::Long timeOut) override
  {
    // Noted before the check, so a refused negative value still shows in the journal.
    note("timeOut", std::to_string(timeOut));
    if (timeOut < 0)
      throw EpTypes::BadArgumentsException("The time-out must not be negative.");
    // Stored in an atomic, so a set and a get on different request threads do not race.
    timeOut_ = timeOut;
  }

  CosLifeCycle::FactoryFinder_ptr getLocalFactoryFinder() override
  {
    if (factoryFinder_.empty())
      return CosLifeCycle::FactoryFinder::_nil();
    return testbed_.referenceAs<CosLifeCycle::FactoryFinder>(factoryFinder_);
  }

  void ping() override {}

  // ---- DataServer ----

  CORBA::Object_ptr storeMetadata() override
  {
    if (storeMetadata_.empty())
      return CORBA::Object::_nil();
    return testbed_.reference(storeMetadata_);
  }

  char* getStoreName() override { return CORBA::string_dup(storeName_.c_str()); }
  char* getDataStoreInstallationName() override
  {
    return CORBA::string_dup(installationName_.c_str());
  }

  DosTypes::StringSeq* entityTypes() override
  {
    auto types = new DosTypes::StringSeq;
    types->length(static_cast<CORBA::ULong>(entityTypes_.size()));
    for (CORBA::ULong i = 0; i < types->length(); ++i)
      (*types)[i] = entityTypes_[i].c_str();
    return types;
  }

  CORBA::Boolean supportsEntityType(const char* entityType) override
  {
    note("entityType", entityType);
    for (const std::string& type : entityTypes_) {
      if (type == entityType)
        return true;
    }
    return false;
  }

  CORBA::Object_ptr dataKeyToObject(const char* dataKey, CORBA::Object_ptr) override
  {
    note("dataKey", dataKey);
    // An empty key is refused as a bad argument before any lookup, so it never yields a
    // KeyConversionException.
    if (*dataKey == '\0')
      throw EpTypes::BadArgumentsException("The data key is empty.");
    EpTypes::KeyConversionError why;
    CORBA::Object_var object = convert(dataKey, why);
    // A nil result from convert is the failure signal, and convert has then filled why.
    if (CORBA::is_nil(object.in()))
      throw EpTypes::KeyConversionException(why);
    return object._retn();
  }

  // Converts what it can: one object per good key, one error record per
  // bad one, each in the order of the keys.
  DosTypes::ObjectSeq* dataKeysToObjects(const DosTypes::StringSeq& dataKeys, CORBA::Object_ptr,
                                         EpTypes::KeyConversionErrorSeq_out errors) override
  {
    // Only the number of keys is noted, not the keys themselves.
    note("dataKeys", std::to_string(dataKeys.length()));
    DosTypes::ObjectSeq_var objects = new DosTypes::ObjectSeq;
    EpTypes::KeyConversionErrorSeq_var failed = new EpTypes::KeyConversionErrorSeq;
    // A bad key does not stop the loop. For keys [a, x, b] with x unknown, objects is [A, B] and
    // errors holds one record for x, so object positions no longer match key positions.
    for (CORBA::ULong i = 0; i < dataKeys.length(); ++i) {
      EpTypes::KeyConversionError why;
      CORBA::Object_var object = convert(dataKeys[i].in(), why);
      if (CORBA::is_nil(object.in())) {
        const CORBA::ULong n = failed->length();
        failed->length(n + 1);
        failed[n] = why;
      } else {
        const CORBA::ULong n = objects->length();
        objects->length(n + 1);
        // _retn hands the reference to the sequence element, which then owns it.
        objects[n] = object._retn();
      }
    }
    // Both sequences are handed to the caller only at the end, so an exception thrown midway frees
    // them through their _var holders.
    errors = failed._retn();
    return objects._retn();
  }

private:
  // Gives a new reference for a listed key. For any other key it fills why with
  // KEY_INVALID_FORMAT, naming this store, and returns nil.
  CORBA::Object_ptr convert(const char* dataKey, EpTypes::KeyConversionError& why) const
  {
    auto known = keys_.find(dataKey);
    if (known != keys_.end())
      return testbed_.reference(known->second);
    why.type = EpTypes::KEY_INVALID_FORMAT;
    why.reason = "The data key is not known to this data server.";
    why.detail = CORBA::string_dup(("Data store '" + storeName_ + "'.").c_str());
    why.key = dataKey;
    return CORBA::Object::_nil();
  }

  Testbed& testbed_;
  const std::string serviceName_;
  const std::string nodeName_;
  const std::string userName_;
  const std::string accountName_;
  const std::string serverType_;
  std::atomic<CORBA::Long> timeOut_;
  const std::string factoryFinder_;
  const std::string storeName_;
  const std::string installationName_;
  const std::string storeMetadata_;
  const std::vector<std::string> entityTypes_;
  // The lookup is an exact, case-sensitive match on the key text.
  std::map<std::string, std::string> keys_;  // key text, object name
};

// Runs during static initialisation and puts the maker under "DataServer" in the kind registry.
const bool registered = registerKind(
  "DataServer", [](const Json& entry, FixtureContext& context) {
    return new DataServer(entry, context);
  });

}  // namespace
}  // namespace qvl_testbed
