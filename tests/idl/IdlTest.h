// Base of the IDL-level tests: a testbed in its fixture's state, reached
// through the generated stubs.
#ifndef QVL_TESTS_IDL_IDLTEST_H
#define QVL_TESTS_IDL_IDLTEST_H

#include "TestbedClient.h"

#include <gtest/gtest.h>

#include <string>

namespace qvl_idl_test {

// The identifiers the fixture gives its two base objects.
constexpr unsigned char projectId[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55,
                                         0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb,
                                         0xcc, 0xdd, 0xee, 0xff};
constexpr unsigned char entityId[16] = {0xf0, 0xe1, 0xd2, 0xc3, 0xb4, 0xa5,
                                        0x96, 0x87, 0x78, 0x69, 0x5a, 0x4b,
                                        0x3c, 0x2d, 0x1e, 0x0f};

class IdlTest : public testing::Test {
protected:
  // Every test starts from the fixture's state: every object active, no
  // injected answers, an empty journal.
  void SetUp() override
  {
    control_ = qvl_testbed_client::control();
    ASSERT_FALSE(CORBA::is_nil(control_.in()));
    control_->clearInjections();
    DosTypes::StringSeq_var names = control_->objectNames();
    for (CORBA::ULong i = 0; i < names->length(); ++i)
      control_->restartObject(names[i]);
    control_->clearJournal();
  }

  void TearDown() override
  {
    if (!CORBA::is_nil(control_.in()))
      control_->clearInjections();
  }

  static CORBA::ORB_ptr orb() { return qvl_testbed_client::orb(); }

  template <class Interface>
  static typename Interface::_var_type object(const std::string& name)
  {
    return qvl_testbed_client::object<Interface>(name);
  }

  CORBA::ULong requests(const char* target, const char* operation)
  {
    return control_->requestCount(target, operation);
  }

  QvlTestbed::Control_var control_;
};

}  // namespace qvl_idl_test

#endif
