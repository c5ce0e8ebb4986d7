// Colours: their local rules, the reading of the colour map's source names,
// and the look-ups through the testbed's reference-value service, with
// every request they make and every failure word for word.
#include "tests/support/PublicFailure.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/IdlTest.h"
#include "tests/support/InAny.h"

#include "TestbedClient.h"
#include "core/units/ColourText.h"
#include "util/ReferenceValues.h"
#include "foundation/Orb.h"

#include <qvl/qvl_Color.h>

#include <CosLifeCycle.hh>
#include <EpReferenceValueService.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {
namespace color_test {

namespace RV = EpReferenceValueService;
using qvl_test::Failure;
using qvl_test::failureOf;
using Texts = std::vector<std::string>;

// The outer message of every getColor failure. The trace underneath it varies with the step that
// failed.
const char *const kGetColorFailed = "Could not create a color object from given colorName. ";
// The outer message of every getColorName failure, used both by the road cases and by the
// empty-map cases.
const char *const kGetColorNameFailed = "Could not find a color name matching this color. ";
// The label the testbed gives the transient iterator of the colour map's bindings.
// iteratorRequests uses it to pick that iterator's requests out of the journal.
const char *const kBindingsLabel = "Quorvel/Color bindings";

void expectComponents(const qvl_Color &colour, unsigned red, unsigned green, unsigned blue)
{
    EXPECT_EQ(red, colour.getRed());
    EXPECT_EQ(green, colour.getGreen());
    EXPECT_EQ(blue, colour.getBlue());
}

// ---- Local rules: no request ----

TEST(ColorValue, Constructors)
{
    // A default colour is white and carries the name "UNKNOWN", which it answers without asking
    // the server.
    const qvl_Color byDefault;
    expectComponents(byDefault, 255, 255, 255);

    struct Case {
        unsigned red, green, blue;
        unsigned expected[3];
    };
    // Each component above 255 is clamped to 255 on its own: 300, 256 and 4294967295 all become
    // 255, while values in range are kept.
    const Case cases[] = {
        {300, 0, 128, {255, 0, 128}},
        {256, 255, 4294967295u, {255, 255, 255}},
        {0, 1, 254, {0, 1, 254}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue));
        expectComponents(qvl_Color(c.red, c.green, c.blue), c.expected[0], c.expected[1], c.expected[2]);
    }

    // The top byte of a packed value is ignored, and getRGB leaves it out.
    const qvl_Color packed(0x78123456u);
    // The packed form reads red, green and blue from bytes two, one and zero: 0x12 is 18, 0x34 is
    // 52 and 0x56 is 86.
    expectComponents(packed, 18, 52, 86);
    EXPECT_EQ(0x123456u, packed.getRGB());
    // 0xffff00ff loses its top byte and becomes 0xff00ff. A clamped 300 packs as 0xff in the red
    // byte.
    EXPECT_EQ(0xff00ffu, qvl_Color(0xffff00ffu).getRGB());
    EXPECT_EQ(0xff0080u, qvl_Color(300, 0, 128).getRGB());
    EXPECT_EQ(0xffffffu, byDefault.getRGB());
}

TEST(ColorValue, EqualityNeedsComponentsAndName)
{
    const qvl_Color black(0, 0, 0);
    // The packed constructor of 0 and the three-component constructor both give black with no
    // name, so the two colours are equal.
    EXPECT_TRUE(black == qvl_Color(0u));
    EXPECT_FALSE(black == qvl_Color(0, 0, 1));
    EXPECT_FALSE(black == qvl_Color(0, 1, 0));
    EXPECT_FALSE(black == qvl_Color(1, 0, 0));
    // Equal components, different names.
    EXPECT_FALSE(qvl_Color() == qvl_Color(255, 255, 255));
    EXPECT_TRUE(qvl_Color() == qvl_Color());
}

TEST(ColorValue, CopiesAndAssignmentsCarryTheName)
{
    const qvl_Color byDefault;
    // A copy and an assignment both take over the source's "UNKNOWN" name as well as its
    // components, so each one equals the default colour.
    qvl_Color copy(byDefault);
    EXPECT_TRUE(copy == byDefault);

    qvl_Color assigned(1, 2, 3);
    assigned = byDefault;
    EXPECT_TRUE(assigned == byDefault);
    EXPECT_EQ(0xffffffu, assigned.getRGB());

    // Assigning a colour to itself through an alias keeps its components and leaves it unnamed.
    qvl_Color self(4, 5, 6);
    const qvl_Color &alias = self;
    self = alias;
    expectComponents(self, 4, 5, 6);
    EXPECT_TRUE(self == qvl_Color(4, 5, 6));
}

