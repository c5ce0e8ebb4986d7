// qvl_Connection through the public API: the ORB, the road to the user's
// profile on the testbed, and the connection's life.
#include "ConnectionTestBase.h"
#include "tests/support/TestWrapper.h"
#include "foundation/RemoteAccess.h"

#include <EpBase.hh>

#include <qvl/qvl_CORBAObject.h>
#include <qvl/qvl_Connection.h>
#include <qvl/qvl_EventHandler.h>

#include <cstdlib>

namespace {
namespace connection_test {

using qvl_test::Failure;
using qvl_test::failureOf;

// Exercises qvl_Connection against the testbed: construction, connect, isConnected, disconnect and
// destruction. Tests count the requests a connection sends to the alias service and the profile
// repository. Each test starts from ConnectionTestBase's setup with the local account registered,
// so connect can obtain a profile. To reach the failure paths, tests stop, restart or kill testbed
// servers between calls. CountingHandler records the init and stop calls a connection makes on its
// event handler. The last test checks that qvl_CORBAObject hands out the very reference a wrapper
// holds, and gives the connection's ORB and adapter even when it holds no object.
class ConnectionTest : public qvl_test::ConnectionTestBase {
protected:
    void SetUp() override
    {
        // The base setup runs first, so the account is registered on the testbed state that the
        // base prepares.
        ConnectionTestBase::SetUp();
        // Without a registered account, connect fails as in the no-alias tests; the connecting
        // tests here depend on it.
        registerLocalAccount();
    }
};

// Counts what a connection asks of its handler.
class CountingHandler : public qvl_EventHandler {
public:
    void init() override { ++inits; }
    void stop() override
    {
        ++stops;
        // stop counts before it throws, so a test can see that the call was made even when it
        // failed.
        if (throwOnStop)
            throw qvl_SystemException("stop failed");
    }

