// The object model's wrappers beside the raw omniORB stub calls that do the
// same remote work, on a testbed serving bench/core/object_model_fixture.json.
// Rows pair as in HotPathBench.cpp (`<Row>_Lib` against `<Row>_Ref`);
// bench/ratios.sh starts the testbed (QVL_TESTBED_DIR) and prints the
// ratios. Every row is measured in wall-clock time: the work runs in the
// testbed, on the ORB's threads and, for events, on the handler's thread.
//
// ProjectName: one attribute read (`getName`). ProjectInterpreters: one
// sequence read (`getInterpreters`, 64 texts). EntityQuery: a query of the
// 100 wells of the session's project set against one `evaluate` with the
// same text and parameters. CursorEventRoundTrip: a small event sent
// through a channel until another consumer's listener has it, against the
// raw echo of a three-double sequence. AttributeQuery: a query of the
// 10^4 depths of one table (ten batches) read row by row, against the raw
// calls of the same remote work, the per-execution look-ups inside the loop
// as the library makes them: its cached profile and descriptor finder
// probed, the query's text and qualifiers set, the data server found
// through the descriptor, its data source through the server's factory
// finder, the table by the query's table name, `execute`, the result's
// columns described, `getData` until no rows come, `close`.
#include "TestbedClient.h"
#include "foundation/Orb.h"
#include "foundation/RemoteAccess.h"
#include "util/AliasRegistration.h"
#include "util/ServiceLookup.h"

#include <qvl/qvl_AttributeQuery.h>
#include <qvl/qvl_CursorLocationEvent.h>
#include <qvl/qvl_EntityQuery.h>
#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_EventHandler.h>
#include <qvl/qvl_Project.h>
#include <qvl/qvl_ProjectSet.h>
#include <qvl/qvl_Session.h>

#include <CosQuery.hh>
#include <EpEntity.hh>
#include <EpProject.hh>
#include <EpQuery.hh>
#include <EpServer.hh>
#include <EpSession.hh>
#include <EpTypes.hh>
#include <EpUser.hh>
#include <EpiProject.hh>
#include <QvlTestbed.hh>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

constexpr CORBA::ULong kWells = 100;
constexpr CORBA::ULong kInterpreters = 64;
constexpr long kDepths = 10000;
const char *const kWellQuery = "SELECT EpiWell_Well ";
const char *const kPicks = "SELECT depth FROM Picks";

template <class Interface>
typename Interface::_ptr_type reference(const char *name)
{
    return qvl_testbed_client::object<Interface>(name);
}

template <class Wrapper, class Interface>
Wrapper wrapperOf(const char *name)
{
    typename Interface::_var_type object = reference<Interface>(name);
    return Wrapper(qvl_RemoteAccess::stubOf(object.in()), true);
}

// The connection road to the testbed and the local account as the
// fixture's user: the attribute query and the events' header need them.
void connect()
{
    static const bool connected = [] {
        setenv("QVL_HOST", "127.0.0.1", 1);
        setenv("QVL_PORT", std::to_string(qvl_testbed_client::port()).c_str(), 1);
        qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
        try {
            qvl_util::registerAlias(EpUser::qvAS_GLOBAL, "master.example", "tester", "Master-Pa55");
        } catch (const EpTypes::FailedOperationException &) {
            // Registered by an earlier run against this testbed.
        }
        return true;
    }();
    (void)connected;
}

void check(benchmark::State &state, bool good, const char *what)
{
    if (!good)
        state.SkipWithError(what);
}

// ---- Attribute and sequence reads ----

void ProjectName_Lib(benchmark::State &state)
{
    connect();
    const qvl_Project project = wrapperOf<qvl_Project, EpiProject::Project>("pNorth");
    for (auto _ : state) {
        qvl_cppUtil::String name = project.getName();
        benchmark::DoNotOptimize(name.value());
    }
}
BENCHMARK(ProjectName_Lib)->UseRealTime();

void ProjectName_Ref(benchmark::State &state)
{
    EpiProject::Project_var project = reference<EpiProject::Project>("pNorth");
    for (auto _ : state) {
        CORBA::String_var name = project->getName();
        benchmark::DoNotOptimize(name.in());
    }
}
BENCHMARK(ProjectName_Ref)->UseRealTime();