TEST(ColorValue, LessOnlyWhenEveryPartIsLess)
{
    // Two unnamed colours are never less; an empty name comes before
    // "UNKNOWN".
    EXPECT_FALSE(qvl_Color(1, 1, 1) < qvl_Color(2, 2, 2));
    // Every component of (1,1,1) is below 255, and the empty name comes before "UNKNOWN", so this
    // one is less.
    EXPECT_TRUE(qvl_Color(1, 1, 1) < qvl_Color());
    // A red of 255 is not below 255, so one equal component is enough to fail the comparison.
    EXPECT_FALSE(qvl_Color(255, 1, 1) < qvl_Color());
    EXPECT_FALSE(qvl_Color() < qvl_Color(1, 1, 1));
    EXPECT_FALSE(qvl_Color() < qvl_Color());
}

// ---- Source names ----

struct SourceCase {
    // The text handed to parseSourceName.
    const char *text;
    // The components the text should give, or nullopt when the text must be rejected.
    std::optional<std::vector<std::int32_t>> components;
};

TEST(ColourSourceName, ThreeDecimalFieldsBetweenColons)
{
    using Numbers = std::vector<std::int32_t>;
    // The accepted form is three decimal int32 fields separated by colons, where leading zeros and
    // a single '-' are allowed. Signs of '+', spaces, hexadecimal and empty fields are refused.
    // Whatever follows a third colon is ignored, which is why "1:2:3:" passes while "1:2:" fails.
    const SourceCase cases[] = {
        {"255:0:128", Numbers{255, 0, 128}},
        {"0:0:0", Numbers{0, 0, 0}},
        {"007:08:9", Numbers{7, 8, 9}},
        {"1:2:3:4", Numbers{1, 2, 3}},
        {"1:2:3:", Numbers{1, 2, 3}},
        {"1:2:3:junk", Numbers{1, 2, 3}},
        {"300:-5:2147483647", Numbers{300, -5, 2147483647}},
        {"-2147483648:0:0", Numbers{-2147483648LL, 0, 0}},
        {"2147483648:0:0", std::nullopt},
        {"-2147483649:0:0", std::nullopt},
        {"99999999999999999999:0:0", std::nullopt},
        {"", std::nullopt},
        {"1", std::nullopt},
        {"1:2", std::nullopt},
        {"1:2:", std::nullopt},
        {"1::3", std::nullopt},
        {":2:3", std::nullopt},
        {"a:b:c", std::nullopt},
        {" 1:2:3", std::nullopt},
        {"1:2:3 ", std::nullopt},
        {"+1:2:3", std::nullopt},
        {"-:2:3", std::nullopt},
        {"1:--2:3", std::nullopt},
        {"0x10:2:3", std::nullopt},
    };
    for (const SourceCase &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<qvl_colour::Components> read = qvl_colour::parseSourceName(c.text);
        // Whether a value was read must agree before the components are compared, so that
        // dereferencing c.components is valid.
        ASSERT_EQ(c.components.has_value(), read.has_value());
        if (read) {
            EXPECT_EQ(*c.components, (std::vector<std::int32_t>{read->red, read->green, read->blue}));
        }
    }
    // A null text is refused like any other malformed one.
    EXPECT_FALSE(qvl_colour::parseSourceName(nullptr).has_value());
}

TEST(ColourSourceName, WrittenAsTheMapHoldsThem)
{
    // Components are written back in the colon form the map's source names use, so a lookup by
    // components can ask for "255:0:128".
    EXPECT_EQ("255:0:128", qvl_colour::sourceName(255, 0, 128));
    EXPECT_EQ("0:0:0", qvl_colour::sourceName(0, 0, 0));
}

