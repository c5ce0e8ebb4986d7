// The cached services and the factory lookups against the testbed's shared
// services and a session's own finder.
#include "tests/support/RoadTest.h"

#include "util/Bootstrap.h"
#include "util/ServiceLookup.h"
#include "util/UserProfile.h"

#include <atomic>
#include <functional>
#include <thread>

namespace {
namespace service_lookup_test {

using Lookup = std::function<CORBA::Object_ptr()>;

// One cached service: the getter, the fixture object it must return, the request the cache sends
// to check a held reference, and the FailedOperationException reason expected when no factory is
// found.
struct ServiceCase {
    const char *name;
    const char *target; // the fixture object found
    const char *probe;  // the request that probes it
    Lookup lookup;
    std::string missing; // the message when there is none
};

void PrintTo(const ServiceCase &c, std::ostream *os)
{
    *os << c.name;
}

template <class Interface, class Function>
Lookup lookupOf(Function function)
{
    // The getter's _ptr result becomes a CORBA::Object_ptr, which the caller's _var then owns.
    return [function]() -> CORBA::Object_ptr { return function(); };
}

class CachedServiceTest : public qvl_test::RoadTest, public testing::WithParamInterface<ServiceCase> {
protected:
    // Returns the reason of the FailedOperationException the lookup throws. A found service is
    // recorded as a failure and yields an empty string, which matches no expected message.
    std::string failureOf(const Lookup &lookup)
    {
        try {
            CORBA::Object_var found = lookup();
            ADD_FAILURE() << "a service was found";
        } catch (const EpTypes::FailedOperationException &e) {
            return e.reason.in();
        }
        return std::string();
    }

