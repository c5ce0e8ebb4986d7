// What test programs and benchmarks use to reach the testbed that their
// CTest fixture started (see testbed/testbed-fixture.sh).
#ifndef QVL_TESTBED_CLIENT_H
#define QVL_TESTBED_CLIENT_H

#include <QvlTestbed.hh>

#include <string>

namespace qvl_testbed_client {

// The object key of the shared server, which the library's bootstrap
// address names.
extern const char *const sharedServerKey;

// The process's ORB: the one that lives, or a new one with the library's
// ORB settings. The process has one ORB, shared with the library under
// test, which may destroy it (a connection's shutdown, the reset between
// tests); the next call then makes a new one. Not duplicated; a pointer
// handed out stays a valid object, though perhaps of a destroyed ORB.
CORBA::ORB_ptr orb();

// Destroys the ORB orb() handed out last, if it is not destroyed already;
// the test programs do so between tests and after the last one.
void destroyOrb();

// The testbed's port, read from $QVL_TESTBED_DIR/port; throws
// std::runtime_error when there is none.
unsigned short port();

// "corbaloc:iiop:127.0.0.1:<port>/<key>".
std::string corbaloc(const std::string &key);

// The testbed's control object (a new reference). Its calls wait up to two
// minutes for an answer, whatever call time-out the process's ORB has.
QvlTestbed::Control_ptr control();

// Brings the testbed back to its fixture's state: no injected answers,
// every object active again with its fixture data, an empty journal. The
// test programs do so before every test
// (tests/support/TestbedBetweenTests.cpp). Throws
// std::runtime_error when there is no testbed, CORBA exceptions as the
// testbed raises them.
void resetToFixture();

// A new reference to the fixture's object `name`, narrowed; nil when it is
// not of the interface.
template <class Interface>
typename Interface::_ptr_type object(const std::string &name)
{
    QvlTestbed::Control_var controller = control();
    CORBA::Object_var reference = controller->objectNamed(name.c_str());
    return Interface::_narrow(reference.in());
}

} // namespace qvl_testbed_client

#endif