    // These counts are read after the connection that used the handler has been destroyed, so the
    // handler must outlive that connection.
    int inits = 0;
    int stops = 0;
    bool throwOnStop = false;
};

TEST_F(ConnectionTest, ConnectsThroughTheTokenExchangeAndTheProfile)
{
    qvl_Connection connection(noArguments());
    EXPECT_FALSE(connection.isConnected());
    connection.connect();
    EXPECT_TRUE(connection.isConnected());
    // Each connect makes one getKey request to the alias service (the token exchange) and one
    // retrieve from the profile repository (the profile).
    EXPECT_EQ(requests("aliasService", "getKey"), 1U);
    EXPECT_EQ(requests("profileRepository", "retrieve"), 1U);
    // getOrb and getOa are static; once a connection has connected, both return non-null.
    EXPECT_NE(qvl_Connection::getOrb(), nullptr);
    EXPECT_NE(qvl_Connection::getOa(), nullptr);
}

TEST_F(ConnectionTest, TheHostAndPortGoIntoTheEnvironment)
{
    // The testbed's own port, so the explicit host and port reach the same servers as the
    // defaults.
    const std::string port = std::to_string(qvl_testbed_client::port());
    // Both variables are removed first, so the checks below see only what the constructor wrote.
    setEnvironment("QVL_HOST", std::nullopt);
    setEnvironment("QVL_PORT", std::nullopt);
    {
        qvl_Connection connection("127.0.0.1", port.c_str(), noArguments());
        // The host-and-port constructor writes its arguments into the environment at construction,
        // before any connect.
        EXPECT_STREQ(std::getenv("QVL_HOST"), "127.0.0.1");
        EXPECT_STREQ(std::getenv("QVL_PORT"), port.c_str());
        connection.connect();
        EXPECT_TRUE(connection.isConnected());
    }
    // An empty text removes the variable.
    qvl_Connection empty("", "", noArguments());
    // Constructing with empty texts left both variables unset, so getenv gives null.
    EXPECT_EQ(std::getenv("QVL_HOST"), nullptr);
    EXPECT_EQ(std::getenv("QVL_PORT"), nullptr);
}

TEST_F(ConnectionTest, NotConnectedOnceTheUserServerStops)
{
    qvl_Connection connection(noArguments());
    connection.connect();
    // isConnected asks the servers on each call rather than returning a stored flag. Stopping the
    // user server turns it false, and restarting turns it true again without another connect.
    stopUserServer();
    EXPECT_FALSE(connection.isConnected());
    restartUserServer();
    EXPECT_TRUE(connection.isConnected());
}

TEST_F(ConnectionTest, DisconnectForgetsTheProfile)
{
    qvl_Connection connection(noArguments());
    connection.connect();
    connection.disconnect();
    EXPECT_FALSE(connection.isConnected());
    // A second disconnect fails exactly like one on a connection never made, so disconnect returns
    // the connection to that state.
    EXPECT_EQ(failureOf([&] { connection.disconnect(); }),
              (Failure{"qvl_UserException", "Cannot disconnect from Quorvel. The connection was never made.", {}}));

    // Clearing the journal makes the count below cover only the reconnection.
    control()->clearJournal();
    connection.connect();
    EXPECT_EQ(requests("aliasService", "getKey"), 1U) << "the profile is obtained afresh";
    EXPECT_TRUE(connection.isConnected());
}

TEST_F(ConnectionTest, DisconnectingWhatNeverConnected)
{
    qvl_Connection connection(noArguments());
    EXPECT_EQ(failureOf([&] { connection.disconnect(); }),
              (Failure{"qvl_UserException", "Cannot disconnect from Quorvel. The connection was never made.", {}}));
    EXPECT_FALSE(connection.isConnected());
}

TEST_F(ConnectionTest, WithoutTheSharedServices)
{
    qvl_Connection connection(noArguments());
    control()->killObject("sharedServer");
    EXPECT_EQ(
        failureOf([&] { connection.connect(); }),
        (Failure{"qvl_UserException",
                 "Cannot connect to the Quorvel SharedServices. No shared services answered at 127.0.0.1:" +
                     std::to_string(qvl_testbed_client::port()),
                 {"Caught an EpTypes::FailedOperationException exception in the qvl_Connection::connect method. "}}));
    EXPECT_FALSE(connection.isConnected());
}

TEST_F(ConnectionTest, WithoutAUserServer)
{
    qvl_Connection connection(noArguments());
    connection.connect();
    // The second connect on an already connected connection still talks to the servers, so with
    // the user server stopped it fails with the user-server message.
    stopUserServer();
    EXPECT_EQ(
        failureOf([&] { connection.connect(); }),
        (Failure{"qvl_UserException",
                 "Cannot connect to your Quorvel user server, Make sure your Quorvel user server is running.",
                 {"Caught an EpTypes::FailedOperationException exception in the qvl_Connection::connect method. "}}));
    // The user server must be running again before isConnected can answer true.
    restartUserServer();
    // A failed connect left the connection as it was: connected.
    EXPECT_TRUE(connection.isConnected());
}

// A second connection after the first shut the ORB down finds everything
// again on a new ORB: nothing of the old one is handed out from a cache.
TEST_F(ConnectionTest, AfterAConnectionEndsANewOneStartsAfresh)
{
    {
        // At the end of this block, the first connection's destructor shuts the ORB down.
        qvl_Connection first(noArguments());
        first.connect();
        EXPECT_TRUE(first.isConnected());
    }
    qvl_Connection second(noArguments());
    second.connect();
    EXPECT_TRUE(second.isConnected());
    // Two getKey requests in total: the second connection exchanged the token again instead of
    // reusing the first one's result.
    EXPECT_EQ(requests("aliasService", "getKey"), 2U);
}

TEST_F(ConnectionTest, TheHandlerIsInitialisedAndStopped)
{
    CountingHandler handler;
    {
        // The constructor calls init once on the handler it is given.
        qvl_Connection connection(noArguments(), &handler);
        EXPECT_EQ(handler.inits, 1);
        connection.connect();
        // connect does not stop the handler; only destruction does.
        EXPECT_EQ(handler.stops, 0);
    }
    // Destroying the connection called stop on its handler exactly once.
    EXPECT_EQ(handler.stops, 1);

    CountingHandler hostHandler;
    {
        const std::string port = std::to_string(qvl_testbed_client::port());
        // hostHandler is given only to the host-and-port constructor, which calls init on it like
        // the other constructor does.
        qvl_Connection connection("127.0.0.1", port.c_str(), noArguments(), &hostHandler);
        EXPECT_EQ(hostHandler.inits, 1);
        // attach calls nothing on either handler.
        connection.attach(&handler);
        EXPECT_EQ(handler.inits, 1);
    }
    // After attach, destruction stops the attached handler and not the one passed to the
    // constructor: hostHandler has no stops, and handler gets its second.
    EXPECT_EQ(hostHandler.stops, 0);
    EXPECT_EQ(handler.stops, 2);
}

// A failing step of the destructor does not skip the others: the ORB is
// shut down even when the handler's stop fails.
TEST_F(ConnectionTest, ADestructorStepThatFailsSkipsNothing)
{
    CountingHandler handler;
    // The handler throws from stop, so the destructor's first step fails.
    handler.throwOnStop = true;
    CORBA::ORB_var before;
    {
        qvl_Connection connection(noArguments(), &handler);
        connection.connect();
        // A counted copy keeps the ORB object alive after the connection destroys it, so the test
        // can still try to use it below.
        before = CORBA::ORB::_duplicate(static_cast<CORBA::ORB_ptr>(qvl_Connection::getOrb()));
    }
    // stop was reached once even though it threw.
    EXPECT_EQ(handler.stops, 1);
    // The old ORB was destroyed all the same: using it fails.
    EXPECT_THROW(CORBA::Object_var(before->string_to_object("corbaloc:iiop:127.0.0.1:1/x")), CORBA::SystemException);
}

TEST_F(ConnectionTest, TheRawReferenceOfAWrapper)
{
    qvl_Connection connection(noArguments());
    {
        // The testbed's project object. The _var holders release their references at the end of
        // the block.
        CORBA::Object_var served = control()->objectNamed("project");
        EpBase::BaseObject_var project = EpBase::BaseObject::_narrow(served.in());
        qvl_test::TestWrapper wrapper(qvl_RemoteAccess::stubOf(project.in()), true);
        qvl_CORBAObject raw(wrapper);
        // getCORBAObject returns void*, so it is cast back to an object reference to compare it
        // with the served object.
        CORBA::Object_ptr held = static_cast<CORBA::Object_ptr>(raw.getCORBAObject());
        ASSERT_NE(held, nullptr);
        EXPECT_TRUE(held->_is_equivalent(project.in()));
        EpBase::BaseObject_var typed = EpBase::BaseObject::_narrow(held);
        DosTypes::UUID_var id = typed->id();
        // The id is read through the held reference and its last byte is compared with the
        // fixture's value, so the call really reached the served object.
        EXPECT_EQ(id[15], 0xff);
        // The wrapper keeps the one count: the holder took none.
        raw = qvl_test::TestWrapper();
        // Assigning an empty wrapper makes the holder give nullptr.
        EXPECT_EQ(raw.getCORBAObject(), nullptr);
        raw = wrapper;
        // Assigning the first wrapper again gives back the same pointer, not a new reference.
        EXPECT_EQ(raw.getCORBAObject(), held);
    }
    qvl_CORBAObject none;
    EXPECT_EQ(none.getCORBAObject(), nullptr);
    // A default holder has no object, but it still gives the connection's ORB and adapter, which
    // exist because a connection was constructed above.
    EXPECT_EQ(none.getOrb(), qvl_Connection::getOrb());
    EXPECT_EQ(none.getPoa(), qvl_Connection::getOa());
    qvl_CORBAObject copy;
    copy = none;
    // Copy-assigning a default holder keeps the null object.
    EXPECT_EQ(copy.getCORBAObject(), nullptr);
}

} // namespace connection_test
} // namespace
