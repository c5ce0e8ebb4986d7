// The unit-of-measure service through its stubs: units found by acronym,
// their conversion coefficients, values expressed in another unit,
// declared units, and how the service's exceptions reach the caller.
#include "CoordinateUnitTest.h"

#include <EpUnitOfMeasureService.hh>

// After the stubs, whose exceptions its tables put into anys (see there).
#include "tests/support/InjectionTable.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace qvl_idl_test {
namespace {
namespace unit_service_test {

namespace uom = EpUnitOfMeasureService;

// Four coefficients in the order of the service's Conversion. A row reads as the rational map y =
// (a + b·x) / (c + d·x); see convert below.
struct Coefficients {
    double a;
    double b;
    double c;
    double d;
};

// Prints the whole row as {a, b, c, d}, so a failed expectation shows every expected coefficient
// and not just the one that differed.
std::ostream &operator<<(std::ostream &out, const Coefficients &f)
{
    return out << "{" << f.a << ", " << f.b << ", " << f.c << ", " << f.d << "}";
}

// Each coefficient is compared with EXPECT_EQ and no tolerance, because the service must hand back
// exactly the doubles it was given or declared. Each failure message carries the expected row
// through operator<<.
void expectExactly(const Coefficients &expected, const uom::Unit::Conversion &actual)
{
    EXPECT_EQ(expected.a, actual.a) << expected;
    EXPECT_EQ(expected.b, actual.b) << expected;
    EXPECT_EQ(expected.c, actual.c) << expected;
    EXPECT_EQ(expected.d, actual.d) << expected;
}

// What the library does with the coefficients.
double convert(const uom::Unit::Conversion &f, double x)
{
    // Examples: the foot row {0, 0.3048, 1, 0} maps 10 to 3.048, and the fahrenheit row {-160, 5,
    // 9, 0} maps 212 to (−160 + 1060) / 9 = 100. The slowness row {304800, 0, 0, 1} maps 100 to
    // 304800 / 100 = 3048 but has a zero denominator at x = 0, which the exception cases expect
    // the server to refuse.
    return (f.a + f.b * x) / (f.c + f.d * x);
}

// Fixture whose helpers hand out stubs by object name: the finder, the declaration service, and
// any unit such as "foot" or "celsius".
class UnitServiceTest : public CoordinateUnitTest {
protected:
    static uom::Finder_var finder() { return object<uom::Finder>("unitFinder"); }
    static uom::Declaration_var declaration() { return object<uom::Declaration>("unitDeclaration"); }
    static uom::Unit_var unit(const char *name) { return object<uom::Unit>(name); }
};

using Arguments = ArgumentList;

// One built-in unit as the finder should report it: the object name its stub must denote, the
// expected attributes (an empty string where the unit leaves one empty), the unitless flag and the
// coefficients towards its quantity's base.
struct UnitCase {
    const char *object;
    const char *acronym;
    const char *name;
    const char *description;
    const char *definition;
    bool unitless;
    Coefficients toQuantityBase; // what specify reports
};

// Only the last row has unitless set. The US survey foot keeps 1200 and 3937 as b and c rather
// than as their quotient, so the exact comparison shows the service hands back the two integers
// and not one rounded double.
const UnitCase unitCases[] = {
    {"metre", "m", "metre", "SI unit of length", "", false, {0, 1, 1, 0}},
    {"foot", "ft", "foot", "International foot", "m", false, {0, 0.3048, 1, 0}},
    {"usSurveyFoot", "ftUS", "US survey foot", "1200/3937 metre", "m", false, {0, 1200, 3937, 0}},
    {"millisecond", "ms", "millisecond", "", "s", false, {0, 0.001, 1, 0}},
    {"degree", "dega", "degree", "", "pi/180 rad", false, {0, 0.017453292519943295, 1, 0}},
    {"fahrenheit", "degF", "degree Fahrenheit", "", "degC", false, {-160, 5, 9, 0}},
    {"kelvin", "K", "kelvin", "", "degC", false, {-273.15, 1, 1, 0}},
    {"microsecondPerFoot", "us/ft", "microsecond per foot", "Sonic slowness", "m/s", false, {304800, 0, 0, 1}},
    {"unitless", "unitless", "unitless", "", "", true, {0, 1, 1, 0}},
};

// Each acronym is looked up through the finder, and the journal must hold exactly that lookup's
// acronym argument. Every attribute is then read twice, once through specify and once attribute by
// attribute, and both paths must agree with the row.
TEST_F(UnitServiceTest, FindUnitAnswersTheUnitOfAnAcronymAndItsSpecification)
{
    uom::Finder_var unitFinder = finder();
    for (const UnitCase &c : unitCases) {
        SCOPED_TRACE(c.acronym);
        uom::Unit_var found = unitFinder->findUnit(c.acronym);
        // ASSERT rather than EXPECT: the test stops at the first wrong lookup, since the attribute
        // checks of a wrong object would only repeat the failure.
        ASSERT_TRUE(denotes(found.in(), c.object));
        EXPECT_EQ((Arguments{{"acronym", c.acronym}}), arguments("unitFinder", "findUnit"));

        uom::Unit::Specification_var described = found->specify();
        EXPECT_STREQ(c.name, described->name.in());
        EXPECT_STREQ(c.acronym, described->acronym.in());
        EXPECT_STREQ(c.description, described->description.in());
        EXPECT_STREQ(c.definition, described->definition.in());
        // specify reports the coefficients in the member conversion_rename_me, and they must equal
        // the row bit for bit.
        expectExactly(c.toQuantityBase, described->conversion_rename_me);

        // The acronym is read through the helper; name and definition follow as single attribute
        // calls, each returned string held and released by its String_var.
        EXPECT_EQ(c.acronym, acronym(found.in()));
        CORBA::String_var name = found->name();
        EXPECT_STREQ(c.name, name.in());
        CORBA::String_var definition = found->definition();
        EXPECT_STREQ(c.definition, definition.in());
        EXPECT_EQ(c.unitless, found->unitless());
    }
}

TEST_F(UnitServiceTest, ConversionToTheBaseUnitReturnsTheCoefficientsOfTheDefinition)
{
    // The inverse of y = (a + b·x) / (c + d·x) is x = (c·y − a) / (b − d·y). For example,
    // fahrenheit {-160, 5, 9, 0} inverts to (9·y + 160) / 5, which is the {160, 9, 5, 0} row. The
    // slowness row {304800, 0, 0, 1} inverts to −304800 / −y, which is the same row once both
    // parts are negated.
    const struct {
        const char *from;
        const char *to;
        Coefficients expected;
    } cases[] = {
        // Round trips of the declared coefficients, bit for bit.
        {"foot", "metre", {0, 0.3048, 1, 0}},
        {"usSurveyFoot", "metre", {0, 1200, 3937, 0}},
        {"fahrenheit", "celsius", {-160, 5, 9, 0}},
        {"kelvin", "celsius", {-273.15, 1, 1, 0}},
        {"microsecondPerFoot", "metrePerSecond", {304800, 0, 0, 1}},
        // The other way round, written with a positive c.
        {"metre", "foot", {0, 1, 0.3048, 0}},
        {"celsius", "fahrenheit", {160, 9, 5, 0}},
        {"celsius", "kelvin", {273.15, 1, 1, 0}},
        {"metrePerSecond", "microsecondPerFoot", {304800, 0, 0, 1}},
        {"metre", "metre", {0, 1, 1, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " into " + c.to);
        uom::Unit_var target = unit(c.to);
        // The target is held in a _var across the call, while the source stub from unit() is a
        // temporary released at the end of the full expression.
        const uom::Unit::Conversion f = unit(c.from)->conversionTo(target.in());
        expectExactly(c.expected, f);
        // The journal records the call under the source unit's object name and gives the target by
        // its acronym.
        EXPECT_EQ((Arguments{{"target", acronym(target.in())}}), arguments(c.from, "conversionTo"));
    }
}

// Neither unit in each pair is defined from the other, so the service must compose two conversions
// through the shared base. The result is checked numerically with convert and then against the
// server's own expressedAs.
TEST_F(UnitServiceTest, ConversionBetweenSiblingsGoesThroughTheirCommonBase)
{
    const struct {
        const char *from;
        const char *to;
        double x;
        double y;
    } cases[] = {
        {"fahrenheit", "kelvin", 212, 373.15},
        {"kelvin", "fahrenheit", 233.15, -40},
        {"foot", "usSurveyFoot", 3937000, 3936992.126},
        {"usSurveyFoot", "foot", 1, 1.000002},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " into " + c.to);
        uom::Unit_var target = unit(c.to);
        const uom::Unit::Conversion f = unit(c.from)->conversionTo(target.in());
        // The tolerance is 1e-9 relative plus 1e-9 absolute for results near zero, because
        // composed coefficients are rounded. Example: 3937000 ft is 3937000 · 0.3048 · 3937 / 1200
        // = 3936992.126 US survey feet, which may differ by about 0.004.
        EXPECT_NEAR(c.y, convert(f, c.x), 1e-9 * std::fabs(c.y) + 1e-9);
        // And the service agrees with the client's arithmetic.
        uom::Unit_var source = unit(c.from);
        // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the server must evaluate
        // the coefficients just as convert does.
        EXPECT_DOUBLE_EQ(convert(f, c.x), finder()->expressedAs(c.x, source.in(), target.in()));
    }
}

TEST_F(UnitServiceTest, ExpressedAsAppliesTheConversionOnTheServer)
{
    // Worked rows: 100 us/ft is 304800 / 100 = 3048 m/s, and 3048 m/s gives 100 back. 212 °F is
    // (−160 + 5·212) / 9 = 100 °C. −40 is where both temperature scales agree.
    const struct {
        double value;
        const char *from;
        const char *to;
        double expected;
    } cases[] = {
        {100, "microsecondPerFoot", "metrePerSecond", 3048},
        {3048, "metrePerSecond", "microsecondPerFoot", 100},
        {212, "fahrenheit", "celsius", 100},
        {-40, "celsius", "fahrenheit", -40},
        {0, "celsius", "fahrenheit", 32},
        {1, "foot", "metre", 0.3048},
        {1500, "millisecond", "second", 1.5},
        {0, "metre", "foot", 0},
    };
    // One finder stub serves every case, so the expressedAs arguments checked after the loop must
    // be those of its final row.
    uom::Finder_var unitFinder = finder();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " " + c.from + " in " + c.to);
        uom::Unit_var source = unit(c.from);
        uom::Unit_var target = unit(c.to);
        EXPECT_DOUBLE_EQ(c.expected, unitFinder->expressedAs(c.value, source.in(), target.in()));
    }
    // Only the final row, 0 metre in foot, fits these arguments: the value is journaled as text
    // and each unit by its acronym.
    EXPECT_EQ((Arguments{{"value", "0"}, {"source", "m"}, {"target", "ft"}}), arguments("unitFinder", "expressedAs"));
}