TEST(ColourSourceName, DistancesOfAnyNumbersFit)
{
    // The result is the sum of squared component differences. For (10,10,10) against (5,20,10) it
    // is 25 + 100 + 0 = 125.
    EXPECT_EQ(0u, qvl_colour::squaredDistance(1, 2, 3, {1, 2, 3}));
    EXPECT_EQ(3u * 255 * 255, qvl_colour::squaredDistance(0, 0, 0, {255, 255, 255}));
    EXPECT_EQ(25u + 100u, qvl_colour::squaredDistance(10, 10, 10, {5, 20, 10}));
    // From 255 down to INT32_MIN each difference is 2^31 + 255. Three squares of that exceed 32
    // bits, so the result has to be a 64-bit unsigned value.
    const std::uint64_t far = (std::uint64_t(1) << 31) + 255;
    EXPECT_EQ(3 * far * far, qvl_colour::squaredDistance(255, 255, 255, {INT32_MIN, INT32_MIN, INT32_MIN}));
}

// ---- Against the testbed ----

class ColorTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The colour code finds its server through these two variables. They point it at the local
        // testbed and are held in the fixture so they last through the test.
        host_.emplace("QVL_HOST", std::string("127.0.0.1"));
        port_.emplace("QVL_PORT", std::to_string(qvl_testbed_client::port()));
        // No explicit connection arguments are passed, so the settings from the environment are
        // the ones used.
        qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
        // All injections and journal queries in the fixture go through this control reference, so
        // SetUp stops the test when it is nil.
        control_ = qvl_testbed_client::control();
        ASSERT_FALSE(CORBA::is_nil(control_.in()));
    }

    // The colour requests as "target operation", with the object a servant
    // handed out (the iterator) as "iterator".
    Texts colourRequests()
    {
        // Requests to the shared server and the shared finder are filtered out, leaving only the
        // colour service, its set, map and iterator.
        Texts requests;
        for (const QvlTestbed::Request &request :
             qvl_idl_test::journalWhere(control_.in(), [](const QvlTestbed::Request &r) {
                 return std::string(r.target.in()) != "sharedServer" && std::string(r.target.in()) != "sharedFinder";
             })) {
            // An empty target marks an object a servant handed out. In these tests that is the
            // bindings iterator.
            const std::string target = *request.target.in() != '\0' ? request.target.in() : "iterator";
            requests.push_back(target + " " + request.operation.in());
        }
        return requests;
    }

    std::string argument(const char *target, const char *operation, const char *name)
    {
        // Exactly one matching request is expected. When there is none, an empty text is returned
        // so the caller's comparison reports the mismatch without crashing.
        const auto requests = qvl_idl_test::journalOf(control_.in(), target, operation);
        EXPECT_EQ(1u, requests.size()) << target << " " << operation;
        return requests.empty() ? std::string() : qvl_idl_test::argument(requests.front(), name);
    }

    // The iterator of the colour map's bindings: every request it got.
    Texts iteratorRequests()
    {
        Texts operations;
        for (const QvlTestbed::Request &request :
             qvl_idl_test::journalOfTransient(control_.in(), "iterator", kBindingsLabel))
            operations.push_back(request.operation.in());
        return operations;
    }

    // The last request the iterator got; "(none)" when it got none.
    std::string lastIteratorRequest()
    {
        // "(none)" keeps comparisons meaningful when the iterator was never created.
        const Texts operations = iteratorRequests();
        return operations.empty() ? std::string("(none)") : operations.back();
    }

    // The colour service answers getSet with the fixture's set `name`.
    void serveSet(const char *name)
    {
        // Asks the fixture for the named set and injects it as the answer to the colour service's
        // getSet. The colour code then reads that set's map instead of the default one.
        RV::ReferenceValueSet_var set = qvl_testbed_client::object<RV::ReferenceValueSet>(name);
        ASSERT_FALSE(CORBA::is_nil(set.in()));
        CORBA::Any reply;
        reply <<= set.in();
        control_->injectReply("colourService", "getSet", reply, 0);
    }

    void countIs(CORBA::ULong count)
    {
        // The count is injected into the default colour map, so the test can see how the count
        // turns into getAllBindings' howMany.
        CORBA::Any reply;
        reply <<= count;
        control_->injectReply("colorMap", "_get_count", reply, 0);
    }

    // Held in optional members so they are constructed in SetUp, after the testbed's port is
    // known.
    std::optional<qvl_test::ScopedEnvironment> host_;
    std::optional<qvl_test::ScopedEnvironment> port_;
    QvlTestbed::Control_var control_;
};

TEST_F(ColorTest, ANamedColourAnswersItsOwnName)
{
    // The name of a default colour is local: no request reaches the testbed.
    EXPECT_STREQ("UNKNOWN", qvl_Color().getColorName().value());
    EXPECT_EQ(0u, control_->requestCount("", ""));
}

