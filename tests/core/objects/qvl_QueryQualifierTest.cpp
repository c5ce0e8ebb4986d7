// Query qualifiers and column types: values kept in the form they are sent
// in, read back only under their own type, and failures worded exactly.
#include "tests/support/PublicFailure.h"

#include "core/wire/QueryQualifierValue.h"

#include <qvl/qvl_ColumnType.h>
#include <qvl/qvl_QueryQualifier.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {
namespace query_qualifier_test {

using qvl_test::Failure;
using qvl_test::failureOf;
using CT = qvl_ColumnType;

// T is deduced from the list elements, or given explicitly where string literals must become
// qvl_cppUtil::String.
template <class T>
qvl_Array<T> arrayOf(std::initializer_list<T> values)
{
    qvl_Array<T> array;
    for (const T &value : values)
        array.addElement(value);
    return array;
}

TEST(ColumnTypeTest, NamesAndComparisons)
{
    // Numbers with a name give that name; 14, -1 and 1000 all give "UNSUPPORTED".
    const std::vector<std::pair<long, std::string>> names = {
        {0, "CT_TYPE_BOOLEAN"},    {5, "CT_TYPE_STRING"}, {6, "CT_TYPE_ULONG"}, {7, "CT_TYPE_BOOLEAN_SEQ"},
        {13, "CT_TYPE_ULONG_SEQ"}, {14, "UNSUPPORTED"},   {-1, "UNSUPPORTED"},  {1000, "UNSUPPORTED"}};
    for (const auto &[number, name] : names)
        EXPECT_EQ(name, CT::getColumnTypeName(static_cast<CT::ColumnType>(number)).value()) << number;
    EXPECT_EQ(std::string("CT_TYPE_LONG"), qvl_ColumnType(CT::CT_TYPE_LONG).toString().value());
    // < holds in neither direction between LONG and BOOLEAN; only == tells types apart.
    EXPECT_FALSE(qvl_ColumnType(CT::CT_TYPE_LONG) < qvl_ColumnType(CT::CT_TYPE_BOOLEAN));
    EXPECT_FALSE(qvl_ColumnType(CT::CT_TYPE_BOOLEAN) < qvl_ColumnType(CT::CT_TYPE_LONG));
    EXPECT_TRUE(qvl_ColumnType(CT::CT_TYPE_LONG) == qvl_ColumnType(CT::CT_TYPE_LONG));
    EXPECT_FALSE(qvl_ColumnType(CT::CT_TYPE_LONG) == qvl_ColumnType(CT::CT_TYPE_ULONG));
    qvl_Array<qvl_ColumnType> types = arrayOf<qvl_ColumnType>({CT::CT_TYPE_LONG, CT::CT_TYPE_POINT});
    // findElement compares with == and returns the index of the match, here 1.
    EXPECT_EQ(1, types.findElement(qvl_ColumnType(CT::CT_TYPE_POINT)));
}

// One setter and its getter: the value set, read back, and the type.
struct Case {
    // Word the failure messages use for this type, such as "unsigned long sequence".
    const char *label;
    CT::ColumnType type;
    std::function<void(qvl_QueryQualifier &)> set;
    std::function<void(const qvl_QueryQualifier &)> check;
};

// Listed in the order of the type numbers, so the case at index i has type i; the refusal test
// relies on this to pick a different case.
std::vector<Case> cases()
{
    using Q = qvl_QueryQualifier;
    // The extreme values used are the 32-bit limits, which must be accepted unchanged.
    return {
        {"boolean", CT::CT_TYPE_BOOLEAN, [](Q &q) { q.setBoolean(true); },
         [](const Q &q) { EXPECT_TRUE(q.getBoolean()); }},
        {"double", CT::CT_TYPE_DOUBLE, [](Q &q) { q.setDouble(-2.5); },
         [](const Q &q) { EXPECT_EQ(-2.5, q.getDouble()); }},
        {"float", CT::CT_TYPE_FLOAT, [](Q &q) { q.setFloat(0.25f); },
         [](const Q &q) { EXPECT_EQ(0.25f, q.getFloat()); }},
        {"long", CT::CT_TYPE_LONG, [](Q &q) { q.setLong(-2147483648L); },
         [](const Q &q) { EXPECT_EQ(-2147483648L, q.getLong()); }},
        {"point", CT::CT_TYPE_POINT, [](Q &q) { q.setPoint(qvl_CoordPoint(1, 2, 3)); },
         [](const Q &q) { EXPECT_TRUE(q.getPoint() == qvl_CoordPoint(1, 2, 3)); }},
        {"string", CT::CT_TYPE_STRING, [](Q &q) { q.setString("x"); },
         [](const Q &q) { EXPECT_EQ(std::string("x"), q.getString().value()); }},
        {"unsigned long", CT::CT_TYPE_ULONG, [](Q &q) { q.setULong(4294967295UL); },
         [](const Q &q) { EXPECT_EQ(4294967295UL, q.getULong()); }},
        {"boolean sequence", CT::CT_TYPE_BOOLEAN_SEQ,
         [](Q &q) {
             q.setBooleanSeq(arrayOf({true, false}));
         },
         [](const Q &q) {
             EXPECT_TRUE(q.getBooleanSeq() == arrayOf({true, false}));
         }},
        {"double sequence", CT::CT_TYPE_DOUBLE_SEQ,
         [](Q &q) {
             q.setDoubleSeq(arrayOf({1.5, 2.5}));
         },
         [](const Q &q) {
             EXPECT_TRUE(q.getDoubleSeq() == arrayOf({1.5, 2.5}));
         }},
        {"float sequence", CT::CT_TYPE_FLOAT_SEQ, [](Q &q) { q.setFloatSeq(arrayOf({0.5f})); },
         [](const Q &q) { EXPECT_TRUE(q.getFloatSeq() == arrayOf({0.5f})); }},
        {"long sequence", CT::CT_TYPE_LONG_SEQ,
         [](Q &q) {
             q.setLongSeq(arrayOf({-1L, 2147483647L}));
         },
         [](const Q &q) {
             EXPECT_TRUE(q.getLongSeq() == arrayOf({-1L, 2147483647L}));
         }},
        {"point sequence", CT::CT_TYPE_POINT_SEQ,
         [](Q &q) {
             q.setPointSeq(arrayOf({qvl_CoordPoint(1, 2, 3), qvl_CoordPoint(4, 5, 6)}));
         },
         [](const Q &q) {
             EXPECT_TRUE(q.getPointSeq() == arrayOf({qvl_CoordPoint(1, 2, 3), qvl_CoordPoint(4, 5, 6)}));
         }},
        {"string sequence", CT::CT_TYPE_STRING_SEQ,
         [](Q &q) {
             // The element type is named because literals would otherwise deduce const char *.
             q.setStringSeq(arrayOf<qvl_cppUtil::String>({"a", "", "c"}));
         },
         [](const Q &q) {
             EXPECT_TRUE(q.getStringSeq() == arrayOf<qvl_cppUtil::String>({"a", "", "c"}));
         }},
        {"unsigned long sequence", CT::CT_TYPE_ULONG_SEQ,
         [](Q &q) {
             q.setULongSeq(arrayOf({0UL, 4294967295UL}));
         },
         [](const Q &q) {
             EXPECT_TRUE(q.getULongSeq() == arrayOf({0UL, 4294967295UL}));
         }},
    };
}

// Reading a qualifier through the getter of `type`.
void readAs(const qvl_QueryQualifier &q, CT::ColumnType type)
{
    // One getter per type; a value outside these 14 calls nothing.
    switch (type) {
    case CT::CT_TYPE_BOOLEAN:
        q.getBoolean();
        break;
    case CT::CT_TYPE_DOUBLE:
        q.getDouble();
        break;
    case CT::CT_TYPE_FLOAT:
        q.getFloat();
        break;
    case CT::CT_TYPE_LONG:
        q.getLong();
        break;
    case CT::CT_TYPE_POINT:
        q.getPoint();
        break;
    case CT::CT_TYPE_STRING:
        q.getString();
        break;
    case CT::CT_TYPE_ULONG:
        q.getULong();
        break;
    case CT::CT_TYPE_BOOLEAN_SEQ:
        q.getBooleanSeq();
        break;
    case CT::CT_TYPE_DOUBLE_SEQ:
        q.getDoubleSeq();
        break;
    case CT::CT_TYPE_FLOAT_SEQ:
        q.getFloatSeq();
        break;
    case CT::CT_TYPE_LONG_SEQ:
        q.getLongSeq();
        break;
    case CT::CT_TYPE_POINT_SEQ:
        q.getPointSeq();
        break;
    case CT::CT_TYPE_STRING_SEQ:
        q.getStringSeq();
        break;
    case CT::CT_TYPE_ULONG_SEQ:
        q.getULongSeq();
        break;
    }
}

TEST(QueryQualifierTest, EverySetterIsReadBackByItsGetterOnly)
{
    const std::vector<Case> all = cases();
    for (const Case &c : all) {
        // The name appears quoted in every failure message.
        qvl_QueryQualifier q("interpreter.north.P1");
        c.set(q);
        EXPECT_EQ(c.type, q.getQualifierDataType()) << c.label;
        c.check(q);
        // A copy must read back the same value under the same getter.
        const qvl_QueryQualifier copy(q);
        c.check(copy);
        // The value travels unchanged: the union's discriminator is the type.
        const EpQuery::DataValue *sent = qvl_util::QueryQualifierAccess::value(q);
        ASSERT_NE(nullptr, sent);
        EXPECT_EQ(static_cast<long>(c.type), static_cast<long>(sent->_d())) << c.label;
        // Every other getter refuses, naming both types.
        const Case &other = all[(static_cast<unsigned>(c.type) + 1) % all.size()];
        const std::string word = other.label;
        // Message and trace name the getter's word, and the trace ends with the held type's name
        // after two spaces.
        EXPECT_EQ((Failure{"qvl_UserException",
                           "Could not get " + word + " value for qualifier 'interpreter.north.P1'",
                           {"This query qualifier 'interpreter.north.P1' is not of " + word + " type.  It is of type " +
                            CT::getColumnTypeName(c.type).value()}}),
                  failureOf([&] { readAs(q, other.type); }))
            << c.label;
    }
}

TEST(QueryQualifierTest, ASetterReplacesValueAndType)
{
    qvl_QueryQualifier q("depth");
    q.setLong(5);
    q.setString("x");
    EXPECT_EQ(CT::CT_TYPE_STRING, q.getQualifierDataType());
    EXPECT_EQ(std::string("x"), q.getString().value());
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not get long value for qualifier 'depth'",
                       {"This query qualifier 'depth' is not of long type.  It is of type CT_TYPE_STRING"}}),
              failureOf([&] { q.getLong(); }));
    // An empty sequence still counts as a value: the type becomes BOOLEAN_SEQ and the size is 0.
    q.setBooleanSeq(qvl_Array<bool>());
    EXPECT_EQ(CT::CT_TYPE_BOOLEAN_SEQ, q.getQualifierDataType());
    EXPECT_EQ(0u, q.getBooleanSeq().size());
}

