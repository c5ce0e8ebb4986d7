// The coordinate service through its stubs: systems and their refinements,
// transforms, the finder, the factory and its system collections, and how
// their exceptions reach the caller.
#include "CoordinateUnitTest.h"

#include <CosLifeCycle.hh>
#include <EpCoordinateService.hh>
#include <EpServer.hh>
#include <EpUnitOfMeasureService.hh>

// After the stubs, whose exceptions its tables put into anys (see there).
#include "tests/support/InjectionTable.h"

#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace qvl_idl_test {
namespace {
namespace coordinate_service_test {

namespace ecs = EpCoordinateService;

// Decodes hex two digits at a time, each pair read in base 16: "0a01" gives {10, 1}. The loop
// stops once fewer than two digits remain, so an odd trailing digit is dropped, and std::stoi
// throws on a pair that does not begin with a hex digit.
std::vector<unsigned char> bytes(const std::string &hex)
{
    std::vector<unsigned char> result;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        result.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return result;
}

// Asks the server for the object's id, one request, and compares its 16 octets with the decoded
// hex. A string that does not decode to exactly 16 bytes gives false before memcmp runs, so the
// comparison never reads beyond the decoded buffer.
bool hasId(EpBase::Identity_ptr object, const std::string &hex)
{
    DosTypes::UUID_var id = object->id();
    const std::vector<unsigned char> expected = bytes(hex);
    return expected.size() == 16 && std::memcmp(expected.data(), id.in(), 16) == 0;
}

std::string keyOf(ecs::System_ptr system)
{
    // A nil system maps to the empty string without a remote call, so a nil answer compares equal
    // to an expected empty key.
    if (CORBA::is_nil(system))
        return std::string();
    CORBA::String_var key = system->key();
    // The String_var frees the server's string when it goes out of scope; returning key.in()
    // copies the characters into the std::string first.
    return key.in();
}

ecs::Parameter parameter(const char *name, const char *value)
{
    // Setting the union through stringValue also selects its string branch; the long overload
    // below selects the long branch, so one definition can mix both kinds, as the factory tests do
    // with a datum name and a zone number.
    ecs::Parameter result;
    result.name = name;
    result.value.stringValue(value);
    return result;
}

// The long overload: parameter("zone", 31) selects the union's long branch.
ecs::Parameter parameter(const char *name, CORBA::Long value)
{
    ecs::Parameter result;
    result.name = name;
    result.value.longValue(value);
    return result;
}

ecs::ParameterSeq parameters(std::initializer_list<ecs::Parameter> list)
{
    return sequenceOf<ecs::ParameterSeq>(list);
}

std::vector<std::string> names(const ecs::ParameterSeq &sequence)
{
    // Collects the parameter names in sequence order, so they compare with a std::vector literal
    // and a mismatch prints every name.
    std::vector<std::string> result;
    for (CORBA::ULong i = 0; i < sequence.length(); ++i)
        result.push_back(sequence[i].name.in());
    return result;
}

// Wraps a brace list of points into the sequence type the stubs send.
EpTypes::PointSeq points(std::initializer_list<EpTypes::Point> list)
{
    return sequenceOf<EpTypes::PointSeq>(list);
}

void expectPoint(const EpTypes::Point &expected, const EpTypes::Point &actual)
{
    // Exact equality: every expected coordinate in this file is a whole number, so each conversion
    // must reproduce it exactly.
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.z, actual.z);
}

void expectPoints(const EpTypes::PointSeq &expected, const EpTypes::PointSeq &actual)
{
    // An ASSERT inside a helper returns from the helper only; the calling test goes on after a
    // length mismatch, with the failure recorded.
    ASSERT_EQ(expected.length(), actual.length());
    for (CORBA::ULong i = 0; i < expected.length(); ++i) {
        // Tags any failure below with the point's index.
        SCOPED_TRACE(i);
        expectPoint(expected[i], actual[i]);
    }
}

// Builds on CoordinateUnitTest; the static helpers fetch the factory, the finder or a system by
// the name the testbed serves it under.
class CoordinateServiceTest : public CoordinateUnitTest {
protected:
    static ecs::Factory_var factory() { return object<ecs::Factory>("coordinateFactory"); }
    static ecs::Finder_var finder() { return object<ecs::Finder>("coordinateFinder"); }
    static ecs::System_var system(const char *name) { return object<ecs::System>(name); }

    std::set<std::string> servedNames()
    {
        // The testbed's full list of served names, kept as a set so that a new name can be found
        // by difference.
        DosTypes::StringSeq_var all = control_->objectNames();
        const std::vector<std::string> list = texts(all.in());
        return std::set<std::string>(list.begin(), list.end());
    }

