// Running an attribute query: the remote query made or updated, the scope's
// projects grouped by the data server that serves them, one table query per
// server, and the answers gathered into the query's result set.
#include <qvl/qvl_AttributeQuery.h>

#include "core/objects/AttributeQueryParameters.h"
#include "core/wire/QueryQualifierValue.h"
#include "core/objects/ResultSetAccess.h"
#include "core/objects/qvl_AttributeQueryObject.h"
#include "core/wire/qvl_EnumConverter.h"
#include "foundation/Failure.h"
#include "util/ServiceLookup.h"
#include "util/UserProfile.h"

#include <CosLifeCycle.hh>
#include <EpProject.hh>
#include <EpQuery.hh>
#include <EpServer.hh>
#include <EpTypes.hh>
#include <EpUnitOfMeasureService.hh>
#include <EpUser.hh>

#include <cstring>
#include <vector>

namespace {

// Leading text of the failures execute and its helpers raise themselves.
const char *const kExecute = "Exception in method qvl_AttributeQuery::execute";

// The projects of the scope that one data server serves.
struct DataServerGroup {
    // Owns its reference; each group keeps the first server found for its store, and later servers
    // of that store are released.
    EpServer::DataServer_var server;
    // Project names in scope order, as passed to the table's execute.
    DosTypes::StringSeq projectNames;
};

void append(DosTypes::StringSeq &names, const char *name)
{
    // Grows the sequence by one and stores a copy of `name` at the new end.
    const CORBA::ULong n = names.length();
    names.length(n + 1);
    names[n] = name;
}

// Whether two data servers serve one store: their store names, asked anew
// at every comparison, equal byte for byte.
bool sameStore(EpServer::DataServer_ptr a, EpServer::DataServer_ptr b)
{
    // Two remote calls per comparison: n projects spread over g stores cost up to 2·n·g calls
    // while grouping.
    CORBA::String_var first = a->getStoreName();
    CORBA::String_var second = b->getStoreName();
    return std::strcmp(first.in(), second.in()) == 0;
}

// The groups of the scope in the order their servers first appear. Projects
// whose type, installation or existence the servers deny are left out.
std::vector<DataServerGroup> groupScope(const qvl_Array<qvl_ProjectIdentifier> &scope,
                                        EpProject::DataStoreDescriptorFinder_ptr finder,
                                        EpUser::UserProfile_ptr profile, const EpServer::ServerHostInfo &hostInfo)
{
    std::vector<DataServerGroup> groups;
    for (unsigned int i = 0; i < scope.size(); ++i) {
        const qvl_ProjectIdentifier &project = scope[i];
        try {
            // The descriptor is found by the project's data-store type and asked for the server of
            // its installation and project name under the user's profile.
            EpProject::DataStoreDescriptor_var descriptor = finder->find(project.dataStoreType.value());
            EpServer::DataServer_var server = descriptor->getDataServer(project.dataStoreInstallationName.value(),
                                                                        project.projectName.value(), profile, hostInfo);
            // A nil server is not among the failures caught below, so it ends the whole execute,
            // unlike a missing type, installation or project.
            if (CORBA::is_nil(server.in()))
                throw qvl_SystemException(kExecute, "An EpServer::DataServer came back NULL. ");
            bool grouped = false;
            // Linear search by store. Example: P1 on store X, P2 on store Y and P3 on another
            // server of store X give groups X:{P1,P3} and Y:{P2}, in that order.
            for (DataServerGroup &group : groups) {
                if (sameStore(server.in(), group.server.in())) {
                    append(group.projectNames, project.projectName.value());
                    grouped = true;
                    break;
                }
            }
            if (!grouped) {
                groups.emplace_back();
                // _retn hands the reference to the group; servers that joined an existing group
                // are released at the end of the iteration.
                groups.back().server = server._retn();
                append(groups.back().projectNames, project.projectName.value());
            }
        } catch (const EpTypes::UndefinedNameException &) {
        } catch (const EpUser::DataStoreInstallationNameNotFoundException &) {
        } catch (const EpProject::ProjectNotExistException &) {
        }
    }
    return groups;
}

// The table of `server`'s query data source that `query` reads; nil when
// the server offers no data source or its source does not know the table.
EpQuery::Table_ptr tableOf(EpServer::DataServer_ptr server, EpQuery::Query_ptr query)
{
    EpQuery::DataSource_var source;
    try {
        // The factory is looked up by the DataSource type's repository id; a server answering
        // NoFactory counts as having no table.
        CORBA::Object_var factory = qvl_util::findFactory(server, EpQuery::_tc_DataSource->id());
        source = EpQuery::DataSource::_narrow(factory.in());
    } catch (const CosLifeCycle::NoFactory &) {
        return EpQuery::Table::_nil();
    }
    if (CORBA::is_nil(source.in()))
        return EpQuery::Table::_nil();
    // The table name comes from the remote query itself.
    CORBA::String_var tableName = query->tableName();
    try {
        return source->getTable(tableName.in());
    } catch (const EpTypes::BadArgumentsException &) {
        return EpQuery::Table::_nil();
    }
}

// A part of the result over `remote`, its columns described.
qvl_DSResultSet partOf(EpQuery::ResultSet_ptr remote)
{
    qvl_DSResultSet part = qvl_util::ResultSetAccess::fromRemote(remote);
    part.getResultSetInfo();
    return part;
}

qvl_cppUtil::String serverNotExistText(const EpServer::ServerNotExistException &e)
{
    // Reads as "<service>: <reason>".
    qvl_cppUtil::String text(e.serviceName.in());
    text += ": ";
    text += e.reason.in();
    return text;
}

} // namespace