// Two units are equivalent when they measure one quantity. Each pair is asked once with a unit
// reference and once with the other unit's acronym, and both forms must give the same answer.
TEST_F(UnitServiceTest, EquivalentUnitsAreThoseOfOneQuantity)
{
    const struct {
        const char *unit;
        const char *other;
        bool equivalent;
    } cases[] = {
        {"metre", "foot", true},      {"foot", "usSurveyFoot", true}, {"fahrenheit", "kelvin", true},
        {"degree", "radian", true},   {"metre", "second", false},     {"metrePerSecond", "microsecondPerFoot", true},
        {"unitless", "metre", false},
    };
    for (const auto &c : cases) {
        uom::Unit_var other = unit(c.other);
        EXPECT_EQ(c.equivalent, unit(c.unit)->isEquivalent(other.in())) << c.unit << " and " << c.other;
        EXPECT_EQ(c.equivalent, unit(c.unit)->isEquivalentTo(acronym(other.in()).c_str()))
            << c.unit << " and " << c.other;
    }
    // A nil other unit gives false rather than an exception, and the journal records the argument
    // as nil.
    EXPECT_FALSE(unit("metre")->isEquivalent(uom::Unit::_nil()));
    EXPECT_EQ((Arguments{{"other", "nil"}}), arguments("metre", "isEquivalent"));
}

