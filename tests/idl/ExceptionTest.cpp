// How exceptions reach a caller of the stubs: declared user exceptions as
// their generated classes with their members, whichever place they hold
// in the raises clause; undeclared ones as CORBA::UNKNOWN; system
// exceptions unchanged.
#include "IdlTest.h"

#include <EpBase.hh>
#include <EpServer.hh>
#include <EpUnitOfMeasureService.hh>

#include <cstring>
#include <functional>
#include <ostream>

namespace qvl_idl_test {
namespace {

using Check = std::function<void(const CORBA::Exception&)>;

// Checks that the caught exception is an E and then its members.
template <class E>
Check is(std::function<void(const E&)> members = [](const E&) {})
{
  return [members](const CORBA::Exception& caught) {
    const E* typed = dynamic_cast<const E*>(&caught);
    ASSERT_NE(nullptr, typed) << "caught " << caught._name();
    members(*typed);
  };
}

struct Case {
  const char* name;
  const char* target;
  const char* operation;
  std::function<CORBA::Any()> error;
  std::function<void()> call;
  Check check;
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
  return out << c.name;
}

std::string caseName(const testing::TestParamInfo<Case>& param)
{
  return param.param.name;
}

template <class Interface>
typename Interface::_var_type served(const char* name)
{
  return qvl_testbed_client::object<Interface>(name);
}

template <class E>
std::function<CORBA::Any()> holding(std::function<E()> make)
{
  return [make] {
    CORBA::Any any;
    any <<= make();
    return any;
  };
}

const Case cases[] = {
  // Declared by the operation, first and second in its raises clause.
  {"KeyConversionListedFirst", "dataServer", "dataKeyToObject",
   holding<EpTypes::KeyConversionException>([] {
     EpTypes::KeyConversionError why;
     why.type = EpTypes::KEY_PROJECT_NOT_EXIST;
     why.reason = "no such project";
     why.detail = "project 'north' is gone";
     why.key = "<key v=\"1\"/>";
     return EpTypes::KeyConversionException(why);
   }),
   [] {
     CORBA::Object_var result =
       served<EpServer::DataServer>("dataServer")->dataKeyToObject("k", CORBA::Object::_nil());
   },
   is<EpTypes::KeyConversionException>([](const EpTypes::KeyConversionException& e) {
     EXPECT_EQ(EpTypes::KEY_PROJECT_NOT_EXIST, e.why.type);
     EXPECT_STREQ("no such project", e.why.reason.in());
     EXPECT_STREQ("project 'north' is gone", e.why.detail.in());
     EXPECT_STREQ("<key v=\"1\"/>", e.why.key.in());
   })},
  {"BadArgumentsListedSecond", "dataServer", "dataKeyToObject",
   holding<EpTypes::BadArgumentsException>(
     [] { return EpTypes::BadArgumentsException("the key is empty"); }),
   [] {
     CORBA::Object_var result =
       served<EpServer::DataServer>("dataServer")->dataKeyToObject("", CORBA::Object::_nil());
   },
   is<EpTypes::BadArgumentsException>([](const EpTypes::BadArgumentsException& e) {
     EXPECT_STREQ("the key is empty", e.reason.in());
   })},
  {"PromotionWithNilMeasure", "unitFinder", "findAngular",
   holding<EpUnitOfMeasureService::PromotionException>([] {
     return EpUnitOfMeasureService::PromotionException(
       "m is no angle", EpUnitOfMeasureService::Unit::_nil());
   }),
   [] {
     EpUnitOfMeasureService::Angular_var unit =
       served<EpUnitOfMeasureService::Finder>("unitFinder")->findAngular("m");
   },
   is<EpUnitOfMeasureService::PromotionException>(
     [](const EpUnitOfMeasureService::PromotionException& e) {
       EXPECT_STREQ("m is no angle", e.reason.in());
       EXPECT_TRUE(CORBA::is_nil(e.measure.in()));
     })},
  {"BadArgumentsSecondAfterPromotion", "unitFinder", "findLinear",
   holding<EpTypes::BadArgumentsException>(
     [] { return EpTypes::BadArgumentsException("unknown acronym"); }),
   [] {
     EpUnitOfMeasureService::Linear_var unit =
       served<EpUnitOfMeasureService::Finder>("unitFinder")->findLinear("zz");
   },
   is<EpTypes::BadArgumentsException>([](const EpTypes::BadArgumentsException& e) {
     EXPECT_STREQ("unknown acronym", e.reason.in());
   })},
  {"FailedOperation", "installationRepository", "getInstallationInfoByHost",
   holding<EpTypes::FailedOperationException>(
     [] { return EpTypes::FailedOperationException("host unknown"); }),
   [] {
     EpServer::InstallationRepository::InstallationInfo_var info =
       served<EpServer::InstallationRepository>("installationRepository")
         ->getInstallationInfoByHost("nowhere");
   },
   is<EpTypes::FailedOperationException>([](const EpTypes::FailedOperationException& e) {
     EXPECT_STREQ("host unknown", e.reason.in());
   })},
  {"ConversionOfAUnit", "unitFinder", "expressedAs",
   holding<EpUnitOfMeasureService::ConversionException>(
     [] { return EpUnitOfMeasureService::ConversionException("m into s"); }),
   [] {
     served<EpUnitOfMeasureService::Finder>("unitFinder")
       ->expressedAs(1.0, EpUnitOfMeasureService::Unit::_nil(),
                     EpUnitOfMeasureService::Unit::_nil());
   },
   is<EpUnitOfMeasureService::ConversionException>(
     [](const EpUnitOfMeasureService::ConversionException& e) {
       EXPECT_STREQ("m into s", e.reason.in());
     })},

  // Not declared by the operation: UNKNOWN, however well the client knows
  // the exception's type.
  {"UndeclaredOnOperationWithoutRaises", "sharedServer", "ping",
   holding<EpTypes::FailedOperationException>(
     [] { return EpTypes::FailedOperationException("down"); }),
   [] {
     CORBA::Object_var object = qvl_testbed_client::orb()->string_to_object(
       qvl_testbed_client::corbaloc(qvl_testbed_client::sharedServerKey).c_str());
     EpServer::Server_var server = EpServer::Server::_narrow(object.in());
     server->ping();
   },
   is<CORBA::UNKNOWN>()},
  {"UndeclaredBesideADeclaredOne", "dataServer", "dataKeysToObjects",
   holding<EpTypes::KeyConversionException>(
     [] { return EpTypes::KeyConversionException(EpTypes::KeyConversionError()); }),
   [] {
     EpTypes::KeyConversionErrorSeq_var errors;
     DosTypes::ObjectSeq_var objects =
       served<EpServer::DataServer>("dataServer")
         ->dataKeysToObjects(DosTypes::StringSeq(), CORBA::Object::_nil(), errors.out());
   },
   is<CORBA::UNKNOWN>()},
  {"UndeclaredOnAttribute", "entity", "_get_id",
   holding<EpTypes::BadArgumentsException>(
     [] { return EpTypes::BadArgumentsException("no id"); }),
   [] { DosTypes::UUID_var id = served<EpBase::BaseObject>("entity")->id(); },
   is<CORBA::UNKNOWN>()},
  {"DeclaredByTheModuleNotTheOperation", "unitFinder", "findUnit",
   holding<EpUnitOfMeasureService::PromotionException>([] {
     return EpUnitOfMeasureService::PromotionException(
       "", EpUnitOfMeasureService::Unit::_nil());
   }),
   [] {
     EpUnitOfMeasureService::Unit_var unit =
       served<EpUnitOfMeasureService::Finder>("unitFinder")->findUnit("m");
   },
   is<CORBA::UNKNOWN>()},

  // System exceptions sent by the server pass unchanged, minor code and
  // completion status included.
  {"SystemExceptionUnchanged", "entity", "_get_owner",
   holding<CORBA::NO_PERMISSION>(
     [] { return CORBA::NO_PERMISSION(7, CORBA::COMPLETED_YES); }),
   [] { EpBase::BaseObject_var owner = served<EpBase::BaseObject>("entity")->owner(); },
   is<CORBA::NO_PERMISSION>([](const CORBA::NO_PERMISSION& e) {
     EXPECT_EQ(7u, e.minor());
     EXPECT_EQ(CORBA::COMPLETED_YES, e.completed());
   })},
  {"SystemExceptionOnOperationWithRaises", "dataServer", "dataKeyToObject",
   holding<CORBA::IMP_LIMIT>(
     [] { return CORBA::IMP_LIMIT(3, CORBA::COMPLETED_NO); }),
   [] {
     CORBA::Object_var result =
       served<EpServer::DataServer>("dataServer")->dataKeyToObject("k", CORBA::Object::_nil());
   },
   is<CORBA::IMP_LIMIT>([](const CORBA::IMP_LIMIT& e) {
     EXPECT_EQ(3u, e.minor());
     EXPECT_EQ(CORBA::COMPLETED_NO, e.completed());
   })},
};

class ExceptionTest : public IdlTest, public testing::WithParamInterface<Case> {};

TEST_P(ExceptionTest, ArrivesAsExpected)
{
  const Case& c = GetParam();
  control_->injectException(c.target, c.operation, c.error(), 1);
  try {
    c.call();
    ADD_FAILURE() << "no exception";
  } catch (const CORBA::Exception& caught) {
    c.check(caught);
  }
  EXPECT_EQ(1u, requests(c.target, c.operation));

  // Injected once: the next request reaches the servant again, which for
  // these defaults answers NO_IMPLEMENT or its own answer.
  CORBA::Boolean injectedAgain = false;
  try {
    c.call();
  } catch (const CORBA::Exception& caught) {
    CORBA::Any error = c.error();
    CORBA::TypeCode_var type = error.type();
    injectedAgain = std::string(caught._rep_id()) == type->id();
  }
  EXPECT_FALSE(injectedAgain);
}

INSTANTIATE_TEST_SUITE_P(Injected, ExceptionTest, testing::ValuesIn(cases),
                         caseName);

class KilledObjectTest : public IdlTest {};

TEST_F(KilledObjectTest, CallsFailWithObjectNotExistUntilRestarted)
{
  EpBase::BaseObject_var entity = object<EpBase::BaseObject>("entity");
  control_->killObject("entity");
  EXPECT_THROW(DosTypes::UUID_var id = entity->id(), CORBA::OBJECT_NOT_EXIST);

  control_->restartObject("entity");
  DosTypes::UUID_var id = entity->id();
  EXPECT_EQ(0, std::memcmp(entityId, id.in(), 16));
}

TEST_F(KilledObjectTest, AKilledSharedServerNoLongerAnswersPing)
{
  CORBA::Object_var object = orb()->string_to_object(
    qvl_testbed_client::corbaloc(qvl_testbed_client::sharedServerKey).c_str());
  EpServer::Server_var server = EpServer::Server::_narrow(object.in());
  ASSERT_FALSE(CORBA::is_nil(server.in()));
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
  EXPECT_THROW(CORBA::String_var name = dataServer->getStoreName(),
               CORBA::NO_IMPLEMENT);
  EXPECT_THROW(CORBA::Object_var metadata = dataServer->storeMetadata(),
               CORBA::NO_IMPLEMENT);
  // Inherited operations too.
  EXPECT_THROW(dataServer->ping(), CORBA::NO_IMPLEMENT);
}

}  // namespace
}  // namespace qvl_idl_test