    // A new collection of the factory and the name the testbed serves it
    // under, so that answers can be injected into it.
    ecs::SystemCollection_var collection(const ecs::ParameterSeq &selection, std::string &name)
    {
        // Snapshot before the call: getSystemCollection is the only call between the two listings,
        // so a name found only in the second is the collection just made.
        const std::set<std::string> before = servedNames();
        ecs::SystemCollection_var result = factory()->getSystemCollection(selection);
        for (const std::string &served : servedNames()) {
            // If several names are new the last in set order wins, and if none is, name keeps
            // whatever the caller passed in.
            if (before.count(served) == 0)
                name = served;
        }
        return result;
    }
};

using Arguments = ArgumentList;

// The four services behind one shared server: two of the coordinate service and two of the unit
// service.
TEST_F(CoordinateServiceTest, TheSharedServerFindsEachServiceByItsRepositoryId)
{
    // Each repository id paired with the testbed name of the one object that must answer for it.
    const std::pair<const char *, const char *> services[] = {
        {"IDL:qvl.org/EpCoordinateService/Factory:1.0", "coordinateFactory"},
        {"IDL:qvl.org/EpCoordinateService/Finder:1.0", "coordinateFinder"},
        {"IDL:qvl.org/EpUnitOfMeasureService/Finder:1.0", "unitFinder"},
        {"IDL:qvl.org/EpUnitOfMeasureService/Declaration:1.0", "unitDeclaration"},
    };
    EpServer::Server_var server = sharedServer();
    ASSERT_FALSE(CORBA::is_nil(server.in()));
    // The lookup goes through the factory finder the shared server hands out, not through testbed
    // names.
    CosLifeCycle::FactoryFinder_var factoryFinder = server->getLocalFactoryFinder();
    ASSERT_FALSE(CORBA::is_nil(factoryFinder.in()));
    for (const auto &service : services) {
        SCOPED_TRACE(service.first);
        CosLifeCycle::Factories_var found =
            factoryFinder->find_factories(factoryKey({{service.first, "factory interface"}}));
        // Exactly one factory per id; an ASSERT here ends the whole test, so later ids are not
        // tried.
        ASSERT_EQ(1u, found->length());
        EXPECT_TRUE(denotes(found[0].in(), service.second));
    }
}

// One served system and what each of its attributes must answer; an empty text stands for a
// description, unit or axis type the fixture does not give.
struct SystemCase {
    const char *name;
    const char *id;
    const char *systemName;
    const char *key;
    const char *description;
    // Per axis, in the order of the numbered attributes 1, 2 and 3.
    std::array<const char *, 3> labels;
    std::array<const char *, 3> units;
    std::array<const char *, 3> types;
    ecs::System::Handedness_t handedness;
};

// The id strings are the 32 hex digits that hasId decodes into the 16 id octets.
const SystemCase systemCases[] = {
    {"wgs84",
     "84000000000000000000000000004326",
     "WGS 84",
     "geographical:WGS84",
     "World Geodetic System 1984",
     {"Latitude", "Longitude", "Height"},
     {"dega", "dega", "m"},
     {"angle", "angle", "length"},
     ecs::System::right},
    {"utm31",
     "0a000000000000000000000000023031",
     "ED50 / UTM zone 31N",
     "map:ED50/UTM31N",
     "North Sea, 0 to 6 degrees east",
     {"Easting", "Northing", "Depth"},
     {"m", "m", "m"},
     {"length", "length", "length"},
     ecs::System::left},
    {"surveyGrid",
     "5e000000000000000000000000000001",
     "North survey",
     "bingrid:north",
     "",
     {"Inline", "Crossline", "Time"},
     {"", "", "ms"},
     {"", "", ""},
     ecs::System::none},
    {"surveyIndex",
     "5e000000000000000000000000000002",
     "North survey index",
     "ijk:north",
     "",
     {"I", "J", "K"},
     {"", "", ""},
     {"", "", ""},
     ecs::System::none},
    {"localDepth",
     "1d000000000000000000000000000003",
     "Local depth",
     "local:depth",
     "",
     {"X", "Y", "Depth"},
     {"ft", "ft", "ft"},
     {"", "", ""},
     ecs::System::none},
};

TEST_F(CoordinateServiceTest, EverySystemAnswersItsAttributes)
{
    // Every attribute of every system, one remote read each; SCOPED_TRACE names the system in any
    // failure.
    for (const SystemCase &c : systemCases) {
        SCOPED_TRACE(c.name);
        ecs::System_var served = system(c.name);
        ASSERT_FALSE(CORBA::is_nil(served.in()));
        EXPECT_TRUE(hasId(served.in(), c.id));
        // Each text attribute is its own request, and the String_var frees the returned string.
        CORBA::String_var systemName = served->systemName();
        EXPECT_STREQ(c.systemName, systemName.in());
        EXPECT_EQ(c.key, keyOf(served.in()));
        CORBA::String_var description = served->description();
        EXPECT_STREQ(c.description, description.in());
        CORBA::String_var labels[] = {served->coordLabel1(), served->coordLabel2(), served->coordLabel3()};
        // Units arrive as object references and are compared through acronym against the table's
        // texts.
        EpUnitOfMeasureService::Unit_var units[] = {served->coordUnit1(), served->coordUnit2(), served->coordUnit3()};
        CORBA::String_var types[] = {served->coordType1(), served->coordType2(), served->coordType3()};
        for (std::size_t axis = 0; axis < 3; ++axis) {
            // axis + 1 numbers the axes from 1 in the messages, as the attribute names do.
            EXPECT_STREQ(c.labels[axis], labels[axis].in()) << "axis " << axis + 1;
            EXPECT_EQ(c.units[axis], acronym(units[axis].in())) << "axis " << axis + 1;
            EXPECT_STREQ(c.types[axis], types[axis].in()) << "axis " << axis + 1;
        }
        // right, left and none all occur in the table, so each enumerator crosses the wire at
        // least once.
        EXPECT_EQ(c.handedness, served->handedness());
    }
}

TEST_F(CoordinateServiceTest, DescriptiveTextsComeFromTheServer)
{
    ecs::System_var utm31 = system("utm31");
    // Each lambda captures utm31 by reference and returns the char * the stub hands over; the
    // String_var below takes ownership of it.
    const std::pair<std::function<char *()>, const char *> cases[] = {
        {[&] { return utm31->category(); }, "projected"},
        {[&] { return utm31->simile(); }, "conformal"},
        {[&] { return utm31->origin(); }, "false easting 500000"},
        {[&] { return utm31->specification(); }, "PROJCS[\"ED50 / UTM zone 31N\"]"},
    };
    for (const auto &c : cases) {
        CORBA::String_var text = c.first();
        EXPECT_STREQ(c.second, text.in());
    }
}

TEST_F(CoordinateServiceTest, ParametersKeepTheirKindsAndOrder)
{
    // The server's three parameters come in its order, one of each union kind.
    ecs::ParameterSeq_var list = system("utm31")->parameters();
    ASSERT_EQ(3u, list->length());
    EXPECT_STREQ("datum", list[0].name.in());
    // The discriminator is asserted first: reading a branch other than the selected one is not
    // defined by the union's mapping, so the test stops instead.
    ASSERT_EQ(ecs::STRING_TYPE, list[0].value._d());
    EXPECT_STREQ("ED50", list[0].value.stringValue());
    EXPECT_STREQ("zone", list[1].name.in());
    ASSERT_EQ(ecs::LONG_TYPE, list[1].value._d());
    EXPECT_EQ(31, list[1].value.longValue());
    EXPECT_STREQ("scale", list[2].name.in());
    ASSERT_EQ(ecs::DOUBLE_TYPE, list[2].value._d());
    // 0.9996 compares exactly because the double passes through marshalling unchanged.
    EXPECT_EQ(0.9996, list[2].value.doubleValue());

    // A system without parameters answers an empty sequence, not nil.
    ecs::ParameterSeq_var none = system("localDepth")->parameters();
    EXPECT_EQ(0u, none->length());
}

TEST_F(CoordinateServiceTest, AxisOperationsAnswerAsTheAttributesForAxesOneToThree)
{
    // The numbered operations take the axis as an argument and must agree with coordLabel1 to
    // coordLabel3 and the other numbered attributes.
    ecs::System_var wgs84 = system("wgs84");
    const char *const labels[] = {"Latitude", "Longitude", "Height"};
    const char *const units[] = {"dega", "dega", "m"};
    // The axis argument counts from 1, so axis - 1 indexes the expected arrays.
    for (CORBA::UShort axis = 1; axis <= 3; ++axis) {
        CORBA::String_var label = wgs84->coordLabel(axis);
        EXPECT_STREQ(labels[axis - 1], label.in());
        EpUnitOfMeasureService::Unit_var unit = wgs84->coordUnit(axis);
        EXPECT_EQ(units[axis - 1], acronym(unit.in()));
        CORBA::String_var type = wgs84->coordType(axis);
        EXPECT_STREQ(axis == 3 ? "length" : "angle", type.in());
    }
    // The client sends any axis; the server refuses those it has not.
    for (CORBA::UShort axis : {CORBA::UShort(0), CORBA::UShort(4), CORBA::UShort(65535)}) {
        // Declaring the _var inside EXPECT_THROW keeps a returned string owned even if no
        // exception is thrown.
        EXPECT_THROW(CORBA::String_var label = wgs84->coordLabel(axis), CORBA::BAD_PARAM);
        EXPECT_THROW(EpUnitOfMeasureService::Unit_var unit = wgs84->coordUnit(axis), CORBA::BAD_PARAM);
        EXPECT_THROW(CORBA::String_var type = wgs84->coordType(axis), CORBA::BAD_PARAM);
    }
    // 65535 is the axis of the last coordType call in the loop above, the one whose argument this
    // check expects.
    EXPECT_EQ((Arguments{{"axis", "65535"}}), arguments("wgs84", "coordType"));
}

TEST_F(CoordinateServiceTest, DescriptionIsKeptByTheServerNotTheClient)
{
    ecs::System_var localDepth = system("localDepth");
    // The write is one _set_description request and the read one _get_description request, so the
    // text went through the server both ways.
    localDepth->description("Depth below the rig floor");
    CORBA::String_var written = localDepth->description();
    EXPECT_STREQ("Depth below the rig floor", written.in());
    EXPECT_EQ(1u, requests("localDepth", "_set_description"));
    EXPECT_EQ(1u, requests("localDepth", "_get_description"));
    EXPECT_EQ((Arguments{{"description", "Depth below the rig floor"}}), arguments("localDepth", "_set_description"));
    // Writes back the empty text that systemCases expects for localDepth.
    localDepth->description("");
}

TEST_F(CoordinateServiceTest, GeographicalSystemsAnswerTheirDatumAndUnits)
{
    ecs::GeographicalSystem_var ed50 = object<ecs::GeographicalSystem>("ed50");
    ASSERT_FALSE(CORBA::is_nil(ed50.in()));
    // A SimilarityMatrix has no strings, so it comes back by value without a _var; the Ellipsoid
    // holds a name and a comment and comes back through one.
    const ecs::SimilarityMatrix frame = ed50->referenceFrame();
    EXPECT_EQ(-87.0, frame.dx);
    EXPECT_EQ(-98.0, frame.dy);
    EXPECT_EQ(-121.0, frame.dz);
    EXPECT_EQ(0.0, frame.s);
    ecs::Ellipsoid_var datum = ed50->horizontalDatum();
    // utm31 below answers the same semi-major axis, so the map system reaches the datum of its
    // geographical reference.
    EXPECT_EQ(6378388.0, datum->semiMajorAxis);
    EXPECT_EQ(297.0, datum->inverseFlattening);
    EXPECT_STREQ("International 1924", datum->name.in());
    EXPECT_STREQ("Hayford", datum->comment.in());
    EpUnitOfMeasureService::Angular_var angular = ed50->angularUnit();
    EXPECT_EQ("dega", acronym(angular.in()));
    EpUnitOfMeasureService::Linear_var vertical = ed50->verticalUnit();
    EXPECT_EQ("m", acronym(vertical.in()));
    EXPECT_TRUE(ed50->isEllipsoidal());
    // ED50 has no vertical datum and answers nil; WGS 84 below answers the egm96 undulation
    // object.
    ecs::Undulation_var none = ed50->verticalDatum();
    EXPECT_TRUE(CORBA::is_nil(none.in()));

    ecs::GeographicalSystem_var wgs84 = object<ecs::GeographicalSystem>("wgs84");
    ecs::Undulation_var geoid = wgs84->verticalDatum();
    EXPECT_TRUE(denotes(geoid.in(), "egm96"));
}

TEST_F(CoordinateServiceTest, MapSystemsAnswerTheirReferenceAndUnits)
{
    ecs::MapSystem_var utm31 = object<ecs::MapSystem>("utm31");
    ASSERT_FALSE(CORBA::is_nil(utm31.in()));
    // The map system's reference is itself a geographical system, asked in turn for its name.
    ecs::GeographicalSystem_var reference = utm31->reference();
    ASSERT_FALSE(CORBA::is_nil(reference.in()));
    CORBA::String_var referenceName = reference->systemName();
    EXPECT_STREQ("ED50", referenceName.in());
    ecs::MapProjection_var projection = utm31->projection();
    EXPECT_TRUE(denotes(projection.in(), "transverseMercator"));
    ecs::Ellipsoid_var datum = utm31->horizontalDatum();
    EXPECT_EQ(6378388.0, datum->semiMajorAxis);
    EpUnitOfMeasureService::Linear_var horizontal = utm31->horizontalUnit();
    EXPECT_EQ("m", acronym(horizontal.in()));
    // verticalUnit of a map system is a plain Unit, unlike the Linear horizontal unit.
    EpUnitOfMeasureService::Unit_var vertical = utm31->verticalUnit();
    EXPECT_EQ("m", acronym(vertical.in()));
}

TEST_F(CoordinateServiceTest, SeismicBinGridSystemsAnswerTheGridInOneValueAndAttributeByAttribute)
{
    ecs::SeismicBinGridSystem_var grid = object<ecs::SeismicBinGridSystem>("surveyGrid");
    ASSERT_FALSE(CORBA::is_nil(grid.in()));
    // One request returns the whole grid as a struct; each case then compares the struct member
    // and the single attribute with the same value.
    ecs::SeismicBinGrid_var all = grid->attributes();
    const struct {
        const char *name;
        CORBA::Double value;
        CORBA::Double member;
        // A fresh remote read of the same attribute.
        std::function<CORBA::Double()> attribute;
    } cases[] = {
        {"deltaX", 25, all->deltaX, [&] { return grid->deltaX(); }},
        {"deltaY", 12.5, all->deltaY, [&] { return grid->deltaY(); }},
        {"firstX", 1000, all->firstX, [&] { return grid->firstX(); }},
        {"firstY", 2000, all->firstY, [&] { return grid->firstY(); }},
        {"incX", 1, all->incX, [&] { return grid->incX(); }},
        {"incY", 2, all->incY, [&] { return grid->incY(); }},
        {"est0", 431000, all->est0, [&] { return grid->est0(); }},
        {"nrt0", 6521000, all->nrt0, [&] { return grid->nrt0(); }},
        {"hgt0", 15, all->hgt0, [&] { return grid->hgt0(); }},
        {"azimuth", 30, all->azimuth, [&] { return grid->azimuth(); }},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.value, c.member) << c.name;
        EXPECT_EQ(c.value, c.attribute()) << c.name;
        // attributes() is its own _get_attributes request, so exactly one _get_ of each name shows
        // that the lambda above was the only read.
        EXPECT_EQ(1u, requests("surveyGrid", (std::string("_get_") + c.name).c_str())) << c.name;
    }
    // The struct and the attribute agree that z is not positive up.
    EXPECT_FALSE(all->zPositiveUp);
    EXPECT_FALSE(grid->zPositiveUp());
    EXPECT_EQ("ms", acronym(all->verticalUnit.in()));
    EpUnitOfMeasureService::Unit_var vertical = grid->verticalUnit();
    EXPECT_EQ("ms", acronym(vertical.in()));
    // Without a unit of its own, the grid has its map system's.
    EpUnitOfMeasureService::Unit_var horizontal = grid->horizontalUnit();
    // m, where the grid's own vertical unit is ms, so this is the map system's unit.
    EXPECT_EQ("m", acronym(horizontal.in()));
    ecs::MapSystem_var reference = grid->reference();
    EXPECT_EQ("map:ED50/UTM31N", keyOf(reference.in()));
}