// findAngular and findLinear look a unit up by acronym and return the narrower interface.
// promoteAngular and promoteLinear turn an existing Unit reference into it. Their refusals are
// among the exception cases below.
TEST_F(UnitServiceTest, AngularAndLinearUnitsAreFoundAndPromotedAsSuch)
{
    uom::Finder_var unitFinder = finder();
    uom::Angular_var degree = unitFinder->findAngular("dega");
    EXPECT_TRUE(denotes(degree.in(), "degree"));
    uom::Linear_var foot = unitFinder->findLinear("ft");
    EXPECT_TRUE(denotes(foot.in(), "foot"));

    uom::Unit_var radian = unit("radian");
    uom::Angular_var promotedRadian = unitFinder->promoteAngular(radian.in());
    EXPECT_TRUE(denotes(promotedRadian.in(), "radian"));
    uom::Unit_var metre = unit("metre");
    uom::Linear_var promotedMetre = unitFinder->promoteLinear(metre.in());
    EXPECT_TRUE(denotes(promotedMetre.in(), "metre"));

    // An Angular or Linear stub is a Unit without asking the server.
    control_->clearJournal();
    uom::Unit_var asUnit = uom::Unit::_narrow(degree.in());
    EXPECT_FALSE(CORBA::is_nil(asUnit.in()));
    EXPECT_EQ(0u, requests("degree", ""));
}

