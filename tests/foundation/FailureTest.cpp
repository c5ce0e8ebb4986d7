/*
 * Tests qvl_failure::run, runMethod and nonNil, which run a body and turn what it throws into a
 * qvl_UserException or qvl_SystemException whose message and trace entries follow fixed wordings.
 * Each test runs a throwing lambda through a Site (failure text plus location) or a MethodSite,
 * sometimes with per-type rules such as QVL_AS_USER, QVL_AS_SYSTEM_WITH or QVL_RAISE. It then
 * takes the result with caught or failureOf and compares the message and every trace entry byte
 * for byte. The table tests loop over rows under SCOPED_TRACE, so a failing row reports its own
 * label.
 */
#include "foundation/Failure.h"
#include "tests/support/PublicFailure.h"

#include <qvl/cppUtil/Exception.h>

#include <CosLifeCycle.hh>
#include <EpCoordinateService.hh>
#include <EpDataStore.hh>
#include <EpTypes.hh>
#include <EpUnitOfMeasureService.hh>
#include <omniORB4/CORBA.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
namespace failure_test {

using qvl_cppUtil::String;
using qvl_test::Failure;
using qvl_test::failureOf;

// Copies each trace element's value into a std::string, index 0 first, so a whole trace can be
// checked with one vector equality; an empty trace gives an empty vector.
std::vector<std::string> entries(const qvl_Exception &e)
{
    std::vector<std::string> out;
    for (unsigned int i = 0; i < e.trace.size(); ++i)
        out.emplace_back(e.trace.get(i).value());
    return out;
}

// Stand-ins for IDL user exceptions: what the convention reads of them is
// their type and their text members.
struct BadArguments {
    // The text a rule reads when it has no formatter of its own: BadArguments{"no such name"}
    // yields an entry ending in "method. no such name".
    String reason;
};
struct StoreFailure {
    // ReasonAndDetail joins reason and detail with no separator, so {"down", "disk"} reads
    // "downdisk".
    String reason;
    String detail;
};

// The first text becomes the message of the rethrown exception. The second is the location, placed
// after "Caught an X exception in the " to form the first trace entry. The trailing spaces matter
// because every check compares exact bytes.
const qvl_failure::Site kGetSession{"Couldn't return the session object this entity belongs to. ",
                                    "qvl_Entity::getSession method. "};

// A sample method body: the qvl_SystemException it throws is caught by run, and its message moves
// into the trace behind the caught entry.
void getSession()
{
    qvl_failure::run(kGetSession, [] { throw qvl_SystemException("The EpBase::BaseObject came back NULL. "); });
}

// Traces one full wrap. The message is kGetSession's failure text. The trace holds the caught
// entry and then the inner message. toString lays these out as "\nReason: \n", the message,
// "\nDetails:\n", and then each entry followed by a newline.
TEST(Failure, WorkedExampleByteForByte)
{
    try {
        getSession();
        // Reached only if run returns normally, which means the throw never reached the caller.
        FAIL() << "no exception";
    } catch (const qvl_SystemException &e) {
        EXPECT_STREQ(e.message, "Couldn't return the session object this entity belongs to. ");
        EXPECT_EQ(entries(e), (std::vector<std::string>{
                                  "Caught an qvl_SystemException exception in the qvl_Entity::getSession method. ",
                                  "The EpBase::BaseObject came back NULL. "}));
        EXPECT_STREQ(e.toString(), "\nReason: \n"
                                   "Couldn't return the session object this entity belongs to. \n"
                                   "Details:\n"
                                   "Caught an qvl_SystemException exception in the qvl_Entity::getSession method. \n"
                                   "The EpBase::BaseObject came back NULL. \n");
    }
}

// A user exception keeps its kind through two nested runs. Each level puts its own caught entry
// first, then the message it caught, then that exception's trace. So the outer trace lists: outer
// entry, "Inner failed. ", inner entry, root message, root detail.
TEST(Failure, UserExceptionStaysUserThroughTwoMethods)
{
    const qvl_failure::Site inner{"Inner failed. ", "qvl_Inner::work method. "};
    const qvl_failure::Site outer{"Outer failed. ", "qvl_Outer::work method. "};
    try {
        qvl_failure::run(
            outer, [&] { qvl_failure::run(inner, [] { throw qvl_UserException("Root cause. ", "root detail"); }); });
        FAIL() << "no exception";
    } catch (const qvl_UserException &e) {
        EXPECT_STREQ(e.message, "Outer failed. ");
        EXPECT_EQ(entries(e),
                  (std::vector<std::string>{"Caught an qvl_UserException exception in the qvl_Outer::work method. ",
                                            "Inner failed. ",
                                            "Caught an qvl_UserException exception in the qvl_Inner::work method. ",
                                            "Root cause. ", "root detail"}));
    }
}

// Runs thrower and returns the caught exception of type Expected by value. If thrower throws
// another type or nothing, it records a non-fatal failure and returns Expected(""), so the later
// expectations still run and report the mismatch. Expected must be copyable and constructible from
// a string literal.
template <class Expected, class Thrower>
Expected caught(Thrower thrower)
{
    try {
        thrower();
    } catch (const Expected &e) {
        return e;
    } catch (...) {
    }
    ADD_FAILURE() << "the expected kind was not thrown";
    return Expected("");
}

// Rules map foreign exception types to a kind. QVL_AS_USER(BadArguments) appends the reason after
// the location. QVL_AS_SYSTEM_WITH supplies its own text formatter. Either way the trace is one
// entry, "Caught a <type> exception in the " + location + text, and the message stays the site's
// failure text.
TEST(Failure, IdlExceptionsBecomeTheirKindWithTheirTexts)
{
    // Wraps any thrower in a runner with the same two rules under kGetSession. The generic lambda
    // copies the thrower's closure into the returned one.
    auto withRules = [](auto thrower) {
        return [thrower] {
            qvl_failure::run(
                kGetSession, thrower, QVL_AS_USER(BadArguments),
                QVL_AS_SYSTEM_WITH(StoreFailure, [](const StoreFailure &e) { return e.reason + e.detail; }));
        };
    };

    qvl_UserException user = caught<qvl_UserException>(withRules([] { throw BadArguments{"no such name"}; }));
    // STREQ compares contents, so this holds whether or not the message points at kGetSession's
    // own storage.
    EXPECT_STREQ(user.message, kGetSession.failure);
    EXPECT_EQ(entries(user), (std::vector<std::string>{"Caught a BadArguments exception in the "
                                                       "qvl_Entity::getSession method. no such name"}));

    // The formatter's reason + detail gives "downdisk", the same join as ReasonAndDetail.
    qvl_SystemException system = caught<qvl_SystemException>(withRules([] { throw StoreFailure{"down", "disk"}; }));
    EXPECT_EQ(entries(system), (std::vector<std::string>{"Caught a StoreFailure exception in the "
                                                         "qvl_Entity::getSession method. downdisk"}));
}

// Without rules, run still sorts exceptions by type. A FailedOperationException passes through
// with its own message and detail, and no caught entry is added. A CORBA exception gets a
// "CORBA::Exception" entry. A thrown C string and qvl_ArrayOutOfBoundsException both fall to the
// catch-all, whose entry omits any thrown text.
TEST(Failure, GenericClauses)
{
    struct Case {
        const char *name;
        // A plain function pointer: capture-less lambdas convert to it, which is why no row's
        // thrower captures anything.
        void (*thrower)();
        std::vector<std::string> trace;
        const char *message;
    };
    const Case cases[] = {
        {"foundation failure",
         [] { throw qvl_cppUtil::FailedOperationException("Couldn't lock this qvl_Mutex object. ", "why"); },
         {"why"},
         "Couldn't lock this qvl_Mutex object. "},
        {"CORBA system exception",
         [] { throw CORBA::TRANSIENT(); },
         {"Caught a CORBA::Exception exception in the qvl_Entity::getSession method. "},
         kGetSession.failure},
        {"C string",
         [] { throw "String index out of bounds."; },
         {"Caught an Unknown Exception in the qvl_Entity::getSession method. "},
         kGetSession.failure},
        {"array index",
         [] { throw qvl_ArrayOutOfBoundsException(); },
         {"Caught an Unknown Exception in the qvl_Entity::getSession method. "},
         kGetSession.failure},
    };
    // Every row here is expected to come out as the system kind; the per-row name labels any
    // failed check.
    for (const Case &c : cases) {
        qvl_SystemException e = caught<qvl_SystemException>([&] { qvl_failure::run(kGetSession, c.thrower); });
        EXPECT_STREQ(e.message, c.message) << c.name;
        EXPECT_EQ(entries(e), c.trace) << c.name;
    }
}

// QVL_SITE spells the location as "Class::method method. " from the two names. QVL_METHOD_SITE
// spells the message as "Exception in method Class::method".
TEST(Failure, SiteIsSpelledFromTheNames)
{
    const qvl_failure::Site site = QVL_SITE(qvl_Entity, getSession, "Couldn't return the session. ");
    EXPECT_STREQ(site.failure, "Couldn't return the session. ");
    EXPECT_STREQ(site.location, "qvl_Entity::getSession method. ");
    EXPECT_STREQ(QVL_METHOD_SITE(qvl_AttributeQuery, execute).message,
                 "Exception in method qvl_AttributeQuery::execute");
}

// nonNil throws when the reference is nil. Its kind defaults to System, and Kind::User makes it a
// qvl_UserException. Outside run nothing wraps it, so the message is the given text and the trace
// is empty.
TEST(Failure, NilReplyIsReportedByItsText)
{
    // The _var owns the nil reference; in() lends it to nonNil without giving up ownership.
    CORBA::Object_var present = CORBA::Object::_nil();
    EXPECT_THROW(qvl_failure::nonNil(present.in(), "The EpBase::BaseObject came back NULL. "), qvl_SystemException);
    qvl_UserException user = caught<qvl_UserException>([] {
        qvl_failure::nonNil(CORBA::Object::_nil(), "The project came back nil.", nullptr, qvl_failure::Kind::User);
    });
    EXPECT_STREQ(user.message, "The project came back nil.");
    EXPECT_EQ(user.trace.size(), 0u);

    // Inside a method the check is wrapped like any other failure.
    qvl_SystemException wrapped = caught<qvl_SystemException>([] {
        qvl_failure::run(kGetSession,
                         [] { qvl_failure::nonNil(CORBA::Object::_nil(), "The EpBase::BaseObject came back NULL. "); });
    });
    EXPECT_EQ(entries(wrapped), (std::vector<std::string>{
                                    "Caught an qvl_SystemException exception in the qvl_Entity::getSession method. ",
                                    "The EpBase::BaseObject came back NULL. "}));
}

// The second chain: one message for every failure, the first trace entry
// naming what was caught.
TEST(Failure, SecondChain)
{
    // runMethod uses one message, "Exception in method qvl_AttributeQuery::execute", for every row
    // here. Its caught entries name no location: "Caught an qvl_UserException exception." has no
    // trailing space, while the CORBA and unknown entries end in ". ". Named rules write the type
    // name, then a separator, then text: QVL_NAMED_AS_USER uses ": ", and this system rule uses "
    // : " with Reason, so the detail is dropped.
    const qvl_failure::MethodSite execute = QVL_METHOD_SITE(qvl_AttributeQuery, execute);
    struct Case {
        const char *name;
        void (*thrower)();
        // Chooses which kind caught must expect. The two branches are otherwise identical, because
        // caught's type argument must be fixed at compile time.
        bool user;
        std::vector<std::string> trace;
    };
    const Case cases[] = {
        {"IDL user rule", [] { throw BadArguments{"bad unit"}; }, true, {"BadArguments: bad unit"}},
        {"IDL system rule",
         [] {
             throw StoreFailure{"down", "disk"};
         },
         false,
         {"StoreFailure : down"}},
        {"user exception",
         [] { throw qvl_UserException("The query scope has not been set...", "scope"); },
         true,
         {"Caught an qvl_UserException exception.", "The query scope has not been set...", "scope"}},
        {"system exception",
         [] { throw qvl_SystemException("The EpUser::UserProfile came back nil..."); },
         false,
         {"Caught an qvl_SystemException exception.", "The EpUser::UserProfile came back nil..."}},
        {"CORBA exception", [] { throw CORBA::COMM_FAILURE(); }, false, {"Caught a CORBA::Exception exception. "}},
        {"anything else", [] { throw 7; }, false, {"Caught an Unknown Exception. "}},
    };
    for (const Case &c : cases) {
        // Captures c by reference; this is sound because method is called within the same
        // iteration.
        auto method = [&] {
            qvl_failure::runMethod(execute, c.thrower, QVL_NAMED_AS_USER(BadArguments),
                                   QVL_NAMED_AS_SYSTEM_WITH(StoreFailure, " : ", qvl_failure::Reason()));
        };
        if (c.user) {
            qvl_UserException e = caught<qvl_UserException>(method);
            EXPECT_STREQ(e.message, "Exception in method qvl_AttributeQuery::execute") << c.name;
            EXPECT_EQ(entries(e), c.trace) << c.name;
        } else {
            qvl_SystemException e = caught<qvl_SystemException>(method);
            EXPECT_STREQ(e.message, "Exception in method qvl_AttributeQuery::execute") << c.name;
            EXPECT_EQ(entries(e), c.trace) << c.name;
        }
    }
    // A failed lock passes as it is, ahead of the chain.
    qvl_SystemException lock = caught<qvl_SystemException>([&] {
        qvl_failure::runMethod(execute,
                               [] { throw qvl_cppUtil::FailedOperationException("Couldn't lock. ", "time-out"); });
    });
    EXPECT_STREQ(lock.message, "Couldn't lock. ");
    EXPECT_EQ(entries(lock), (std::vector<std::string>{"time-out"}));
}

TEST(Failure, StoreFailureCarriesReasonAndDetail)
{
    qvl_SystemException e = caught<qvl_SystemException>([] {
        qvl_failure::run(
            kGetSession,
            [] {
                // With ReasonAndDetail the single entry ends in "downdisk", the same as the
                // hand-written formatter in IdlExceptionsBecomeTheirKindWithTheirTexts.
                throw StoreFailure{"down", "disk"};
            },
            QVL_AS_SYSTEM_WITH(StoreFailure, qvl_failure::ReasonAndDetail()));
    });
    EXPECT_EQ(entries(e), (std::vector<std::string>{
                              "Caught a StoreFailure exception in the qvl_Entity::getSession method. downdisk"}));
}

// ---- The shapes of the texts, against the texts the domain classes give ----

const char *const kUser = "qvl_UserException";
// These kind names are the first field of each expected Failure; each row's Failure is {kind,
// message, trace entries}.
const char *const kSystem = "qvl_SystemException";

// Sets reason and detail as members before throwing; the rows that use it expect them joined as
// "downdisk 3". [[noreturn]] functions convert to void (*)() like capture-less lambdas.
[[noreturn]] void throwStore()
{
    EpDataStore::StoreException e;
    e.reason = "down";
    e.detail = "disk 3";
    throw e;
}
// Its reason "no such name" appears after the location in the arguments rows, or in the message
// where a rule puts it there.
[[noreturn]] void throwBadArguments()
{
    throw EpTypes::BadArgumentsException("no such name");
}
// A domain exception whose message turns up as the second trace entry under each system catch.
[[noreturn]] void throwInner()
{
    throw qvl_SystemException("The EpiSeismic::SeismicDataset came back NULL. ");
}

// method is a std::function so rows can hold the capturing lambdas the builders below return;
// expected is compared whole against failureOf's result.
struct ShapeCase {
    const char *what;
    std::function<void()> method;
    Failure expected;
};

// Each row runs a method written as its class's texts say, and expects the
// exception those texts give, copied from them word for word.
TEST(FailureShapes, TextsAsTheDomainClassesWriteThem)
{
    // Per-catch locations: the library's catches, the store's and CORBA's
    // and the catch-all's each name the method otherwise.
    constexpr qvl_failure::Clauses compression =
        qvl_failure::standardClauses.locatedAt(qvl_failure::Library, "qvl_SeismicDataset::getCompressionFactor  ")
            .idlLocatedAt("qvl_SeismicDataset::getCompressionFactor:  ")
            .locatedAt(qvl_failure::Remote, "qvl_SeismicDataset::getCompressionFactor: ");
    // The Clauses are built at compile time by chaining calls on standardClauses. The rows show
    // where each location applies. The Library location is used by the qvl_UserException catch:
    // "getCompressionFactor  ", two spaces. The idl location is used by QVL_STORE_FAILURE: ":  ".
    // The Remote location is used by both the CORBA catch and the catch-all: ": ".
    const auto getCompressionFactor = [compression](void (*thrower)()) {
        return [=] {
            qvl_failure::run(qvl_failure::Site{"Could not return CompressionFactor for this SeismicDataset. ",
                                               "qvl_SeismicDataset::getCompressionFactor  ", compression},
                             thrower, QVL_STORE_FAILURE);
        };
    };
    // The user and the system catches differ too.
    constexpr qvl_failure::Clauses statistics =
        qvl_failure::standardClauses.locatedAt(qvl_failure::User, "qvl_SeismicDataset::getStatistics  ")
            .locatedAt(qvl_failure::System, "qvl_SeismicDataset::getStatistics ")
            .idlLocatedAt("qvl_SeismicDataset::getStatistics:  ")
            .locatedAt(qvl_failure::Remote, "qvl_SeismicDataset::getStatistics: ");
    // The User and System locations differ only by one trailing space, which is what makes the
    // user and system rows give different entries. The BadArgumentsException rule takes the idl
    // location ":  ".
    const auto getStatistics = [statistics](void (*thrower)()) {
        return [=] {
            qvl_failure::run(qvl_failure::Site{"Could not return Statistics for this SeismicDataset. ",
                                               "qvl_SeismicDataset::getStatistics  ", statistics},
                             thrower, QVL_STORE_FAILURE, QVL_AS_USER(EpTypes::BadArgumentsException));
        };
    };
    // Two IDL rules at two locations, one of them worded without the
    // exception's module.
    constexpr qvl_failure::Clauses zRange =
        qvl_failure::standardClauses.locatedAt(qvl_failure::Remote, "qvl_SeismicDataset::getZRange: ")
            .idlLocatedAt("qvl_SeismicDataset::getZRange:  ");
    // prefixedAt carries its own wording and location, so the conversion entry ends "getZRange: no
    // factor". The store rule takes the idl location, and the system catch falls back to the
    // Site's "getZRange method ".
    const auto getZRange = [zRange](void (*thrower)()) {
        return [=] {
            qvl_failure::run(
                qvl_failure::Site{"Could not return ZRange for this SeismicDataset. ",
                                  "qvl_SeismicDataset::getZRange method ", zRange},
                thrower,
                QVL_AS_USER_TEXT(EpUnitOfMeasureService::ConversionException,
                                 qvl_failure::prefixedAt("Caught a ConversionException exception in the ",
                                                         "qvl_SeismicDataset::getZRange: ", qvl_failure::Reason())),
                QVL_STORE_FAILURE);
        };
    };
    // The IDL rules and the CORBA catch name the method without its class's
    // prefix; the store's entry says "a", the arguments' has no "the".
    constexpr qvl_failure::Clauses earthModel =
        qvl_failure::standardClauses.idlLocatedAt("EarthModel::getFeatures method. ")
            .locatedAt(qvl_failure::Corba, "EarthModel::getFeatures method. ");
    // Both prefixed rules take the idl location "EarthModel::getFeatures method. ", and the CORBA
    // catch takes the same one. The user catch and the catch-all keep QVL_SITE_WITH's
    // "qvl_EarthModel::getFeatures method. ". The arguments prefix lacks "the ", so that entry
    // reads "exception in EarthModel".
    const auto getFeatures = [earthModel](void (*thrower)()) {
        return [=] {
            qvl_failure::run(
                QVL_SITE_WITH(qvl_EarthModel, getFeatures, "Could not getFeatures from the EarthModel. ", earthModel),
                thrower,
                QVL_AS_USER_TEXT(EpTypes::BadArgumentsException,
                                 qvl_failure::prefixed("Caught a EpTypes::BadArgumentsException exception in ",
                                                       qvl_failure::Reason())),
                QVL_AS_SYSTEM_TEXT(EpDataStore::StoreException,
                                   qvl_failure::prefixed("Caught a EpDataStore::StoreException exception in the ",
                                                         qvl_failure::ReasonAndDetail())));
        };
    };
    // "Caught an StoreException" and a transform refusal named without its
    // module.
    const auto getSegments = [](void (*thrower)()) {
        // With no custom clauses, both prefixed rules use the site's own location,
        // "qvl_FaultPolylineSet::getSegments method. ".
        return [=] {
            qvl_failure::run(
                QVL_SITE(qvl_FaultPolylineSet, getSegments, "Could not getSegments from FaultPolylineSet. "), thrower,
                QVL_AS_SYSTEM_TEXT(EpDataStore::StoreException,
                                   qvl_failure::prefixed("Caught an StoreException exception in the ",
                                                         qvl_failure::ReasonAndDetail())),
                QVL_AS_SYSTEM_TEXT(EpCoordinateService::NoKnownTransformException,
                                   qvl_failure::prefixed("Caught a NoKnownTransformException exception in the ",
                                                         qvl_failure::Reason())));
        };
    };
    // The refusal's reason joins the message; one method text at every catch.
    const auto newSeismicBinGridSystem = [](void (*thrower)()) {
        // QVL_RAISE sets the kind and both texts. failureAnd appends ":  " and the reason to the
        // site's failure, giving "Could not create new SeismicBinGridSystem . :  no such name".
        // NoDetail leaves the entry ending at the location.
        return [=] {
            qvl_failure::run(
                qvl_failure::Site{"Could not create new SeismicBinGridSystem . ",
                                  "SeismicBinGridSystem::newSeismicBinGridSystem method. "},
                thrower,
                QVL_RAISE(EpTypes::BadArgumentsException, User, qvl_failure::failureAnd(":  ", qvl_failure::Reason()),
                          qvl_failure::prefixed("Caught a EpTypes::BadArgumentsException exception in ",
                                                qvl_failure::NoDetail())),
                QVL_AS_SYSTEM_TEXT(EpTypes::FailedOperationException,
                                   qvl_failure::prefixed("Caught EpTypes::FailedOperationException exception in the ",
                                                         qvl_failure::Reason())));
        };
    };
    // A catch of every IDL user exception without a rule of its own.
    const auto getProject = [](void (*thrower)()) {
        // The CORBA::UserException rule catches IDL user exceptions that have no rule of their
        // own, such as BadArgumentsException, and makes them system failures with no text. The
        // StoreException row shows that QVL_STORE_FAILURE, listed before it, still takes that
        // type.
        return [=] {
            qvl_failure::run(
                QVL_SITE(qvl_WellPick, getProject, "Could not return the project which this well pick belongs to. "),
                thrower, QVL_STORE_FAILURE, QVL_AS_SYSTEM_WITH(CORBA::UserException, qvl_failure::NoDetail()));
        };
    };
    // A method without a CORBA catch of its own: its catch-all words it.
    const auto getDatum = [](void (*thrower)()) {
        // corbaAsUnknown makes a CORBA exception report through the catch-all's "Unknown
        // Exception" entry at the site's location.
        return [=] {
            qvl_failure::run(
                QVL_SITE_WITH(qvl_WellVelocity, getDatum,
                              "Could not return the reference elevation for depth values using the default vertical "
                              "unit. ",
                              qvl_failure::corbaAsUnknown),
                thrower);
        };
    };
    // A user catch worded otherwise.
    const auto getStorageOrder = [](void (*thrower)()) {
        // wordedAs replaces only the User catch's prefix; the system row shows the other catches
        // keep the standard "Caught an qvl_SystemException exception in the " wording.
        return [=] {
            qvl_failure::run(QVL_SITE_WITH(qvl_PostStack3d, getStorageOrder,
                                           "Could not getStorageOrder of qvl_PostStack3d. ",
                                           qvl_failure::standardClauses.wordedAs(qvl_failure::User,
                                                                                 "Caught an qvl_ exception in the ")),
                             thrower, QVL_STORE_FAILURE);
        };
    };
    // A factory finder that found nothing: no text follows the location.
    const auto createNewWellLogTrace = [](void (*thrower)()) {
        // NoFactory carries no text, so with NoDetail its entry ends at the location.
        // QVL_AS_SYSTEM appends FailedOperationException's reason after the location.
        return [=] {
            qvl_failure::run(QVL_SITE(qvl_WellLogTrace, createNewWellLogTrace,
                                      "Could not create a new well logTrace from given inputs. "),
                             thrower, QVL_STORE_FAILURE, QVL_AS_SYSTEM(EpTypes::FailedOperationException),
                             QVL_AS_SYSTEM_WITH(CosLifeCycle::NoFactory, qvl_failure::NoDetail()));
        };
    };

    const ShapeCase cases[] = {
        {"per-catch locations, user catch",
         getCompressionFactor([] { throw qvl_UserException("Bad unit. "); }),
         {kUser,
          "Could not return CompressionFactor for this SeismicDataset. ",
          {"Caught an qvl_UserException exception in the qvl_SeismicDataset::getCompressionFactor  ", "Bad unit. "}}},
        {"per-catch locations, store catch",
         getCompressionFactor(throwStore),
         {kSystem,
          "Could not return CompressionFactor for this SeismicDataset. ",
          {"Caught an EpDataStore::StoreException exception in the qvl_SeismicDataset::getCompressionFactor:  "
           "downdisk 3"}}},
        {"per-catch locations, CORBA catch",
         getCompressionFactor([] { throw CORBA::TRANSIENT(); }),
         {kSystem,
          "Could not return CompressionFactor for this SeismicDataset. ",
          {"Caught a CORBA::Exception exception in the qvl_SeismicDataset::getCompressionFactor: "}}},
        {"per-catch locations, catch-all",
         getCompressionFactor([] { throw 7; }),
         {kSystem,
          "Could not return CompressionFactor for this SeismicDataset. ",
          {"Caught an Unknown Exception in the qvl_SeismicDataset::getCompressionFactor: "}}},
        {"user and system catches apart, user",
         getStatistics([] { throw qvl_UserException("No names. "); }),
         {kUser,
          "Could not return Statistics for this SeismicDataset. ",
          {"Caught an qvl_UserException exception in the qvl_SeismicDataset::getStatistics  ", "No names. "}}},
        {"user and system catches apart, system",
         getStatistics(throwInner),
         {kSystem,
          "Could not return Statistics for this SeismicDataset. ",
          {"Caught an qvl_SystemException exception in the qvl_SeismicDataset::getStatistics ",
           "The EpiSeismic::SeismicDataset came back NULL. "}}},
        {"user and system catches apart, arguments",
         getStatistics(throwBadArguments),
         {kUser,
          "Could not return Statistics for this SeismicDataset. ",
          {"Caught an EpTypes::BadArgumentsException exception in the qvl_SeismicDataset::getStatistics:  "
           "no such name"}}},
        {"two IDL locations, conversion",
         getZRange([] { throw EpUnitOfMeasureService::ConversionException("no factor"); }),
         {kUser,
          "Could not return ZRange for this SeismicDataset. ",
          {"Caught a ConversionException exception in the qvl_SeismicDataset::getZRange: no factor"}}},
        {"two IDL locations, store",
         getZRange(throwStore),
         {kSystem,
          "Could not return ZRange for this SeismicDataset. ",
          {"Caught an EpDataStore::StoreException exception in the qvl_SeismicDataset::getZRange:  downdisk 3"}}},
        {"two IDL locations, system catch",
         getZRange(throwInner),
         {kSystem,
          "Could not return ZRange for this SeismicDataset. ",
          {"Caught an qvl_SystemException exception in the qvl_SeismicDataset::getZRange method ",
           "The EpiSeismic::SeismicDataset came back NULL. "}}},
        {"no class prefix, arguments",
         getFeatures(throwBadArguments),
         {kUser,
          "Could not getFeatures from the EarthModel. ",
          {"Caught a EpTypes::BadArgumentsException exception in EarthModel::getFeatures method. no such name"}}},
        {"no class prefix, store",
         getFeatures(throwStore),
         {kSystem,
          "Could not getFeatures from the EarthModel. ",
          {"Caught a EpDataStore::StoreException exception in the EarthModel::getFeatures method. downdisk 3"}}},
        {"no class prefix, CORBA",
         getFeatures([] { throw CORBA::COMM_FAILURE(); }),
         {kSystem,
          "Could not getFeatures from the EarthModel. ",
          {"Caught a CORBA::Exception exception in the EarthModel::getFeatures method. "}}},
        {"no class prefix, user catch keeps it",
         getFeatures([] { throw qvl_UserException("Invald featureKind. "); }),
         {kUser,
          "Could not getFeatures from the EarthModel. ",
          {"Caught an qvl_UserException exception in the qvl_EarthModel::getFeatures method. ",
           "Invald featureKind. "}}},
        {"no class prefix, catch-all keeps it",
         getFeatures([] { throw 7; }),
         {kSystem,
          "Could not getFeatures from the EarthModel. ",
          {"Caught an Unknown Exception in the qvl_EarthModel::getFeatures method. "}}},
        {"an StoreException",
         getSegments(throwStore),
         {kSystem,
          "Could not getSegments from FaultPolylineSet. ",
          {"Caught an StoreException exception in the qvl_FaultPolylineSet::getSegments method. downdisk 3"}}},
        {"a transform named without its module",
         getSegments([] { throw EpCoordinateService::NoKnownTransformException("no path"); }),
         {kSystem,
          "Could not getSegments from FaultPolylineSet. ",
          {"Caught a NoKnownTransformException exception in the qvl_FaultPolylineSet::getSegments method. no path"}}},
        {"reason in the message",
         newSeismicBinGridSystem(throwBadArguments),
         {kUser,
          "Could not create new SeismicBinGridSystem . :  no such name",
          {"Caught a EpTypes::BadArgumentsException exception in SeismicBinGridSystem::newSeismicBinGridSystem "
           "method. "}}},
        {"no article",
         newSeismicBinGridSystem([] { throw EpTypes::FailedOperationException("Error in getFactory"); }),
         {kSystem,
          "Could not create new SeismicBinGridSystem . ",
          {"Caught EpTypes::FailedOperationException exception in the "
           "SeismicBinGridSystem::newSeismicBinGridSystem method. Error in getFactory"}}},
        {"an undeclared IDL exception",
         getProject(throwBadArguments),
         {kSystem,
          "Could not return the project which this well pick belongs to. ",
          {"Caught a CORBA::UserException exception in the qvl_WellPick::getProject method. "}}},
        {"the declared one keeps its rule",
         getProject(throwStore),
         {kSystem,
          "Could not return the project which this well pick belongs to. ",
          {"Caught an EpDataStore::StoreException exception in the qvl_WellPick::getProject method. downdisk 3"}}},
        {"a CORBA exception as unknown",
         getDatum([] { throw CORBA::TRANSIENT(); }),
         {kSystem,
          "Could not return the reference elevation for depth values using the default vertical unit. ",
          {"Caught an Unknown Exception in the qvl_WellVelocity::getDatum method. "}}},
        {"a user catch worded otherwise",
         getStorageOrder([] { throw qvl_UserException("Nil wrapper. "); }),
         {kUser,
          "Could not getStorageOrder of qvl_PostStack3d. ",
          {"Caught an qvl_ exception in the qvl_PostStack3d::getStorageOrder method. ", "Nil wrapper. "}}},
        {"its system catch keeps the usual words",
         getStorageOrder(throwInner),
         {kSystem,
          "Could not getStorageOrder of qvl_PostStack3d. ",
          {"Caught an qvl_SystemException exception in the qvl_PostStack3d::getStorageOrder method. ",
           "The EpiSeismic::SeismicDataset came back NULL. "}}},
        {"a factory finder without factories",
         createNewWellLogTrace([] { throw CosLifeCycle::NoFactory(); }),
         {kSystem,
          "Could not create a new well logTrace from given inputs. ",
          {"Caught a CosLifeCycle::NoFactory exception in the qvl_WellLogTrace::createNewWellLogTrace method. "}}},
        {"a failed factory lookup",
         createNewWellLogTrace([] { throw EpTypes::FailedOperationException("No factories met the search criteria"); }),
         {kSystem,
          "Could not create a new well logTrace from given inputs. ",
          {"Caught an EpTypes::FailedOperationException exception in the qvl_WellLogTrace::createNewWellLogTrace "
           "method. No factories met the search criteria"}}},
    };
    // SCOPED_TRACE labels any mismatch with the row's description; expected goes on the left so
    // gtest prints it first.
    for (const ShapeCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, failureOf(c.method));
    }
}