TEST_F(CoordinateServiceTest, IJKSystemsAnswerTheirOriginsAndScales)
{
    ecs::IJKSystem_var index = object<ecs::IJKSystem>("surveyIndex");
    ASSERT_FALSE(CORBA::is_nil(index.in()));
    ecs::SeismicBinGridSystem_var reference = index->reference();
    // The reference is the bin grid, recognised by its key.
    EXPECT_EQ("bingrid:north", keyOf(reference.in()));
    // These origins and scales match the surveyToIndex cases: i = x - 1000, j = (y - 2000) / 2, k
    // = z / 4, so (1010, 2020, 500) gives (10, 10, 125).
    EXPECT_EQ(1000.0, index->iOrigin());
    EXPECT_EQ(2000.0, index->jOrigin());
    EXPECT_EQ(0.0, index->kOrigin());
    EXPECT_EQ(1.0, index->iScale());
    EXPECT_EQ(2.0, index->jScale());
    EXPECT_EQ(4.0, index->kScale());
}

TEST_F(CoordinateServiceTest, AGeographicalSystemNarrowsToItsBasesWithoutARequest)
{
    ecs::GeographicalSystem_var wgs84 = object<ecs::GeographicalSystem>("wgs84");
    // After clearing the journal no request to wgs84 is expected: each narrow decides from the
    // reference alone.
    control_->clearJournal();
    ecs::GeocentricSystem_var geocentric = ecs::GeocentricSystem::_narrow(wgs84.in());
    ecs::System_var plain = ecs::System::_narrow(wgs84.in());
    EpBase::Identity_var identity = EpBase::Identity::_narrow(wgs84.in());
    EXPECT_FALSE(CORBA::is_nil(geocentric.in()));
    EXPECT_FALSE(CORBA::is_nil(plain.in()));
    EXPECT_FALSE(CORBA::is_nil(identity.in()));
    EXPECT_EQ(0u, requests("wgs84", ""));
}

// Transforms.

struct PointCase {
    // The served transform's name, the source point, the expected result and the status
    // applyToPoint must return.
    const char *transform;
    EpTypes::Point source;
    EpTypes::Point result;
    ecs::Result_t outcome;
};

// surveyToUtm31 maps x to 431000 + 25 (x - 1000) and y to 6521000 + 12.5 (y - 2000), keeping z, so
// (1010, 2020) gives (431250, 6521250); its domain holds x = 1000 and 1100 but not 999 or 1101.
// utm31ToUtm32 subtracts 668000 from x: 834000 gives 166000.
const PointCase pointCases[] = {
    // result = matrix * point + offset, checked against the domain of the
    // source points.
    {"surveyToUtm31", {1010, 2020, 500}, {431250, 6521250, 500}, ecs::noErrors},
    {"surveyToUtm31", {1000, 2000, 0}, {431000, 6521000, 0}, ecs::noErrors},
    {"surveyToUtm31", {1100, 2200, -100000}, {433500, 6523500, -100000}, ecs::noErrors},
    // Outside the domain the point is converted all the same.
    {"surveyToUtm31", {999, 2000, 0}, {430975, 6521000, 0}, ecs::allOutOfDomain},
    {"surveyToIndex", {1010, 2020, 500}, {10, 10, 125}, ecs::noErrors},
    {"surveyToIndex", {-5000, 0, -8}, {-6000, -1000, -2}, ecs::noErrors},
    {"utm31ToUtm32", {834000, 6500000, 10}, {166000, 6500000, 10}, ecs::noErrors},
    {"utm31ToUtm32", {900000, 6500000, 10}, {232000, 6500000, 10}, ecs::allOutOfDomain},
};

