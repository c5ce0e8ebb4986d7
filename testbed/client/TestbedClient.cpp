#include "TestbedClient.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace qvl_testbed_client {

const char* const sharedServerKey = "QVL_SharedServices/qvlPOA/SharedServer";

namespace {

std::mutex orbMutex;
CORBA::ORB_var theOrb;

}  // namespace

void destroyOrb()
{
  std::lock_guard<std::mutex> lock(orbMutex);
  if (CORBA::is_nil(theOrb.in()))
    return;
  try {
    theOrb->destroy();
  } catch (const CORBA::BAD_INV_ORDER&) {
    // The process has one ORB: a connection of the library under test may
    // have destroyed it already, which is all this was to do.
  }
  theOrb = CORBA::ORB::_nil();
}

CORBA::ORB_ptr orb()
{
  std::lock_guard<std::mutex> lock(orbMutex);
  if (CORBA::is_nil(theOrb.in())) {
    std::vector<std::string> arguments = {"qvl-test",
                                          "-ORBgiopMaxMsgSize", "67108864",
                                          "-ORBnativeCharCodeSet", "ISO-8859-1"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
      argv.push_back(&argument[0]);
    int argc = static_cast<int>(argv.size());
    theOrb = CORBA::ORB_init(argc, argv.data());
  }
  return theOrb.in();
}

unsigned short port()
{
  const char* directory = std::getenv("QVL_TESTBED_DIR");
  if (!directory || !*directory)
    throw std::runtime_error("QVL_TESTBED_DIR is not set: run the tests with ctest");
  const std::string path = std::string(directory) + "/port";
  std::ifstream in(path);
  std::string text;
  if (!(in >> text))
    throw std::runtime_error("no testbed port in " + path);
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < 1 || value > 65535)
    throw std::runtime_error("bad testbed port in " + path);
  return static_cast<unsigned short>(value);
}

std::string corbaloc(const std::string& key)
{
  return "corbaloc:iiop:127.0.0.1:" + std::to_string(port()) + "/" + key;
}

QvlTestbed::Control_ptr control()
{
  CORBA::Object_var object =
    orb()->string_to_object(corbaloc("QVL_Testbed/Control").c_str());
  return QvlTestbed::Control::_narrow(object.in());
}

void resetToFixture(QvlTestbed::Control_ptr testbed)
{
  testbed->clearInjections();
  DosTypes::StringSeq_var names = testbed->objectNames();
  for (CORBA::ULong i = 0; i < names->length(); ++i)
    testbed->restartObject(names[i]);
  testbed->clearJournal();
}

}  // namespace qvl_testbed_client
