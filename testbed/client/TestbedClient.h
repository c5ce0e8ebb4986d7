// What test programs and benchmarks use to reach the testbed that their
// CTest fixture started (see testbed/testbed-fixture.sh).
#ifndef QVL_TESTBED_CLIENT_H
#define QVL_TESTBED_CLIENT_H

#include <QvlTestbed.hh>

#include <string>

namespace qvl_testbed_client {

// The object key of the shared server, which the library's bootstrap
// address names.
extern const char* const sharedServerKey;

// The program's ORB, made on first use with the library's ORB settings.
// Not duplicated.
CORBA::ORB_ptr orb();

// Destroys that ORB, if it was made and is not destroyed already (the
// process has one ORB, which the library's connection may destroy); test
// programs do so after their last test (OrbEnvironment.cpp).
void destroyOrb();

// The testbed's port, read from $QVL_TESTBED_DIR/port; throws
// std::runtime_error when there is none.
unsigned short port();

// "corbaloc:iiop:127.0.0.1:<port>/<key>".
std::string corbaloc(const std::string& key);

// The testbed's control object (a new reference).
QvlTestbed::Control_ptr control();

// Brings the testbed back to its fixture's state between tests: no injected
// answers, every object active again, an empty journal.
void resetToFixture(QvlTestbed::Control_ptr testbed);

// A new reference to the fixture's object `name`, narrowed; nil when it is
// not of the interface.
template <class Interface>
typename Interface::_ptr_type object(const std::string& name)
{
  QvlTestbed::Control_var controller = control();
  CORBA::Object_var reference = controller->objectNamed(name.c_str());
  return Interface::_narrow(reference.in());
}

}  // namespace qvl_testbed_client

#endif