TEST_F(CoordinateServiceTest, ApplyToPointComputesTheAffineMapOfTheFixture)
{
    for (const PointCase &c : pointCases) {
        SCOPED_TRACE(std::string(c.transform) + " of (" + std::to_string(c.source.x) + ", " +
                     std::to_string(c.source.y) + ", " + std::to_string(c.source.z) + ")");
        ecs::Transform_var transform = object<ecs::Transform>(c.transform);
        // Starts at zeros so the expected values can only come from the reply.
        EpTypes::Point result{0, 0, 0};
        // The status comes back as the return value and the point through the out parameter, which
        // is written even for a point outside the domain.
        EXPECT_EQ(c.outcome, transform->applyToPoint(c.source, result));
        expectPoint(c.result, result);
    }
}

TEST_F(CoordinateServiceTest, ApplyToSetSaysWhetherNoneSomeOrAllPointsLayOutsideTheDomain)
{
    // A point at x = 1101 is the only one outside in SomeOutside, both points are outside in
    // AllOutside, and the empty set reports noErrors with no results.
    const struct {
        const char *name;
        EpTypes::PointSeq sources;
        EpTypes::PointSeq results;
        ecs::Result_t outcome;
    } cases[] = {
        {"AllInside", points({{1010, 2020, 500}, {1000, 2000, 0}}),
         points({{431250, 6521250, 500}, {431000, 6521000, 0}}), ecs::noErrors},
        {"SomeOutside", points({{1010, 2020, 500}, {1101, 2000, 0}}),
         points({{431250, 6521250, 500}, {433525, 6521000, 0}}), ecs::subsetOutOfDomain},
        {"AllOutside", points({{0, 0, 0}, {1101, 2000, 0}}), points({{406000, 6496000, 0}, {433525, 6521000, 0}}),
         ecs::allOutOfDomain},
        {"Empty", points({}), points({}), ecs::noErrors},
    };
    // One transform serves all four sets; the recorded applyToSet arguments are checked after each
    // call.
    ecs::Transform_var transform = object<ecs::Transform>("surveyToUtm31");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EpTypes::PointSeq_var results;
        // results.out() hands the stub a slot for the new sequence, which the _var then owns.
        EXPECT_EQ(c.outcome, transform->applyToSet(c.sources, results.out()));
        expectPoints(c.results, results.in());
        // The server records the number of points it received, here 2, 2, 2 and 0.
        EXPECT_EQ((Arguments{{"points", std::to_string(c.sources.length())}}),
                  arguments("surveyToUtm31", "applyToSet"));
    }
}

TEST_F(CoordinateServiceTest, TransformsAnswerTheirSystemsAndDescriptions)
{
    ecs::Transform_var transform = object<ecs::Transform>("utm31ToUtm32");
    EXPECT_TRUE(hasId(transform.in(), "7f000000000000000000000000031032"));
    // from and to are systems, compared by their keys.
    ecs::System_var from = transform->from();
    ecs::System_var to = transform->to();
    EXPECT_EQ("map:ED50/UTM31N", keyOf(from.in()));
    EXPECT_EQ("map:ED50/UTM32N", keyOf(to.in()));
    EXPECT_FALSE(transform->isDynamic());
    EXPECT_TRUE(transform->isValid());
    EXPECT_EQ(3u, transform->cost());
    CORBA::String_var definition = transform->specification();
    EXPECT_STREQ("zone shift", definition.in());

    // A write followed by a read shows the description is kept by the server; the last write
    // leaves a different text behind.
    transform->description("Zone 31 to zone 32");
    CORBA::String_var description = transform->description();
    EXPECT_STREQ("Zone 31 to zone 32", description.in());
    transform->description("Shifts eastings by one zone");
}

TEST_F(CoordinateServiceTest, ASystemAnswersItsTransformToATarget)
{
    ecs::System_var grid = system("surveyGrid");
    ecs::System_var utm31 = system("utm31");
    // The system finds its own transform towards the target, and the server records the target by
    // its testbed name, utm31.
    ecs::Transform_var transform = grid->get(utm31.in());
    ASSERT_TRUE(denotes(transform.in(), "surveyToUtm31"));
    EXPECT_EQ((Arguments{{"target", "utm31"}}), arguments("surveyGrid", "get"));

    // What the library does with it: one point, then a point array.
    EpTypes::Point result{0, 0, 0};
    // Same arithmetic as the surveyToUtm31 cases: 1000 + 10 in x gives 431000 + 250.
    EXPECT_EQ(ecs::noErrors, transform->applyToPoint(EpTypes::Point{1010, 2020, 500}, result));
    expectPoint(EpTypes::Point{431250, 6521250, 500}, result);

    ecs::TransformSeq_var all = grid->transforms();
    // The order is part of what is checked: the map transform before the index transform.
    ASSERT_EQ(2u, all->length());
    EXPECT_TRUE(denotes(all[0].in(), "surveyToUtm31"));
    EXPECT_TRUE(denotes(all[1].in(), "surveyToIndex"));
    // A system with no transforms answers an empty sequence.
    ecs::TransformSeq_var none = system("localDepth")->transforms();
    EXPECT_EQ(0u, none->length());
}

TEST_F(CoordinateServiceTest, TheFinderAnswersTheTransformBetweenTwoSystems)
{
    // The finder is an identity too, with its own 16 octet id.
    ecs::Finder_var coordinateFinder = finder();
    EXPECT_TRUE(hasId(coordinateFinder.in(), "f1000000000000000000000000000001"));
    ecs::System_var grid = system("surveyGrid");
    ecs::System_var index = system("surveyIndex");
    // The finder takes source and target and records both names.
    ecs::Transform_var transform = coordinateFinder->get(grid.in(), index.in());
    ASSERT_TRUE(denotes(transform.in(), "surveyToIndex"));
    EXPECT_EQ((Arguments{{"source", "surveyGrid"}, {"target", "surveyIndex"}}), arguments("coordinateFinder", "get"));

    EpTypes::PointSeq_var results;
    // (1050, 2100, 4000) goes to (50, 50, 1000): i = 50, j = 100 / 2, k = 4000 / 4.
    EXPECT_EQ(ecs::noErrors, transform->applyToSet(points({{1000, 2000, 0}, {1050, 2100, 4000}}), results.out()));
    expectPoints(points({{0, 0, 0}, {50, 50, 1000}}), results.in());
}

TEST_F(CoordinateServiceTest, TransformToConvertsOnTheServerAndListsThePointsOutsideTheDomain)
{
    ecs::System_var utm31 = system("utm31");
    ecs::System_var utm32 = system("utm32");
    DosTypes::ULongSeq_var outside;
    // All three points are converted, each by x - 668000; outside lists the zero-based index of
    // the one outside the domain, the second at x = 100000, which still converts to -568000.
    EpTypes::PointSeq_var results = utm31->transformTo(
        utm32.in(), points({{500000, 6500000, 0}, {100000, 6500000, 0}, {700000, 1, 2}}), outside.out());
    expectPoints(points({{-168000, 6500000, 0}, {-568000, 6500000, 0}, {32000, 1, 2}}), results.in());
    ASSERT_EQ(1u, outside->length());
    EXPECT_EQ(1u, outside[0]);

    EpTypes::PointSeqSeq sets;
    sets.length(2);
    sets[0] = points({{500000, 6500000, 0}});
    sets[1] = points({});
    // Starts false so a true can only come from the server.
    CORBA::Boolean allInside = false;
    // The empty inner set comes back empty and does not make allInside false.
    EpTypes::PointSeqSeq_var converted = utm31->transformSeqTo(utm32.in(), sets, allInside);
    ASSERT_EQ(2u, converted->length());
    expectPoints(points({{-168000, 6500000, 0}}), converted[0]);
    EXPECT_EQ(0u, converted[1].length());
    EXPECT_TRUE(allInside);
}