struct Lookup {
    const char *name;
    unsigned red, green, blue;
    // Set when the map binds the name. A found colour carries no name, while a missing name gives
    // white carrying the name that was asked for.
    bool found; // found colours have no name; others have the one asked for
};

TEST_F(ColorTest, GetColorTakesTheFirstBindingOfTheName)
{
    // Looking up a name the map lacks does not fail. The result is white named after the request,
    // and an empty name gives white with an empty name.
    const Lookup lookups[] = {
        {"Red", 255, 0, 0, true},       {"Black", 0, 0, 0, true},
        {"Gray", 128, 128, 128, true},                                   // bound twice: the first binding
        {"Graphite", 40, 40, 40, true}, {"Mauve", 255, 255, 255, false}, // not in the map: no failure
        {"red", 255, 255, 255, false},                                   // names are case-sensitive
        {"", 255, 255, 255, false},
    };
    for (const Lookup &l : lookups) {
        SCOPED_TRACE(l.name);
        const qvl_Color colour = qvl_Color::getColor(l.name);
        expectComponents(colour, l.red, l.green, l.blue);
        // An unnamed colour equals the one the constructor makes.
        EXPECT_EQ(l.found || *l.name == '\0', colour == qvl_Color(l.red, l.green, l.blue));
        // A colour that keeps the asked name answers it without sending a request.
        if (!l.found && *l.name != '\0') {
            control_->clearJournal();
            EXPECT_STREQ(l.name, colour.getColorName().value());
            EXPECT_EQ(0u, control_->requestCount("", ""));
        }
    }
}

TEST_F(ColorTest, GetColorReadsTheWholeMapOnce)
{
    qvl_Color::getColor("Graphite");
    // getColor reads the whole map: it fetches the set and the map, takes the count, asks for that
    // many bindings, drains the iterator with nextN and destroys it.
    EXPECT_EQ((Texts{"colourService getSet", "rgbColors getMap", "colorMap _get_count", "colorMap getAllBindings",
                     "iterator nextN", "iterator destroy"}),
              colourRequests());
    EXPECT_EQ("Quorvel", argument("colourService", "getSet", "authority"));
    EXPECT_EQ("RGBColors", argument("colourService", "getSet", "name"));
    EXPECT_EQ("Quorvel", argument("rgbColors", "getMap", "authority"));
    EXPECT_EQ("Color", argument("rgbColors", "getMap", "name"));
    // howMany passes on the map's count, which is 9 in the fixture.
    EXPECT_EQ("9", argument("colorMap", "getAllBindings", "howMany"));
}

TEST_F(ColorTest, AFoundColourFindsItsNameAgainByItsComponents)
{
    // A found colour is unnamed, so getColorName looks it up by its source name "255:0:0" through
    // getBinding.
    const qvl_Color red = qvl_Color::getColor("Red");
    control_->clearJournal();
    EXPECT_STREQ("Red", red.getColorName().value());
    // The service found before is probed before it is used again.
    EXPECT_EQ((Texts{"colourService _get_version", "colourService getSet", "rgbColors getMap", "colorMap getBinding"}),
              colourRequests());
    EXPECT_EQ("255:0:0", argument("colorMap", "getBinding", "sourceName"));

    // An exact answer leaves the colour as it was: it asks again.
    control_->clearJournal();
    // A name found by exact lookup is not stored, so each call sends getBinding again and the
    // colour stays equal to the unnamed one.
    EXPECT_STREQ("Red", red.getColorName().value());
    EXPECT_EQ(1u, control_->requestCount("colorMap", "getBinding"));
    EXPECT_TRUE(red == qvl_Color(255, 0, 0));
}

struct Nearest {
    // The name of the test case, used by PrintTo and caseName.
    const char *name;
    unsigned red, green, blue;
    // The name of the binding nearest to the components.
    const char *expected;
};

// Lets gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const Nearest &n, std::ostream *os)
{
    *os << n.name;
}

class NearestColour : public ColorTest, public testing::WithParamInterface<Nearest> {};

