// A first look at what the framework holds for the user: connects to the
// shared services at a host and port, then lists the user's sessions and
// project sets, the projects of each session and the data stores with
// their projects, printing a few attributes of each. Exits non-zero when
// any step fails.
//
//   qvl_client <host> <port>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Connection.h>
#include <qvl/qvl_DataStoreType.h>
#include <qvl/qvl_Exception.h>
#include <qvl/qvl_Project.h>
#include <qvl/qvl_ProjectSetInfo.h>
#include <qvl/qvl_Session.h>
#include <qvl/qvl_SessionInfo.h>
#include <qvl/qvl_User.h>
#include <qvl/qvl_UserInfo.h>

#include <iostream>

namespace {

// "a, b, c", or "(none)".
std::ostream &operator<<(std::ostream &out, const qvl_Array<qvl_cppUtil::String> &texts)
{
    if (texts.size() == 0)
        return out << "(none)";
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
        std::cout << "  " << info.name << ": " << info.description << "\n"
                  << "    owner " << info.owner << ", users " << info.users << ", "
                  << (info.publicReadAccess ? "readable by everyone" : "readable by its users only") << "\n";
    }
}

void listDataStores()
{
    const qvl_Array<qvl_DataStoreType> types = qvl_DataStoreType::getDataStoreTypes();
    std::cout << "\nData-store types (" << types.size() << "):\n";
    for (unsigned int i = 0; i < types.size(); ++i) {
        const qvl_DataStoreType &type = types[i];
        std::cout << "  " << type.getType() << ", for " << type.entityTypes() << "\n";
        const qvl_Array<qvl_cppUtil::String> stores = type.getAllDataStoreNames();
        for (unsigned int s = 0; s < stores.size(); ++s)
            std::cout << "    data store " << stores[s] << ": projects " << type.getProjectNamesByDataStore(stores[s])
                      << "\n";
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: qvl_client <host> <port>\n";
        return 2;
    }
    try {
        qvl_Connection connection(argv[1], argv[2], qvl_Array<qvl_cppUtil::String>());
        connection.connect();

        const qvl_UserInfo me = qvl_User::getUserInfo();
        std::cout << "Connected to " << argv[1] << ":" << argv[2] << " as " << me.name << " (user " << me.ID
                  << ", master account " << me.masterLogin << "@" << me.masterHost << ")\n";

        qvl_User user = qvl_User::getUser();
        listSessions(user);
        listProjectSets(user);
        listDataStores();

        connection.disconnect();
        return 0;
    } catch (const qvl_Exception &e) {
        std::cerr << "qvl_client failed: " << e.getClassName() << e.toString();
    } catch (...) {
        std::cerr << "qvl_client failed with an unknown exception\n";
    }
    return 1;
}
