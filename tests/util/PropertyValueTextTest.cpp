// The display text of property values, for every kind of value a property
// can hold; units and systems that live on a server are tested with the
// testbed (tests/core/objects/qvl_PropertyObjectTest.cpp).
#include "util/PropertyValueText.h"

#include "foundation/Orb.h"

#include <CosPropertyService.hh>
#include <DosTypes.hh>
#include <EpCoordinateService.hh>
#include <EpDataStore.hh>
#include <EpPlanarGeometry.hh>
#include <EpTypes.hh>
#include <EpiTypes.hh>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {
namespace property_value_text_test {

// An any of a type no IDL of the library declares: the type code, then the
// value's data written by `fill`, read as one stream the way a reply
// carries them.
CORBA::Any anyOf(CORBA::TypeCode_ptr type, const std::function<void(cdrStream &)> &fill)
{
    // The type code goes into the stream first and the member data after it, so `value <<= stream`
    // reads both back as one any. This is how the cases build values of types no generated stub
    // knows, such as Key, the foreign Axes and the aliases.
    cdrMemoryStream stream;
    CORBA::TypeCode::marshalTypeCode(type, stream);
    fill(stream);
    CORBA::Any value;
    value <<= stream;
    return value;
}

// Builds a struct type code whose repository id lies in this test's own prefix; the name "Key",
// for example, gives "IDL:qvl.org/PropertyValueTextTest/Key:1.0". Members keep the order of the
// initializer list, which is also the order in which `fill` must write their data.
CORBA::TypeCode_ptr structType(const char *name,
                               std::initializer_list<std::pair<const char *, CORBA::TypeCode_ptr>> members)
{
    CORBA::StructMemberSeq list;
    list.length(static_cast<CORBA::ULong>(members.size()));
    CORBA::ULong i = 0;
    for (const auto &member : members) {
        list[i].name = member.first;
        // The sequence element takes over the type code it is assigned, so each member type is
        // duplicated and the caller's reference, often a static one like CORBA::_tc_long, stays
        // its own.
        list[i].type = CORBA::TypeCode::_duplicate(member.second);
        ++i;
    }
    const std::string id = std::string("IDL:qvl.org/PropertyValueTextTest/") + name + ":1.0";
    // Needs the process ORB, which SetUp creates before every case.
    return qvl_util::getOrb()->create_struct_tc(id.c_str(), name, list);
}

// Aliases can be chained. In AliasOfLong, "Tally" names "Count", which names long, so the
// formatter has to unwind more than one alias level to reach the long.
CORBA::TypeCode_ptr aliasOf(const char *name, CORBA::TypeCode_ptr type)
{
    const std::string id = std::string("IDL:qvl.org/PropertyValueTextTest/") + name + ":1.0";
    return qvl_util::getOrb()->create_alias_tc(id.c_str(), name, type);
}

// `value` is a factory rather than an any, so each any is built inside the test after SetUp has
// made the ORB. `text` is the whole expected output, and `errorLine` is the exact standard-error
// text, empty when nothing may be written.
struct Case {
    const char *name;
    std::function<CORBA::Any()> value;
    const char *text;
    const char *errorLine; // what the standard error stream receives
};

// Lets gtest name a failing case by its name instead of dumping its bytes.
std::ostream &operator<<(std::ostream &out, const Case &c)
{
    return out << c.name;
}

// The value is copied into the lambda, so every call builds a fresh any from the same value.
template <class T>
std::function<CORBA::Any()> holding(T value)
{
    return [value] {
        CORBA::Any any;
        any <<= value;
        return any;
    };
}

EpTypes::DataValue dataValue(const std::function<void(EpTypes::DataValue &)> &set)
{
    EpTypes::DataValue value;
    set(value);
    return value;
}

CosPropertyService::Property property(const char *name, const CORBA::Any &value)
{
    CosPropertyService::Property p;
    p.property_name = name;
    p.property_value = value;
    return p;
}

CORBA::Any stringAny(const char *text)
{
    CORBA::Any any;
    any <<= text;
    return any;
}

// Lives for the whole program so that the case pointing at its characters never dangles.
const std::string kThousandX(1000, 'x');

const Case cases[] = {
    {"Long", holding(CORBA::Long(42)), "42", ""},
    {"NegativeLong", holding(CORBA::Long(-2147483647 - 1)), "-2147483648", ""},
    {"UnsignedLong", holding(CORBA::ULong(4000000000U)), "4000000000", ""},
    {"Float", holding(CORBA::Float(1.5f)), "1.500000", ""},
    {"HugeFloatHasNoFixedBuffer", holding(CORBA::Float(3.0e38f)), "300000000549775575777803994281145270272.000000", ""},
    {"LongLong", holding(CORBA::LongLong(5000000000LL)), "5000000000", ""},
    {"UnsignedLongLong", holding(CORBA::ULongLong(18446744073709551615ULL)), "18446744073709551615", ""},
    {"False", holding(CORBA::Any::from_boolean(false)), "no", ""},
    {"True", holding(CORBA::Any::from_boolean(true)), "yes", ""},
    {"Enumerator", holding(EpDataStore::WP_NEVER), "WP_NEVER", ""},
    {"String", [] { return stringAny("plain text"); }, "plain text", ""},
    {"LongStringIsWhole", [] { return stringAny(std::string(1000, 'x').c_str()); }, kThousandX.c_str(), ""},
    {"Strings",
     [] {
         // A string sequence from another module than CORBA::StringSeq; it is shown in the same
         // bracketed, quoted form.
         DosTypes::StringSeq strings;
         strings.length(2);
         strings[0] = "a";
         strings[1] = "b";
         CORBA::Any any;
         any <<= strings;
         return any;
     },
     "[\"a\",\"b\"]", ""},
    {"NoStrings", holding(CORBA::StringSeq()), "[]", ""},
    {"StringsAreNotEscaped",
     [] {
         CORBA::StringSeq strings;
         strings.length(1);
         // The embedded quotes and comma come out unchanged, giving `["say "x", y"]`.
         strings[0] = "say \"x\", y";
         CORBA::Any any;
         any <<= strings;
         return any;
     },
     "[\"say \"x\", y\"]", ""},
    {"PropertyList",
     [] {
         // The expected "Owner Ada\nCount \n" shows each property as its name, a space, the
         // value's text and a newline. The Long 5 shows as nothing inside the list, while a Long
         // on its own shows its digits.
         CosPropertyService::Properties list;
         list.length(2);
         list[0] = property("Owner", stringAny("Ada"));
         CORBA::Any number;
         number <<= CORBA::Long(5);
         list[1] = property("Count", number);
         CORBA::Any any;
         any <<= list;
         return any;
     },
     "Owner Ada\nCount \n", ""},
    {"NoProperties", holding(CosPropertyService::Properties()), "", ""},
    {"SequenceOfLongs",
     [] {
         // A sequence of longs gives empty text and, unlike the unsupported kinds below, writes
         // nothing to standard error.
         DosTypes::LongSeq longs;
         longs.length(2);
         longs[0] = 1;
         longs[1] = 2;
         CORBA::Any any;
         any <<= longs;
         return any;
     },
     "", ""},
    {"Double", holding(CORBA::Double(2.5)), "", "7 is an unsupported TCKind\n"},
    {"Short", holding(CORBA::Short(3)), "", "2 is an unsupported TCKind\n"},
    {"Octet", holding(CORBA::Any::from_octet(200)), "", "10 is an unsupported TCKind\n"},
    {"AnyInAny", holding(CORBA::Any()), "", "11 is an unsupported TCKind\n"},
    {"Empty", [] { return CORBA::Any(); }, "", ""},
    {"DataValueDouble", holding(dataValue([](EpTypes::DataValue &v) { v.doubleValue(0.5); })), "0.5", ""},
    {"DataValueShort", holding(dataValue([](EpTypes::DataValue &v) { v.shortValue(-3); })), "-3", ""},
    {"DataValueLong", holding(dataValue([](EpTypes::DataValue &v) { v.longValue(-70000); })), "-70000", ""},
    {"DataValueFloat", holding(dataValue([](EpTypes::DataValue &v) { v.floatValue(2.25f); })), "2.250000", ""},
    // BYTE_TYPE is signed, UBYTE_TYPE unsigned, whatever IDL type holds them.
    {"DataValueByteIsSigned", holding(dataValue([](EpTypes::DataValue &v) { v.byteValue(200); })), "-56", ""},
    {"DataValueUnsignedByte", holding(dataValue([](EpTypes::DataValue &v) { v.ubyteValue(char(200)); })), "200", ""},
    {"DataQuantityWithoutUnit",
     [] {
         // The unit is left unset, so only the value and a trailing space appear: "12 ".
         EpiTypes::DataQuantity quantity;
         quantity.value.longValue(12);
         CORBA::Any any;
         any <<= quantity;
         return any;
     },
     "12 ", ""},
    {"CoordinateWithoutSystem",
     [] {
         // Without a coordinate system the text starts with "NullSystem", and x, y and z each
         // print padded with six decimals.
         EpCoordinateService::Coordinate coordinate;
         coordinate.point.x = 1;
         coordinate.point.y = 2;
         coordinate.point.z = 3;
         CORBA::Any any;
         any <<= coordinate;
         return any;
     },
     "NullSystem  1.000000     2.000000     3.000000 ", ""},
    {"CoordinateAngleWithoutUnit",
     [] {
         // An angle without a unit gives just "unset", not the angle's number.
         EpiTypes::CoordinateAngle angle;
         angle.angle = 30;
         angle.axis = EpCoordinateService::COORD_AXIS_1;
         CORBA::Any any;
         any <<= angle;
         return any;
     },
     "unset", ""},
    {"OtherStructure", holding(EpTypes::Point{1, 2, 3}), "", "Point not supported\n"},
    {"Property",
     [] {
         // A single Property shows only its value, "7", without its name, unlike a property list.
         CORBA::Any number;
         number <<= CORBA::Long(7);
         CORBA::Any any;
         any <<= property("Count", number);
         return any;
     },
     "7", ""},
    {"Key",
     [] {
         // A run-time struct named Key is not a supported structure. It yields empty text and,
         // unlike OtherStructure, writes nothing to standard error.
         CORBA::TypeCode_var key = structType("Key", {{"id", CORBA::_tc_long}});
         return anyOf(key.in(), [](cdrStream &s) { CORBA::Long(9) >>= s; });
     },
     "", ""},
    // The planar-geometry records, read only as their generated types.
    {"AxesWithoutUnit", holding(EpPlanarGeometry::EllipticCylinder::Axes{1, 2, {}}), "unset", ""},
    {"DimensionsWithoutUnit", holding(EpPlanarGeometry::RectangularPrism::Dimensions{3, 4, {}}), "unset", ""},
    {"ForeignAxesOfTheSameLayout",
     [] {
         // Member names and types match the generated Axes, but the repository id lies in this
         // test's prefix. The formatter therefore refuses it with "Axes not supported" rather than
         // reading it by its layout.
         CORBA::TypeCode_var axes = structType("Axes", {{"semiMajorAxis", CORBA::_tc_float},
                                                        {"semiMinorAxis", CORBA::_tc_float},
                                                        {"unit", EpUnitOfMeasureService::_tc_Unit}});
         return anyOf(axes.in(), [](cdrStream &s) {
             CORBA::Float(1) >>= s;
             CORBA::Float(2) >>= s;
             // The unit member is an object reference, so a nil one is written to complete the
             // three members.
             CORBA::Object_Helper::marshalObjRef(CORBA::Object::_nil(), s);
         });
     },
     "", "Axes not supported\n"},
    {"DimensionsOfAnotherLayout",
     [] {
         // Only the name matches the generated Dimensions; the single double member does not match
         // its layout.
         CORBA::TypeCode_var dimensions = structType("Dimensions", {{"halfLength", CORBA::_tc_double}});
         return anyOf(dimensions.in(), [](cdrStream &s) { CORBA::Double(1) >>= s; });
     },
     "", "Dimensions not supported\n"},
    // A typedef'd type shows as the type it names.
    {"AliasOfLong",
     [] {
         CORBA::TypeCode_var count = aliasOf("Count", CORBA::_tc_long);
         CORBA::TypeCode_var again = aliasOf("Tally", count.in());
         return anyOf(again.in(), [](cdrStream &s) { CORBA::Long(-4) >>= s; });
     },
     "-4", ""},
    {"AliasOfString",
     [] {
         // marshalString writes the length prefix followed by the characters, as a string's type
         // code requires.
         CORBA::TypeCode_var name = aliasOf("Name", CORBA::_tc_string);
         return anyOf(name.in(), [](cdrStream &s) { s.marshalString("Troll"); });
     },
     "Troll", ""},
    {"AliasOfDouble",
     [] {
         // An alias does not make an unsupported kind supported. The error line is the same one as
         // for a plain Double.
         CORBA::TypeCode_var depth = aliasOf("Depth", CORBA::_tc_double);
         return anyOf(depth.in(), [](cdrStream &s) { CORBA::Double(1) >>= s; });
     },
     "", "7 is an unsupported TCKind\n"},
    {"SequenceOfAliasedStrings",
     [] {
         // The element type is an alias, so the bracketed string form appears only if the element
         // alias is unwound too. A bound of 0 makes the sequence unbounded.
         CORBA::TypeCode_var name = aliasOf("Name", CORBA::_tc_string);
         CORBA::TypeCode_var names = qvl_util::getOrb()->create_sequence_tc(0, name.in());
         return anyOf(names.in(), [](cdrStream &s) {
             // Sequence data is the element count followed by each element.
             CORBA::ULong(1) >>= s;
             s.marshalString("x");
         });
     },
     "[\"x\"]", ""},
};

// Anys that hold strings need the ORB's code sets: a connection's ORB
// exists before each case.
class PropertyValueTextTest : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
        qvl_util::getOrb();
    }
};