// When no binding matches exactly, getColorName reads every binding and takes the one with the
// smallest squared distance. It stores that name, so the second call sends no request and the
// colour no longer equals the unnamed one.
TEST_P(NearestColour, TheSmallestSquaredDistanceNamesTheColourForGood)
{
    const Nearest &n = GetParam();
    const qvl_Color colour(n.red, n.green, n.blue);
    EXPECT_STREQ(n.expected, colour.getColorName().value());
    EXPECT_EQ((Texts{"colourService getSet", "rgbColors getMap", "colorMap getBinding", "colorMap _get_count",
                     "colorMap getAllBindings", "iterator nextN", "iterator destroy"}),
              colourRequests());

    // The colour keeps the name: no request the second time.
    control_->clearJournal();
    EXPECT_STREQ(n.expected, colour.getColorName().value());
    EXPECT_EQ(0u, control_->requestCount("", ""));
    EXPECT_FALSE(colour == qvl_Color(n.red, n.green, n.blue));
}

// NearRed is 25 + 25 + 25 = 75 from Red. Olive is 0 + 0 + 16384 from Gray.
INSTANTIATE_TEST_SUITE_P(Colours, NearestColour,
                         testing::Values(Nearest{"NearRed", 250, 5, 5, "Red"},
                                         // 10944 from Graphite, 12464 from Charcoal, 16129 from Blue.
                                         Nearest{"Navy", 0, 0, 128, "Graphite"}, Nearest{"Olive", 128, 128, 0, "Gray"},
                                         // 300 from both: the earlier binding wins, whichever it is.
                                         Nearest{"TieOfBlackAndCharcoal", 10, 10, 10, "Black"},
                                         Nearest{"TieOfCharcoalAndGraphite", 30, 30, 30, "Charcoal"}),
                         qvl_idl_test::caseName<Nearest>);

// Colours named by the search compare by every part.
TEST_F(ColorTest, LessNeedsEveryComponentAndTheNameLess)
{
    // The search names each of these colours, so they take part in the comparison with names as
    // well as components.
    const qvl_Color black(1, 1, 1);
    const qvl_Color charcoal(25, 25, 25);
    const qvl_Color alsoCharcoal(30, 30, 30);
    ASSERT_STREQ("Black", black.getColorName().value());
    ASSERT_STREQ("Charcoal", charcoal.getColorName().value());
    ASSERT_STREQ("Charcoal", alsoCharcoal.getColorName().value());
    // Every component of (1,1,1) is below (25,25,25), and "Black" comes before "Charcoal", so
    // black is less.
    EXPECT_TRUE(black < charcoal);
    EXPECT_FALSE(charcoal < black);
    EXPECT_FALSE(charcoal < alsoCharcoal);    // equal names
    EXPECT_FALSE(black < qvl_Color(2, 2, 2)); // "" before "Black"
    EXPECT_TRUE(black < qvl_Color());         // "Black" before "UNKNOWN"
    EXPECT_FALSE(qvl_Color() < black);
}

// Bindings the server keeps back in the iterator take part too, and the
// iterator is read to its end and destroyed whatever the map counted.
TEST_F(ColorTest, TheIteratorIsReadToItsEndAndDestroyed)
{
    struct Counted {
        // The count injected into the map.
        CORBA::ULong count;
        // The howMany that getAllBindings should receive for that count.
        const char *howMany;
    };
    // A count above the int32 range is passed on as 2147483647. A count of 0 asks for no bindings
    // up front, so every binding arrives through the iterator.
    const Counted counts[] = {{0, "0"}, {2, "2"}, {8, "8"}, {0xffffffffu, "2147483647"}};
    for (const Counted &c : counts) {
        SCOPED_TRACE(c.count);
        // Injections are cleared on each pass so the previous count does not answer first.
        control_->clearInjections();
        countIs(c.count);
        control_->clearJournal();
        // Graphite is the last binding: found only when nothing is dropped.
        const qvl_Color graphite = qvl_Color::getColor("Graphite");
        expectComponents(graphite, 40, 40, 40);
        EXPECT_EQ(c.howMany, argument("colorMap", "getAllBindings", "howMany"));
        const Texts iterator = iteratorRequests();
        ASSERT_FALSE(iterator.empty());
        EXPECT_EQ("destroy", iterator.back());
        // Every iterator request except the final destroy is a nextN.
        EXPECT_EQ(iterator.size() - 1, static_cast<std::size_t>(std::count(iterator.begin(), iterator.end(), "nextN")));

        control_->clearJournal();
        // (41,41,41) is nearest to Graphite, the last binding, so the search must also reach the
        // end of the iterator. It then destroys the iterator again.
        EXPECT_STREQ("Graphite", qvl_Color(41, 41, 41).getColorName().value());
        EXPECT_EQ("destroy", lastIteratorRequest());
    }
}