// declareUnit takes acronym, name, description, the four coefficients and the existing unit they
// convert into; here 1 yd = (0 + 0.9144·x) / 1 m.
TEST_F(UnitServiceTest, ADeclaredUnitReadsBackTheCoefficientsItWasDeclaredWith)
{
    uom::Unit_var metre = unit("metre");
    uom::Unit_var yard = declaration()->declareUnit("yd", "yard", "Imperial yard", 0, 0.9144, 1, 0, metre.in());
    ASSERT_FALSE(CORBA::is_nil(yard.in()));
    // Every argument is journaled: numbers as text and the existing unit by its acronym.
    EXPECT_EQ((Arguments{{"acronym", "yd"},
                         {"name", "yard"},
                         {"description", "Imperial yard"},
                         {"a", "0"},
                         {"b", "0.9144"},
                         {"c", "1"},
                         {"d", "0"},
                         {"existing", "m"}}),
              arguments("unitDeclaration", "declareUnit"));

    uom::Unit::Specification_var described = yard->specify();
    EXPECT_STREQ("yard", described->name.in());
    EXPECT_STREQ("yd", described->acronym.in());
    EXPECT_STREQ("Imperial yard", described->description.in());
    expectExactly({0, 0.9144, 1, 0}, described->conversion_rename_me);
    // The coefficients come back unchanged both from specify and from conversionTo the unit the
    // yard was declared from.
    expectExactly({0, 0.9144, 1, 0}, yard->conversionTo(metre.in()));

    // Declared from a length unit, it is one too, and the finder knows it.
    uom::Linear_var linear = uom::Linear::_narrow(yard.in());
    EXPECT_FALSE(CORBA::is_nil(linear.in()));
    uom::Unit_var found = finder()->findUnit("yd");
    // The finder must return a reference equivalent to the one declareUnit returned.
    EXPECT_TRUE(found->_is_equivalent(yard.in()));
    uom::Unit_var foot = unit("foot");
    // 1 yd into foot goes through metre: 0.9144 / 0.3048 = 3.
    EXPECT_DOUBLE_EQ(3, finder()->expressedAs(1, yard.in(), foot.in()));

    // Taken back, it is gone.
    declaration()->removeUnit("yd", "yard", "Imperial yard", 0, 0.9144, 1, 0, metre.in());
    // removeUnit repeats every argument of the declaration. Afterwards the finder no longer knows
    // the acronym, and the reference kept from before raises OBJECT_NOT_EXIST rather than
    // answering.
    EXPECT_THROW(uom::Unit_var again = finder()->findUnit("yd"), EpTypes::BadArgumentsException);
    EXPECT_THROW(CORBA::String_var name = yard->name(), CORBA::OBJECT_NOT_EXIST);
}

