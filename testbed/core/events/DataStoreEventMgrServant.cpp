// Kind "DataStoreEventMgr": the shared services' manager of data-store
// change events.
//   dataSources: the data-store installations it takes listeners for
//     (any when missing)
// registerEventListener keeps one registration per call and answers its
// id, "listener-<n>"; it refuses an unknown data source and a nil
// consumer with FailedOperationException. deregisterEventListener ends a
// registration; an unknown id is ignored, the operation having no way to
// report it. getEventSubscriptions sums up the registrations of a data
// source. An event pushed to the manager through the control interface (a
// CosNotification::StructuredEvent in an any) goes to the consumer of
// each registration whose data source equals the event's filterable
// field "DataStoreInstallationName" and whose projects, when it names
// any, include the field "DataStoreProjectName"; a field the event lacks
// matches every registration. The manager takes pushed events once a
// listener has registered.
#include "ServantSupport.h"

#include <EpEventServiceDefaults.hh>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace qvl_testbed {
namespace {

template <class Item>
void addOnce(std::vector<Item> &items, const Item &item)
{
    if (std::find(items.begin(), items.end(), item) == items.end())
        items.push_back(item);
}

// A string field of the event's filterable data; false when it has none.
bool field(const CosNotification::StructuredEvent &event, const char *name, std::string &value)
{
    for (CORBA::ULong i = 0; i < event.filterable_data.length(); ++i) {
        const char *text = nullptr;
        if (std::strcmp(event.filterable_data[i].name.in(), name) == 0 && (event.filterable_data[i].value >>= text)) {
            value = text;
            return true;
        }
    }
    return false;
}

class DataStoreEventMgr : public qvl_defaults::EpEventService_DataStoreEventMgr {
public:
    DataStoreEventMgr(const nlohmann::json &entry, FixtureContext &context)
        : testbed_(context.testbed()), dataSources_(texts(entry, "dataSources", context))
    {
    }

    char *registerEventListener(const char *dataSourceName, const DosTypes::StringSeq &projects,
                                const DosTypes::StringSeq &entities, const EpQuery::QueryTypeSeq &queryTypes,
                                CosNotifyComm::StructuredPushConsumer_ptr consumer) override
    {
        note("dataSource", dataSourceName);
        note("projects", joined(projects));
        note("entities", joined(entities));
        std::string types;
        for (CORBA::ULong i = 0; i < queryTypes.length(); ++i)
            types += (i == 0 ? "" : ",") + std::to_string(static_cast<int>(queryTypes[i]));
        note("queryTypes", types);
        note("consumer", CORBA::is_nil(consumer) ? "nil" : "set");

        if (!dataSources_.empty() &&
            std::find(dataSources_.begin(), dataSources_.end(), dataSourceName) == dataSources_.end())
            throw EpTypes::FailedOperationException(
                ("Unknown data source '" + std::string(dataSourceName) + "'.").c_str());
        if (CORBA::is_nil(consumer))
            throw EpTypes::FailedOperationException("A listener needs a consumer.");

        std::call_once(sinkSet_, [this] {
            testbed_.setEventSink(testbed_.nameOf(*this), [this](const CORBA::Any &event) { push(event); });
        });

        Registration registration;
        registration.dataSource = dataSourceName;
        for (CORBA::ULong i = 0; i < projects.length(); ++i)
            registration.projects.emplace_back(projects[i].in());
        for (CORBA::ULong i = 0; i < entities.length(); ++i)
            registration.entities.emplace_back(entities[i].in());
        for (CORBA::ULong i = 0; i < queryTypes.length(); ++i)
            registration.queryTypes.push_back(queryTypes[i]);
        registration.consumer = CosNotifyComm::StructuredPushConsumer::_duplicate(consumer);

        std::lock_guard<std::mutex> lock(mutex_);
        const std::string id = "listener-" + std::to_string(nextId_++);
        registrations_.emplace(id, std::move(registration));
        return CORBA::string_dup(id.c_str());
    }

    void deregisterEventListener(const char *listenerId) override
    {
        note("listener", listenerId);
        std::lock_guard<std::mutex> lock(mutex_);
        registrations_.erase(listenerId);
    }

    EpEventService::DataStoreEventSubscriptions *getEventSubscriptions(const char *dataSourceName) override
    {
        note("dataSource", dataSourceName);
        bool any = false;
        bool allProjects = false;
        bool allEntities = false;
        bool allQueryTypes = false;
        std::vector<std::string> projects;
        std::vector<std::string> entities;
        std::vector<EpQuery::QueryType> queryTypes;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const auto &row : registrations_) {
                const Registration &registration = row.second;
                if (registration.dataSource != dataSourceName)
                    continue;
                any = true;
                allProjects = allProjects || registration.projects.empty();
                allEntities = allEntities || registration.entities.empty();
                allQueryTypes = allQueryTypes || registration.queryTypes.empty();
                for (const std::string &project : registration.projects)
                    addOnce(projects, project);
                for (const std::string &entity : registration.entities)
                    addOnce(entities, entity);
                for (EpQuery::QueryType type : registration.queryTypes)
                    addOnce(queryTypes, type);
            }
        }

        auto result = new EpEventService::DataStoreEventSubscriptions;
        result->dataSourceName = dataSourceName;
        result->allProjects = any && allProjects;
        result->allEntities = any && allEntities;
        result->allQueryTypes = any && allQueryTypes;
        result->projects.length(static_cast<CORBA::ULong>(projects.size()));
        for (CORBA::ULong i = 0; i < result->projects.length(); ++i)
            result->projects[i] = projects[i].c_str();
        result->entities.length(static_cast<CORBA::ULong>(entities.size()));
        for (CORBA::ULong i = 0; i < result->entities.length(); ++i)
            result->entities[i] = entities[i].c_str();
        result->queryTypes.length(static_cast<CORBA::ULong>(queryTypes.size()));
        for (CORBA::ULong i = 0; i < result->queryTypes.length(); ++i)
            result->queryTypes[i] = queryTypes[i];
        return result;
    }

private:
    struct Registration {
        std::string dataSource;
        std::vector<std::string> projects;
        std::vector<std::string> entities;
        std::vector<EpQuery::QueryType> queryTypes;
        CosNotifyComm::StructuredPushConsumer_var consumer;
    };

    void push(const CORBA::Any &any)
    {
        const CosNotification::StructuredEvent *event = nullptr;
        if (!(any >>= event))
            throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
        std::string installation;
        std::string project;
        const bool hasInstallation = field(*event, "DataStoreInstallationName", installation);
        const bool hasProject = field(*event, "DataStoreProjectName", project);

        std::vector<CosNotifyComm::StructuredPushConsumer_var> targets;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const auto &row : registrations_) {
                const Registration &registration = row.second;
                if (hasInstallation && registration.dataSource != installation)
                    continue;
                if (hasProject && !registration.projects.empty() &&
                    std::find(registration.projects.begin(), registration.projects.end(), project) ==
                        registration.projects.end())
                    continue;
                targets.push_back(registration.consumer);
            }
        }
        for (const auto &consumer : targets) {
            try {
                consumer->push_structured_event(*event);
            } catch (const CORBA::Exception &) {
                // A listener that has gone away misses the event.
            }
        }
    }

    Testbed &testbed_;
    const std::vector<std::string> dataSources_;
    std::once_flag sinkSet_;
    std::mutex mutex_;
    std::map<std::string, Registration> registrations_;
    unsigned long nextId_ = 1;
};

const bool dataStoreEventMgrServantRegistered = registerKind<DataStoreEventMgr>("DataStoreEventMgr");

} // namespace
} // namespace qvl_testbed