// The factory.

TEST_F(CoordinateServiceTest, TheEightGeodeticAttributesAnswerTheCommonSystemsOfTheirName)
{
    ecs::Factory_var coordinateFactory = factory();
    // An empty expected key accepts a nil answer, since keyOf maps nil to the empty string; ED50
    // and WGS84 must answer their systems.
    const std::pair<std::function<ecs::GeographicalSystem_ptr()>, const char *> cases[] = {
        {[&] { return coordinateFactory->AGD84(); }, ""},
        {[&] { return coordinateFactory->ED50(); }, "geographical:ED50"},
        {[&] { return coordinateFactory->ED87(); }, ""},
        {[&] { return coordinateFactory->ID74(); }, ""},
        {[&] { return coordinateFactory->NAD27(); }, ""},
        {[&] { return coordinateFactory->NAD83(); }, ""},
        {[&] { return coordinateFactory->SAD69(); }, ""},
        {[&] { return coordinateFactory->WGS84(); }, "geographical:WGS84"},
    };
    for (const auto &c : cases) {
        ecs::GeographicalSystem_var common = c.first();
        EXPECT_EQ(c.second, keyOf(common.in()));
    }
}

TEST_F(CoordinateServiceTest, CommonSystemsAreFoundByTheirNames)
{
    ecs::Factory_var coordinateFactory = factory();
    DosTypes::StringSeq_var list = coordinateFactory->getCommonSystemNames();
    // The names come in the server's order.
    EXPECT_EQ((std::vector<std::string>{"WGS84", "ED50", "ED50 / UTM zone 31N"}), texts(list.in()));
    const std::pair<const char *, const char *> cases[] = {
        {"WGS84", "geographical:WGS84"},
        {"ED50", "geographical:ED50"},
        {"ED50 / UTM zone 31N", "map:ED50/UTM31N"},
    };
    for (const auto &c : cases) {
        // Each name gives its system, and the server records the name as commonName.
        ecs::System_var common = coordinateFactory->getCommonSystem(c.first);
        EXPECT_EQ(c.second, keyOf(common.in())) << c.first;
        EXPECT_EQ((Arguments{{"commonName", c.first}}), arguments("coordinateFactory", "getCommonSystem"));
    }
}

TEST_F(CoordinateServiceTest, GetSystemFindsEverySystemByTheKeyItReports)
{
    ecs::Factory_var coordinateFactory = factory();
    for (const SystemCase &c : systemCases) {
        // Each system's key, read from it, must lead back to the same object by id.
        const std::string key = keyOf(system(c.name).in());
        ecs::System_var found = coordinateFactory->getSystem(key.c_str());
        ASSERT_FALSE(CORBA::is_nil(found.in())) << key;
        EXPECT_TRUE(hasId(found.in(), c.id)) << key;
        EXPECT_EQ((Arguments{{"systemKey", key}}), arguments("coordinateFactory", "getSystem"));
    }
    // The refined interface travels with the reference.
    ecs::MapSystem_var map = ecs::MapSystem::_narrow(ecs::System_var(coordinateFactory->getSystem("map:ED50/UTM31N")));
    EXPECT_FALSE(CORBA::is_nil(map.in()));
}

TEST_F(CoordinateServiceTest, TheFactoryListsTheParameterNamesOfItsSystems)
{
    ecs::ParameterNameSeq_var all = factory()->getAllParameterNames();
    EXPECT_EQ((std::vector<std::string>{"datum", "zone", "scale", "survey"}), texts(all.in()));
}

TEST_F(CoordinateServiceTest, CommonEllipsoidsAndSimilarityMatricesAreValues)
{
    ecs::Factory_var coordinateFactory = factory();
    DosTypes::StringSeq_var ellipsoids = coordinateFactory->getCommonEllipsoidNames();
    EXPECT_EQ((std::vector<std::string>{"WGS 84", "International 1924"}), texts(ellipsoids.in()));
    ecs::Ellipsoid_var wgs84 = coordinateFactory->getCommonEllipsoid("WGS 84");
    EXPECT_EQ(6378137.0, wgs84->semiMajorAxis);
    // The inverse flattening is compared exactly; the double crosses the wire unchanged.
    EXPECT_EQ(298.257223563, wgs84->inverseFlattening);
    EXPECT_STREQ("WGS 84", wgs84->name.in());
    EXPECT_STREQ("GPS", wgs84->comment.in());

    DosTypes::StringSeq_var matrices = coordinateFactory->getCommonSimilarityMatrixNames();
    EXPECT_EQ((std::vector<std::string>{"ED50 to WGS 84"}), texts(matrices.in()));
    // A SimilarityMatrix is a fixed-size struct, returned by value.
    const ecs::SimilarityMatrix shift = coordinateFactory->getCommonSimilarityMatrix("ED50 to WGS 84");
    EXPECT_EQ(-87.0, shift.dx);
    EXPECT_EQ(-98.0, shift.dy);
    EXPECT_EQ(-121.0, shift.dz);
    EXPECT_EQ(0.0, shift.rx);
    EXPECT_EQ(0.0, shift.s);
}

TEST_F(CoordinateServiceTest, CommonUndulationsAndMapProjectionsAreObjects)
{
    ecs::Factory_var coordinateFactory = factory();
    DosTypes::StringSeq_var undulations = coordinateFactory->getCommonUndulationNames();
    EXPECT_EQ((std::vector<std::string>{"EGM96"}), texts(undulations.in()));
    // Undulations and projections come back as objects, checked by the testbed name they denote.
    ecs::Undulation_var geoid = coordinateFactory->getCommonUndulation("EGM96");
    EXPECT_TRUE(denotes(geoid.in(), "egm96"));

    DosTypes::StringSeq_var projections = coordinateFactory->getCommonMapProjectionNames();
    EXPECT_EQ((std::vector<std::string>{"UTM zone 31N"}), texts(projections.in()));
    ecs::MapProjection_var projection = coordinateFactory->getCommonMapProjection("UTM zone 31N");
    EXPECT_TRUE(denotes(projection.in(), "transverseMercator"));
}

TEST_F(CoordinateServiceTest, NewSystemAnswersTheSystemWithEveryParameterOfTheDefinition)
{
    // Parameter order does not matter: zone then datum finds the same kind of system as datum then
    // zone, and a survey parameter selects a bin grid.
    const struct {
        ecs::ParameterSeq definition;
        const char *key;
    } cases[] = {
        {parameters({parameter("datum", "ED50"), parameter("zone", 32)}), "map:ED50/UTM32N"},
        {parameters({parameter("zone", 31), parameter("datum", "ED50")}), "map:ED50/UTM31N"},
        {parameters({parameter("datum", "WGS84")}), "geographical:WGS84"},
        {parameters({parameter("datum", "ED50"), parameter("survey", "north")}), "bingrid:north"},
    };
    ecs::Factory_var coordinateFactory = factory();
    for (const auto &c : cases) {
        ecs::System_var made = coordinateFactory->newSystem(c.definition);
        EXPECT_EQ(c.key, keyOf(made.in()));
    }
    // The last call's arguments, one name=value entry per parameter in the order sent.
    EXPECT_EQ((Arguments{{"parameter", "datum=ED50"}, {"parameter", "survey=north"}}),
              arguments("coordinateFactory", "newSystem"));
}