// A set read whole, as the colours read their map: the values it counts in
// one request, then what its iterator still holds, and the iterator
// destroyed, whatever the set counted.
TEST_F(ColorTest, ASetIsReadWholeByName)
{
    // Same meaning as in the map test: the injected set count and the expected howMany.
    struct Counted {
        CORBA::ULong count;
        const char *howMany;
    };
    const Counted counts[] = {{3, "3"}, {0, "0"}, {1, "1"}, {0xffffffffu, "2147483647"}};
    for (const Counted &c : counts) {
        SCOPED_TRACE(c.count);
        control_->clearInjections();
        CORBA::Any reply;
        reply <<= c.count;
        control_->injectReply("colorNames", "_get_count", reply, 0);
        control_->clearJournal();
        // The second argument is the message raised when the set comes back nil.
        const qvl_Array<qvl_cppUtil::String> names = qvl_util::valueNames("ColorNames", "The set came back nil. ");
        Texts read;
        for (unsigned int i = 0; i < names.size(); ++i)
            read.emplace_back(names[i].value());
        EXPECT_EQ((Texts{"Red", "Green", "Blue"}), read);
        EXPECT_EQ(c.howMany, argument("colorNames", "getAllValues", "howMany"));
        // The service's cached reference is probed before it is used again.
        Texts requests = colourRequests();
        // The version probe appears only when a cached service reference exists, so it is removed
        // before the order of the other requests is checked.
        requests.erase(std::remove(requests.begin(), requests.end(), "colourService _get_version"), requests.end());
        // At least getSet, the count, getAllValues and the destroy must be present. Everything
        // between getAllValues and the destroy must be nextN.
        ASSERT_GE(requests.size(), 4u);
        EXPECT_EQ((Texts{"colourService getSet", "colorNames _get_count", "colorNames getAllValues"}),
                  Texts(requests.begin(), requests.begin() + 3));
        EXPECT_EQ("iterator destroy", requests.back());
        EXPECT_EQ(requests.size() - 4,
                  static_cast<std::size_t>(std::count(requests.begin(), requests.end(), "iterator nextN")));
    }

    // A set the service does not hand out.
    CORBA::Any nil;
    // The nil set gives a failure with only the given message and an empty trace.
    nil <<= RV::ReferenceValueSet::_nil();
    control_->injectReply("colourService", "getSet", nil, 1);
    EXPECT_EQ((Failure{"qvl_SystemException", "The set came back nil. ", {}}),
              failureOf([] { qvl_util::valueNames("ColorNames", "The set came back nil. "); }));
}

// The mend: the search needs a first binding, and an empty map has none.
TEST_F(ColorTest, AMapWithoutBindingsNamesNoNearestColour)
{
    // The empty set's map has no bindings. The search reads the map whole, finds no first binding
    // and fails, yet the iterator is still destroyed.
    serveSet("emptyColours");
    const qvl_Color colour(1, 2, 3);
    EXPECT_EQ((Failure{"qvl_SystemException",
                       kGetColorNameFailed,
                       {"Caught an qvl_SystemException exception in the qvl_Color::getColorName method. ",
                        "EpReferenceValueService::ReferenceValueMap came back without bindings"}}),
              failureOf([&] { colour.getColorName(); }));
    EXPECT_EQ(1u, control_->requestCount("emptyColourMap", "getAllBindings"));
    EXPECT_EQ("destroy", lastIteratorRequest());
    // The colour stays unnamed: it asks again.
    control_->clearJournal();
    // The failed search stores no name, so the next call starts again with getBinding.
    EXPECT_EQ(kGetColorNameFailed, failureOf([&] { colour.getColorName(); }).message);
    EXPECT_EQ(1u, control_->requestCount("emptyColourMap", "getBinding"));

    // Looking a name up in it is no failure: the name is simply not there.
    const qvl_Color red = qvl_Color::getColor("Red");
    expectComponents(red, 255, 255, 255);
    EXPECT_STREQ("Red", red.getColorName().value());
}

