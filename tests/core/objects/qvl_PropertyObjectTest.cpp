// Property objects through the public API, against sessions of the testbed:
// texts of every value kind, round trips, the property service's refusals
// word for word, and the display texts that ask units and systems.
#include "tests/support/PublicFailure.h"

#include "TestbedClient.h"
#include "foundation/Orb.h"
#include "foundation/RemoteAccess.h"
#include "util/PropertyValueText.h"

#include <qvl/qvl_Session.h>

#include <CosPropertyService.hh>
#include <EpCoordinateService.hh>
#include <EpPlanarGeometry.hh>
#include <EpSession.hh>
#include <EpUnitOfMeasureService.hh>
#include <EpiTypes.hh>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace property_object_test {

using qvl_test::Failure;
using qvl_test::failureOf;
using Texts = std::vector<std::string>;

// Copies each element's value() into a std::string, keeping order, so an array can be compared
// with EXPECT_EQ against a Texts literal and a mismatch prints readable strings; an empty array
// gives an empty vector.
Texts textsOf(const qvl_Array<qvl_cppUtil::String> &array)
{
    Texts texts;
    for (unsigned i = 0; i < array.size(); ++i)
        texts.emplace_back(array[i].value());
    return texts;
}

// Builds a qvl_Array from the texts in the same order; an empty list gives an empty array, which
// RoundTrips uses to clear a sequence property.
qvl_Array<qvl_cppUtil::String> arrayOf(const Texts &texts)
{
    qvl_Array<qvl_cppUtil::String> array;
    for (const std::string &text : texts)
        array.addElement(qvl_cppUtil::String(text.c_str()));
    return array;
}

// Wraps any value that has a CORBA Any insertion operator; used for injected replies and errors,
// and for the records the display-text tests render.
template <class T>
CORBA::Any anyOf(const T &value)
{
    CORBA::Any any;
    any <<= value;
    return any;
}

class PropertyObjectTest : public testing::Test {
protected:
    // The connection arguments are set, empty, before getOrb is called, and the testbed control is
    // taken only after that, so every test starts with the ORB in hand and a control to inject
    // replies and exceptions and to count requests.
    void SetUp() override
    {
        qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
        qvl_util::getOrb();
        control_ = qvl_testbed_client::control();
    }

    // Each call looks up the named testbed object and builds a new qvl_Session around its stub, so
    // two calls give two distinct wrappers of the same remote object.
    static qvl_Session session(const char *name)
    {
        EpSession::Session_var reference = qvl_testbed_client::object<EpSession::Session>(name);
        return qvl_Session(qvl_RemoteAccess::stubOf(reference.in()), true);
    }

    // Arms the testbed so that the named operation on the target raises error; every call in this
    // file passes a count of 1.
    void inject(const char *target, const char *operation, const CORBA::Any &error)
    {
        control_->injectException(target, operation, error, 1);
    }

    // Returns how many requests the testbed saw for the operation; the tests pass an empty target
    // for the name iterator's operations.
    CORBA::ULong requests(const char *target, const char *operation)
    {
        return control_->requestCount(target, operation);
    }

    // The _var owns the control reference and releases it when the fixture is destroyed.
    QvlTestbed::Control_var control_;
};

// ---- Reading ----

struct Shown {
    // Property name to read from the morning session.
    const char *property;
    // Exact text getStringProperty must return for it.
    const char *text;
};

TEST_F(PropertyObjectTest, StringsAsTheyAreOtherValuesAsText)
{
    // Strings come back unchanged, booleans as yes or no, string sequences in brackets with quoted
    // elements ("[]" when empty), and a sequence of properties as one "name value" line each;
    // "Lines" holds neither strings nor properties and reads as an empty text.
    const Shown shown[] = {
        {"Title", "Troll field review"},
        {"Latin", "\xc3\xa6\xc3\xb8\xc3\xa5"},
        {"Count", "42"},
        {"Shared", "yes"},
        {"Archived", "no"},
        {"Wells", "[\"A-1\",\"B-2\"]"},
        {"NoWells", "[]"},
        {"Lines", ""},
        {"Contacts", "lead Ada\ndeputy Bo\n"},
        {"Roles", "North \n"},
    };
    // One session serves every row; SCOPED_TRACE puts the row's property name into any failure
    // message.
    const qvl_Session morning = session("morning");
    for (const Shown &s : shown) {
        SCOPED_TRACE(s.property);
        EXPECT_STREQ(s.text, morning.getStringProperty(s.property).value());
    }
}