TEST_F(CoordinateServiceTest, ACollectionSelectsRefinesAndListsSystemsOnTheServer)
{
    std::string name;
    // Selects every ED50 system; name receives the testbed name the new collection is served
    // under.
    ecs::SystemCollection_var selected = collection(parameters({parameter("datum", "ED50")}), name);
    ASSERT_FALSE(CORBA::is_nil(selected.in()));
    // Cuts the name after its last '/', so only the prefix is compared; without any '/', rfind
    // gives npos, npos + 1 wraps to 0 and the empty prefix fails the check.
    EXPECT_EQ("coordinateFactory/collection/", name.substr(0, name.rfind('/') + 1));
    ecs::ParameterSeq_var context = selected->collectionContext();
    EXPECT_EQ((std::vector<std::string>{"datum"}), names(context.in()));
    // size counts the systems the context selects: four for ED50.
    EXPECT_EQ(4, selected->size());

    CORBA::Long count = -1;
    // count starts at -1 so the server must set it.
    ecs::ParameterSeq_var zones = selected->getUniqueValues("zone", count);
    EXPECT_EQ(2, count);
    ASSERT_EQ(2u, zones->length());
    EXPECT_EQ(31, zones[0].value.longValue());
    EXPECT_EQ(32, zones[1].value.longValue());
    // datum gives a count of 4 with only one value, so count is not the length of the returned
    // sequence.
    ecs::ParameterSeq_var datums = selected->getUniqueValues("datum", count);
    EXPECT_EQ(4, count);
    ASSERT_EQ(1u, datums->length());
    EXPECT_STREQ("ED50", datums[0].value.stringValue());

    // refineContext answers the new size, 1 for zone 31, and the server records the refinement as
    // zone=31.
    EXPECT_EQ(1, selected->refineContext(parameters({parameter("zone", 31)})));
    EXPECT_EQ((Arguments{{"parameter", "zone=31"}}), arguments(name.c_str(), "refineContext"));
    ecs::SystemSeq_var systems = selected->getSystems();
    ASSERT_EQ(1u, systems->length());
    EXPECT_EQ("map:ED50/UTM31N", keyOf(systems[0].in()));

    // A context no system meets leaves an empty collection, not a failure.
    EXPECT_EQ(0, selected->refineContext(parameters({parameter("zone", 99)})));
    ecs::SystemSeq_var none = selected->getSystems();
    EXPECT_EQ(0u, none->length());
    ecs::ParameterSeq_var noValues = selected->getUniqueValues("zone", count);
    EXPECT_EQ(0u, noValues->length());
    // An empty collection gives a count of 0 as well.
    EXPECT_EQ(0, count);
}

TEST_F(CoordinateServiceTest, CollectionsAreIndependentOfEachOther)
{
    std::string first;
    std::string second;
    ecs::SystemCollection_var ed50 = collection(parameters({parameter("datum", "ED50")}), first);
    ecs::SystemCollection_var wgs = collection(parameters({parameter("datum", "WGS84")}), second);
    // Each new collection is served under its own name.
    EXPECT_NE(first, second);
    EXPECT_EQ(4, ed50->size());
    EXPECT_EQ(1, wgs->size());
    // Refining the WGS84 collection to zone 31 empties it while the ED50 collection keeps its four
    // systems.
    wgs->refineContext(parameters({parameter("zone", 31)}));
    EXPECT_EQ(0, wgs->size());
    EXPECT_EQ(4, ed50->size());
}

TEST_F(CoordinateServiceTest, NewSeismicBinGridSystemServesAGridWithTheValuesItWasGiven)
{
    ecs::Factory_var coordinateFactory = factory();
    ecs::MapSystem_var utm31 = object<ecs::MapSystem>("utm31");
    EpUnitOfMeasureService::Unit_var milliseconds = object<EpUnitOfMeasureService::Unit>("millisecond");
    // Arguments in attribute order, deltaX through azimuth, then vertical unit, zPositiveUp, map
    // system and name.
    ecs::SeismicBinGridSystem_var made = coordinateFactory->newSeismicBinGridSystem(
        12.5, 25, 100, 200, 2, 4, 432000.5, 6522000.25, -3, 45.75, milliseconds.in(), true, utm31.in(), "South survey");
    ASSERT_FALSE(CORBA::is_nil(made.in()));
    // Of this call the server records only the name and the map system's testbed name.
    EXPECT_EQ((Arguments{{"text", "South survey"}, {"mapReference", "utm31"}}),
              arguments("coordinateFactory", "newSeismicBinGridSystem"));

    ecs::SeismicBinGrid_var grid = made->attributes();
    // The order of the numeric arguments above, which the struct must give back unchanged.
    const CORBA::Double expected[] = {12.5, 25, 100, 200, 2, 4, 432000.5, 6522000.25, -3, 45.75};
    const CORBA::Double actual[] = {grid->deltaX, grid->deltaY, grid->firstX, grid->firstY, grid->incX,
                                    grid->incY,   grid->est0,   grid->nrt0,   grid->hgt0,   grid->azimuth};
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(expected[i], actual[i]) << "value " << i;
    EXPECT_TRUE(grid->zPositiveUp);
    EXPECT_EQ("ms", acronym(grid->verticalUnit.in()));
    EpUnitOfMeasureService::Unit_var horizontal = made->horizontalUnit();
    // The grid is given no horizontal unit and answers that of utm31, m.
    EXPECT_EQ("m", acronym(horizontal.in()));
    ecs::MapSystem_var reference = made->reference();
    EXPECT_EQ("map:ED50/UTM31N", keyOf(reference.in()));
    CORBA::String_var systemName = made->systemName();
    EXPECT_STREQ("South survey", systemName.in());

    // The factory finds it again by its key.
    const std::string key = keyOf(made.in());
    ecs::System_var found = coordinateFactory->getSystem(key.c_str());
    EXPECT_TRUE(found->_is_equivalent(made.in()));
    DosTypes::UUID_var madeId = made->id();
    DosTypes::UUID_var foundId = found->id();
    EXPECT_EQ(0, std::memcmp(madeId.in(), foundId.in(), 16));
}

TEST_F(CoordinateServiceTest, ThreePointBinGridSystemIsWorkedOutFromItsCorners)
{
    ecs::Factory_var coordinateFactory = factory();
    ecs::MapSystem_var utm31 = object<ecs::MapSystem>("utm31");
    // Inlines 100..300 step 2 run east from (1000, 2000), 12.5 m apart;
    // crosslines 50..450 step 4 run north, 25 m apart.
    const EpTypes::Point2d corners[] = {{100, 50}, {300, 50}, {100, 450}, {1000, 2000}, {2250, 2000}, {1000, 4500}};
    ecs::SeismicBinGridSystem_var made = coordinateFactory->newSeismicBinGridSystemUsing3Points(
        corners[0], corners[1], corners[2], corners[3], corners[4], corners[5], 100, 100, -3.5,
        EpUnitOfMeasureService::Unit::_nil(), false, utm31.in(), "Three points");
    ASSERT_FALSE(CORBA::is_nil(made.in()));
    EXPECT_EQ((Arguments{{"p1", "100 50"},
                         {"p2", "300 50"},
                         {"p3", "100 450"},
                         {"p4", "1000 2000"},
                         {"p5", "2250 2000"},
                         {"p6", "1000 4500"},
                         {"n1", "100"},
                         {"n2", "100"},
                         {"v1", "-3.5"},
                         {"text", "Three points"},
                         {"mapReference", "utm31"}}),
              arguments("coordinateFactory", "newSeismicBinGridSystemUsing3Points"));

    ecs::SeismicBinGrid_var grid = made->attributes();
    // firstX and firstY are p1, est0 and nrt0 are p4, and hgt0 is v1.
    const CORBA::Double expected[] = {12.5, 25, 100, 50, 2, 4, 1000, 2000, -3.5, 90};
    const CORBA::Double actual[] = {grid->deltaX, grid->deltaY, grid->firstX, grid->firstY, grid->incX,
                                    grid->incY,   grid->est0,   grid->nrt0,   grid->hgt0,   grid->azimuth};
    // EXPECT_DOUBLE_EQ allows a few units in the last place, since these values are computed
    // rather than passed through.
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_DOUBLE_EQ(expected[i], actual[i]) << "value " << i;
    EXPECT_FALSE(grid->zPositiveUp);

    // n1 = 0 bins between p1 and p2 is refused with BAD_PARAM.
    EXPECT_THROW(ecs::SeismicBinGridSystem_var none = coordinateFactory->newSeismicBinGridSystemUsing3Points(
                     corners[0], corners[1], corners[2], corners[3], corners[4], corners[5], 0, 100, 0,
                     EpUnitOfMeasureService::Unit::_nil(), false, utm31.in(), "No bins"),
                 CORBA::BAD_PARAM);
}

