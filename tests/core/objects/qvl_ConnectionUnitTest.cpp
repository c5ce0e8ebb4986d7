// qvl_Connection and qvl_Version without any server.
#include <qvl/qvl_CORBAObject.h>
#include <qvl/qvl_Connection.h>
#include <qvl/qvl_EventHandler.h>
#include <qvl/qvl_Version.h>

#include "tests/support/PublicFailure.h"

#include <gtest/gtest.h>

namespace {
namespace connection_unit_test {

using qvl_test::Failure;
using qvl_test::failureOf;

// Checks what qvl_Connection, qvl_CORBAObject, qvl_EventHandler and qvl_Version do with no server
// at all. Before any connection exists, getOrb and getOa fail with a system exception whose single
// trace entry is this text, a colon and the method name. Constructing a default connection,
// without connect, is already enough for getOrb to return a non-null ORB that stays the same on
// later calls. The version test compares qvl_Version's reported values with constants.
const char *const kNotYet = "A connection to Quorvel has not been established yet.";

// Each test runs in a process of its own: in these, no connection was made
// before.
TEST(BeforeAnyConnection, TheOrbCannotBeHad)
{
    // The first trace entry built from kNotYet here reads "...not been established
    // yet.:qvl_Connection::getOrb method. ".
    EXPECT_EQ(failureOf([] { qvl_Connection::getOrb(); }),
              (Failure{"qvl_SystemException",
                       "Could not get a CORBA Orb connection. ",
                       {std::string(kNotYet) + ":qvl_Connection::getOrb method. "}}));
    EXPECT_EQ(failureOf([] { qvl_Connection::getOa(); }),
              (Failure{"qvl_SystemException",
                       "Could not get a CORBA Object Adapter connection. ",
                       {std::string(kNotYet) + ":qvl_Connection::getOa method. "}}));
    qvl_CORBAObject none;
    // A default qvl_CORBAObject gets its ORB from the same place, so it fails with the same
    // message.
    EXPECT_EQ(failureOf([&] { none.getOrb(); }).message, "Could not get a CORBA Orb connection. ");
}

TEST(DefaultConnection, DisconnectOfAConnectionNeverMade)
{
    qvl_Connection made;
    // A default-constructed connection that never connected refuses disconnect with a user
    // exception and an empty trace.
    EXPECT_EQ(failureOf([&] { made.disconnect(); }),
              (Failure{"qvl_UserException", "Cannot disconnect from Quorvel. The connection was never made.", {}}));
    EXPECT_FALSE(made.isConnected());
}

TEST(DefaultConnection, StoresAnEmptyArgumentList)
{
    qvl_Connection connection;
    EXPECT_FALSE(connection.isConnected());
    // No connect was made, yet the constructor has already produced an ORB; the second call
    // returns the same pointer.
    void *orb = qvl_Connection::getOrb();
    EXPECT_NE(orb, nullptr);
    EXPECT_EQ(qvl_Connection::getOrb(), orb);
}

TEST(DefaultConnection, TheHandlerBaseDoesNothing)
{
    qvl_EventHandler handler;
    // The base handler's init and stop raise nothing, and neither copying it nor passing a copy to
    // a connection raises anything either.
    handler.init();
    handler.stop();
    qvl_EventHandler copy(handler);
    copy = handler;
    qvl_Connection connection(qvl_Array<qvl_cppUtil::String>(), &copy);
}

TEST(Version, Constants)
{
    // The title and the four numbers are compared as fixed values; major, minor, patch and build
    // agree with the numbers in the title.
    EXPECT_STREQ(qvl_Version::getVersionTitle(), "Quorvel v2.9.1 Build 41");
    EXPECT_STREQ(qvl_Version::getBuildDate(), "Fri Sep  1 18:55:04 CDT 2006");
    EXPECT_EQ(qvl_Version::getVersionMajor(), 2);
    EXPECT_EQ(qvl_Version::getVersionMinor(), 9);
    EXPECT_EQ(qvl_Version::getPatchLevel(), 1);
    EXPECT_EQ(qvl_Version::getBuildNumber(), 41);
    qvl_Version a;
    qvl_Version b;
    // Only shows that qvl_Version can be default-constructed and assigned.
    a = b;
}

} // namespace connection_unit_test
} // namespace