// An empty answer despite a count: what the map hands out decides.
TEST_F(ColorTest, AnEmptyAnswerToACountedMapNamesNoNearestColour)
{
    // The count claims 9 bindings, but the map hands out none, and the search fails exactly as it
    // does with a count of 0.
    serveSet("emptyColours");
    CORBA::Any reply;
    reply <<= CORBA::ULong(9);
    control_->injectReply("emptyColourMap", "_get_count", reply, 0);
    EXPECT_EQ((Failure{"qvl_SystemException",
                       kGetColorNameFailed,
                       {"Caught an qvl_SystemException exception in the qvl_Color::getColorName method. ",
                        "EpReferenceValueService::ReferenceValueMap came back without bindings"}}),
              failureOf([] { qvl_Color(1, 2, 3).getColorName(); }));
}

TEST_F(ColorTest, SourceNamesOfEveryShape)
{
    // This set's map binds names to source names of odd shapes, both accepted and rejected.
    serveSet("oddColours");
    // Fields after the third are not read; numbers beyond a component are
    // clamped as by the constructor.
    expectComponents(qvl_Color::getColor("Extra"), 7, 8, 9);
    // A field above 255 is clamped, while a field outside int32 is refused. This is why "Huge"
    // below fails instead of clamping.
    expectComponents(qvl_Color::getColor("Wide"), 255, 255, 7);

    const std::string notThree =
        "EpReferenceValueService::ReferenceValueBinding has a source name that is not three colon-separated integers: ";
    struct Bad {
        const char *name;
        const char *source;
    };
    // Each malformed source name fails getColor with the notThree text followed by the source name
    // itself.
    for (const Bad &bad : {Bad{"Short", "1:2"}, Bad{"Huge", "4294967296:0:0"}, Bad{"Letters", "a:b:c"}}) {
        SCOPED_TRACE(bad.name);
        EXPECT_EQ((Failure{"qvl_SystemException",
                           kGetColorFailed,
                           {"Caught an qvl_SystemException exception in the qvl_Color::getColor method. ",
                            notThree + bad.source}}),
                  failureOf([&] { qvl_Color::getColor(bad.name); }));
    }
    // The nearest search reads every source name: the first bad one fails it.
    const qvl_Color colour(7, 8, 10);
    EXPECT_EQ((Failure{"qvl_SystemException",
                       kGetColorNameFailed,
                       {"Caught an qvl_SystemException exception in the qvl_Color::getColorName method. ",
                        notThree + "1:2"}}),
              failureOf([&] { colour.getColorName(); }));
}

// ---- Failures of the road to the map ----

// An answer the testbed gives in place of a servant's: made when the test
// runs, since anys of texts need the process's ORB.
struct Injected {
    // The servant to answer in place of.
    const char *target;
    const char *operation;
    // Whether the any is thrown as an exception or returned as a reply.
    bool exception;
    // Builds the any only when the test runs, because anys of texts need the process's ORB.
    std::function<CORBA::Any()> value;
};

// Builds an Injected that raises the given exception on the target's operation.
template <class Exception>
Injected raises(const char *target, const char *operation, const Exception &error)
{
    return Injected{target, operation, true, [error] { return qvl_test::inAny(error); }};
}

// Builds an Injected that answers the operation with a nil reference of the interface.
template <class Interface>
Injected answersNil(const char *target, const char *operation)
{
    return Injected{target, operation, false, [] { return qvl_test::inAny(Interface::_nil()); }};
}

struct RoadFailure {
    // The case name, printed by PrintTo and used by caseName.
    const char *name;
    // All answers are injected before either lookup runs.
    std::vector<Injected> injected;
    std::optional<Texts> colorTrace; // none: getColor makes no request that fails
    // The trace getColorName's failure should carry under kGetColorNameFailed.
    Texts colorNameTrace;
};

void PrintTo(const RoadFailure &f, std::ostream *os)
{
    *os << f.name;
}

class ColourRoadFailure : public ColorTest, public testing::WithParamInterface<RoadFailure> {};

// Both look-ups travel the same road, so one injection should fail each of them. The traces differ
// only where getColorName's first getBinding fails on its own.
TEST_P(ColourRoadFailure, BothLookUpsWordIt)
{
    const RoadFailure &f = GetParam();
    for (const Injected &i : f.injected) {
        if (i.exception)
            control_->injectException(i.target, i.operation, i.value(), 0);
        else
            control_->injectReply(i.target, i.operation, i.value(), 0);
    }
    // The getColor check is skipped when the injection touches only a request getColor never
    // makes.
    if (f.colorTrace) {
        EXPECT_EQ((Failure{"qvl_SystemException", kGetColorFailed, *f.colorTrace}),
                  failureOf([] { qvl_Color::getColor("Red"); }));
    }
    // Components with no exact binding, so getColorName must go to the map.
    const qvl_Color colour(1, 2, 3);
    EXPECT_EQ((Failure{"qvl_SystemException", kGetColorNameFailed, f.colorNameTrace}),
              failureOf([&] { colour.getColorName(); }));
}