TEST(QueryQualifierTest, WithoutValueNothingIsRead)
{
    // No setter was called, so asking for the type and calling any getter both fail with the same
    // trace line.
    const qvl_QueryQualifier q("depth");
    const Failure noValue{"qvl_UserException",
                          "Could not determine the datatype of qualifier 'depth'",
                          {"This query qualifier 'depth' does not yet have the value set."}};
    EXPECT_EQ(noValue, failureOf([&] { q.getQualifierDataType(); }));
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not get unsigned long sequence value for qualifier 'depth'",
                       {"This query qualifier 'depth' does not yet have the value set."}}),
              failureOf([&] { q.getULongSeq(); }));
    const qvl_QueryQualifier copy(q);
    EXPECT_EQ(noValue, failureOf([&] { copy.getQualifierDataType(); }));
    // Two qualifiers without a value compare equal, unlike valued ones below.
    EXPECT_TRUE(copy == q);
    // Without a value there is nothing to send.
    EXPECT_EQ(nullptr, qvl_util::QueryQualifierAccess::value(q));
    // A default-constructed qualifier has an empty name.
    EXPECT_EQ(std::string(""), qvl_QueryQualifier().getName().value());
}

TEST(QueryQualifierTest, AQualifierWithValueEqualsOnlyItself)
{
    qvl_QueryQualifier valued("a");
    valued.setDouble(1.0);
    const qvl_QueryQualifier copy(valued);
    EXPECT_TRUE(valued == valued);
    // A valued copy is not equal to its source; a valued qualifier equals only itself.
    EXPECT_FALSE(copy == valued);
    qvl_QueryQualifier assigned("b");
    assigned.setLong(3);
    // Assignment takes both the name and the value.
    assigned = valued;
    EXPECT_EQ(std::string("a"), assigned.getName().value());
    EXPECT_EQ(1.0, assigned.getDouble());
    // Assigning from a qualifier without a value drops the value held before.
    assigned = qvl_QueryQualifier("c");
    EXPECT_EQ(std::string("c"), assigned.getName().value());
    EXPECT_THROW(assigned.getQualifierDataType(), qvl_UserException);

    qvl_Array<qvl_QueryQualifier> qualifiers;
    qualifiers.addElement(valued);
    qualifiers.addElement(qvl_QueryQualifier("b"));
    // findElement compares with ==, so the copy in the array is not found, the element itself is
    // found at 0, and a valueless "b" matches another valueless "b" at 1.
    EXPECT_EQ(-1, qualifiers.findElement(valued)); // the array holds a copy
    EXPECT_EQ(0, qualifiers.findElement(qualifiers[0]));
    EXPECT_EQ(1, qualifiers.findElement(qvl_QueryQualifier("b")));
}

