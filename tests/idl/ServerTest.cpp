// The shared server found the way the library's bootstrap finds it, and
// the service lookup through its factory finder.
#include "tests/support/IdlTest.h"

#include <EpServer.hh>

#include <functional>

namespace qvl_idl_test {
namespace {
namespace server_test {

// Fixture adding one shortcut on top of IdlTest. Each call of finder() asks the shared server for
// its local factory finder again, so each call is a remote request.
class ServerTest : public IdlTest {
protected:
    CosLifeCycle::FactoryFinder_var finder() { return sharedServer()->getLocalFactoryFinder(); }
};

TEST_F(ServerTest, CorbalocAddressNarrowsToServerAndPingAnswers)
{
    // The port comes from the testbed client at run time, and the object key after the slash is
    // fixed. The test therefore reaches the shared server on whichever port the testbed listens
    // on.
    const std::string address = "corbaloc:iiop:127.0.0.1:" + std::to_string(qvl_testbed_client::port()) +
                                "/QVL_SharedServices/qvlPOA/SharedServer";
    CORBA::Object_var object = orb()->string_to_object(address.c_str());
    // A reference made from a string carries no type, so _narrow has to ask the server. The nil
    // check below fails the test when the server denies being an EpServer::Server.
    EpServer::Server_var server = EpServer::Server::_narrow(object.in());
    ASSERT_FALSE(CORBA::is_nil(server.in()));

    server->ping();

    // A corbaloc reference carries no type: narrowing asked the server once.
    EXPECT_EQ(1u, requests("sharedServer", "_is_a"));
    // Both counts are exactly one: narrowing and ping each sent a single request, and nothing
    // retried them.
    EXPECT_EQ(1u, requests("sharedServer", "ping"));
}

TEST_F(ServerTest, AnswersWithTheFixturesTexts)
{
    EpServer::Server_var server = sharedServer();
    // Each entry pairs the expected text with a lambda that makes the call. The lambdas capture
    // server by reference, so server must outlive the loop.
    const std::pair<const char *, std::function<char *()>> cases[] = {
        {"SharedServices", [&] { return server->getServiceName(); }},
        {"localhost", [&] { return server->getNodeName(); }},
        {"qvl", [&] { return server->getUserName(); }},
        {"qvl", [&] { return server->getAccountName(); }},
        {"SharedServer", [&] { return server->serverType(); }},
    };
    for (const auto &entry : cases) {
        // Each call returns a newly allocated string, and String_var takes it over and frees it at
        // the end of each round.
        CORBA::String_var text = entry.second();
        EXPECT_STREQ(entry.first, text.in());
    }
}

TEST_F(ServerTest, TimeOutIsKeptAndANegativeOneIsRefusedWithItsDeclaredException)
{
    EpServer::Server_var server = sharedServer();
    // The value read here is written back at the end, so later tests find the fixture's 300 again.
    const CORBA::Long original = server->getTimeOut();
    EXPECT_EQ(300, original);

    server->setTimeOut(42);
    EXPECT_EQ(42, server->getTimeOut());

    // Only the declared exception with its exact reason passes. If the call returns, ADD_FAILURE
    // reports it, and any other exception type escapes the catch and fails the test.
    try {
        server->setTimeOut(-1);
        ADD_FAILURE() << "setTimeOut(-1) was accepted";
    } catch (const EpTypes::BadArgumentsException &error) {
        EXPECT_STREQ("The time-out must not be negative.", error.reason.in());
    }
    // The refused write left the earlier 42 in place.
    EXPECT_EQ(42, server->getTimeOut());
    server->setTimeOut(original);
}

TEST_F(ServerTest, FindFactoriesAnswersByRepositoryId)
{
    // The key has a single component: the repository id as id and "factory interface" as kind.
    CosLifeCycle::Factories_var factories =
        finder()->find_factories(factoryKey({{"IDL:qvl.org/EpServer/DataServer:1.0", "factory interface"}}));
    ASSERT_EQ(1u, factories->length());
    EpServer::DataServer_var dataServer = EpServer::DataServer::_narrow(factories[0].in());
    ASSERT_FALSE(CORBA::is_nil(dataServer.in()));

    // Every find_factories request in the journal must be aimed at the finder and carry the key as
    // its only argument. The seen flag makes the test fail when no such request was recorded at
    // all.
    QvlTestbed::RequestSeq_var journal = control_->journal();
    bool seen = false;
    for (CORBA::ULong i = 0; i < journal->length(); ++i) {
        const QvlTestbed::Request &request = journal[i];
        if (std::string(request.operation.in()) != "find_factories")
            continue;
        seen = true;
        EXPECT_STREQ("factoryFinder", request.target.in());
        ASSERT_EQ(1u, request.arguments.length());
        EXPECT_STREQ("factory interface", request.arguments[0].name.in());
        EXPECT_STREQ("IDL:qvl.org/EpServer/DataServer:1.0", request.arguments[0].value.in());
    }
    EXPECT_TRUE(seen);
}

TEST_F(ServerTest, AnEntryWithoutObjectsAnswersAnEmptySequence)
{
    CosLifeCycle::Factories_var factories =
        finder()->find_factories(factoryKey({{"IDL:qvl.org/EpUnitOfMeasureService/Finder:1.0", "factory interface"}}));
    // A known entry with no objects answers an empty sequence, not NoFactory, unlike the unknown
    // keys in the next test.
    EXPECT_EQ(0u, factories->length());
}

TEST_F(ServerTest, UnknownKeysRaiseNoFactoryWithTheKey)
{
    // The last key is empty; its echo is checked only by length, because the loop over components
    // never runs.
    const CosLifeCycle::Key keys[] = {
        factoryKey({{"IDL:qvl.org/EpServer/NoSuchService:1.0", "factory interface"}}),
        // Keys compare whole: the same id under another kind is another key,
        factoryKey({{"IDL:qvl.org/EpServer/DataServer:1.0", "factory type"}}),
        // and so is the same component after a store name.
        factoryKey({{"store", "store name"}, {"IDL:qvl.org/EpServer/DataServer:1.0", "factory interface"}}),
        factoryKey({}),
    };
    CosLifeCycle::FactoryFinder_var factoryFinder = finder();
    for (const CosLifeCycle::Key &asked : keys) {
        try {
            CosLifeCycle::Factories_var factories = factoryFinder->find_factories(asked);
            // Reaching this line means a key that should be unknown found factories.
            ADD_FAILURE() << "found " << factories->length() << " factories";
        } catch (const CosLifeCycle::NoFactory &error) {
            // NoFactory echoes the asked key component by component, with id and kind both
            // unchanged.
            ASSERT_EQ(asked.length(), error.search_key.length());
            for (CORBA::ULong i = 0; i < asked.length(); ++i) {
                EXPECT_STREQ(asked[i].id.in(), error.search_key[i].id.in());
                EXPECT_STREQ(asked[i].kind.in(), error.search_key[i].kind.in());
            }
        }
    }
}

} // namespace server_test
} // namespace
} // namespace qvl_idl_test