void qvl_AttributeQuery::execute()
{
    // The rules at the end rename remote failures: bad arguments and invalid queries become user
    // failures, the others system failures.
    qvl_failure::runMethod(
        QVL_METHOD_SITE(qvl_AttributeQuery, execute),
        [&] {
            // Cleared first, so a failing run never leaves an earlier result readable.
            _resultAvailable = false;
            _resultSet = qvl_ResultSet();
            if (_queryScope.size() == 0)
                throw qvl_UserException("Error in qvl_AttributeQuery::execute(): The query scope has not been set...");
            // After destroy there is neither holder nor parameters; setQueryString restores both.
            if (_queryObject == nullptr || !_parameters)
                throw qvl_SystemException(kExecute, "Could not create the query or set the query string");

            // Text, parameters and qualifiers are sent on every run, while units and coordinate
            // system go only when marked unsent.
            _queryObject->setQueryString(_queryString, &_parameters->values);
            setQualifiersOnQuery();
            // Checked only after setQualifiersOnQuery, which itself returns quietly on a nil
            // query.
            EpQuery::Query_ptr query = _queryObject->getQueryObject();
            if (CORBA::is_nil(query))
                throw qvl_SystemException(kExecute, "Could not create the query or set the query string");
            if (!_unitsSent)
                setUnitsOnQuery();
            if (!_coordinateSystemSent)
                setCoordinateSystemOnQuery();

            // Passed with all four fields empty to every getDataServer call.
            EpServer::ServerHostInfo hostInfo;
            hostInfo.hostName = "";
            hostInfo.userid = "";
            hostInfo.password = "";
            hostInfo.dataStoreInstallationName = "";
            EpUser::UserProfile_var profile = qvl_util::getUserProfile();
            if (CORBA::is_nil(profile.in()))
                throw qvl_SystemException(kExecute, "The EpUser::UserProfile came back nil...");
            EpProject::DataStoreDescriptorFinder_var finder = qvl_util::getDataStoreDescriptorFinder();
            if (CORBA::is_nil(finder.in()))
                throw qvl_SystemException(kExecute, "EpProject::DataStoreDescriptorFinder came back nil...");

            // Groups are rebuilt on each run, so store names are asked again every time.
            const std::vector<DataServerGroup> groups = groupScope(_queryScope, finder.in(), profile.in(), hostInfo);

            EpQuery::ResultSetSeq results;
            for (const DataServerGroup &group : groups) {
                if (CORBA::is_nil(group.server.in()))
                    throw qvl_SystemException(kExecute, "An EpServer::DataServer came back NULL. ");
                // A server without a data source or table is skipped silently, so a run can end
                // with no parts at all and still mark the result available.
                EpQuery::Table_var table = tableOf(group.server.in(), query);
                if (CORBA::is_nil(table.in()))
                    continue;
                // One table call per store covers all of its projects.
                EpQuery::ResultSet_var result = table->execute(query, group.projectNames);
                if (CORBA::is_nil(result.in()))
                    continue;
                const CORBA::ULong n = results.length();
                results.length(n + 1);
                results[n] = result._retn();
            }

            // Distinct or ordered answers from two or more servers are merged remotely into one
            // part; otherwise each answer becomes a part of its own. Example: three unordered,
            // non-distinct answers give three parts.
            if ((isDistinct() || isOrdered()) && results.length() >= 2) {
                EpQuery::ResultSet_var merged;
                qvl_AttributeQueryObject::onQueryManager(false, [&](EpQuery::QueryManager_ptr manager) {
                    merged = manager->mergeResultSets(query, results);
                });
                _resultSet.addDSResultSet(partOf(merged.in()));
            } else {
                for (CORBA::ULong i = 0; i < results.length(); ++i)
                    _resultSet.addDSResultSet(partOf(results[i].in()));
            }
            // Set only once every part has been added.
            _resultAvailable = true;
        },
        QVL_NAMED_AS_USER(EpTypes::BadArgumentsException), QVL_NAMED_AS_SYSTEM(EpQuery::UnsupportedQueryException),
        QVL_NAMED_AS_USER(EpQuery::InvalidQueryException), QVL_NAMED_AS_SYSTEM(EpQuery::QueryProcessingException),
        QVL_NAMED_AS_SYSTEM_WITH(EpServer::ServerNotExistException, ": ", serverNotExistText),
        QVL_NAMED_AS_SYSTEM_WITH(EpTypes::FailedOperationException, " : ", ::qvl_failure::Reason()));
}

