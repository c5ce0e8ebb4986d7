// Factory keys, the refusals of the lookups that need no server, the
// current date, the session preferences' argument checks and the ORB state
// before any connection.
#include "tests/support/Reason.h"
#include "util/Bootstrap.h"
#include "foundation/Orb.h"
#include "util/ServiceLookup.h"
#include "util/SessionManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {
namespace service_lookup_unit_test {

using qvl_test::reasonOf;

// One row of the key table: the three inputs, any of which may be null, and the id/kind pairs the
// key must hold, in order.
struct KeyCase {
    const char *store;
    const char *type;
    const char *interface;
    std::vector<std::pair<std::string, std::string>> components; // id, kind
};

// Each argument that is neither null nor empty adds one component, always in the order store,
// type, interface, with the kinds "store name", "factory type" and "factory interface"; a null or
// empty one adds nothing. The fourth row, for example, has an empty store and an empty interface,
// so only the type makes a component and the key has length 1.
TEST(FactoryKey, OneComponentPerGivenValueInOrder)
{
    const KeyCase cases[] = {
        {nullptr, "", "IDL:x/Y:1.0", {{"IDL:x/Y:1.0", "factory interface"}}},
        {"store",
         "type",
         "IDL:x/Y:1.0",
         {{"store", "store name"}, {"type", "factory type"}, {"IDL:x/Y:1.0", "factory interface"}}},
        {"store", nullptr, nullptr, {{"store", "store name"}}},
        {"", "type", "", {{"type", "factory type"}}},
        {nullptr, nullptr, nullptr, {}},
    };
    for (const KeyCase &c : cases) {
        CosLifeCycle::Key_var key = qvl_util::makeFactoryKey(c.store, c.type, c.interface);
        // Asserted so the inner loop never indexes past the expected pairs.
        ASSERT_EQ(key->length(), c.components.size());
        for (CORBA::ULong i = 0; i < key->length(); ++i) {
            EXPECT_EQ(std::string(key[i].id.in()), c.components[i].first);
            EXPECT_EQ(std::string(key[i].kind.in()), c.components[i].second);
        }
    }
}

TEST(FindFactory, NothingToAskIsNoFactoryWithoutACall)
{
    // A nil server throws NoFactory before any request could be made.
    EXPECT_THROW(qvl_util::findFactory(EpServer::Server::_nil(), "IDL:x/Y:1.0"), CosLifeCycle::NoFactory);
    // A server reference that names nothing reachable: not even asked.
    qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
    // The ORB comes from the empty arguments stored just above; string_to_object only parses the
    // corbaloc address, so nothing needs to listen on port 1.
    CORBA::Object_var object =
        qvl_util::getOrb()->string_to_object("corbaloc:iiop:127.0.0.1:1/QVL_SharedServices/qvlPOA/SharedServer");
    // The unchecked narrow sends no _is_a request, so the reference stays unverified and the
    // lookups below must refuse on their arguments alone.
    EpServer::Server_var server = EpServer::Server::_unchecked_narrow(object.in());
    EXPECT_THROW(qvl_util::findFactory(server.in(), ""), CosLifeCycle::NoFactory);
    EXPECT_THROW(qvl_util::findFactory(server.in(), nullptr), CosLifeCycle::NoFactory);
    // The ORB made in this test is shut down so it does not outlive the test.
    qvl_util::shutdownOrb();
}

TEST(FindSessionFactory, ANilSessionIsReported)
{
    // The thrown reason is the general one, and the particular cause goes only to stderr, so
    // stderr is captured before the call and compared after it, trailing newline included.
    testing::internal::CaptureStderr();
    EXPECT_EQ(reasonOf([] { qvl_util::findStorelessFactory(EpSession::Session::_nil(), "IDL:x/Y:1.0"); }),
              "Error trying to find factory");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Session object is_nil, can not find factories\n");
}

TEST(CurrentDate, IsTheLocalTimeNow)
{
    // The seconds read before and after the call bracket the moment the date was taken.
    const std::time_t before = std::time(nullptr);
    EpTypes::Date_var date = qvl_util::makeCurrentDate();
    const std::time_t after = std::time(nullptr);
    struct tm local = {};
    // struct tm counts years from 1900 and months from 0, so a date month of 1 becomes tm_mon 0.
    local.tm_year = static_cast<int>(date->year) - 1900;
    local.tm_mon = static_cast<int>(date->month) - 1;
    local.tm_mday = static_cast<int>(date->day);
    local.tm_hour = static_cast<int>(date->hour);
    local.tm_min = static_cast<int>(date->minute);
    local.tm_sec = static_cast<int>(date->second);
    // -1 lets mktime decide whether daylight saving applies, so the fields are read as the local
    // time makeCurrentDate wrote.
    local.tm_isdst = -1;
    const std::time_t read = mktime(&local);
    // One second of slack on each side covers a second boundary falling between the time calls and
    // the date's fields.
    EXPECT_GE(read, before - 1); // an hour's shift of daylight saving aside
    EXPECT_LE(read, after + 1);
    // The date carries no zone name.
    EXPECT_STREQ(date->timezone.in(), "");
}

TEST(SessionPreferences, ArgumentsAreCheckedInOrder)
{
    const EpSession::Session_ptr nil = EpSession::Session::_nil();
    // Each call supplies one more argument than the last, so the failures show the checks run
    // project name first, then store name, then session. The delete frees the returned sequence
    // should the call return one.
    EXPECT_EQ(reasonOf([&] { delete qvl_util::Session::getSourcePriority(nil, nullptr, nullptr); }),
              "Null project name in qvl_util::Session.getSourcePriority");
    EXPECT_EQ(reasonOf([&] { delete qvl_util::Session::getSourcePriority(nil, nullptr, "project"); }),
              "Null dataStoreName in qvl_util::Session.getSourcePriority");
    EXPECT_EQ(reasonOf([&] { delete qvl_util::Session::getSourcePriority(nil, "store", "project"); }),
              "Null session in qvl_util::Session.getSourcePriority");
    EXPECT_EQ(reasonOf([&] { qvl_util::Session::getInterpreter(nil); }),
              "Null session in qvl_util::Session.getInterpreter");
}

// Each test runs in a process of its own: here no connection arguments
// were ever stored.
TEST(OrbState, NothingBeforeTheArgumentsAreStored)
{
    // Before setConnectionArgs, getOrb and getRootPoa throw the same reason; getSharedServer's
    // reason adds a second sentence.
    EXPECT_EQ(reasonOf([] { qvl_util::getOrb(); }), "A connection to Quorvel has not been established yet.");
    EXPECT_EQ(reasonOf([] { qvl_util::getRootPoa(); }), "A connection to Quorvel has not been established yet.");
    // Released in case a reference is returned instead of the expected throw.
    EXPECT_EQ(reasonOf([] { CORBA::release(qvl_util::getSharedServer()); }),
              "A connection to Quorvel has not been established yet.  Cannot connect to the Quorvel SharedServices");
    qvl_util::shutdownOrb(); // nothing to shut down: no failure either
}

TEST(OrbState, TheLaterArgumentsMakeTheOrb)
{
    // These arguments are replaced by the empty ones before getOrb runs, so the ORB is made from
    // the arguments stored last.
    qvl_cppUtil_Array<qvl_cppUtil::String> first(2);
    first[0] = "-ORBnoSuchOption";
    first[1] = "1";
    qvl_util::setConnectionArgs(first);
    qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
    CORBA::ORB_ptr orb = qvl_util::getOrb();
    ASSERT_FALSE(CORBA::is_nil(orb));
    // A second call returns the same pointer: the ORB, and below it the root POA, are kept until
    // shutdownOrb.
    EXPECT_EQ(qvl_util::getOrb(), orb);
    PortableServer::POA_ptr poa = qvl_util::getRootPoa();
    EXPECT_FALSE(CORBA::is_nil(poa));
    EXPECT_EQ(qvl_util::getRootPoa(), poa);
    qvl_util::shutdownOrb();
    // Made again from the stored arguments.
    EXPECT_FALSE(CORBA::is_nil(qvl_util::getOrb()));
    qvl_util::shutdownOrb();
}

// Shows that shutdownOrb empties a ReferenceCache that still holds a reference.
TEST(OrbState, ShutdownEmptiesTheReferenceCaches)
{
    qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
    // The cache is made on the heap and never deleted, so no destructor of it runs after the ORB
    // is gone.
    static auto *cache = new qvl_util::ReferenceCache<EpServer::Server>;
    CORBA::Object_var object =
        qvl_util::getOrb()->string_to_object("corbaloc:iiop:127.0.0.1:1/QVL_SharedServices/qvlPOA/SharedServer");
    EpServer::Server_var server = EpServer::Server::_unchecked_narrow(object.in());
    cache->set(server.in());
    EpServer::Server_var held = cache->get();
    EXPECT_EQ(held.in(), server.in()) << "the cache hands out the same object";
    // Every local reference is dropped before the shutdown, so the cache is the only holder.
    held = EpServer::Server::_nil();
    server = EpServer::Server::_nil();
    object = CORBA::Object::_nil();
    qvl_util::shutdownOrb();
    EpServer::Server_var after = cache->get();
    // The cache was emptied by shutdownOrb, so get hands out nil.
    EXPECT_TRUE(CORBA::is_nil(after.in()));
}

// putEnv returns 0 on success, and an empty value removes the variable; an empty name, or one
// containing '=', returns -1.
TEST(Environment, EmptyValuesRemove)
{
    ASSERT_EQ(qvl_util::putEnv("QVL_TEST_VARIABLE", "value"), 0);
    EXPECT_STREQ(std::getenv("QVL_TEST_VARIABLE"), "value");
    ASSERT_EQ(qvl_util::putEnv("QVL_TEST_VARIABLE", ""), 0);
    EXPECT_EQ(std::getenv("QVL_TEST_VARIABLE"), nullptr);
    EXPECT_EQ(qvl_util::putEnv("", "value"), -1);
    EXPECT_EQ(qvl_util::putEnv("A=B", "value"), -1);
}

} // namespace service_lookup_unit_test
} // namespace
