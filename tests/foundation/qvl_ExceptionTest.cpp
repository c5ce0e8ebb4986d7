/*
 * Exercises the exception classes through their common base: the text toString lays out from a
 * message, the trace five constructor forms build from a detail, a given trace and a nested
 * exception, how copies and assignment share one trace array, equality and ordering, and the class
 * name a caught base reports. traceOf and entries convert between initializer lists and trace
 * strings so each expectation compares plain vectors.
 */
#include <qvl/qvl_Exception.h>

#include <gtest/gtest.h>

#include <vector>

namespace {
namespace exception_test {

using qvl_cppUtil::String;

qvl_Array<String> traceOf(std::initializer_list<const char *> texts)
{
    // Sized up front and filled by index with set, so slot i holds the i-th text.
    qvl_Array<String> a(static_cast<unsigned int>(texts.size()));
    unsigned int i = 0;
    for (const char *t : texts)
        a.set(i++, t);
    return a;
}

std::vector<std::string> entries(const qvl_Exception &e)
{
    std::vector<std::string> out;
    for (unsigned int i = 0; i < e.trace.size(); ++i)
        out.emplace_back(e.trace.get(i).value());
    return out;
}

TEST(qvl_Exception, MessageOnly)
{
    qvl_SystemException e("It failed. ");
    EXPECT_STREQ(e.message, "It failed. ");
    EXPECT_EQ(e.trace.size(), 0u);
    // With an empty trace nothing follows the Details line.
    EXPECT_STREQ(e.toString(), "\nReason: \nIt failed. \nDetails:\n");
}

TEST(qvl_Exception, TraceOfEveryConstructor)
{
    const qvl_UserException nested("inner", traceOf({"n1", "n2", "n3"}));

    EXPECT_EQ(entries(qvl_UserException("m", "detail")), (std::vector<std::string>{"detail"}));
    EXPECT_EQ(entries(qvl_UserException("m", traceOf({"t1", "t2"}))), (std::vector<std::string>{"t1", "t2"}));
    // A nested exception adds its own message and then its whole trace after the outer entries:
    // detail, inner, n1, n2, n3.
    EXPECT_EQ(entries(qvl_UserException("m", "detail", nested)),
              (std::vector<std::string>{"detail", "inner", "n1", "n2", "n3"}));
    EXPECT_EQ(entries(qvl_UserException("m", traceOf({"t1", "t2"}), nested)),
              (std::vector<std::string>{"t1", "t2", "inner", "n1", "n2", "n3"}));
    EXPECT_EQ(entries(qvl_UserException("m", nested)), (std::vector<std::string>{"inner", "n1", "n2", "n3"}));
}

TEST(qvl_Exception, CopiesShareTheTrace)
{
    qvl_Array<String> given = traceOf({"a"});
    qvl_SystemException e("m", given);
    // Two holders, given and e, share one array, so count reads 2.
    EXPECT_EQ(given.count(), 2u) << "the given trace is shared, not copied";

    qvl_SystemException copy(e);
    EXPECT_EQ(e.trace.count(), 3u);
    qvl_SystemException assigned("other");
    assigned = e;
    EXPECT_STREQ(assigned.message, "m");
    // given, e, copy and now assigned make four holders of the same array.
    EXPECT_EQ(e.trace.count(), 4u);
}

TEST(qvl_Exception, EqualityAndOrder)
{
    qvl_UserException a("same", traceOf({"x"}));
    qvl_UserException b("same", traceOf({"x"}));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);

    qvl_UserException shortA("a", traceOf({"x"}));
    qvl_UserException longB("b", traceOf({"x", "y"}));
    qvl_UserException shortB("b", traceOf({"x"}));
    EXPECT_TRUE(shortA < longB) << "message first and fewer entries";
    // shortB has as many entries as shortA, so the order needs both a smaller message and fewer
    // entries.
    EXPECT_FALSE(shortA < shortB) << "both must hold";
    EXPECT_FALSE(a == qvl_UserException("same", traceOf({"y"})));
}

TEST(qvl_Exception, ClassNamesThroughTheBase)
{
    try {
        throw qvl_UserException("u");
    } catch (const qvl_Exception &e) {
        EXPECT_STREQ(e.getClassName(), "qvl_UserException");
    }
    try {
        throw qvl_SystemException("s");
    } catch (const qvl_Exception &e) {
        EXPECT_STREQ(e.getClassName(), "qvl_SystemException");
    }
}

} // namespace exception_test
} // namespace