// The shapes of a rule's own texts: the message taken from the exception or
// given, one entry, several or none, the caught trace run together.
TEST(FailureShapes, RulesStateTheirMessageAndTrace)
{
    // A trace formatter gets both the exception and the site and returns its own array; entries
    // keep the order they are added in.
    const qvl_failure::Site site{"Could not update the provided properties. ", "qvl_Thing::change method. "};
    const auto several = [](const StoreFailure &e, const qvl_failure::Site &) {
        qvl_Array<String> trace;
        trace.addElement(String("reason = ") + e.reason);
        trace.addElement(String("detail = ") + e.detail);
        return trace;
    };
    const ShapeCase cases[] = {
        {"reason as the message, a text of its own",
         [&] {
             // reasonText makes the caught reason the message, and text gives a single fixed entry
             // that ignores the exception.
             qvl_failure::run(
                 site, [] { throw BadArguments{"No such session."}; },
                 QVL_RAISE(BadArguments, User, qvl_failure::reasonText,
                           qvl_failure::text("Failed to retrieve source priority from session")));
         },
         {kUser, "No such session.", {"Failed to retrieve source priority from session"}}},
        {"the usual entry as the message, no trace",
         [&] {
             // caught builds the usual "Caught a BadArguments exception in the " + location entry
             // and uses it as the message; noTrace leaves the trace empty.
             qvl_failure::run(
                 site, [] { throw BadArguments{"x"}; },
                 QVL_RAISE(BadArguments, User, qvl_failure::caught("BadArguments", qvl_failure::NoDetail()),
                           qvl_failure::noTrace));
         },
         {kUser, "Caught a BadArguments exception in the qvl_Thing::change method. ", {}}},
        {"several entries",
         [&] {
             // siteFailure keeps the site's failure as the message, and QVL_RAISE with System
             // turns this rule's exception into a qvl_SystemException.
             qvl_failure::run(
                 site,
                 [] {
                     throw StoreFailure{"down", "disk"};
                 },
                 QVL_RAISE(StoreFailure, System, qvl_failure::siteFailure, several));
         },
         {kSystem, "Could not update the provided properties. ", {"reason = down", "detail = disk"}}},
        {"a caught trace run together",
         [&] {
             // The thrown exception has the message "No preferences. ", a detail "first; " and a
             // nested exception "x". traceAfter joins its trace entries with no separator, "first;
             // " + "x", after the given prefix. thrownMessage reuses the caught message, while the
             // kind becomes System.
             qvl_failure::run(
                 site, [] { throw qvl_UserException("No preferences. ", String("first; "), qvl_UserException("x")); },
                 QVL_RAISE(qvl_UserException, System, qvl_failure::thrownMessage,
                           qvl_failure::traceAfter("Caught an qvl_UserException exception in the qvl_Thing::change "
                                                   "method: ")));
         },
         {kSystem,
          "No preferences. ",
          {"Caught an qvl_UserException exception in the qvl_Thing::change method: first; x"}}},
        {"the entry at a location of its own",
         [&] {
             // caughtAt supplies its own location, so the entry names qvl_Other::step even though
             // the site names qvl_Thing::change.
             qvl_failure::run(
                 site, [] { throw BadArguments{"why"}; },
                 QVL_AS_USER_TEXT(BadArguments, qvl_failure::caughtAt("BadArguments", "qvl_Other::step method. ",
                                                                      qvl_failure::Reason())));
         },
         {kUser,
          "Could not update the provided properties. ",
          {"Caught a BadArguments exception in the qvl_Other::step method. why"}}},
        {"the reason before the location",
         [&] {
             // reasonAtLocation puts the reason first, then a colon with no space, then the site
             // location.
             qvl_failure::run(
                 site, [] { throw BadArguments{"No shared services"}; },
                 QVL_AS_SYSTEM_TEXT(BadArguments, qvl_failure::reasonAtLocation));
         },
         {kSystem, "Could not update the provided properties. ", {"No shared services:qvl_Thing::change method. "}}},
    };
    for (const ShapeCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, failureOf(c.method));
    }
}

// run passes the body's return value through unchanged when nothing is thrown, for an int and for
// a String alike.
TEST(Failure, ReturnsTheBodysValue)
{
    EXPECT_EQ(qvl_failure::run(kGetSession, [] { return 42; }), 42);
    EXPECT_STREQ(qvl_failure::run(kGetSession, [] { return String("text"); }), "text");
}

} // namespace failure_test
} // namespace
