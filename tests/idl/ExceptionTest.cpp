// How exceptions reach a caller of the stubs: declared user exceptions as
// their generated classes with their members, whichever place they hold
// in the raises clause; undeclared ones as CORBA::UNKNOWN; system
// exceptions unchanged.
#include <EpBase.hh>
#include <EpServer.hh>
#include <EpUnitOfMeasureService.hh>

// After the stubs, whose exceptions its tables put into anys (see there).
#include "tests/support/InjectionTable.h"

#include <cstring>

namespace qvl_idl_test {
namespace {
namespace exception_test {

// Each case names an object and an operation, the exception that holding injects there, the call
// that triggers it, and through is<> the type that must arrive plus optional checks of its
// members.
const ExceptionCase cases[] = {
    // Declared by the operation, first and second in its raises clause.
    {"KeyConversionListedFirst", "dataServer", "dataKeyToObject", holding([] {
         // Every field of the KeyConversionError is given a distinct value so that the checks
         // below can tell the fields apart.
         return keyConversionFailure(EpTypes::KEY_PROJECT_NOT_EXIST, "no such project", "project 'north' is gone",
                                     "<key v=\"1\"/>");
     }),
     [] {
         // The result is held in a _var so that a reply, if one came, would be released.
         CORBA::Object_var result =
             served<EpServer::DataServer>("dataServer")->dataKeyToObject("k", CORBA::Object::_nil());
     },
     is<EpTypes::KeyConversionException>([](const EpTypes::KeyConversionException &e) {
         EXPECT_EQ(EpTypes::KEY_PROJECT_NOT_EXIST, e.why.type);
         EXPECT_STREQ("no such project", e.why.reason.in());
         EXPECT_STREQ("project 'north' is gone", e.why.detail.in());
         EXPECT_STREQ("<key v=\"1\"/>", e.why.key.in());
     })},
    {"BadArgumentsListedSecond", "dataServer", "dataKeyToObject",
     holding([] { return EpTypes::BadArgumentsException("the key is empty"); }),
     [] {
         CORBA::Object_var result =
             served<EpServer::DataServer>("dataServer")->dataKeyToObject("", CORBA::Object::_nil());
     },
     is<EpTypes::BadArgumentsException>(
         [](const EpTypes::BadArgumentsException &e) { EXPECT_STREQ("the key is empty", e.reason.in()); })},
    {"PromotionWithNilMeasure", "unitFinder", "findAngular", holding([] {
         // A nil unit is carried in the exception and must arrive nil.
         return EpUnitOfMeasureService::PromotionException("m is no angle", EpUnitOfMeasureService::Unit::_nil());
     }),
     [] {
         EpUnitOfMeasureService::Angular_var unit =
             served<EpUnitOfMeasureService::Finder>("unitFinder")->findAngular("m");
     },
     is<EpUnitOfMeasureService::PromotionException>([](const EpUnitOfMeasureService::PromotionException &e) {
         EXPECT_STREQ("m is no angle", e.reason.in());
         EXPECT_TRUE(CORBA::is_nil(e.measure.in()));
     })},
    {"BadArgumentsSecondAfterPromotion", "unitFinder", "findLinear",
     holding([] { return EpTypes::BadArgumentsException("unknown acronym"); }),
     [] {
         EpUnitOfMeasureService::Linear_var unit =
             served<EpUnitOfMeasureService::Finder>("unitFinder")->findLinear("zz");
     },
     is<EpTypes::BadArgumentsException>(
         [](const EpTypes::BadArgumentsException &e) { EXPECT_STREQ("unknown acronym", e.reason.in()); })},
    {"FailedOperation", "installationRepository", "getInstallationInfoByHost",
     holding([] { return EpTypes::FailedOperationException("host unknown"); }),
     [] {
         EpServer::InstallationRepository::InstallationInfo_var info =
             served<EpServer::InstallationRepository>("installationRepository")->getInstallationInfoByHost("nowhere");
     },
     is<EpTypes::FailedOperationException>(
         [](const EpTypes::FailedOperationException &e) { EXPECT_STREQ("host unknown", e.reason.in()); })},
    {"ConversionOfAUnit", "unitFinder", "expressedAs",
     holding([] { return EpUnitOfMeasureService::ConversionException("m into s"); }),
     [] {
         // The converted value is discarded; only the exception matters here.
         served<EpUnitOfMeasureService::Finder>("unitFinder")
             ->expressedAs(1.0, EpUnitOfMeasureService::Unit::_nil(), EpUnitOfMeasureService::Unit::_nil());
     },
     is<EpUnitOfMeasureService::ConversionException>(
         [](const EpUnitOfMeasureService::ConversionException &e) { EXPECT_STREQ("m into s", e.reason.in()); })},

    // Not declared by the operation: UNKNOWN, however well the client knows
    // the exception's type.
    {"UndeclaredOnOperationWithoutRaises", "sharedServer", "ping",
     holding([] { return EpTypes::FailedOperationException("down"); }), [] { sharedServer()->ping(); },
     is<CORBA::UNKNOWN>()},
    {"UndeclaredBesideADeclaredOne", "dataServer", "dataKeysToObjects",
     holding([] { return EpTypes::KeyConversionException(EpTypes::KeyConversionError()); }),
     [] {
         // The out sequence is held in a _var so that any errors returned would be freed.
         EpTypes::KeyConversionErrorSeq_var errors;
         DosTypes::ObjectSeq_var objects =
             served<EpServer::DataServer>("dataServer")
                 ->dataKeysToObjects(DosTypes::StringSeq(), CORBA::Object::_nil(), errors.out());
     },
     is<CORBA::UNKNOWN>()},
    {"UndeclaredOnAttribute", "entity", "_get_id", holding([] { return EpTypes::BadArgumentsException("no id"); }),
     [] { DosTypes::UUID_var id = served<EpBase::BaseObject>("entity")->id(); }, is<CORBA::UNKNOWN>()},
    {"DeclaredByTheModuleNotTheOperation", "unitFinder", "findUnit",
     holding([] { return EpUnitOfMeasureService::PromotionException("", EpUnitOfMeasureService::Unit::_nil()); }),
     [] {
         // The module declares PromotionException, but findUnit does not list it, so it must
         // arrive as UNKNOWN.
         EpUnitOfMeasureService::Unit_var unit = served<EpUnitOfMeasureService::Finder>("unitFinder")->findUnit("m");
     },
     is<CORBA::UNKNOWN>()},

    // System exceptions sent by the server pass unchanged, minor code and
    // completion status included.
    {"SystemExceptionUnchanged", "entity", "_get_owner",
     holding([] { return CORBA::NO_PERMISSION(7, CORBA::COMPLETED_YES); }),
     [] { EpBase::BaseObject_var owner = served<EpBase::BaseObject>("entity")->owner(); },
     is<CORBA::NO_PERMISSION>([](const CORBA::NO_PERMISSION &e) {
         // The minor code and the completion status set by the server must both survive the trip.
         EXPECT_EQ(7u, e.minor());
         EXPECT_EQ(CORBA::COMPLETED_YES, e.completed());
     })},
    {"SystemExceptionOnOperationWithRaises", "dataServer", "dataKeyToObject",
     holding([] { return CORBA::IMP_LIMIT(3, CORBA::COMPLETED_NO); }),
     [] {
         CORBA::Object_var result =
             served<EpServer::DataServer>("dataServer")->dataKeyToObject("k", CORBA::Object::_nil());
     },
     is<CORBA::IMP_LIMIT>([](const CORBA::IMP_LIMIT &e) {
         EXPECT_EQ(3u, e.minor());
         EXPECT_EQ(CORBA::COMPLETED_NO, e.completed());
     })},
};

// A parameterised fixture that runs once per element of cases.
class ExceptionTest : public ExceptionCaseTest<> {};

TEST_P(ExceptionTest, ArrivesAsExpected)
{
    expectArrival();

    // Injected once: the next request reaches the servant again, which for
    // these defaults answers NO_IMPLEMENT or its own answer.
    const ExceptionCase &c = GetParam();
    // A second call must not raise the injected exception again; the caught exception's repository
    // id is compared with the id of the injected any's type code, and no exception at all also
    // passes.
    CORBA::Boolean injectedAgain = false;
    try {
        c.call();
    } catch (const CORBA::Exception &caught) {
        CORBA::Any error = c.error();
        CORBA::TypeCode_var type = error.type();
        // For PromotionWithNilMeasure, a second findAngular answers NO_IMPLEMENT, whose repository
        // id is not PromotionException's, so the flag stays false.
        injectedAgain = std::string(caught._rep_id()) == type->id();
    }
    EXPECT_FALSE(injectedAgain);
}

// caseName gives each instance its own name in the test report.
INSTANTIATE_TEST_SUITE_P(Injected, ExceptionTest, testing::ValuesIn(cases), caseName<ExceptionCase>);

class KilledObjectTest : public IdlTest {};

TEST_F(KilledObjectTest, CallsFailWithObjectNotExistUntilRestarted)
{
    EpBase::BaseObject_var entity = object<EpBase::BaseObject>("entity");
    // Once killed, the same reference fails with OBJECT_NOT_EXIST; after a restart it answers
    // again with the same id, whose 16 bytes are compared.
    control_->killObject("entity");
    EXPECT_THROW(DosTypes::UUID_var id = entity->id(), CORBA::OBJECT_NOT_EXIST);

    control_->restartObject("entity");
    DosTypes::UUID_var id = entity->id();
    EXPECT_EQ(0, std::memcmp(entityId, id.in(), 16));
}

TEST_F(KilledObjectTest, AKilledSharedServerNoLongerAnswersPing)
{
    EpServer::Server_var server = sharedServer();
    ASSERT_FALSE(CORBA::is_nil(server.in()));
    // The ping before the kill shows that the later exception comes from the kill and not from the
    // reference.
    server->ping();

    control_->killObject("sharedServer");
    EXPECT_THROW(server->ping(), CORBA::OBJECT_NOT_EXIST);
    control_->restartObject("sharedServer");
    server->ping();
}

class DefaultServantTest : public IdlTest {};

TEST_F(DefaultServantTest, OperationsNoServantImplementsAnswerNoImplement)
{
    EpServer::DataServer_var dataServer = object<EpServer::DataServer>("dataServer");
    // dataServer's servant implements none of these, so each raises NO_IMPLEMENT, including ping,
    // which DataServer inherits.
    EXPECT_THROW(CORBA::String_var name = dataServer->getStoreName(), CORBA::NO_IMPLEMENT);
    EXPECT_THROW(CORBA::Object_var metadata = dataServer->storeMetadata(), CORBA::NO_IMPLEMENT);
    // Inherited operations too.
    EXPECT_THROW(dataServer->ping(), CORBA::NO_IMPLEMENT);
}

} // namespace exception_test
} // namespace
} // namespace qvl_idl_test
