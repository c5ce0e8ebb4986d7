#include "foundation/Failure.h"

#include <qvl/cppUtil/Exception.h>

#include <omniORB4/CORBA.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qvl_cppUtil::String;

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
    String reason;
};
struct StoreFailure {
    String reason;
    String detail;
};

const qvl_failure::Site kGetSession{"Couldn't return the session object this entity belongs to. ",
                                    "qvl_Entity::getSession method. "};

void getSession()
{
    qvl_failure::run(kGetSession, [] { throw qvl_SystemException("The EpBase::BaseObject came back NULL. "); });
}

TEST(Failure, WorkedExampleByteForByte)
{
    try {
        getSession();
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

TEST(Failure, IdlExceptionsBecomeTheirKindWithTheirTexts)
{
    auto withRules = [](auto thrower) {
        return [thrower] {
            qvl_failure::run(
                kGetSession, thrower, QVL_AS_USER(BadArguments),
                QVL_AS_SYSTEM_WITH(StoreFailure, [](const StoreFailure &e) { return e.reason + e.detail; }));
        };
    };

    qvl_UserException user = caught<qvl_UserException>(withRules([] { throw BadArguments{"no such name"}; }));
    EXPECT_STREQ(user.message, kGetSession.failure);
    EXPECT_EQ(entries(user), (std::vector<std::string>{"Caught a BadArguments exception in the "
                                                       "qvl_Entity::getSession method. no such name"}));

    qvl_SystemException system = caught<qvl_SystemException>(withRules([] { throw StoreFailure{"down", "disk"}; }));
    EXPECT_EQ(entries(system), (std::vector<std::string>{"Caught a StoreFailure exception in the "
                                                         "qvl_Entity::getSession method. downdisk"}));
}

TEST(Failure, GenericClauses)
{
    struct Case {
        const char *name;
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
    for (const Case &c : cases) {
        qvl_SystemException e = caught<qvl_SystemException>([&] { qvl_failure::run(kGetSession, c.thrower); });
        EXPECT_STREQ(e.message, c.message) << c.name;
        EXPECT_EQ(entries(e), c.trace) << c.name;
    }
}

TEST(Failure, SiteIsSpelledFromTheNames)
{
    const qvl_failure::Site site = QVL_SITE(qvl_Entity, getSession, "Couldn't return the session. ");
    EXPECT_STREQ(site.failure, "Couldn't return the session. ");
    EXPECT_STREQ(site.location, "qvl_Entity::getSession method. ");
    EXPECT_STREQ(QVL_METHOD_SITE(qvl_AttributeQuery, execute).message,
                 "Exception in method qvl_AttributeQuery::execute");
}

TEST(Failure, NilReplyIsReportedByItsText)
{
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
    const qvl_failure::MethodSite execute = QVL_METHOD_SITE(qvl_AttributeQuery, execute);
    struct Case {
        const char *name;
        void (*thrower)();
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
                throw StoreFailure{"down", "disk"};
            },
            QVL_AS_SYSTEM_WITH(StoreFailure, qvl_failure::ReasonAndDetail()));
    });
    EXPECT_EQ(entries(e), (std::vector<std::string>{
                              "Caught a StoreFailure exception in the qvl_Entity::getSession method. downdisk"}));
}

TEST(Failure, ReturnsTheBodysValue)
{
    EXPECT_EQ(qvl_failure::run(kGetSession, [] { return 42; }), 42);
    EXPECT_STREQ(qvl_failure::run(kGetSession, [] { return String("text"); }), "text");
}

} // namespace
