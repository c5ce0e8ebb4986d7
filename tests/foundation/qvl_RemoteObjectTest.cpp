/*
 * Tests the remote-object base with no server behind it: getOrb before any connection arguments
 * are stored, pointer comparison of qvl_RemoteStub, and how a default-built TestWrapper refuses
 * its typed reference, stub, IOR and duplication. Each refusal's message names the wrapper class
 * and the base method. entries flattens a trace into strings for whole-vector comparison.
 */
#include "tests/support/TestWrapper.h"

#include <qvl/qvl_Connection.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace remote_object_test {

std::vector<std::string> entries(const qvl_Exception &e)
{
    std::vector<std::string> out;
    for (unsigned int i = 0; i < e.trace.size(); ++i)
        out.emplace_back(e.trace.get(i).value());
    return out;
}

// Runs first in its program: no connection arguments have been stored yet.
TEST(qvl_Connection, OrbBeforeAnyConnectionFails)
{
    try {
        qvl_Connection::getOrb();
        FAIL() << "no exception";
    } catch (const qvl_SystemException &e) {
        EXPECT_STREQ(e.message, "Could not get a CORBA Orb connection. ");
        EXPECT_EQ(entries(e),
                  (std::vector<std::string>{
                      "A connection to Quorvel has not been established yet.:qvl_Connection::getOrb method. "}));
    }
}

TEST(qvl_RemoteStub, ComparesPointers)
{
    int a = 0, b = 0;
    qvl_RemoteStub sa(&a), sa2(&a), sb(&b);
    EXPECT_TRUE(sa == sa2);
    EXPECT_FALSE(sa == sb);
    EXPECT_FALSE(sa < sa);
    // For two distinct pointers exactly one order holds, so the two results differ.
    EXPECT_NE(sa < sb, sb < sa);
    EXPECT_EQ(qvl_RemoteStub().object(), nullptr);
}

TEST(qvl_RemoteObject, NilWrapperRefusesItsReference)
{
    qvl_test::TestWrapper nil;
    EXPECT_TRUE(nil.isNil());

    try {
        nil.typedReference();
        FAIL() << "no exception";
    } catch (const qvl_SystemException &e) {
        EXPECT_STREQ(e.message, "qvl_TestWrapper has not been initialized in qvl_RemoteObject::getRemoteObject.");
        EXPECT_EQ(e.trace.size(), 0u);
    }
    try {
        nil.stub();
        FAIL() << "no exception";
    } catch (const qvl_SystemException &e) {
        EXPECT_STREQ(e.message, "qvl_TestWrapper has not been initialized in qvl_RemoteObject::getRemoteStub.");
    }
    EXPECT_THROW(nil.getIor(), qvl_SystemException);
}

TEST(qvl_RemoteObject, DuplicateOfANilWrapper)
{
    qvl_test::TestWrapper nil;
    // The failed duplicate also writes its inner message to standard error, captured here and
    // checked at the end.
    testing::internal::CaptureStderr();
    try {
        nil.takeCount();
        FAIL() << "no exception";
    } catch (const qvl_SystemException &e) {
        EXPECT_STREQ(e.message, "Couldn't duplicate this remote object's wrapped CORBA reference. ");
        // The outer message wraps two entries: where the exception was caught, then the inner
        // reason.
        EXPECT_EQ(entries(e), (std::vector<std::string>{
                                  "Caught an qvl_SystemException exception in the qvl_RemoteObject::duplicate method. ",
                                  "qvl_TestWrapper has not been initialized, can not duplicated."}));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "qvl_TestWrapper has not been initialized, can not duplicated.\n");
}

TEST(qvl_RemoteObject, BaseComparisonsHoldForAnyPair)
{
    qvl_test::TestWrapper a, b;
    const qvl_RemoteObject &ra = a, &rb = b;
    // Seen through the base, any two wrappers, nil ones included, compare both equal and less, and
    // a wrapper is even less than itself.
    EXPECT_TRUE(ra == rb);
    EXPECT_TRUE(ra < rb);
    EXPECT_TRUE(ra < ra);
}

} // namespace remote_object_test
} // namespace