TEST_F(CoordinateServiceTest, NewSeismicBinGridSystemNeedsAMapSystemOfTheService)
{
    // A nil map reference is refused with BAD_PARAM.
    EXPECT_THROW(ecs::SeismicBinGridSystem_var made = factory()->newSeismicBinGridSystem(
                     1, 1, 0, 0, 1, 1, 0, 0, 0, 0, EpUnitOfMeasureService::Unit::_nil(), false, ecs::MapSystem::_nil(),
                     "nowhere"),
                 CORBA::BAD_PARAM);
}

// Exceptions: those the servants raise and those injected, declared ones
// arriving typed with their members, undeclared ones as UNKNOWN.

Check noSuchName(const char *operation, const char *badName)
{
    // The check needs both members: the operation that failed and the name it was given.
    return is<ecs::Factory::NoSuchNameException>([operation, badName](const ecs::Factory::NoSuchNameException &e) {
        EXPECT_STREQ(operation, e.operation.in());
        EXPECT_STREQ(badName, e.badName.in());
    });
}

Check noKnownTransform(const char *reason)
{
    // The reason names source and target by their systemName, or says a nil system for a nil
    // target.
    return is<ecs::NoKnownTransformException>(
        [reason](const ecs::NoKnownTransformException &e) { EXPECT_STREQ(reason, e.reason.in()); });
}

// A free function, not a fixture member, because the case table's lambdas capture nothing and have
// no fixture to call through.
ecs::Factory_var theFactory()
{
    return qvl_testbed_client::object<ecs::Factory>("coordinateFactory");
}

ecs::System_var theSystem(const char *name)
{
    return qvl_testbed_client::object<ecs::System>(name);
}

// Each case names the served object and operation, what to inject (nullptr when the servant raises
// the exception itself), the call, and the check of what arrives.
const ExceptionCase cases[] = {
  // Raised by the servants.
  {"GetCommonSystemOfAnUnknownName", "coordinateFactory", "getCommonSystem", nullptr,
   [] { ecs::System_var s = theFactory()->getCommonSystem("nope"); },
   noSuchName("getCommonSystem", "nope")},
  {"CommonNamesAreCaseSensitive", "coordinateFactory", "getCommonSystem", nullptr,
   [] { ecs::System_var s = theFactory()->getCommonSystem("wgs84"); },
   noSuchName("getCommonSystem", "wgs84")},
  {"GetCommonEllipsoidOfAnUnknownName", "coordinateFactory", "getCommonEllipsoid", nullptr,
   [] { ecs::Ellipsoid_var e = theFactory()->getCommonEllipsoid("Bessel 1841"); },
   noSuchName("getCommonEllipsoid", "Bessel 1841")},
  {"GetCommonSimilarityMatrixOfAnUnknownName", "coordinateFactory",
   "getCommonSimilarityMatrix", nullptr,
   [] { theFactory()->getCommonSimilarityMatrix(""); },
   noSuchName("getCommonSimilarityMatrix", "")},
  {"GetCommonUndulationOfAnUnknownName", "coordinateFactory", "getCommonUndulation", nullptr,
   [] { ecs::Undulation_var u = theFactory()->getCommonUndulation("EGM2008"); },
   noSuchName("getCommonUndulation", "EGM2008")},
  {"GetCommonMapProjectionOfAnUnknownName", "coordinateFactory", "getCommonMapProjection",
   nullptr,
   [] { ecs::MapProjection_var p = theFactory()->getCommonMapProjection("Mercator"); },
   noSuchName("getCommonMapProjection", "Mercator")},
  {"GetSystemOfAnUnknownKey", "coordinateFactory", "getSystem", nullptr,
   [] { ecs::System_var s = theFactory()->getSystem("map:ED50/UTM99N"); },
   is<ecs::Factory::BadKeyException>([](const ecs::Factory::BadKeyException& e) {
     // The bad key travels back as given.
     EXPECT_STREQ("map:ED50/UTM99N", e.badKey.in());
   })},
  {"GetSystemOfTheEmptyKey", "coordinateFactory", "getSystem", nullptr,
   [] { ecs::System_var s = theFactory()->getSystem(""); },
   is<ecs::Factory::BadKeyException>(
     [](const ecs::Factory::BadKeyException& e) { EXPECT_STREQ("", e.badKey.in()); })},
  {"NewSystemWithoutParameters", "coordinateFactory", "newSystem", nullptr,
   [] { ecs::System_var s = theFactory()->newSystem(ecs::ParameterSeq()); },
   is<ecs::Factory::BadParametersException>([](const ecs::Factory::BadParametersException& e) {
     // With no parameters the server reports datum missing, with the string kind it expects, and
     // nothing bad.
     EXPECT_EQ((std::vector<std::string>{"datum"}), names(e.missing));
     EXPECT_EQ(ecs::STRING_TYPE, e.missing[0].value._d());
     EXPECT_EQ(0u, e.bad.length());
   })},
  {"NewSystemWithAMissingAndAnUnknownParameter", "coordinateFactory", "newSystem", nullptr,
   [] {
     // datum is not given and colour is unknown, so the exception lists one missing and one bad
     // parameter.
     ecs::System_var s = theFactory()->newSystem(
       parameters({parameter("zone", 31), parameter("colour", "blue")}));
   },
   is<ecs::Factory::BadParametersException>([](const ecs::Factory::BadParametersException& e) {
     EXPECT_EQ((std::vector<std::string>{"datum"}), names(e.missing));
     // ASSERT before bad[0] is read, so a wrong list ends the check instead of indexing past it.
     ASSERT_EQ((std::vector<std::string>{"colour"}), names(e.bad));
     EXPECT_STREQ("blue", e.bad[0].value.stringValue());
   })},
  {"NewSystemThatNoSystemMatches", "coordinateFactory", "newSystem", nullptr,
   [] {
     ecs::System_var s =
       theFactory()->newSystem(parameters({parameter("datum", "WGS84"), parameter("zone", 31)}));
   },
   is<ecs::Factory::BadParametersException>([](const ecs::Factory::BadParametersException& e) {
     // Nothing is missing, but no system has this datum and zone together, so both are reported
     // bad.
     EXPECT_EQ(0u, e.missing.length());
     EXPECT_EQ((std::vector<std::string>{"datum", "zone"}), names(e.bad));
   })},
  {"SystemGetWithoutATransform", "localDepth", "get", nullptr,
   [] { ecs::Transform_var t = theSystem("localDepth")->get(theSystem("utm31").in()); },
   noKnownTransform("No transform is known from Local depth to ED50 / UTM zone 31N.")},
  {"SystemGetTowardsANilSystem", "utm31", "get", nullptr,
   [] { ecs::Transform_var t = theSystem("utm31")->get(ecs::System::_nil()); },
   noKnownTransform("No transform is known from ED50 / UTM zone 31N to a nil system.")},
  {"TransformsAreNotReversedByThemselves", "utm32", "transformTo", nullptr,
   [] {
     // The transform is looked up even for no points, so the empty sequence still raises.
     DosTypes::ULongSeq_var outside;
     EpTypes::PointSeq_var p =
       theSystem("utm32")->transformTo(theSystem("utm31").in(), EpTypes::PointSeq(), outside.out());
   },
   noKnownTransform("No transform is known from ED50 / UTM zone 32N to ED50 / UTM zone 31N.")},
  {"TransformSeqToWithoutATransform", "wgs84", "transformSeqTo", nullptr,
   [] {
     // Likewise for an empty set of sets.
     CORBA::Boolean status = false;
     EpTypes::PointSeqSeq_var p = theSystem("wgs84")->transformSeqTo(
       theSystem("ed50").in(), EpTypes::PointSeqSeq(), status);
   },
   noKnownTransform("No transform is known from WGS 84 to ED50.")},
  {"FinderWithoutATransform", "coordinateFinder", "get", nullptr,
   [] {
     ecs::Transform_var t = qvl_testbed_client::object<ecs::Finder>("coordinateFinder")
                              ->get(theSystem("surveyIndex").in(), theSystem("surveyGrid").in());
   },
   noKnownTransform("No transform is known from North survey index to North survey.")},
  {"FinderWithTheSameSystemTwice", "coordinateFinder", "get", nullptr,
   [] {
     // Source and target being one system still needs a transform, and none is known.
     ecs::Transform_var t = qvl_testbed_client::object<ecs::Finder>("coordinateFinder")
                              ->get(theSystem("wgs84").in(), theSystem("wgs84").in());
   },
   noKnownTransform("No transform is known from WGS 84 to WGS 84.")},

  // Injected, declared by the operation.
  {"BadArgumentsListedFirst", "coordinateFactory", "createGeographicalSystem",
   holding([] { return EpTypes::BadArgumentsException("no ellipsoid"); }),
   [] {
     // Declared exceptions injected in turn into the same call arrive typed, with the reason that
     // was injected.
     ecs::GeographicalSystem_var g = theFactory()->createGeographicalSystem(
       ecs::SimilarityMatrix{}, ecs::Ellipsoid(), EpUnitOfMeasureService::Angular::_nil(),
       EpUnitOfMeasureService::Linear::_nil(), "");
   },
   is<EpTypes::BadArgumentsException>(
     [](const EpTypes::BadArgumentsException& e) { EXPECT_STREQ("no ellipsoid", e.reason.in()); })},
  {"FailedOperationListedSecond", "coordinateFactory", "createGeographicalSystem",
   holding([] { return EpTypes::FailedOperationException("store full"); }),
   [] {
     ecs::GeographicalSystem_var g = theFactory()->createGeographicalSystem(
       ecs::SimilarityMatrix{}, ecs::Ellipsoid(), EpUnitOfMeasureService::Angular::_nil(),
       EpUnitOfMeasureService::Linear::_nil(), "");
   },
   is<EpTypes::FailedOperationException>([](const EpTypes::FailedOperationException& e) {
     EXPECT_STREQ("store full", e.reason.in());
   })},
  {"BadParametersWithBothListsEmpty", "coordinateFactory", "newSystem",
   holding(
     [] { return ecs::Factory::BadParametersException(ecs::ParameterSeq(), ecs::ParameterSeq()); }),
   [] { ecs::System_var s = theFactory()->newSystem(parameters({parameter("datum", "ED50")})); },
   is<ecs::Factory::BadParametersException>([](const ecs::Factory::BadParametersException& e) {
     EXPECT_EQ(0u, e.missing.length());
     EXPECT_EQ(0u, e.bad.length());
   })},

  // Injected, not declared by the operation.
  {"NoSuchNameFromGetSystem", "coordinateFactory", "getSystem",
   holding([] { return ecs::Factory::NoSuchNameException("getSystem", "nope"); }),
   [] { ecs::System_var s = theFactory()->getSystem("geographical:WGS84"); },
   is<CORBA::UNKNOWN>()},
  {"BadKeyFromGetCommonSystem", "coordinateFactory", "getCommonSystem",
   holding([] { return ecs::Factory::BadKeyException("WGS84"); }),
   [] { ecs::System_var s = theFactory()->getCommonSystem("WGS84"); },
   is<CORBA::UNKNOWN>()},
  {"NoKnownTransformFromApplyToPoint", "surveyToUtm31", "applyToPoint",
   holding([] { return ecs::NoKnownTransformException("gone"); }),
   [] {
     // A user exception the operation does not declare reaches the client as CORBA::UNKNOWN, as
     // CORBA requires; these cases differ only in operation and exception type.
     EpTypes::Point result{0, 0, 0};
     qvl_testbed_client::object<ecs::Transform>("surveyToUtm31")
       ->applyToPoint(EpTypes::Point{1000, 2000, 0}, result);
   },
   is<CORBA::UNKNOWN>()},
  {"NoKnownTransformFromParameters", "utm31", "parameters",
   holding([] { return ecs::NoKnownTransformException("gone"); }),
   [] { ecs::ParameterSeq_var p = theSystem("utm31")->parameters(); },
   is<CORBA::UNKNOWN>()},
  {"FailedOperationFromAMapSystemAttribute", "utm31", "_get_horizontalUnit",
   holding([] { return EpTypes::FailedOperationException("no unit"); }),
   [] {
     // Attributes are covered as well, under their _get_ operation names.
     EpUnitOfMeasureService::Linear_var u =
       qvl_testbed_client::object<ecs::MapSystem>("utm31")->horizontalUnit();
   },
   is<CORBA::UNKNOWN>()},
  {"BadArgumentsFromCoordUnit", "wgs84", "coordUnit",
   holding([] { return EpTypes::BadArgumentsException("axis 4"); }),
   [] { EpUnitOfMeasureService::Unit_var u = theSystem("wgs84")->coordUnit(4); },
   is<CORBA::UNKNOWN>()},
  {"BadKeyFromFinderGet", "coordinateFinder", "get",
   holding([] { return ecs::Factory::BadKeyException("x"); }),
   [] {
     // The call alone would find surveyToIndex; the injected undeclared exception replaces that
     // answer with UNKNOWN.
     ecs::Transform_var t = qvl_testbed_client::object<ecs::Finder>("coordinateFinder")
                              ->get(theSystem("surveyGrid").in(), theSystem("surveyIndex").in());
   },
   is<CORBA::UNKNOWN>()},
};

