#include "TestbedClient.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace qvl_testbed_client {

const char *const sharedServerKey = "QVL_SharedServices/qvlPOA/SharedServer";

namespace {

std::mutex orbMutex;
CORBA::ORB_var theOrb;
// ORBs destroyed under us (the library under test shuts the process ORB
// down): kept, so that a pointer orb() handed out before stays a valid
// object, though a dead ORB.
std::vector<CORBA::ORB_var> retiredOrbs;

CORBA::ORB_ptr initOrb()
{
    std::vector<std::string> arguments = {"qvl-test", "-ORBgiopMaxMsgSize", "67108864", "-ORBnativeCharCodeSet",
                                          "ISO-8859-1"};
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(&argument[0]);
    int argc = static_cast<int>(argv.size());
    return CORBA::ORB_init(argc, argv.data());
}

} // namespace

void destroyOrb()
{
    std::lock_guard<std::mutex> lock(orbMutex);
    if (CORBA::is_nil(theOrb.in()))
        return;
    try {
        theOrb->destroy();
    } catch (const CORBA::BAD_INV_ORDER &) {
        // The process has one ORB: a connection of the library under test may
        // have destroyed it already, which is all this was to do.
    }
    retiredOrbs.push_back(theOrb._retn());
}

CORBA::ORB_ptr orb()
{
    std::lock_guard<std::mutex> lock(orbMutex);
    // The process has one ORB, which ORB_init hands out while it lives and
    // makes anew once it is destroyed: asking every time follows the library
    // under test, which may have destroyed the ORB since the last call.
    CORBA::ORB_var current = initOrb();
    if (current.in() != theOrb.in()) {
        if (!CORBA::is_nil(theOrb.in()))
            retiredOrbs.push_back(theOrb._retn());
        theOrb = current._retn();
    }
    return theOrb.in();
}

unsigned short port()
{
    const char *directory = std::getenv("QVL_TESTBED_DIR");
    if (!directory || !*directory)
        throw std::runtime_error("QVL_TESTBED_DIR is not set: run the tests with ctest");
    const std::string path = std::string(directory) + "/port";
    std::ifstream in(path);
    std::string text;
    if (!(in >> text))
        throw std::runtime_error("no testbed port in " + path);
    char *end = nullptr;
    errno = 0;
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < 1 || value > 65535)
        throw std::runtime_error("bad testbed port in " + path);
    return static_cast<unsigned short>(value);
}

std::string corbaloc(const std::string &key)
{
    return "corbaloc:iiop:127.0.0.1:" + std::to_string(port()) + "/" + key;
}

QvlTestbed::Control_ptr control()
{
    // The control answers under a time-out of its own: a test gives the
    // process's ORB a short one for the library's calls, and a fixture's
    // reload on a busy machine can take longer than that.
    const CORBA::ULong controlCallTimeOut = 120000;
    CORBA::Object_var object = orb()->string_to_object(corbaloc("QVL_Testbed/Control").c_str());
    omniORB::setClientCallTimeout(object.in(), controlCallTimeOut);
    QvlTestbed::Control_var testbed = QvlTestbed::Control::_narrow(object.in());
    if (!CORBA::is_nil(testbed.in()))
        omniORB::setClientCallTimeout(testbed.in(), controlCallTimeOut);
    return testbed._retn();
}

void resetToFixture()
{
    QvlTestbed::Control_var testbed = control();
    if (CORBA::is_nil(testbed.in()))
        throw std::runtime_error("the testbed serves no control object");
    testbed->clearInjections();
    testbed->reloadFixture();
    testbed->clearJournal();
}

} // namespace qvl_testbed_client