TEST_F(PropertyObjectTest, UnsupportedValueReadsEmptyWithAnErrorLine)
{
    // Stderr is captured before the read so the single error line can be checked exactly; the read
    // does not throw but returns an empty text.
    testing::internal::CaptureStderr();
    const qvl_cppUtil::String text = session("morning").getStringProperty("Scale");
    EXPECT_EQ("7 is an unsupported TCKind\n", testing::internal::GetCapturedStderr());
    EXPECT_STREQ("", text.value());
}

struct Listed {
    const char *property;
    // Elements getStringArrayProperty must return, in order.
    Texts values;
};

TEST_F(PropertyObjectTest, SequencesAsArrays)
{
    // These rows mirror the text table above: the same sequences read as arrays give their
    // elements, or each property's value text, instead of one joined text.
    const Listed listed[] = {
        {"Wells", {"A-1", "B-2"}},
        {"NoWells", {}},
        {"Lines", {}},               // neither strings nor properties
        {"Contacts", {"Ada", "Bo"}}, // each property's value text
        {"Roles", {""}},             // a value that has no text
    };
    const qvl_Session morning = session("morning");
    for (const Listed &l : listed) {
        SCOPED_TRACE(l.property);
        EXPECT_EQ(l.values, textsOf(morning.getStringArrayProperty(l.property)));
    }
}

TEST_F(PropertyObjectTest, SingleStringIsNoArray)
{
    // "Title" holds a plain string, so reading it as an array is refused with a user exception
    // whose trace ends with the reason.
    const Failure expected{"qvl_UserException",
                           "Could not return the string values for given property name. ",
                           {"Caught an qvl_UserException exception in the "
                            "qvl_PropertyObject::getStringArrayProperty method. ",
                            "Property is not a sequence."}};
    EXPECT_EQ(expected, failureOf([&] { session("morning").getStringArrayProperty("Title"); }));
}