// All behaviour comes from ExceptionCaseTest; this subclass only gives the suite its own name.
class CoordinateExceptionTest : public ExceptionCaseTest<> {};

TEST_P(CoordinateExceptionTest, ArrivesAsExpected)
{
    expectArrival();
}

// One test instance per table row.
INSTANTIATE_TEST_SUITE_P(Coordinate, CoordinateExceptionTest, testing::ValuesIn(cases), caseName<ExceptionCase>);

// Exceptions of a collection, whose name the testbed chooses as it serves it.
TEST_F(CoordinateServiceTest, ACollectionsDeclaredAndUndeclaredExceptions)
{
    std::string name;
    // The collection's name is known only after it is made, so its injections cannot sit in the
    // static table.
    ecs::SystemCollection_var selected = collection(parameters({parameter("datum", "ED50")}), name);

    CORBA::Any failed;
    failed <<= EpTypes::FailedOperationException("store offline");
    // The final 1 arms the injection for one call, which the closing check relies on.
    control_->injectException(name.c_str(), "getSystems", failed, 1);
    // try and catch rather than EXPECT_THROW so the reason can be checked; any other exception
    // type escapes and fails the test.
    try {
        ecs::SystemSeq_var systems = selected->getSystems();
        ADD_FAILURE() << "no exception";
    } catch (const EpTypes::FailedOperationException &e) {
        EXPECT_STREQ("store offline", e.reason.in());
    }

    // refineContext and getUniqueValues declare nothing.
    control_->injectException(name.c_str(), "refineContext", failed, 1);
    // FailedOperation is declared by getSystems but not by refineContext, so the same any arrives
    // here as UNKNOWN.
    EXPECT_THROW(selected->refineContext(ecs::ParameterSeq()), CORBA::UNKNOWN);
    CORBA::Any noName;
    // A user exception of another interface, undeclared by getUniqueValues, also arrives as
    // UNKNOWN.
    noName <<= ecs::Factory::NoSuchNameException("getUniqueValues", "zone");
    control_->injectException(name.c_str(), "getUniqueValues", noName, 1);
    CORBA::Long count = 0;
    EXPECT_THROW(ecs::ParameterSeq_var values = selected->getUniqueValues("zone", count), CORBA::UNKNOWN);

    // The injections were used up: the collection answers again.
    EXPECT_EQ(4, selected->refineContext(ecs::ParameterSeq()));
}

} // namespace coordinate_service_test
} // namespace
} // namespace qvl_idl_test