// The existing unit need not be a base. The mile, declared from foot, converts to foot by exactly
// the declared 5280, while its conversion to metre composes that with the foot's 0.3048.
TEST_F(UnitServiceTest, AUnitDeclaredFromADerivedUnitConvertsIntoItExactly)
{
    uom::Unit_var foot = unit("foot");
    uom::Unit_var mile = declaration()->declareUnit("mi", "mile", "Statute mile", 0, 5280, 1, 0, foot.in());
    expectExactly({0, 5280, 1, 0}, mile->conversionTo(foot.in()));
    uom::Unit_var metre = unit("metre");
    // 5280 · 0.3048 = 1609.344 metres.
    EXPECT_DOUBLE_EQ(1609.344, finder()->expressedAs(1, mile.in(), metre.in()));
    // Removed at the end so the service looks as it did for other tests. A failed EXPECT above
    // does not leave the function, so this line still runs.
    declaration()->removeUnit("mi", "mile", "Statute mile", 0, 5280, 1, 0, foot.in());
}

// Exceptions: those the servants raise and those injected, declared ones
// arriving typed with their members, undeclared ones as UNKNOWN.

Check badArguments(const char *reason)
{
    // Builds a check that the arriving exception is a BadArgumentsException whose reason is
    // exactly the given text. conversionFailed and promotionFailed below do the same for the
    // service's own exceptions.
    return is<EpTypes::BadArgumentsException>(
        [reason](const EpTypes::BadArgumentsException &e) { EXPECT_STREQ(reason, e.reason.in()); });
}

Check conversionFailed(const char *reason)
{
    return is<uom::ConversionException>(
        [reason](const uom::ConversionException &e) { EXPECT_STREQ(reason, e.reason.in()); });
}

// A PromotionException also carries the refused unit, compared by its acronym. In the PromoteNil
// row a nil measure must read as the empty acronym.
Check promotionFailed(const char *reason, const char *measure)
{
    return is<uom::PromotionException>([reason, measure](const uom::PromotionException &e) {
        EXPECT_STREQ(reason, e.reason.in());
        EXPECT_EQ(measure, acronym(e.measure.in()));
    });
}

// Free functions, because the table's lambdas are not fixture members and cannot reach its
// protected helpers; they fetch stubs by object name.
uom::Unit_var theUnit(const char *name)
{
    return qvl_testbed_client::object<uom::Unit>(name);
}

uom::Finder_var theFinder()
{
    return qvl_testbed_client::object<uom::Finder>("unitFinder");
}

uom::Declaration_var theDeclaration()
{
    return qvl_testbed_client::object<uom::Declaration>("unitDeclaration");
}