void ProjectInterpreters_Lib(benchmark::State &state)
{
    connect();
    const qvl_Project project = wrapperOf<qvl_Project, EpiProject::Project>("pNorth");
    for (auto _ : state) {
        qvl_Array<qvl_cppUtil::String> interpreters = project.getInterpreters();
        check(state, interpreters.size() == kInterpreters, "wrong interpreter count");
        benchmark::DoNotOptimize(interpreters[0].value());
    }
}
BENCHMARK(ProjectInterpreters_Lib)->UseRealTime();

void ProjectInterpreters_Ref(benchmark::State &state)
{
    EpiProject::Project_var project = reference<EpiProject::Project>("pNorth");
    for (auto _ : state) {
        DosTypes::StringSeq_var interpreters = project->getInterpreters();
        check(state, interpreters->length() == kInterpreters, "wrong interpreter count");
        benchmark::DoNotOptimize(interpreters[0].in());
    }
}
BENCHMARK(ProjectInterpreters_Ref)->UseRealTime();

// ---- Entity query ----

void EntityQuery_Lib(benchmark::State &state)
{
    connect();
    const qvl_Session session = wrapperOf<qvl_Session, EpSession::Session>("session");
    const qvl_ProjectSet set = wrapperOf<qvl_ProjectSet, EpProject::ProjectSet>("exploration");
    qvl_EntityQuery query(session, set, "EpiWell_Well");
    for (auto _ : state) {
        query.execute();
        qvl_Array<qvl_Entity> wells = query.getEntityResult();
        check(state, wells.size() == kWells, "wrong well count");
        benchmark::DoNotOptimize(wells[0]);
    }
}
BENCHMARK(EntityQuery_Lib)->UseRealTime();

// The parameters the library sends with a query of no clause: the session
// and the answer's type.
CosQuery::ParameterList wellQueryParameters(EpSession::Session_ptr session)
{
    CosQuery::ParameterList parameters;
    parameters.length(2);
    parameters[0].name = "Session";
    parameters[0].value <<= session;
    parameters[1].name = "ResultType";
    parameters[1].value <<= "EpEntity::EntitySeq";
    return parameters;
}

void EntityQuery_Ref(benchmark::State &state)
{
    EpSession::Session_var session = reference<EpSession::Session>("session");
    CosQuery::QueryEvaluator_var set = reference<CosQuery::QueryEvaluator>("exploration");
    const CosQuery::ParameterList parameters = wellQueryParameters(session.in());
    for (auto _ : state) {
        CORBA::Any_var answer = set->evaluate(kWellQuery, CORBA::InterfaceDef::_nil(), parameters);
        const EpEntity::EntitySeq *wells = nullptr;
        check(state, (answer.in() >>= wells) && wells->length() == kWells, "wrong well answer");
        benchmark::DoNotOptimize(wells);
    }
}
BENCHMARK(EntityQuery_Ref)->UseRealTime();

// ---- A small event's round trip ----

// Counts the cursor events its handler receives.
class Counting : public qvl_CursorLocationEventListener {
public:
    explicit Counting(const qvl_Session &session) : qvl_CursorLocationEventListener(session) {}

    void handleCursorEvent(const qvl_CursorLocationEvent &event) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        x_ = event.getCursorLocation().point.x;
        ++count_;
        arrived_.notify_all();
    }

    double waitFor(long count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        arrived_.wait(lock, [&] { return count_ >= count; });
        return x_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    long count_ = 0;
    double x_ = 0;
};

void CursorEventRoundTrip_Lib(benchmark::State &state)
{
    connect();
    qvl_MTEventHandler handler;
    handler.start();
    {
        Counting listener(wrapperOf<qvl_Session, EpSession::Session>("session"));
        listener.registerListener();
        qvl_EventChannel channel = wrapperOf<qvl_Session, EpSession::Session>("session").getCursorEventChannel();
        qvl_Array<qvl_cppUtil::String> labels;
        labels.addElement("X");
        labels.addElement("Y");
        labels.addElement("Z");
        const qvl_CursorLocationEvent event(qvl_Coordinate(qvl_CoordSystem(), 1.5, -2.25, 3e6), labels, "bench");
        long sent = 0;
        for (auto _ : state) {
            channel.send(event);
            benchmark::DoNotOptimize(listener.waitFor(++sent));
        }
        listener.unregisterListener();
    }
    handler.stop(true);
}
BENCHMARK(CursorEventRoundTrip_Lib)->UseRealTime()->MinTime(1.0);