void qvl_AttributeQuery::setQualifiersOnQuery()
{
    // With no holder or no remote query nothing is sent and no failure is raised; an empty
    // qualifier list is sent as an empty sequence.
    if (_queryObject == nullptr)
        return;
    EpQuery::Query_ptr query = _queryObject->getQueryObject();
    if (CORBA::is_nil(query))
        return;
    EpQuery::QueryQualifierSeq qualifiers;
    qualifiers.length(_qualifiers.size());
    for (unsigned int i = 0; i < _qualifiers.size(); ++i)
        qualifiers[i] = qvl_util::QueryQualifierAccess::toIdl(_qualifiers[i]);
    query->qualifiers(qualifiers);
}

void qvl_AttributeQuery::setUnitsOnQuery()
{
    static const char *const kMessage = "Could not set the units of the attribute query. ";
    try {
        if (_queryObject == nullptr)
            return;
        EpQuery::Query_ptr query = _queryObject->getQueryObject();
        if (CORBA::is_nil(query))
            return;
        const qvl_Array<qvl_cppUtil::String> types = _units.getMeasureTypes();
        EpUnitOfMeasureService::UnitMeasureSeq measures;
        measures.length(types.size());
        for (unsigned int i = 0; i < types.size(); ++i) {
            // Null measure types travel as empty domain names; each unit is converted by
            // qvl_EnumConverter.
            measures[i].measurementDomain = types[i].value() != nullptr ? types[i].value() : "";
            measures[i].measurementUnit = qvl_EnumConverter::makeEpUnit(_units.getUnit(types[i]));
        }
        query->measurementSystem(measures);
        // The flag turns true only after the remote call returns, so a failure makes the next
        // execute try again.
        _unitsSent = true;
    } catch (const qvl_UserException &e) {
        // A user failure becomes a system failure whose trace starts with this method's note,
        // followed by the original trace.
        qvl_Array<qvl_cppUtil::String> trace;
        trace.addElement(
            qvl_cppUtil::String("Caught an qvl_UserException exception in the qvl_AttributeQuery::setUnitsOnQuery "
                                "method. "));
        for (unsigned int i = 0; i < e.trace.size(); ++i)
            trace.addElement(e.trace[i]);
        throw qvl_SystemException(kMessage, trace);
    } catch (const qvl_SystemException &e) {
        throw qvl_SystemException(
            kMessage, "Caught an qvl_SystemException exception in the qvl_AttributeQuery::setUnitsOnQuery method.", e);
    } catch (const CORBA::Exception &) {
        throw qvl_SystemException(
            kMessage, "Caught a CORBA::Exception exception in the qvl_AttributeQuery::setUnitsOnQuery method. ");
    } catch (...) {
        throw qvl_SystemException(kMessage,
                                  "Caught an Unknown Exception in the qvl_AttributeQuery::setUnitsOnQuery method. ");
    }
}

void qvl_AttributeQuery::setCoordinateSystemOnQuery()
{
    // Same send-once rule as the units: the flag turns true only after the remote call returns.
    qvl_failure::run(QVL_SITE(qvl_AttributeQuery, setCoordinateSystemOnQuery,
                              "Could not set the coordinate system of the attribute query. "),
                     [&] {
                         if (_queryObject == nullptr)
                             return;
                         EpQuery::Query_ptr query = _queryObject->getQueryObject();
                         if (CORBA::is_nil(query))
                             return;
                         EpCoordinateService::System_var system =
                             qvl_EnumConverter::makeEpCoordinateSystem(_coordinateSystem);
                         query->coordinateSystem(system.in());
                         _coordinateSystemSent = true;
                     });
}