    // Compares with _is_equivalent against the object the testbed control names, so another proxy
    // for the same object still counts.
    bool isTheFixtures(CORBA::Object_ptr found, const char *name)
    {
        CORBA::Object_var expected = control_->objectNamed(name);
        return !CORBA::is_nil(found) && found->_is_equivalent(expected.in());
    }
};

TEST_P(CachedServiceTest, FoundOnceThenProbed)
{
    const ServiceCase &c = GetParam();
    // The first lookup asks the shared finder exactly once.
    CORBA::Object_var first = c.lookup();
    EXPECT_TRUE(isTheFixtures(first.in(), c.target));
    EXPECT_EQ(requests("sharedFinder", "find_factories"), 1U);

    // With the journal cleared, a second lookup must send only the probe to the target, for
    // example "coordinateFinder._get_id", and no new find_factories.
    control_->clearJournal();
    CORBA::Object_var second = c.lookup();
    EXPECT_TRUE(isTheFixtures(second.in(), c.target));
    EXPECT_EQ(journal(), std::vector<std::string>({std::string(c.target) + "." + c.probe}));
}

// A service that stops answering is dropped and looked up again at once;
// once it answers again, one probe is all it costs.
TEST_P(CachedServiceTest, ADeadServiceIsLookedUpAgain)
{
    const ServiceCase &c = GetParam();
    CORBA::Object_var first = c.lookup();
    // The cached reference now names a dead object. The lookup's probe fails, and the finder is
    // asked once more, as the count of one find_factories shows.
    control_->killObject(c.target);
    control_->clearJournal();
    CORBA::Object_var again = c.lookup();
    EXPECT_EQ(requests("sharedFinder", "find_factories"), 1U);
    // After the restart, the next lookup sends only the probe, so it reuses the reference obtained
    // by the lookup made while the object was dead.
    control_->restartObject(c.target);
    control_->clearJournal();
    CORBA::Object_var restarted = c.lookup();
    EXPECT_TRUE(isTheFixtures(restarted.in(), c.target));
    EXPECT_EQ(journal(), std::vector<std::string>({std::string(c.target) + "." + c.probe}));
}

TEST_P(CachedServiceTest, NoFactoryGivesTheServicesMessage)
{
    const ServiceCase &c = GetParam();
    // The finder raises NoFactory, and each getter must turn that into its own
    // FailedOperationException reason.
    injectException("sharedFinder", "find_factories", CosLifeCycle::NoFactory(CosLifeCycle::Key()));
    EXPECT_EQ(failureOf(c.lookup), c.missing);
}

// An empty answer is no factory either.
TEST_P(CachedServiceTest, AnEmptyAnswerIsNoFactory)
{
    const ServiceCase &c = GetParam();
    CORBA::Any none;
    none <<= CosLifeCycle::Factories();
    // An empty factories sequence must give the same reason as NoFactory.
    control_->injectReply("sharedFinder", "find_factories", none, 1);
    EXPECT_EQ(failureOf(c.lookup), c.missing);
}

TEST_P(CachedServiceTest, AFactoryOfAnotherInterfaceIsNone)
{
    const ServiceCase &c = GetParam();
    CORBA::Any other;
    CosLifeCycle::Factories factories(1);
    factories.length(1);
    // The user server is a factory of another interface. Receiving it must count as finding no
    // factory, so what the finder returns has to be checked against the wanted type.
    factories[0] = control_->objectNamed("userServer");
    other <<= factories;
    control_->injectReply("sharedFinder", "find_factories", other, 1);
    EXPECT_EQ(failureOf(c.lookup), c.missing);
}

// Five services run through the four tests above. Each getter has its own reason, and the alias
// service's reason is worded differently from the others.
INSTANTIATE_TEST_SUITE_P(
    Services, CachedServiceTest,
    testing::Values(
        ServiceCase{"CoordinateFinder", "coordinateFinder", "_get_id",
                    lookupOf<EpCoordinateService::Finder>(qvl_util::getCoordinateFinder),
                    "Error in getFinder; cannot resolve 'EpCoordinateService::Finder' service."},
        ServiceCase{"CoordinateFactory", "coordinateFactory", "_get_WGS84",
                    lookupOf<EpCoordinateService::Factory>(qvl_util::getCoordinateFactory),
                    "Error in getFactory; cannot resolve 'EpCoordinateService::Factory' service."},
        ServiceCase{"DataStoreDescriptorFinder", "descriptorFinder", "_get_dataStoreTypes",
                    lookupOf<EpProject::DataStoreDescriptorFinder>(qvl_util::getDataStoreDescriptorFinder),
                    "Error in getFinder; cannot resolve 'EpProject::DataStoreDescriptorFinder' service."},
        ServiceCase{"ReferenceValueService", "referenceValues", "_get_version",
                    lookupOf<EpReferenceValueService::ReferenceValueService>(qvl_util::getReferenceValueService),
                    "Error in getFinder; cannot resolve 'EpReferenceValueService::ReferenceValueService' service."},
        ServiceCase{"AliasService", "aliasService", "_get_theServer",
                    lookupOf<EpUser::AliasService>(qvl_util::getAliasService),
                    "Cannot connect to the Quorvel user alias ervice. Are the Quorvel shared services running?"}),
    [](const testing::TestParamInfo<ServiceCase> &c) { return std::string(c.param.name); });

class ServiceLookupTest : public qvl_test::RoadTest {};

// Only the alias service says why the shared services could not be had.
TEST_F(ServiceLookupTest, WithoutSharedServices)
{
    // Nothing serves shared services on loopback port 1. The alias service's reason names the
    // address it tried; the coordinate finder's reason does not.
    setEnvironment("QVL_PORT", std::string("1"));
    try {
        EpUser::AliasService_var aliases = qvl_util::getAliasService();
        FAIL() << "no exception";
    } catch (const EpTypes::FailedOperationException &e) {
        EXPECT_STREQ(e.reason.in(),
                     "Cannot connect to the Quorvel SharedServices. No shared services answered at 127.0.0.1:1");
    }
    try {
        EpCoordinateService::Finder_var finder = qvl_util::getCoordinateFinder();
        FAIL() << "no exception";
    } catch (const EpTypes::FailedOperationException &e) {
        EXPECT_STREQ(e.reason.in(), "Error in getFinder; cannot resolve 'EpCoordinateService::Finder' service.");
    }
}

TEST_F(ServiceLookupTest, TheProfileRepositoryIsLookedUpEveryTime)
{
    // Two lookups make two find_factories calls, so the profile repository is not cached.
    for (int i = 0; i < 2; ++i) {
        EpUser::UserProfileRepository_var repository = qvl_util::getUserProfileRepository();
        CORBA::Object_var expected = control_->objectNamed("profileRepository");
        EXPECT_TRUE(repository->_is_equivalent(expected.in()));
    }
    EXPECT_EQ(requests("sharedFinder", "find_factories"), 2U);
    injectException("sharedFinder", "find_factories", CosLifeCycle::NoFactory(CosLifeCycle::Key()));
    // This getter lets NoFactory through unchanged instead of a FailedOperationException; the
    // release only frees a reference should one come back.
    EXPECT_THROW(CORBA::release(qvl_util::getUserProfileRepository()), CosLifeCycle::NoFactory);
}

TEST_F(ServiceLookupTest, FindFactoryAsksByRepositoryId)
{
    EpServer::Server_var server = qvl_util::getSharedServer();
    // The repository id is sent as the "factory interface" argument, which the journal check below
    // confirms.
    CORBA::Object_var factory = qvl_util::findFactory(server.in(), "IDL:qvl.org/EpServer/InstallationRepository:1.0");
    CORBA::Object_var expected = control_->objectNamed("installationRepository");
    EXPECT_TRUE(factory->_is_equivalent(expected.in()));

    QvlTestbed::RequestSeq_var requests = control_->journal();
    // The last journal entry is the request that findFactory just sent.
    const QvlTestbed::Request &asked = requests[requests->length() - 1];
    EXPECT_STREQ(asked.operation.in(), "find_factories");
    ASSERT_EQ(asked.arguments.length(), 1U);
    EXPECT_STREQ(asked.arguments[0].name.in(), "factory interface");
    EXPECT_STREQ(asked.arguments[0].value.in(), "IDL:qvl.org/EpServer/InstallationRepository:1.0");

    // An id that no factory serves raises NoFactory unchanged.
    EXPECT_THROW(CORBA::release(qvl_util::findFactory(server.in(), "IDL:qvl.org/Nothing/Here:1.0")),
                 CosLifeCycle::NoFactory);
}

// The caches hand every caller a reference of its own, also while another
// thread empties them: under the address sanitizer a reference given back
// twice, or used after the cache let it go, would show.
TEST_F(ServiceLookupTest, ConcurrentCallersEachOwnTheirReference)
{
    // Four threads each make 25 rounds of fetching the coordinate finder and the user profile,
    // while a fifth thread empties the profile cache 25 times. Each round must see profile ID 7
    // and a finder, so found must reach 4 × 25 = 100 with no call throwing.
    registerLocalAccount();
    std::atomic<int> found{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        // The lambda captures by reference; found and failed are atomics, so all threads update
        // them without a lock.
        callers.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                try {
                    EpCoordinateService::Finder_var finder = qvl_util::getCoordinateFinder();
                    EpUser::UserProfile_var profile = qvl_util::getUserProfile();
                    if (profile->ID() == 7 && !CORBA::is_nil(finder.in()))
                        ++found;
                } catch (...) {
                    failed = true;
                }
            }
        });
    }
    callers.emplace_back([] {
        for (int i = 0; i < 25; ++i)
            qvl_util::forgetUserProfile();
    });
    for (std::thread &caller : callers)
        caller.join();
    EXPECT_FALSE(failed);
    EXPECT_EQ(found, 100);
}