TEST_F(PropertyObjectTest, NamesAndPairsInTheServersOrder)
{
    const qvl_Session morning = session("morning");
    // Names in the server's order, including "Scale", whose value kind cannot be shown as text.
    const Texts names = {"Title", "Latin",   "Count", "Shared", "Archived", "Scale",
                         "Wells", "NoWells", "Lines", "Owner",  "Contacts", "Roles"};
    EXPECT_EQ(names, textsOf(morning.getPropertyNames()));
    // One count request and one names request: when the count covers every property, no iterator
    // is used.
    EXPECT_EQ(1U, requests("morning", "get_number_of_properties"));
    EXPECT_EQ(1U, requests("morning", "get_all_property_names"));

    // Reading "Scale" for its pair writes an error line; stderr is captured only to keep it out of
    // the output and is discarded below.
    testing::internal::CaptureStderr();
    const qvl_Array<qvl_StringPair> pairs = morning.getStringPropertyPairs();
    ASSERT_EQ(names.size(), pairs.size());
    for (unsigned i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(names[i], pairs[i].getKey().value());
        // Each pair's value must match getStringProperty for the same name, so pairs use the same
        // text conversion as single reads.
        EXPECT_EQ(std::string(morning.getStringProperty(names[i].c_str()).value()), pairs[i].getValue().value());
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(PropertyObjectTest, NoPropertiesNoNamesNoPairs)
{
    // A session with no properties gives empty results rather than a failure.
    const qvl_Session empty = session("empty");
    EXPECT_EQ(0U, empty.getPropertyNames().size());
    EXPECT_EQ(0U, empty.getStringPropertyPairs().size());
}

// Names the answer leaves out come through the iterator, which is read to
// its end and then destroyed.
TEST_F(PropertyObjectTest, NamesBeyondTheCountAreReadFromTheIterator)
{
    // The count is forced to 2 for one call, so 10 of the 12 names must come from the iterator.
    control_->injectReply("morning", "get_number_of_properties", anyOf(CORBA::ULong(2)), 1);
    const Texts names = textsOf(session("morning").getPropertyNames());
    ASSERT_EQ(12U, names.size());
    EXPECT_EQ("Title", names[0]);
    EXPECT_EQ("Roles", names[11]);
    // The iterator has no testbed name, so its requests are counted under the empty target.
    EXPECT_GE(requests("", "next_n"), 1U);
    EXPECT_EQ(1U, requests("", "destroy"));
}

// ---- Writing ----

TEST_F(PropertyObjectTest, RoundTrips)
{
    qvl_Session morning = session("morning");
    // Setting an existing name a second time replaces its value.
    morning.setStringProperty("Note", "first");
    morning.setStringProperty("Note", "second");
    EXPECT_STREQ("second", morning.getStringProperty("Note").value());

    // A text of high bytes, including 0xff, must be stored and read back byte for byte.
    const char latin[] = "\xe6\xf8\xe5 \xff";
    morning.setStringProperty("Latin", latin);
    EXPECT_STREQ(latin, morning.getStringProperty("Latin").value());

    // The empty element and the element with a space are both kept in place.
    morning.setStringArrayProperty("Tags", arrayOf({"x", "", "y z"}));
    EXPECT_EQ(Texts({"x", "", "y z"}), textsOf(morning.getStringArrayProperty("Tags")));
    // Setting an empty array leaves an empty sequence, which reads as "[]" through
    // getStringProperty, like "NoWells".
    morning.setStringArrayProperty("Tags", arrayOf({}));
    EXPECT_EQ(Texts(), textsOf(morning.getStringArrayProperty("Tags")));
    EXPECT_STREQ("[]", morning.getStringProperty("Tags").value());

    // "Area" is new and "Title" already exists; both go out in one define_properties request.
    qvl_Array<qvl_StringPair> pairs;
    pairs.addElement(qvl_StringPair("Area", "North"));
    pairs.addElement(qvl_StringPair("Title", "Renamed"));
    morning.setStringPropertyPairs(pairs);
    EXPECT_STREQ("North", morning.getStringProperty("Area").value());
    EXPECT_STREQ("Renamed", morning.getStringProperty("Title").value());
    EXPECT_EQ(1U, requests("morning", "define_properties"));

    // New names are appended in the order they were defined; "Latin" and "Title" existed already
    // and keep their places, so the last three are Note, Tags and Area.
    const Texts names = textsOf(morning.getPropertyNames());
    EXPECT_EQ(Texts({"Note", "Tags", "Area"}), Texts(names.end() - 3, names.end()));
}

TEST_F(PropertyObjectTest, PairsTheServerRefusesAreEachOneTraceLine)
{
    // "Owner" and "Created" are refused as read-only, while "Area" in between is still stored.
    qvl_Array<qvl_StringPair> pairs;
    pairs.addElement(qvl_StringPair("Owner", "bo"));
    pairs.addElement(qvl_StringPair("Area", "North"));
    pairs.addElement(qvl_StringPair("Created", "today"));
    qvl_Session morning = session("morning");
    // The trace holds one line per refused pair in request order, and none for the pair that was
    // accepted.
    const Failure expected{"qvl_UserException",
                           "Could not insert/update the given list of provided properties. ",
                           {"reason = read_only_property, failing_property_name = Owner",
                            "reason = read_only_property, failing_property_name = Created"}};
    EXPECT_EQ(expected, failureOf([&] { morning.setStringPropertyPairs(pairs); }));
    EXPECT_STREQ("North", morning.getStringProperty("Area").value());
    // The refused write leaves "Owner" at its old value.
    EXPECT_STREQ("ada", morning.getStringProperty("Owner").value());
}

TEST_F(PropertyObjectTest, EveryReasonHasItsName)
{
    // Indexed by the numeric value of each reason: the loop casts i to ExceptionReason, so this
    // list must follow the enum's order.
    const char *const names[] = {"invalid_property_name", "conflicting_property", "property_not_found",
                                 "unsupported_type_code", "unsupported_property", "unsupported_mode",
                                 "fixed_property",        "read_only_property"};
    CosPropertyService::PropertyExceptions refused;
    // Eight refusals, one per reason, naming properties p0 to p7.
    refused.length(8);
    Failure expected{"qvl_UserException", "Could not insert/update the given list of provided properties. ", {}};
    for (CORBA::ULong i = 0; i < 8; ++i) {
        refused[i].reason = static_cast<CosPropertyService::ExceptionReason>(i);
        refused[i].failing_property_name = ("p" + std::to_string(i)).c_str();
        expected.trace.push_back(std::string("reason = ") + names[i] + ", failing_property_name = p" +
                                 std::to_string(i));
    }
    // The whole MultipleExceptions is raised by define_properties, so the trace lists the eight
    // injected refusals and never the pair A=1 that was sent.
    inject("morning", "define_properties", anyOf(CosPropertyService::MultipleExceptions(refused)));
    qvl_Array<qvl_StringPair> pairs;
    pairs.addElement(qvl_StringPair("A", "1"));
    qvl_Session morning = session("morning");
    EXPECT_EQ(expected, failureOf([&] { morning.setStringPropertyPairs(pairs); }));
}

// ---- Refusals, word for word ----

struct Refusal {
    // Becomes the test-name suffix and the text gtest prints for the parameter.
    const char *name;
    std::function<CORBA::Any()> injected; // empty: the servant refuses itself
    // Target and operation are used only when injected is set.
    const char *target;
    const char *operation;
    // Runs on a fresh morning session inside failureOf.
    std::function<void(qvl_Session &)> call;
    // Kind, message and trace lines the caught failure must carry.
    Failure expected;
};

// Lets gtest print a parameter by its name instead of its raw bytes.
std::ostream &operator<<(std::ostream &out, const Refusal &r)
{
    return out << r.name;
}

// Each message prefix ends with a space; kGetOne and kGetMany differ only in "value" and "values".
const char *const kGetOne = "Could not return the string value for given property name. ";
const char *const kSetOne = "Could not insert/update the provided property. ";
const char *const kGetMany = "Could not return the string values for given property name. ";
const char *const kSetMany = "Could not insert/update the given list of provided properties. ";

// Builds the trace line for a caught property-service exception, with detail appended after
// "method. "; for example caught("ReadOnlyProperty", "setStringProperty", " name = Owner : value =
// bo") ends in "method.  name = Owner : value = bo" with two spaces.
std::string caught(const char *exception, const char *method, const char *detail = "")
{
    return std::string("Caught a CosPropertyService::") + exception +
           " exception in the qvl_PropertyObject::" + method + " method. " + detail;
}

template <class E>
std::function<CORBA::Any()> error()
{
    // Returns a factory, so each test builds a fresh Any of a default-constructed E when it runs,
    // not when the table is initialised.
    return [] { return anyOf(E()); };
}

// Rows with nullptr rely on the servant's own checks (missing name, empty name, read-only
// "Owner"); the rest inject. ConflictingProperty from setStringProperty is a user exception while
// UnsupportedTypeCode and UnsupportedProperty are system exceptions; array writes and name lists
// give a generic CORBA::Exception line, and pairs give the "Unknown Exception" line whether the
// names or a value fail.
const Refusal refusals[] = {
    {"GetMissing",
     nullptr,
     "",
     "",
     [](qvl_Session &s) { s.getStringProperty("Missing"); },
     {"qvl_UserException", kGetOne, {caught("PropertyNotFound", "getStringProperty")}}},
    {"GetEmptyName",
     nullptr,
     "",
     "",
     [](qvl_Session &s) { s.getStringProperty(""); },
     {"qvl_UserException", kGetOne, {caught("InvalidPropertyName", "getStringProperty")}}},
    {"GetArrayMissing",
     nullptr,
     "",
     "",
     [](qvl_Session &s) { s.getStringArrayProperty("Missing"); },
     {"qvl_UserException", kGetMany, {caught("PropertyNotFound", "getStringArrayProperty")}}},
    {"GetArrayEmptyName",
     nullptr,
     "",
     "",
     [](qvl_Session &s) { s.getStringArrayProperty(""); },
     {"qvl_UserException", kGetMany, {caught("InvalidPropertyName", "getStringArrayProperty")}}},
    {"SetReadOnly",
     nullptr,
     "",
     "",
     [](qvl_Session &s) { s.setStringProperty("Owner", "bo"); },
     {"qvl_UserException", kSetOne, {caught("ReadOnlyProperty", "setStringProperty", " name = Owner : value = bo")}}},
    {"SetEmptyName",
     nullptr,
     "",
     "",
     [](qvl_Session &s) { s.setStringProperty("", "x"); },
     {"qvl_UserException", kSetOne, {caught("InvalidPropertyName", "setStringProperty")}}},
    {"SetConflicting",
     error<CosPropertyService::ConflictingProperty>(),
     "morning",
     "define_property",
     [](qvl_Session &s) { s.setStringProperty("Title", "T"); },
     {"qvl_UserException", kSetOne, {caught("ConflictingProperty", "setStringProperty", " name = Title : value = T")}}},
    {"SetUnsupportedTypeCode",
     error<CosPropertyService::UnsupportedTypeCode>(),
     "morning",
     "define_property",
     [](qvl_Session &s) { s.setStringProperty("Title", "T"); },
     {"qvl_SystemException",
      kSetOne,
      {caught("UnsupportedTypeCode", "setStringProperty", " name = Title : value = T")}}},
    {"SetUnsupportedProperty",
     error<CosPropertyService::UnsupportedProperty>(),
     "morning",
     "define_property",
     [](qvl_Session &s) { s.setStringProperty("Title", "T"); },
     {"qvl_SystemException",
      kSetOne,
      {caught("UnsupportedProperty", "setStringProperty", " name = Title : value = T")}}},
    // The array and the names have no rule of their own for the property
    // service: its exceptions are CORBA exceptions there.
    {"SetArrayReadOnly",
     nullptr,
     "",
     "",
     [](qvl_Session &s) { s.setStringArrayProperty("Owner", arrayOf({"a"})); },
     {"qvl_SystemException",
      kSetMany,
      {"Caught a CORBA::Exception exception in the qvl_PropertyObject::setStringArrayProperty method. "}}},
    {"NamesFail",
     error<CosPropertyService::PropertyNotFound>(),
     "morning",
     "get_all_property_names",
     [](qvl_Session &s) { s.getPropertyNames(); },
     {"qvl_SystemException",
      "Could not return a list of property names for this object. ",
      {"Caught a CORBA::Exception exception in the qvl_PropertyObject::getPropertyNames method. "}}},
    {"PairsFailForOneValue",
     error<CosPropertyService::PropertyNotFound>(),
     "morning",
     "get_property_value",
     [](qvl_Session &s) { s.getStringPropertyPairs(); },
     {"qvl_SystemException",
      "Could not return the string values for given property names. ",
      {"Caught an Unknown Exception in the qvl_PropertyObject::getStringPropertyPairs method. "}}},
    {"PairsFailForTheNames",
     error<CosPropertyService::PropertyNotFound>(),
     "morning",
     "get_number_of_properties",
     [](qvl_Session &s) { s.getStringPropertyPairs(); },
     {"qvl_SystemException",
      "Could not return the string values for given property names. ",
      {"Caught an Unknown Exception in the qvl_PropertyObject::getStringPropertyPairs method. "}}},
};

class PropertyRefusalTest : public PropertyObjectTest, public testing::WithParamInterface<Refusal> {};

TEST_P(PropertyRefusalTest, Text)
{
    const Refusal &r = GetParam();
    // The exception is armed before the call so that the call is the one that meets it.
    if (r.injected)
        inject(r.target, r.operation, r.injected());
    qvl_Session morning = session("morning");
    EXPECT_EQ(r.expected, failureOf([&] { r.call(morning); }));
}

// Each row's name becomes the test name, so names must be unique and made of letters and digits
// only, as gtest requires.
INSTANTIATE_TEST_SUITE_P(PropertyService, PropertyRefusalTest, testing::ValuesIn(refusals),
                         [](const testing::TestParamInfo<Refusal> &param) { return std::string(param.param.name); });

TEST_F(PropertyObjectTest, NilWrapperFails)
{
    // A default-constructed session holds no remote object; only the kind, message and first trace
    // line are checked.
    const Failure failure = failureOf([] { qvl_Session().getStringProperty("Title"); });
    EXPECT_EQ("qvl_SystemException", failure.kind);
    EXPECT_EQ(kGetOne, failure.message);
    ASSERT_FALSE(failure.trace.empty());
    EXPECT_EQ("Caught an qvl_SystemException exception in the qvl_PropertyObject::getStringProperty method. ",
              failure.trace[0]);
}

// As property objects, two wrappers are equal only when they are one
// wrapper, whatever remote object they hold.
TEST_F(PropertyObjectTest, CopiesAreDifferentPropertyObjects)
{
    const qvl_Session morning = session("morning");
    // A second wrapper of the same remote object.
    const qvl_Session copy(morning);
    // Comparing through base references uses the qvl_PropertyObject operators rather than any of
    // qvl_Session.
    const qvl_PropertyObject &a = morning;
    const qvl_PropertyObject &b = copy;
    EXPECT_TRUE(a == a);
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(b == a);
    // Between two distinct wrappers exactly one of a < b and b < a holds.
    EXPECT_NE(a < b, b < a);
    EXPECT_FALSE(a < a);
}

// ---- Display texts that ask the servers ----

class ServedValueTextTest : public PropertyObjectTest {
protected:
    template <class Interface>
    static typename Interface::_var_type served(const char *name)
    {
        // Typed lookup of a testbed object; the _var returned owns the reference.
        return qvl_testbed_client::object<Interface>(name);
    }

    // Runs anyToString with stderr captured and returns the text; the captured output goes to
    // errors when one is given and is otherwise dropped.
    static std::string textOf(const CORBA::Any &value, std::string *errors = nullptr)
    {
        qvl_util::String out;
        testing::internal::CaptureStderr();
        qvl_util::anyToString(out, value);
        const std::string written = testing::internal::GetCapturedStderr();
        if (errors != nullptr)
            *errors = written;
        return out.c_str();
    }

    static CORBA::Any quantity(CORBA::Long value, const char *unit)
    {
        EpiTypes::DataQuantity q;
        q.value.longValue(value);
        // _retn moves the reference out of the temporary _var into the record, so the record owns
        // it.
        q.measure = served<EpUnitOfMeasureService::Unit>(unit)._retn();
        return anyOf(q);
    }

    static CORBA::Any coordinate(const char *system)
    {
        EpCoordinateService::Coordinate c;
        c.cs = served<EpCoordinateService::System>(system)._retn();
        // A fixed point (1, 2, 3); the expected texts show each axis with six decimals and that
        // axis's unit.
        c.point.x = 1;
        c.point.y = 2;
        c.point.z = 3;
        return anyOf(c);
    }
};

TEST_F(ServedValueTextTest, QuantityWithItsUnit)
{
    EXPECT_EQ("12 m", textOf(quantity(12, "metre")));
    // A unit without an acronym shows its name.
    control_->injectReply("metre", "_get_acronym", anyOf(""), 1);
    EXPECT_EQ("12 metre", textOf(quantity(12, "metre")));
}

TEST_F(ServedValueTextTest, UnitThatFailsGivesAnEmptyText)
{
    // The value is built before the unit dies, so the Any holds a reference to a dead object.
    CORBA::Any value = quantity(12, "metre");
    control_->killObject("metre");
    EXPECT_EQ("", textOf(value));
}

TEST_F(ServedValueTextTest, CoordinateWithItsSystemAndUnits)
{
    EXPECT_EQ("Local grid  1.000000 m    2.000000 m    3.000000 s", textOf(coordinate("localGrid")));
    // Each of the three axes asks its unit once.
    EXPECT_EQ(3U, requests("localGrid", "coordUnit"));
}

// coordUnit declares no exception: whatever it raises arrives as a system
// exception and leaves that axis without a unit, silently.
TEST_F(ServedValueTextTest, AxisWhoseUnitFailsHasNoUnitText)
{
    // The expected text shows only the first axis without a unit; the second and third keep
    // theirs.
    inject("localGrid", "coordUnit", anyOf(EpTypes::BadArgumentsException("no such axis")));
    std::string errors;
    EXPECT_EQ("Local grid  1.000000     2.000000 m    3.000000 s", textOf(coordinate("localGrid"), &errors));
    // Only the ORB's own warning about the undeclared exception, if any.
    std::istringstream lines(errors);
    // rfind(prefix, 0) == 0 tests a prefix: every captured line must start with "omniORB:", and no
    // lines at all also passes.
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(0U, line.rfind("omniORB:", 0)) << line;
}

TEST_F(ServedValueTextTest, AngleWithSystemUnitAndAxis)
{
    EpiTypes::CoordinateAngle angle;
    angle.angle = 30;
    angle.cs = served<EpCoordinateService::System>("localGrid")._retn();
    angle.axis = EpCoordinateService::COORD_AXIS_2;
    angle.unit = served<EpUnitOfMeasureService::Angular>("radian")._retn();
    EXPECT_EQ("Local grid 30 rad COORD_AXIS_2\n", textOf(anyOf(angle)));
    // With a nil unit the whole angle shows as "unset", not just its unit part.
    angle.unit = EpUnitOfMeasureService::Angular::_nil();
    EXPECT_EQ("unset", textOf(anyOf(angle)));
}

// The planar-geometry records are read as their generated types only: a
// structure of the same name and layout from elsewhere is not shown.
TEST_F(ServedValueTextTest, AxesAndDimensionsWithTheirUnit)
{
    // metre keeps one reference; each record takes its own _duplicate because a record member
    // releases its reference when the record is destroyed.
    EpUnitOfMeasureService::Unit_var metre = served<EpUnitOfMeasureService::Unit>("metre");
    // Two floats and an empty unit that is set on the next line.
    EpPlanarGeometry::EllipticCylinder::Axes axesRecord{1.5f, 0.5f, {}};
    axesRecord.unit = EpUnitOfMeasureService::Unit::_duplicate(metre.in());
    CORBA::Any axes;
    axes <<= axesRecord;
    EXPECT_EQ(" 1.500000 0.500000 m\n", textOf(axes));
    EpPlanarGeometry::RectangularPrism::Dimensions dimensionsRecord{2, 0.25f, {}};
    dimensionsRecord.unit = EpUnitOfMeasureService::Unit::_duplicate(metre.in());
    CORBA::Any dimensions;
    dimensions <<= dimensionsRecord;
    EXPECT_EQ(" 2.000000 0.250000 m\n", textOf(dimensions));

    // The any keeps its record: shown twice alike.
    EXPECT_EQ(" 1.500000 0.500000 m\n", textOf(axes));
    const EpPlanarGeometry::EllipticCylinder::Axes *held = nullptr;
    // Extracting into a const pointer gives the record the Any holds, so its fields and unit can
    // be checked after the two renderings.
    ASSERT_TRUE(axes >>= held);
    EXPECT_EQ(1.5f, held->semiMajorAxis);
    EXPECT_TRUE(held->unit->_is_equivalent(metre.in()));

    // For each name, builds a struct type code with the same members but a different repository
    // id, then writes the type code and the values straight into a CDR stream and loads the Any
    // from it; the display must refuse with "<name> not supported" on stderr and give an empty
    // text.
    for (const char *name : {"Axes", "Dimensions"}) {
        SCOPED_TRACE(name);
        CORBA::StructMemberSeq members;
        members.length(3);
        members[0].name = "first";
        members[0].type = CORBA::TypeCode::_duplicate(CORBA::_tc_float);
        members[1].name = "second";
        members[1].type = CORBA::TypeCode::_duplicate(CORBA::_tc_float);
        members[2].name = "unit";
        members[2].type = CORBA::TypeCode::_duplicate(EpUnitOfMeasureService::_tc_Unit);
        const std::string id = std::string("IDL:qvl.org/PropertyObjectTest/") + name + ":1.0";
        CORBA::TypeCode_var type = qvl_util::getOrb()->create_struct_tc(id.c_str(), name, members);
        cdrMemoryStream stream;
        CORBA::TypeCode::marshalTypeCode(type.in(), stream);
        CORBA::Float(1.5f) >>= stream;
        CORBA::Float(2) >>= stream;
        EpUnitOfMeasureService::Unit_Helper::marshalObjRef(metre.in(), stream);
        CORBA::Any value;
        value <<= stream;
        std::string errors;
        EXPECT_EQ("", textOf(value, &errors));
        EXPECT_EQ(std::string(name) + " not supported\n", errors);
    }
}

} // namespace property_object_test
} // namespace
