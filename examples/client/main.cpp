// A first look at what the framework holds for the user: connects to the
// shared services at a host and port, then lists the user's sessions and
// project sets, the projects of each session and the data stores with
// their projects, printing a few attributes of each; then, for the demo
// project "Troll", its wells with their bores and log traces, its seismic
// datasets and its horizons with their grids. Exits non-zero when any step
// fails.
//
//   qvl_client <host> <port>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Connection.h>
#include <qvl/qvl_DataStoreType.h>
#include <qvl/qvl_Exception.h>
#include <qvl/qvl_Grid2dShape.h>
#include <qvl/qvl_Horizon.h>
#include <qvl/qvl_HorizonGrid2d.h>
#include <qvl/qvl_NumericRange.h>
#include <qvl/qvl_PostStack3d.h>
#include <qvl/qvl_Project.h>
#include <qvl/qvl_ProjectSetInfo.h>
#include <qvl/qvl_Session.h>
#include <qvl/qvl_SessionInfo.h>
#include <qvl/qvl_User.h>
#include <qvl/qvl_UserInfo.h>
#include <qvl/qvl_Well.h>
#include <qvl/qvl_WellBore.h>
#include <qvl/qvl_WellLogTrace.h>

#include <iostream>

namespace {

// "a, b, c", or "(none)".
std::ostream &operator<<(std::ostream &out, const qvl_Array<qvl_cppUtil::String> &texts)
{
    // An empty array prints "(none)" rather than nothing, so a caller's label such as "projects "
    // is never left bare.
    if (texts.size() == 0)
        return out << "(none)";
    // The separator goes before every element except the first, so ["a", "b", "c"] prints "a, b,
    // c" with no trailing comma.
    for (unsigned int i = 0; i < texts.size(); ++i)
        out << (i > 0 ? ", " : "") << texts[i];
    return out;
}

void listSessions(qvl_User &user)
{
    const qvl_Array<qvl_SessionInfo> sessions = user.getSessionInfo();
    std::cout << "\nSessions (" << sessions.size() << "):\n";
    for (unsigned int i = 0; i < sessions.size(); ++i) {
        const qvl_SessionInfo &info = sessions[i];
        std::cout << "  " << info.name << ": " << info.description << "\n"
                  << "    project set " << info.projectSetName << ", last changed " << info.lastModifiedDate << "\n";

        // Each session is fetched again by its name to reach its projects; a lookup that throws
        // ends the whole listing, and main reports the failure.
        const qvl_Session session = qvl_Session::getSession(info.name);
        const qvl_Array<qvl_Project> projects = session.getProjects();
        for (unsigned int p = 0; p < projects.size(); ++p) {
            const qvl_Project &project = projects[p];
            std::cout << "    project " << project.getName() << " (" << project.getStoreType() << " store "
                      << project.getStoreInstallationName() << "): " << project.getDescription() << "\n";
        }
    }
}

void listProjectSets(qvl_User &user)
{
    const qvl_Array<qvl_ProjectSetInfo> sets = user.getProjectSetInfo();
    std::cout << "\nProject sets (" << sets.size() << "):\n";
    for (unsigned int i = 0; i < sets.size(); ++i) {
        const qvl_ProjectSetInfo &info = sets[i];
        // publicReadAccess selects one of two phrases instead of printing the raw flag.
        std::cout << "  " << info.name << ": " << info.description << "\n"
                  << "    owner " << info.owner << ", users " << info.users << ", "
                  << (info.publicReadAccess ? "readable by everyone" : "readable by its users only") << "\n";
    }
}

void listDataStores()
{
    // Data-store types are read without the user, so this listing is the same for every user of
    // the connection.
    const qvl_Array<qvl_DataStoreType> types = qvl_DataStoreType::getDataStoreTypes();
    std::cout << "\nData-store types (" << types.size() << "):\n";
    for (unsigned int i = 0; i < types.size(); ++i) {
        const qvl_DataStoreType &type = types[i];
        std::cout << "  " << type.getType() << ", for " << type.entityTypes() << "\n";
        const qvl_Array<qvl_cppUtil::String> stores = type.getAllDataStoreNames();
        // For each store name of a type, the type itself is asked for that store's projects, which
        // print through the array operator above.
        for (unsigned int s = 0; s < stores.size(); ++s)
            std::cout << "    data store " << stores[s] << ": projects " << type.getProjectNamesByDataStore(stores[s])
                      << "\n";
    }
}

// The project the demo's domain data live in.
constexpr const char *kDemoProject = "Troll";

// "first to last by step (count values)".
std::ostream &operator<<(std::ostream &out, const qvl_NumericRange &range)
{
    // A range prints as "start to end by increment (count)", with the count taken from getCount
    // rather than computed here.
    return out << range.start << " to " << range.end << " by " << range.increment << " (" << range.getCount() << ")";
}

const char *sampleTypeName(DataType type)
{
    // Each of the six listed sample types maps to a short word; any other value leaves the switch
    // and prints "unknown".
    switch (type) {
    case DATA_TYPE_SIGNED_CHAR:
        return "byte";
    case DATA_TYPE_SHORT:
        return "short";
    case DATA_TYPE_INT:
        return "int";
    case DATA_TYPE_FLOAT:
        return "float";
    case DATA_TYPE_DOUBLE:
        return "double";
    case DATA_TYPE_UNSIGNED_CHAR:
        return "unsigned byte";
    }
    return "unknown";
}

const char *domainName(qvl_InterpretationDomain domain)
{
    switch (domain) {
    case QVL_TIME_INTERP_DOMAIN:
        return "time";
    case QVL_DEPTH_INTERP_DOMAIN:
        return "depth";
    // The unspecified case breaks out to share the fallback, so it and any value outside the enum
    // both print "unspecified".
    case QVL_UNSPECIFIED_INTERP_DOMAIN:
        break;
    }
    return "unspecified";
}

// The value of an identifier pair, such as a well's UWI.
qvl_cppUtil::String identifierOf(qvl_StringPair identifier)
{
    // Only the value half of the pair is printed; the rest of the pair is dropped.
    return identifier.getValue();
}

// The demo project among the projects of the user's sessions; nil when no
// session holds it.
qvl_Project demoProject(qvl_User &user)
{
    // Sessions are searched in the order getSessionInfo returns them, and the first project named
    // kDemoProject wins, so a same-named project in a later session is never reached.
    const qvl_Array<qvl_SessionInfo> sessions = user.getSessionInfo();
    for (unsigned int i = 0; i < sessions.size(); ++i) {
        const qvl_Array<qvl_Project> projects = qvl_Session::getSession(sessions[i].name).getProjects();
        for (unsigned int p = 0; p < projects.size(); ++p)
            if (projects[p].getName() == kDemoProject)
                return projects[p];
    }
    // A default-constructed project is the "not found" result that listDemoProject checks with
    // isNil.
    return qvl_Project();
}

void listWells(const qvl_Project &project)
{
    const qvl_Array<qvl_Well> wells = qvl_Well::getWellsInProject(project);
    std::cout << "  Wells (" << wells.size() << "):\n";
    for (unsigned int w = 0; w < wells.size(); ++w) {
        const qvl_Well &well = wells[w];
        std::cout << "    " << identifierOf(well.getIdentifier()) << ", field " << well.getField() << ", operator "
                  << well.getCurrentOperator() << "\n";
        const qvl_Array<qvl_WellBore> bores = qvl_WellBore::getWellBoresOfWell(well);
        for (unsigned int b = 0; b < bores.size(); ++b) {
            const qvl_WellBore &bore = bores[b];
            // The traces are fetched before the bore line is printed so that the count, and a
            // colon only when there are traces, can end that line.
            const qvl_Array<qvl_WellLogTrace> traces = bore.getLogTraces();
            std::cout << "      bore " << identifierOf(bore.getIdentifier()) << " (" << bore.getBoreStatus()
                      << "), log traces (" << traces.size() << ")" << (traces.size() > 0 ? ":" : "") << "\n";
            for (unsigned int t = 0; t < traces.size(); ++t) {
                const qvl_WellLogTrace &trace = traces[t];
                std::cout << "        " << trace.getTraceName() << ": unit " << trace.getTraceUnit().getAcronym()
                          << ", " << trace.getNumSamples() << " samples\n";
            }
        }
    }
}

void listSeismic(const qvl_Project &project)
{
    const qvl_Array<qvl_SeismicDataset> datasets = qvl_SeismicDataset::getSeismicDatasetsInProject(project);
    std::cout << "  Seismic datasets (" << datasets.size() << "):\n";
    for (unsigned int i = 0; i < datasets.size(); ++i) {
        const qvl_SeismicDataset &dataset = datasets[i];
        const qvl_BrickVolume bricks = qvl_BrickVolume::narrow(dataset, false);
        const qvl_PostStack3d volume = qvl_PostStack3d::narrow(dataset, false);
        const char *kind = !bricks.isNil() ? "brick volume" : !volume.isNil() ? "3-D post-stack volume" : "dataset";
        std::cout << "    " << dataset.getDatasetName() << ": " << kind << " of " << dataset.getSampleKind() << ", "
                  << sampleTypeName(dataset.getSampleDataType()) << " samples\n";
        if (!volume.isNil())
            std::cout << "      inlines " << volume.getInlineRange() << ", crosslines " << volume.getXlineRange()
                      << "\n";
    }
}

void listHorizons(const qvl_Project &project)
{
    const qvl_Array<qvl_Horizon> horizons = qvl_Horizon::getHorizonsInProject(project);
    // All grids of the project are fetched once and their feature ids cached up front, so matching
    // them to horizons costs no remote call per horizon-grid pair.
    const qvl_Array<qvl_HorizonGrid2d> grids = qvl_HorizonGrid2d::getHorizonGrid2dsInProject(project);
    qvl_Array<qvl_cppUtil::String> featureIds(grids.size());
    for (unsigned int g = 0; g < grids.size(); ++g)
        featureIds.set(g, grids[g].getFeature().getId());

    std::cout << "  Horizons (" << horizons.size() << "):\n";
    for (unsigned int h = 0; h < horizons.size(); ++h) {
        const qvl_Horizon &horizon = horizons[h];
        const qvl_cppUtil::String id = horizon.getId();
        // own collects indices into grids, not copies. A grid whose feature id matches no
        // horizon's id is never printed.
        qvl_Array<unsigned int> own;
        for (unsigned int g = 0; g < grids.size(); ++g)
            if (featureIds[g] == id)
                own.addElement(g);
        std::cout << "    " << horizon.getName() << " (" << horizon.getClassification() << "), grids (" << own.size()
                  << ")" << (own.size() > 0 ? ":" : "") << "\n";
        for (unsigned int g = 0; g < own.size(); ++g) {
            const qvl_HorizonGrid2d &grid = grids[own[g]];
            const qvl_Grid2dShape shape = grid.getGrid2dShape();
            std::cout << "      grid " << shape.getName() << ": " << shape.getNumRows() << " x "
                      << shape.getNumColumns() << " nodes, " << domainName(grid.getPrimaryDomain()) << ", patch "
                      << grid.getPatchName() << "\n";
        }
    }
}

void listDemoProject(qvl_User &user)
{
    const qvl_Project project = demoProject(user);
    // A missing demo project becomes a qvl_SystemException, which main catches as a qvl_Exception
    // and turns into exit status 1.
    if (project.isNil())
        throw qvl_SystemException("No session of the user holds the demo project. ");
    std::cout << "\nProject " << project.getName() << ":\n";
    listWells(project);
    listSeismic(project);
    listHorizons(project);
}

} // namespace