TEST_P(PropertyValueTextTest, TextAndErrorLine)
{
    const Case &c = GetParam();
    // The any is built here, after SetUp has created the ORB.
    const CORBA::Any value = c.value();
    // The output starts non-empty, so each case also proves that anyToString replaces the text
    // instead of appending to it. Every case expecting "" needs "previous text" gone.
    qvl_util::String out("previous text");
    // Standard error is captured only around the call, so output from building the value is not
    // counted.
    testing::internal::CaptureStderr();
    qvl_util::String &returned = qvl_util::anyToString(out, value);
    const std::string errors = testing::internal::GetCapturedStderr();
    // anyToString hands back the very string it was given, not a copy.
    EXPECT_EQ(&returned, &out);
    EXPECT_STREQ(c.text, out.c_str());
    EXPECT_EQ(c.errorLine, errors);
}

// Test names come from each case's name, so the names must be unique and valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Values, PropertyValueTextTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case> &param) { return std::string(param.param.name); });

TEST_F(PropertyValueTextTest, PropertyValueIsFormattedAlike)
{
    // An unsigned long here, whereas the Property case used a Long. propertyValueToString still
    // shows "7", the same as anyToString does for a whole Property.
    CORBA::Any number;
    number <<= CORBA::ULong(7);
    qvl_util::String out;
    qvl_util::propertyValueToString(out, property("Count", number));
    EXPECT_STREQ("7", out.c_str());
}

TEST_F(PropertyValueTextTest, ReferenceIsStringified)
{
    // Only a reference is built from the corbaloc text; nothing is contacted.
    CORBA::Object_var reference = qvl_util::getOrb()->string_to_object("corbaloc:iiop:127.0.0.1:1/Nowhere");
    CORBA::Any any;
    any <<= reference.in();
    qvl_util::String out;
    qvl_util::anyToString(out, any);
    const std::string text = out.c_str();
    // rfind with position 0 tests only whether the text starts with "IOR:".
    ASSERT_EQ(0U, text.rfind("IOR:", 0)) << text;
    // Round trip: the stringified reference must turn back into one equivalent to the original.
    CORBA::Object_var back = qvl_util::getOrb()->string_to_object(text.c_str());
    EXPECT_TRUE(back->_is_equivalent(reference.in()));
}

} // namespace property_value_text_test
} // namespace