// The trace prefixes below are completed with the method name and " method. ".
const std::string kCaughtSystemIn = "Caught an qvl_SystemException exception in the qvl_Color::";
const std::string kNotFoundIn = "Caught an EpReferenceValueService::NotFoundException exception in the qvl_Color::";
const std::string kFailedIn = "Caught an EpTypes::FailedOperationException exception in the qvl_Color::";
const std::string kCorbaIn = "Caught a CORBA::Exception exception in the qvl_Color::";
// The text the lookup reports when the finder has no factory for the reference-value service.
const std::string kNoService =
    "Error in getFinder; cannot resolve 'EpReferenceValueService::ReferenceValueService' service.";
// The innermost texts when getSet or getMap answers with a nil reference.
const char *const kNilSet = "EpReferenceValueService::ReferenceValueSet came back NULL";
const char *const kNilMap = "EpReferenceValueService::ReferenceValueMap came back NULL";

// Each row has an injection, getColor's expected trace and getColorName's expected trace.
// Undeclared exceptions and CORBA system exceptions reach the caller as "Caught a
// CORBA::Exception" with no detail.
INSTANTIATE_TEST_SUITE_P(
    Colours, ColourRoadFailure,
    testing::Values(RoadFailure{"NoService",
                                {raises("sharedFinder", "find_factories",
                                        CosLifeCycle::NoFactory(CosLifeCycle::Key()))},
                                Texts{kFailedIn + "getColor method. " + kNoService},
                                {kFailedIn + "getColorName method. " + kNoService}},
                    RoadFailure{"NoSet",
                                {raises("colourService", "getSet", RV::NotFoundException("No such set."))},
                                Texts{kNotFoundIn + "getColor method. No such set."},
                                {kNotFoundIn + "getColorName method. No such set."}},
                    RoadFailure{"NoMap",
                                {raises("rgbColors", "getMap", RV::NotFoundException("No such map."))},
                                Texts{kNotFoundIn + "getColor method. No such map."},
                                {kNotFoundIn + "getColorName method. No such map."}},
                    RoadFailure{"NilSet",
                                {answersNil<RV::ReferenceValueSet>("colourService", "getSet")},
                                Texts{kCaughtSystemIn + "getColor method. ", kNilSet},
                                {kCaughtSystemIn + "getColorName method. ", kNilSet}},
                    RoadFailure{"NilMap",
                                {answersNil<RV::ReferenceValueMap>("rgbColors", "getMap")},
                                Texts{kCaughtSystemIn + "getColor method. ", kNilMap},
                                {kCaughtSystemIn + "getColorName method. ", kNilMap}},
                    // getMap's other refusal is no exception the look-ups name.
                    RoadFailure{"MapRefused",
                                {raises("rgbColors", "getMap", EpTypes::BadArgumentsException("No."))},
                                Texts{kCorbaIn + "getColor method. "},
                                {kCorbaIn + "getColorName method. "}},
                    // getColor reads every binding; getColorName asks for one binding
                    // first, whose failures have texts of their own.
                    RoadFailure{"MapUnreachable",
                                {raises("colorMap", "getAllBindings", CORBA::NO_RESOURCES(0, CORBA::COMPLETED_NO)),
                                 raises("colorMap", "getBinding", CORBA::NO_RESOURCES(0, CORBA::COMPLETED_NO))},
                                Texts{kCorbaIn + "getColor method. "},
                                {kCaughtSystemIn + "getColorName method. ", "Caught a CORBA::Exception. "}},
                    RoadFailure{"BindingRefused",
                                {raises("colorMap", "getBinding", EpTypes::BadArgumentsException("No."))},
                                std::nullopt,
                                {kCaughtSystemIn + "getColorName method. ", "Caught a CORBA::Exception. "}},
                    RoadFailure{"CountUnreadable",
                                {raises("colorMap", "_get_count", CORBA::NO_RESOURCES(0, CORBA::COMPLETED_NO))},
                                Texts{kCorbaIn + "getColor method. "},
                                {kCorbaIn + "getColorName method. "}}),
    qvl_idl_test::caseName<RoadFailure>);

} // namespace color_test
} // namespace