// Each row gives a case name, the object and operation concerned, an injected exception (nullptr
// where the servant raises its own), the call, and the check the arriving exception must pass.
// Both division rows evaluate a conversion with d = 1 at x = 0, so the denominator c + d·x is 0 +
// 0.
const ExceptionCase cases[] = {
    // A value the conversion cannot give is a failed conversion, never an
    // infinity.
    {"DivisionByZero", "unitFinder", "expressedAs", nullptr,
     [] { theFinder()->expressedAs(0, theUnit("microsecondPerFoot").in(), theUnit("metrePerSecond").in()); },
     conversionFailed("Cannot express 0 us/ft in m/s: the conversion divides by zero.")},
    {"DivisionByZeroTheOtherWay", "unitFinder", "expressedAs", nullptr,
     [] { theFinder()->expressedAs(0, theUnit("metrePerSecond").in(), theUnit("microsecondPerFoot").in()); },
     conversionFailed("Cannot express 0 m/s in us/ft: the conversion divides by zero.")},
    {"ResultBeyondTheDoubles", "unitFinder", "expressedAs", nullptr,
     [] { theFinder()->expressedAs(1e308, theUnit("metre").in(), theUnit("foot").in()); },
     conversionFailed("Cannot express 1e+308 m in ft: the result is not a finite number.")},
    {"NotANumber", "unitFinder", "expressedAs", nullptr,
     [] {
         // For NaN, as for 1e308 m, which is 1e308 / 0.3048 ≈ 3.3e308 ft and beyond the largest
         // double, the result is not finite and the same refusal applies.
         theFinder()->expressedAs(std::numeric_limits<double>::quiet_NaN(), theUnit("metre").in(),
                                  theUnit("foot").in());
     },
     conversionFailed("Cannot express nan m in ft: the result is not a finite number.")},
    {"ExpressedAsBetweenQuantities", "unitFinder", "expressedAs", nullptr,
     [] { theFinder()->expressedAs(1, theUnit("second").in(), theUnit("metre").in()); },
     conversionFailed("Cannot convert s into m: they measure time and length.")},
    {"ExpressedAsFromNil", "unitFinder", "expressedAs", nullptr,
     [] { theFinder()->expressedAs(1, uom::Unit::_nil(), theUnit("metre").in()); },
     conversionFailed("The source unit is nil.")},
    {"ConversionBetweenQuantities", "metre", "conversionTo", nullptr,
     [] { theUnit("metre")->conversionTo(theUnit("second").in()); },
     conversionFailed("Cannot convert m into s: they measure length and time.")},
    {"ConversionToNil", "kelvin", "conversionTo", nullptr, [] { theUnit("kelvin")->conversionTo(uom::Unit::_nil()); },
     conversionFailed("The target unit is nil.")},
    {"FindUnitOfAnUnknownAcronym", "unitFinder", "findUnit", nullptr,
     [] { uom::Unit_var u = theFinder()->findUnit("furlong"); }, badArguments("No unit has the acronym 'furlong'.")},
    {"AcronymsAreCaseSensitive", "unitFinder", "findUnit", nullptr,
     [] { uom::Unit_var u = theFinder()->findUnit("M"); }, badArguments("No unit has the acronym 'M'.")},
    {"IsEquivalentToAnUnknownAcronym", "metre", "isEquivalentTo", nullptr,
     [] { theUnit("metre")->isEquivalentTo("parsec"); }, badArguments("No unit has the acronym 'parsec'.")},
    {"FindAngularOfALength", "unitFinder", "findAngular", nullptr,
     [] { uom::Angular_var u = theFinder()->findAngular("m"); }, promotionFailed("m is not an angular unit.", "m")},
    {"FindLinearOfAnAngle", "unitFinder", "findLinear", nullptr,
     [] { uom::Linear_var u = theFinder()->findLinear("dega"); },
     promotionFailed("dega is not a linear unit.", "dega")},
    {"FindLinearOfAnUnknownAcronym", "unitFinder", "findLinear", nullptr,
     [] { uom::Linear_var u = theFinder()->findLinear("zz"); }, badArguments("No unit has the acronym 'zz'.")},
    {"PromoteATimeToALength", "unitFinder", "promoteLinear", nullptr,
     [] { uom::Linear_var u = theFinder()->promoteLinear(theUnit("second").in()); },
     promotionFailed("s is not a linear unit.", "s")},
    {"PromoteNil", "unitFinder", "promoteAngular", nullptr,
     [] { uom::Angular_var u = theFinder()->promoteAngular(uom::Unit::_nil()); },
     promotionFailed("The candidate unit is nil.", "")},
    {"DeclareWithoutAcronym", "unitDeclaration", "declareUnit", nullptr,
     [] { uom::Unit_var u = theDeclaration()->declareUnit("", "nothing", "", 0, 1, 1, 0, theUnit("metre").in()); },
     badArguments("The acronym is empty.")},
    {"DeclareAnAcronymTwice", "unitDeclaration", "declareUnit", nullptr,
     [] { uom::Unit_var u = theDeclaration()->declareUnit("ft", "foot", "", 0, 0.3048, 1, 0, theUnit("metre").in()); },
     badArguments("A unit with the acronym 'ft' exists already.")},
    {"DeclareFromNil", "unitDeclaration", "declareUnit", nullptr,
     [] { uom::Unit_var u = theDeclaration()->declareUnit("xx", "x", "", 0, 1, 1, 0, uom::Unit::_nil()); },
     badArguments("The existing unit is nil.")},
    {"DeclareAConstant", "unitDeclaration", "declareUnit", nullptr,
     [] { uom::Unit_var u = theDeclaration()->declareUnit("xx", "x", "", 2, 0, 1, 0, theUnit("metre").in()); },
     badArguments("The coefficients map every value to one result.")},
    {"DeclareWithInfiniteCoefficients", "unitDeclaration", "declareUnit", nullptr,
     [] {
         // An infinite b is refused with the same reason as the constant row above, whose 2, 0, 1,
         // 0 give (2 + 0·x) / 1 = 2 for every x.
         uom::Unit_var u = theDeclaration()->declareUnit("xx", "x", "", 0, std::numeric_limits<double>::infinity(), 1,
                                                         0, theUnit("metre").in());
     },
     badArguments("The coefficients map every value to one result.")},
    {"RemoveAUnitOfTheService", "unitDeclaration", "removeUnit", nullptr,
     [] { theDeclaration()->removeUnit("m", "metre", "", 0, 1, 1, 0, uom::Unit::_nil()); },
     badArguments("The unit m was not declared through this service.")},
    {"RemoveAnUnknownUnit", "unitDeclaration", "removeUnit", nullptr,
     [] { theDeclaration()->removeUnit("zz", "", "", 0, 1, 1, 0, uom::Unit::_nil()); },
     badArguments("No unit has the acronym 'zz'.")},

    // Injected, declared by the operation.
    {"BadArgumentsFromDeclareUnit", "unitDeclaration", "declareUnit",
     holding([] { return EpTypes::BadArgumentsException("read-only catalogue"); }),
     [] { uom::Unit_var u = theDeclaration()->declareUnit("xx", "x", "", 0, 1, 1, 0, theUnit("metre").in()); },
     badArguments("read-only catalogue")},
    {"ConversionFromConversionTo", "foot", "conversionTo", holding([] { return uom::ConversionException("offline"); }),
     [] { theUnit("foot")->conversionTo(theUnit("metre").in()); }, conversionFailed("offline")},
    {"PromotionBeforeBadArguments", "unitFinder", "findAngular",
     holding([] { return uom::PromotionException("not an angle", theUnit("second").in()); }),
     [] { uom::Angular_var u = theFinder()->findAngular("s"); }, promotionFailed("not an angle", "s")},

    // Injected, not declared by the operation.
    {"ConversionFromSpecify", "metre", "specify", holding([] { return uom::ConversionException("x"); }),
     [] { uom::Unit::Specification_var s = theUnit("metre")->specify(); }, is<CORBA::UNKNOWN>()},
    {"BadArgumentsFromConversionTo", "metre", "conversionTo",
     holding([] { return EpTypes::BadArgumentsException("x"); }),
     [] { theUnit("metre")->conversionTo(theUnit("foot").in()); }, is<CORBA::UNKNOWN>()},
    {"ConversionFromDeclareUnit", "unitDeclaration", "declareUnit",
     holding([] { return uom::ConversionException("x"); }),
     [] { uom::Unit_var u = theDeclaration()->declareUnit("xx", "x", "", 0, 1, 1, 0, theUnit("metre").in()); },
     is<CORBA::UNKNOWN>()},
    {"PromotionFromExpressedAs", "unitFinder", "expressedAs",
     holding([] { return uom::PromotionException("x", uom::Unit::_nil()); }),
     [] { theFinder()->expressedAs(1, theUnit("metre").in(), theUnit("foot").in()); }, is<CORBA::UNKNOWN>()},
    {"BadArgumentsFromTheAcronymAttribute", "metre", "_get_acronym",
     holding([] { return EpTypes::BadArgumentsException("x"); }),
     [] { CORBA::String_var a = theUnit("metre")->acronym(); }, is<CORBA::UNKNOWN>()},
};

// Each instance takes one row of cases as its parameter and leaves the work to expectArrival.
class UnitExceptionTest : public ExceptionCaseTest<> {};

TEST_P(UnitExceptionTest, ArrivesAsExpected)
{
    expectArrival();
}

// One test per row of cases, each named by caseName<ExceptionCase>.
INSTANTIATE_TEST_SUITE_P(Unit, UnitExceptionTest, testing::ValuesIn(cases), caseName<ExceptionCase>);

} // namespace unit_service_test
} // namespace
} // namespace qvl_idl_test
