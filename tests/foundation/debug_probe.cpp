// Builds diagnostic channels in a fresh process, so the tests can see what
// the environment of a starting program switches on. The arguments are a
// list of commands, run in order:
//   new NAME PREFIX      build a channel (PREFIX 1 or 0); channels are
//                        numbered from 0 in the order they are built
//   copy I               build a copy of channel I
//   drop I               destroy channel I
//   print I TEXT         channel I prints TEXT with print(text)
//   formats I            channel I prints through every formatting member
//   state I              writes "on" or "off" and a line break to stderr
//   burst I N TEXT       four threads each print TEXT N times on channel I
//   setenv NAME VALUE    changes the environment
//   guard                a mutex guard is destroyed on another thread than
//                        the one that locked
//   corba                a public method's body fails with CORBA::TRANSIENT
//                        (minor code 2, not completed) and one of the
//                        second chain with CORBA::BAD_PARAM
//   exit                 ends the process at once, without flushing stdio
#include <qvl/cppUtil/Mutex.h>
#include <qvl/qvl_Debug.h>

#include "foundation/Failure.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

[[noreturn]] void usage(const char *problem)
{
    std::fprintf(stderr, "debug_probe: %s\n", problem);
    std::exit(2);
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::unique_ptr<qvl_Debug>> channels;
    auto argument = [&](int &i) -> const char * {
        if (++i >= argc)
            usage("missing argument");
        return argv[i];
    };
    auto channel = [&](int &i) -> qvl_Debug & {
        const unsigned long index = std::strtoul(argument(i), nullptr, 10);
        if (index >= channels.size() || !channels[index])
            usage("no such channel");
        return *channels[index];
    };

    for (int i = 1; i < argc; ++i) {
        const std::string command = argv[i];
        if (command == "new") {
            const char *name = argument(i);
            const bool prefix = std::strcmp(argument(i), "1") == 0;
            channels.push_back(std::make_unique<qvl_Debug>(name, prefix));
        } else if (command == "copy") {
            channels.push_back(std::make_unique<qvl_Debug>(channel(i)));
        } else if (command == "drop") {
            const unsigned long index = std::strtoul(argument(i), nullptr, 10);
            if (index < channels.size())
                channels[index].reset();
        } else if (command == "print") {
            const qvl_Debug &c = channel(i);
            c.print(argument(i));
        } else if (command == "formats") {
            const qvl_Debug &c = channel(i);
            c.printf("%d-%s-%c;", 7, "seven", '7');
            c.print("[%c]", 'c');
            c.print("[%d]", -12);
            c.print("[%s]", "text");
            c.print("[%.2f]", 2.5);
        } else if (command == "state") {
            std::fprintf(stderr, "%s\n", channel(i).isTurnedOn() ? "on" : "off");
        } else if (command == "burst") {
            const qvl_Debug &c = channel(i);
            const long count = std::strtol(argument(i), nullptr, 10);
            const char *text = argument(i);
            std::vector<std::thread> threads;
            for (int t = 0; t < 4; ++t)
                threads.emplace_back([&c, count, text] {
                    for (long n = 0; n < count; ++n)
                        c.print(text);
                });
            for (std::thread &thread : threads)
                thread.join();
        } else if (command == "setenv") {
            const char *name = argument(i);
            setenv(name, argument(i), 1);
        } else if (command == "guard") {
            qvl_cppUtil::Mutex mutex;
            std::optional<qvl_cppUtil::MutexLock> guard;
            guard.emplace(mutex);
            std::thread([&guard] { guard.reset(); }).join();
            mutex.unLock();
        } else if (command == "corba") {
            try {
                qvl_failure::run(QVL_SITE(qvl_Entity, getSession, "Failed. "),
                                 [] { throw CORBA::TRANSIENT(2, CORBA::COMPLETED_NO); });
            } catch (const qvl_SystemException &) {
            }
            try {
                qvl_failure::runMethod(QVL_METHOD_SITE(qvl_AttributeQuery, execute),
                                       [] { throw CORBA::BAD_PARAM(0x41540001, CORBA::COMPLETED_MAYBE); });
            } catch (const qvl_SystemException &) {
            }
        } else if (command == "exit") {
            _exit(0);
        } else {
            usage("unknown command");
        }
    }
    return 0;
}
