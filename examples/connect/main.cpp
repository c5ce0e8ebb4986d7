// The first steps of every application: connect to the framework's shared
// services at a host and port, identify the user to reach the user's server,
// check the connection, and disconnect. Exits non-zero when any step fails.
//
//   qvl_connect <host> <port>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Connection.h>
#include <qvl/qvl_Exception.h>
#include <qvl/qvl_Version.h>

#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: qvl_connect <host> <port>\n";
        return 2;
    }
    try {
        std::cout << qvl_Version::getVersionTitle() << "\n";

        qvl_Connection connection(argv[1], argv[2], qvl_Array<qvl_cppUtil::String>());
        connection.connect();
        if (!connection.isConnected()) {
            std::cerr << "qvl_connect: connected, but the user's server does not answer\n";
            return 1;
        }
        std::cout << "Connected to the shared services at " << argv[1] << ":" << argv[2]
                  << " and to the user's server.\n";

        connection.disconnect();
        if (connection.isConnected()) {
            std::cerr << "qvl_connect: still connected after disconnect\n";
            return 1;
        }
        std::cout << "Disconnected.\n";
        return 0;
    } catch (const qvl_Exception &e) {
        std::cerr << "qvl_connect failed: " << e.getClassName() << e.toString();
    } catch (...) {
        std::cerr << "qvl_connect failed with an unknown exception\n";
    }
    return 1;
}