// A long travels in 32 bits: a wider value is refused, not cut, and the
// value held before stays.
TEST(QueryQualifierTest, ValuesBeyondThirtyTwoBitsAreRefused)
{
    // Where long has 32 bits the wider values cannot be written, so the test is skipped.
    if (sizeof(long) <= 4)
        GTEST_SKIP() << "a long has 32 bits here";
    qvl_QueryQualifier q("count");
    // A double is set first so each refusal can be checked to leave that value in place.
    q.setDouble(1.5);
    const struct {
        const char *word;
        std::function<void()> set;
        std::string value;
    } refused[] = {
        {"long", [&] { q.setLong(2147483648L); }, "2147483648"},
        {"long", [&] { q.setLong(LONG_MIN); }, std::to_string(LONG_MIN)},
        {"unsigned long", [&] { q.setULong(4294967296UL); }, "4294967296"},
        {"long sequence",
         [&] {
             q.setLongSeq(arrayOf({1L, -2147483649L}));
         },
         "-2147483649"},
        {"unsigned long sequence", [&] { q.setULongSeq(arrayOf({ULONG_MAX})); }, std::to_string(ULONG_MAX)},
    };
    for (const auto &r : refused) {
        // The message names the setter's word and the refused value.
        EXPECT_EQ((Failure{"qvl_UserException",
                           std::string("Could not set ") + r.word + " value for qualifier 'count'",
                           {"This query qualifier 'count' cannot take the value " + r.value + ": a " + r.word +
                            " value travels in 32 bits."}}),
                  failureOf(r.set))
            << r.value;
        // After every refusal the double set before is still there.
        EXPECT_EQ(1.5, q.getDouble());
    }
}

} // namespace query_qualifier_test
} // namespace
