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

#include <EpServerDefaults.hh>

#include <algorithm>

namespace qvl_testbed {
namespace {

using Json = nlohmann::json;
using DataServerBase = ServerServant<FixtureServant<qvl_defaults::EpServer_DataServer>>;

struct DataServerValues {
    std::string storeName;
    std::string installationName;
    std::string storeMetadata;
    std::vector<std::string> entityTypes;
};

const Fields<DataServerValues> dataServerFields = {
    field("storeName", &DataServerValues::storeName),
    field("dataStoreInstallationName", &DataServerValues::installationName),
    objectName("storeMetadata", &DataServerValues::storeMetadata),
    field("entityTypes", &DataServerValues::entityTypes),
};

class DataServer : public DataServerBase {
public:
    DataServer(const Json &entry, FixtureContext &context)
        : DataServerBase(entry, context), values_(readFields(entry, context, dataServerFields)),
          keys_("The data key is not known to this data server.", "Data store '" + values_.storeName + "'.")
    {
        keys_.read(entry, context);
    }

    CORBA::Object_ptr storeMetadata() override { return served<CORBA::Object>(testbed_, values_.storeMetadata); }

    char *getStoreName() override { return CORBA::string_dup(values_.storeName.c_str()); }
    char *getDataStoreInstallationName() override { return CORBA::string_dup(values_.installationName.c_str()); }

    DosTypes::StringSeq *entityTypes() override { return stringSeq(values_.entityTypes); }

    CORBA::Boolean supportsEntityType(const char *entityType) override
    {
        note("entityType", entityType);
        return std::find(values_.entityTypes.begin(), values_.entityTypes.end(), entityType) !=
               values_.entityTypes.end();
    }

    CORBA::Object_ptr dataKeyToObject(const char *dataKey, CORBA::Object_ptr) override
    {
        note("dataKey", dataKey);
        if (*dataKey == '\0')
            throw EpTypes::BadArgumentsException("The data key is empty.");
        return keys_.toObject(testbed_, dataKey);
    }

    DosTypes::ObjectSeq *dataKeysToObjects(const DosTypes::StringSeq &dataKeys, CORBA::Object_ptr,
                                           EpTypes::KeyConversionErrorSeq_out errors) override
    {
        note("dataKeys", std::to_string(dataKeys.length()));
        return keys_.toObjects(testbed_, dataKeys, errors);
    }

private:
    const DataServerValues values_;
    KeyTable keys_;
};

const bool dataServerServantRegistered = registerKind<DataServer>("DataServer");

} // namespace
} // namespace qvl_testbed