class SessionFactoryTest : public qvl_test::RoadTest {
protected:
    // Returns the reason of the FailedOperationException raised when looking up the coordinate
    // finder's factory for Store1 on the named session. It returns an empty string, after
    // recording a failure, if a factory is found.
    std::string failureOfFind(const char *name = "session")
    {
        EpSession::Session_var session = qvl_testbed_client::object<EpSession::Session>(name);
        try {
            CORBA::Object_var found = qvl_util::findStoreFactory(
                session.in(), "IDL:qvl.org/EpCoordinateService/Finder:1.0", nullptr, "Store1");
            ADD_FAILURE() << "a factory was found";
        } catch (const EpTypes::FailedOperationException &e) {
            return e.reason.in();
        }
        return std::string();
    }
};

TEST_F(SessionFactoryTest, ByStoreAndInterface)
{
    EpSession::Session_var session = qvl_testbed_client::object<EpSession::Session>("session");
    CORBA::Object_var found =
        qvl_util::findStoreFactory(session.in(), "IDL:qvl.org/EpCoordinateService/Finder:1.0", nullptr, "Store1");
    CORBA::Object_var expected = control_->objectNamed("coordinateFinder");
    EXPECT_TRUE(found->_is_equivalent(expected.in()));
    // Without the store the key is another one, which the session does not know.
    EXPECT_THROW(
        CORBA::release(qvl_util::findStorelessFactory(session.in(), "IDL:qvl.org/EpCoordinateService/Finder:1.0")),
        EpTypes::FailedOperationException);
}

TEST_F(SessionFactoryTest, TheFirstFactoryOfTheSessionsFinder)
{
    // The session answers with two factories, and findStorelessFactory hands back the first one as
    // it is, even for an interface id neither of them serves.
    CosLifeCycle::Factories factories;
    factories.length(2);
    factories[0] = control_->objectNamed("unitFinder");
    factories[1] = control_->objectNamed("coordinateFinder");
    CORBA::Any answer;
    answer <<= factories;
    control_->injectReply("session", "find_factories", answer, 1);
    EpSession::Session_var session = qvl_testbed_client::object<EpSession::Session>("session");
    CORBA::Object_var found = qvl_util::findStorelessFactory(session.in(), "IDL:x/Y:1.0");
    EXPECT_TRUE(found->_is_equivalent(factories[0].in()));
}

TEST_F(SessionFactoryTest, Failures)
{
    CORBA::Any none;
    none <<= CosLifeCycle::Factories();
    // An empty answer and a NoFactory exception must both give the same reason.
    control_->injectReply("session", "find_factories", none, 1);
    EXPECT_EQ(failureOfFind(), "No factories met the search criteria");

    injectException("session", "find_factories", CosLifeCycle::NoFactory(CosLifeCycle::Key()));
    EXPECT_EQ(failureOfFind(), "No factories met the search criteria");

    // The testbed's plain session answers nothing at all.
    EXPECT_EQ(failureOfFind("plainSession"), "Error trying to find factory");
}

} // namespace service_lookup_test
} // namespace