void CursorEventRoundTrip_Ref(benchmark::State &state)
{
    QvlTestbed::Probe_var probe = reference<QvlTestbed::Probe>("probe");
    DosTypes::DoubleSeq doubles;
    doubles.length(3);
    doubles[0] = 1.5;
    doubles[1] = -2.25;
    doubles[2] = 3e6;
    EpTypes::DataSequence values;
    values.doubleValues(doubles);
    for (auto _ : state) {
        EpTypes::DataSequence_var echoed = probe->echoDataSequence(values);
        benchmark::DoNotOptimize(echoed->doubleValues()[0]);
    }
}
BENCHMARK(CursorEventRoundTrip_Ref)->UseRealTime()->MinTime(1.0);

// ---- Attribute query of 10^4 rows ----

void AttributeQuery_Lib(benchmark::State &state)
{
    connect();
    qvl_Array<qvl_ProjectIdentifier> scope;
    scope.addElement(qvl_ProjectIdentifier("GeoStore", "north", "North"));
    qvl_AttributeQuery query;
    query.setQueryString(kPicks);
    query.setQueryScope(scope);
    for (auto _ : state) {
        query.execute();
        qvl_ResultSet result = query.getResultSet();
        long rows = 0;
        double sum = 0;
        while (result.next()) {
            sum += result.getDouble(1u);
            ++rows;
        }
        result.close();
        check(state, rows == kDepths, "wrong row count");
        benchmark::DoNotOptimize(sum);
    }
    query.destroy();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDepths);
}
BENCHMARK(AttributeQuery_Lib)->Arg(kDepths)->Unit(benchmark::kMillisecond)->UseRealTime();

void AttributeQuery_Ref(benchmark::State &state)
{
    connect();
    EpQuery::QueryManager_var manager = reference<EpQuery::QueryManager>("queryManager");
    EpUser::UserProfile_var profile = reference<EpUser::UserProfile>("profile");
    EpQuery::Query_var query = manager->createQuery(kPicks, EpQuery::DataValueSeq(), profile.in());
    EpProject::DataStoreDescriptorFinder_var finder =
        reference<EpProject::DataStoreDescriptorFinder>("descriptorFinder");
    EpServer::ServerHostInfo hostInfo;
    hostInfo.hostName = "";
    hostInfo.userid = "";
    hostInfo.password = "";
    hostInfo.dataStoreInstallationName = "";
    CosLifeCycle::Key_var sourceKey = qvl_util::makeFactoryKey(nullptr, nullptr, EpQuery::_tc_DataSource->id());
    EpQuery::StringSeq projects;
    projects.length(1);
    projects[0] = "North";
    for (auto _ : state) {
        // The library asks its cached profile and descriptor finder whether
        // they still answer before it uses them.
        profile->ID();
        DosTypes::StringSeq_var storeTypes = finder->dataStoreTypes();
        query->setQueryString(kPicks, EpQuery::DataValueSeq());
        query->qualifiers(EpQuery::QueryQualifierSeq());
        EpProject::DataStoreDescriptor_var descriptor = finder->find("GeoStore");
        EpServer::DataServer_var server = descriptor->getDataServer("north", "North", profile.in(), hostInfo);
        CosLifeCycle::FactoryFinder_var factories = server->getLocalFactoryFinder();
        CosLifeCycle::Factories_var found = factories->find_factories(sourceKey.in());
        EpQuery::DataSource_var source = EpQuery::DataSource::_narrow(found[0].in());
        CORBA::String_var tableName = query->tableName();
        EpQuery::Table_var table = source->getTable(tableName.in());
        EpQuery::ResultSet_var result = table->execute(query.in(), projects);
        benchmark::DoNotOptimize(result->numColumns());
        EpQuery::StringSeq_var names = result->columnNames();
        EpQuery::ColumnTypeSeq_var types = result->columnTypes();
        long rows = 0;
        double sum = 0;
        for (;;) {
            CORBA::ULong n = 0;
            EpQuery::ColumnValuesSeq_var batch = result->getData(0, n);
            if (n == 0)
                break;
            const EpQuery::DoubleColumn &depths = batch[0].doubleValues();
            for (CORBA::ULong i = 0; i < n; ++i)
                sum += depths[i];
            rows += n;
        }
        result->close();
        check(state, rows == kDepths, "wrong row count");
        benchmark::DoNotOptimize(sum);
    }
    query->destroy();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDepths);
}
BENCHMARK(AttributeQuery_Ref)->Arg(kDepths)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