int main(int argc, char **argv)
{
    // A wrong argument count exits with 2, apart from the 1 that every failure after this point
    // returns.
    if (argc != 3) {
        std::cerr << "usage: qvl_client <host> <port>\n";
        return 2;
    }
    try {
        // An empty string array is passed as the third constructor argument.
        qvl_Connection connection(argv[1], argv[2], qvl_Array<qvl_cppUtil::String>());
        // The connection must be made before the static user calls below, since those reach the
        // user's server through it.
        connection.connect();

        const qvl_UserInfo me = qvl_User::getUserInfo();
        std::cout << "Connected to " << argv[1] << ":" << argv[2] << " as " << me.name << " (user " << me.ID
                  << ", master account " << me.masterLogin << "@" << me.masterHost << ")\n";

        // The same user object feeds every listing below, and their order sets the order of the
        // output.
        qvl_User user = qvl_User::getUser();
        listSessions(user);
        listProjectSets(user);
        listDataStores();
        // A throw from any listing skips the remaining listings and the explicit disconnect;
        // control goes straight to the handlers below.
        listDemoProject(user);

        connection.disconnect();
        // Status 0 is returned only after every step and the disconnect have succeeded.
        return 0;
    } catch (const qvl_Exception &e) {
        // The exception's class name and its text are written together to the standard error
        // stream, and control then falls through to return 1.
        std::cerr << "qvl_client failed: " << e.getClassName() << e.toString();
    } catch (...) {
        std::cerr << "qvl_client failed with an unknown exception\n";
    }
    return 1;
}
