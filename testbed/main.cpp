// qvl-testbed: an in-memory stand-in for the framework's servers, for
// tests and examples only.
//
//   qvl-testbed --fixture FILE (--port N | --port-file FILE)
//               [--pid-file FILE] [-ORB<option> <value>]...
//
// Listens on 127.0.0.1 only. With --port-file it takes an ephemeral port
// and writes it, once it accepts requests, to that file. Stops cleanly on
// SIGTERM or SIGINT. The control object answers at the object key
// "QVL_Testbed/Control".
#include "Control.h"
#include "Fixture.h"
#include "Testbed.h"

#include <omniORB4/IIOP.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <unistd.h>

namespace {

// Activated in the omniINSPOA under this id, so the control's object key is this text itself and
// is the same on every run; clients can reach it without first being handed a reference.
const char *const controlKey = "QVL_Testbed/Control";

// Filled by parse. The port is kept as text, and once parse returns exactly one of port and
// portFile is non-empty.
struct Options {
    std::string fixture;
    std::string port;
    std::string portFile;
    std::string pidFile;
    // Each -ORB option followed by its value, in the order given. They are appended after the
    // built-in ORB arguments in main.
    std::vector<std::string> orbArguments;
};

// Reports the problem and the usage line on stderr, then exits with status 2, the same status main
// returns for a fixture error.
[[noreturn]] void usage(const std::string &problem)
{
    std::cerr << "qvl-testbed: " << problem << "\n"
              << "usage: qvl-testbed --fixture FILE (--port N | --port-file FILE)"
                 " [--pid-file FILE] [-ORB<option> <value>]...\n";
    std::exit(2);
}

// Every argument takes exactly one value, so the loop consumes pairs and a flag given twice keeps
// its last value. For example, "--port 9000 --fixture f.json" yields port "9000" and fixture
// "f.json".
Options parse(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Checked before the ++i below, so argv[i + 1] exists whenever it is read; a flag at the
        // very end is refused.
        if (i + 1 >= argc)
            usage("missing value after " + argument);
        const std::string value = argv[++i];
        if (argument == "--fixture")
            options.fixture = value;
        else if (argument == "--port")
            options.port = value;
        else if (argument == "--port-file")
            options.portFile = value;
        else if (argument == "--pid-file")
            options.pidFile = value;
        else if (argument.compare(0, 4, "-ORB") == 0) {
            options.orbArguments.push_back(argument);
            options.orbArguments.push_back(value);
        } else
            usage("unknown argument " + argument);
    }
    if (options.fixture.empty())
        usage("no fixture");
    // Both missing or both given is refused: one says which port to bind, the other asks for an
    // ephemeral port to be reported.
    if (options.port.empty() == options.portFile.empty())
        usage("give either --port or --port-file");
    if (!options.port.empty()) {
        // end and errno let strtol report trailing text and overflow. For example, "80x" fails the
        // *end check, "0" and "70000" fail the range check, and a number too large for long sets
        // errno.
        char *end = nullptr;
        errno = 0;
        long port = std::strtol(options.port.c_str(), &end, 10);
        if (errno != 0 || *end != '\0' || port < 1 || port > 65535)
            usage("bad port " + options.port);
    }
    return options;
}

// Written under a temporary name first, so a reader never sees half a file.
void writeFile(const std::string &path, const std::string &content)
{
    // The inner scope closes the stream before the rename, so the file is complete when it appears
    // under its final name.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << content << '\n';
        // A failed flush is thrown as runtime_error. main turns it into status 1 and then removes
        // the port and pid files.
        if (!out.flush())
            throw std::runtime_error("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path);
}

// The port the ORB listens on, read from the IIOP profile of a reference
// it made.
unsigned short listeningPort(CORBA::Object_ptr object)
{
    // The IOR of the control reference carries the address the ORB actually bound. The _var
    // releases it when the function returns.
    omniIOR_var ior = object->_PR_getobj()->_getIOR();
    const IOP::TaggedProfileList &profiles = ior->iopProfiles();
    for (CORBA::ULong i = 0; i < profiles.length(); ++i) {
        // The first IIOP profile decides. With --port-file the endpoint ends in a bare colon, so
        // the ORB picks a free port, and this is the only place that learns which.
        if (profiles[i].tag == IOP::TAG_INTERNET_IOP) {
            IIOP::ProfileBody body;
            IIOP::unmarshalProfile(profiles[i], body);
            return body.address.port;
        }
    }
    throw std::runtime_error("no IIOP endpoint");
}

// Destroys the ORB on every way out; the normal one destroys it earlier,
// while the testbed its servants refer to still exists.
struct OrbGuard {
    // A plain pointer: orb in main owns the reference. The guard is declared after it, so the
    // guard runs before that reference is released.
    CORBA::ORB_ptr orb;
    ~OrbGuard()
    {
        // Exceptions are swallowed, because the destructor can run while another exception
        // unwinds, and on the normal path the ORB has already been destroyed once.
        try {
            orb->destroy();
        } catch (...) {
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Bad arguments exit here, before any signal mask, ORB or file exists.
    const Options options = parse(argc, argv);

    // Signals are taken by one thread only; the ORB's threads inherit the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Blocking happens before ORB_init, so every thread the ORB starts inherits the mask. SIGTERM
    // and SIGINT then reach only the stopper's sigwait instead of killing the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // argv[0] comes first because ORB_init reads the list as a command line. The message limit
    // 67108864 is 64 MiB. The port text is empty with --port-file, which leaves the choice of port
    // to the ORB.
    std::vector<std::string> orbArguments = {argv[0],
                                             "-ORBendPoint",
                                             "giop:tcp:127.0.0.1:" + options.port,
                                             "-ORBgiopMaxMsgSize",
                                             "67108864",
                                             "-ORBnativeCharCodeSet",
                                             "ISO-8859-1"};
    orbArguments.insert(orbArguments.end(), options.orbArguments.begin(), options.orbArguments.end());
    // ORB_init wants writable char pointers. These point into orbArguments, which is not changed
    // again, so they stay valid.
    std::vector<char *> orbArgv;
    for (std::string &argument : orbArguments)
        orbArgv.push_back(&argument[0]);
    // ORB_init takes the count by reference and may lower it as it consumes options.
    int orbArgc = static_cast<int>(orbArgv.size());

    int status = 0;
    try {
        CORBA::ORB_var orb = CORBA::ORB_init(orbArgc, orbArgv.data());
        // From here on the ORB is destroyed on every way out of the try block, including a fixture
        // error thrown by reload.
        OrbGuard guard{orb.in()};
        {
            // The testbed's servants go to the RootPOA. The control goes to the omniINSPOA so that
            // its object key can be the fixed text.
            CORBA::Object_var object = orb->resolve_initial_references("RootPOA");
            PortableServer::POA_var root = PortableServer::POA::_narrow(object.in());
            object = orb->resolve_initial_references("omniINSPOA");
            PortableServer::POA_var ins = PortableServer::POA::_narrow(object.in());

            // The testbed lives in this inner block so that the explicit destroy below runs while
            // it still exists, and the testbed is gone before the stopped message.
            qvl_testbed::Testbed testbed(orb.in(), root.in());
            // The loader captures options by reference. options lives for the whole of main, so a
            // later reload, for example through the control, can still find the fixture path.
            testbed.setLoader(
                [&options](qvl_testbed::Testbed &served) { qvl_testbed::loadFixture(options.fixture, served); });
            // The fixture loads before either POA manager is activated. A FixtureError here ends
            // with status 2 and nothing listening.
            testbed.reload();

            // The Servant_var holds one reference to the control; activation gives the POA its
            // own.
            PortableServer::Servant_var<qvl_testbed::Control> control = new qvl_testbed::Control(testbed);
            PortableServer::ObjectId_var controlId = PortableServer::string_to_ObjectId(controlKey);
            ins->activate_object_with_id(controlId.in(), control.in());
            CORBA::Object_var controlReference = ins->id_to_reference(controlId.in());

            PortableServer::POAManager_var manager = root->the_POAManager();
            // Both managers must be active. The testbed's objects and the control sit in different
            // POAs, each with its own manager.
            manager->activate();
            manager = ins->the_POAManager();
            manager->activate();

            // The port is read only after activation, so the port file written below names a port
            // that already answers.
            const unsigned short port = listeningPort(controlReference.in());
            // The pid file is written before the port file. A reader that waits for the port file
            // therefore also finds the pid.
            if (!options.pidFile.empty())
                writeFile(options.pidFile, std::to_string(getpid()));
            if (!options.portFile.empty())
                writeFile(options.portFile, std::to_string(port));
            // std::endl flushes, so a parent reading stdout through a pipe sees the line at once.
            std::cout << "qvl-testbed: pid " << getpid() << ", listening on 127.0.0.1:" << port << std::endl;

            // Tells main whether run returned because of a signal or for some other reason.
            std::atomic<bool> stopping{false};
            // Waits for SIGTERM or SIGINT. shutdown(false) does not wait for requests in progress,
            // which suits a thread that is not serving a request.
            std::thread stopper([&] {
                int signal = 0;
                sigwait(&stopSignals, &signal);
                stopping = true;
                orb->shutdown(false);
            });
            // Blocks serving requests until shutdown is called.
            orb->run();
            // If run returned for another reason, the stopper is still in sigwait. SIGTERM is
            // still blocked there, so sending it to that thread wakes sigwait and lets join
            // return.
            if (!stopping)
                pthread_kill(stopper.native_handle(), SIGTERM);
            stopper.join();

            orb->destroy();
        }
        // Reached only on the normal path; every failure below skips it.
        std::cout << "qvl-testbed: stopped" << std::endl;
    } catch (const qvl_testbed::FixtureError &error) {
        std::cerr << "qvl-testbed: " << error.what() << std::endl;
        status = 2;
    } catch (const CORBA::Exception &error) {
        std::cerr << "qvl-testbed: CORBA exception " << error._name() << std::endl;
        status = 1;
    } catch (const std::exception &error) {
        std::cerr << "qvl-testbed: " << error.what() << std::endl;
        status = 1;
    }

    // Runs after success and after any caught failure, so no stale port or pid file is left
    // behind. Usage errors exit before either file is written.
    if (!options.portFile.empty())
        std::remove(options.portFile.c_str());
    if (!options.pidFile.empty())
        std::remove(options.pidFile.c_str());
    return status;
}
