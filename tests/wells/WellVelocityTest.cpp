// What a velocity reads and writes of itself: its attributes round-trip
// through the testbed's velocities (the journal shows what was sent), its
// datum comes back in the unit asked for (converted here) and its extend
// velocities in the unit the server converts into, its table travels whole
// and changes pair by pair, the server converts through it, and every
// failure text is the member's own.
//
// The table of "checkshot" (two-way time in ms, depths in m, velocities in
// m/s, datum 25 m):
//   twt  0     1000  2000  3000
//   md   25    925   2125  3525
//   tvd  25    875   2025  3325
//   Vi   1800  2000  2300  2600
//   Ve   1800  1900  2000  2200
#include "tests/wells/WellTest.h"
#include "tests/support/ReplyBody.h"

#include <qvl/qvl_Project.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_WellBore.h>
#include <qvl/qvl_WellVelocity.h>

#include <EpiWell.hh>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using qvl_idl_test::argument;
using qvl_idl_test::NamedArguments;
using qvl_idl_test::namedArguments;
using qvl_test::Failure;
using qvl_test::failureOf;
using qvl_test::FailureRow;
using Floats = std::vector<float>;

// Metres in one foot. Tests multiply feet by it to get metres and divide metres by it to get feet,
// e.g. the 25 m datum read in feet is 25 / 0.3048 ≈ 82.02.
constexpr float kFoot = 0.3048f;

// The fixture's own helpers only build arguments and unpack results. The objects, units, journal
// reads, injected failures and the caught-line texts come from the base qvl_test::WellTest.
class WellVelocityTest : public qvl_test::WellTest {
protected:
    static qvl_WellVelocity velocity(const char *name)
    {
        // Wraps the testbed's velocity of that name, e.g. "checkshot" or "sonicLog", as a library
        // qvl_WellVelocity.
        return fixtureObject<qvl_WellVelocity, EpiWell::WellVelocity>(name);
    }

    // Builds a column of floats with its unit. A null acronym gives a default-constructed
    // qvl_Unit, which lets a test send values that carry no unit.
    static qvl_FloatQuantities quantities(const char *acronym, const Floats &values)
    {
        qvl_Array<float> array;
        for (float value : values)
            array.addElement(value);
        // Only the null acronym skips the unit lookup. Any other acronym goes through unit().
        return qvl_FloatQuantities(acronym == nullptr ? qvl_Unit() : unit(acronym), array);
    }

    // Copies the values into a std::vector so that EXPECT_EQ can compare them against a brace list
    // and print both sides when they differ.
    static Floats floats(const qvl_FloatQuantities &values)
    {
        Floats result;
        for (unsigned int i = 0; i < values.values.size(); ++i)
            result.push_back(values.values[i]);
        return result;
    }

    // The same copy for a bare array, e.g. the anisotropy factors, which have no unit.
    static Floats floats(const qvl_Array<float> &values)
    {
        Floats result;
        for (unsigned int i = 0; i < values.size(); ++i)
            result.push_back(values[i]);
        return result;
    }

    // Gives expected values in another unit. For example, Ve written as 1524 m/s and scaled by
    // 1/kFoot gives 5000 ft/s.
    static Floats scaled(const Floats &values, float factor)
    {
        Floats result;
        for (float value : values)
            result.push_back(value * factor);
        return result;
    }

    // The values, in the unit named, as near as float arithmetic allows.
    static void expectValues(const Floats &expected, const char *acronym, const qvl_FloatQuantities &actual)
    {
        // The unit is checked by its acronym before any value is compared.
        EXPECT_STREQ(acronym, actual.unit.getAcronym().value());
        const Floats values = floats(actual);
        // ASSERT stops the test on a length mismatch, so the loop below never indexes past the
        // shorter column.
        ASSERT_EQ(expected.size(), values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_FLOAT_EQ(expected[i], values[i]) << "value " << i;
    }

    // The other kind arrives as an int and is cast, so tests can also send kinds such as 0, 1 or 2
    // that the converter refuses.
    static qvl_WellVelocity::VelocityDataPairs pairs(const char *timeUnit, const Floats &times,
                                                     qvl_WellTypes::TimeType timeType, const char *otherUnit,
                                                     const Floats &others, int otherType)
    {
        // Fills all four members of the pair structure; the times and others columns each carry
        // their own unit.
        qvl_WellVelocity::VelocityDataPairs result;
        result.times = quantities(timeUnit, times);
        result.others = quantities(otherUnit, others);
        result.timeType = timeType;
        result.otherType = static_cast<qvl_WellVelocity::VelocityOtherType>(otherType);
        return result;
    }

    // Takes the time kind as an int for the same reason: a test can cast 3, which the converter
    // does not map.
    static qvl_WellTypes::Times times(const char *acronym, const Floats &values, int type)
    {
        qvl_WellTypes::Times result;
        result.values = quantities(acronym, values);
        result.type = static_cast<qvl_WellTypes::TimeType>(type);
        return result;
    }

    // Takes the depth kind as an int, as times() does, before the cast.
    static qvl_WellTypes::Depths depths(const char *acronym, const Floats &values, int type)
    {
        qvl_WellTypes::Depths result;
        result.values = quantities(acronym, values);
        result.type = static_cast<qvl_WellTypes::DepthType>(type);
        return result;
    }

    // The arguments `names` of the one request of `operation` on `target`.
    NamedArguments sentWith(const char *target, const char *operation, std::initializer_list<const char *> names)
    {
        // Takes the one recorded request for the operation and keeps only the arguments named.
        // Arguments the test does not name stay out of the comparison.
        const QvlTestbed::Request request = sentOnce(target, operation);
        NamedArguments picked;
        for (const char *name : names)
            picked[name] = argument(request, name);
        return picked;
    }

    static std::string inVelocity(const char *member)
    {
        // Builds the caught-exception line for a qvl_WellVelocity member, the form that heads each
        // level of a nested failure list.
        return caught("qvl_SystemException", std::string("qvl_WellVelocity::") + member);
    }

    static EpDataStore::StoreException storeFailure()
    {
        // The store's failure as the server throws it. Its two text parts join into "The store is
        // offline. Try later.", which the expected failures check. The store is nil and the key is
        // a default one.
        return EpDataStore::StoreException("The store is offline.", " Try later.", EpDataStore::Store::_nil(),
                                           EpDataStore::DataKey());
    }
};

// ---- Attributes ----

TEST_F(WellVelocityTest, AttributesRoundTrip)
{
    // The fixture's checkshot starts with its checkshot flag set.
    qvl_WellVelocity checkshot = velocity("checkshot");
    EXPECT_TRUE(checkshot.getCheckshot());
    checkshot.setCheckshot(false);
    // The boolean travels as the text "false".
    EXPECT_EQ("false", argument(sentOnce("checkshot", "setCheckshot"), "checkshot"));
    EXPECT_FALSE(checkshot.getCheckshot());

    // Each row pairs one text attribute's getter and setter, each a lambda over checkshot, so a
    // single loop checks all three round trips.
    const struct {
        const char *word;
        const char *setter;
        std::function<qvl_cppUtil::String()> get;
        std::function<void(const char *)> set;
        const char *stored;
    } rows[] = {
        {"comment", "setComment", [&] { return checkshot.getComment(); },
         [&](const char *v) { checkshot.setComment(v); }, "Zero offset VSP"},
        {"dataSource", "setDataSource", [&] { return checkshot.getDataSource(); },
         [&](const char *v) { checkshot.setDataSource(v); }, "VSP 1987"},
        {"wellVelocityName", "setWellVelocityName", [&] { return checkshot.getWellVelocityName(); },
         [&](const char *v) { checkshot.setWellVelocityName(v); }, "Checkshot 1"},
    };
    // Every row reads the fixture's stored text, writes a new one, then checks what was sent and
    // what comes back.
    for (const auto &row : rows) {
        // SCOPED_TRACE names the row in any failure inside the loop.
        SCOPED_TRACE(row.word);
        // The journal is cleared per row so that sentOnce sees only this row's setter.
        control_->clearJournal();
        EXPECT_STREQ(row.stored, row.get().value());
        // The new text holds a non-ASCII letter, so the check covers it travelling unchanged both
        // out and back.
        row.set("Revised ø");
        EXPECT_EQ("Revised ø", argument(sentOnce("checkshot", row.setter), row.word));
        EXPECT_STREQ("Revised ø", row.get().value());
    }

    // The selector text is passed through as given. For this fixture the answer is a null date.
    EXPECT_TRUE(checkshot.getLastModified("table").isNullDate());
    EXPECT_EQ("table", argument(sentOnce("checkshot", "getLastModified"), "selector"));
    // The bore is checked by its id and the project by its name, each fetched through the
    // velocity.
    EXPECT_EQ(id("boreA1"), checkshot.getBore().getId().value());
    EXPECT_STREQ("Troll", checkshot.getProject().getName().value());
}

// Counts above the signed 32-bit range must not wrap on the way back.
TEST_F(WellVelocityTest, TheSampleCountComesBackUnchanged)
{
    // The fixture's table has four samples.
    const qvl_WellVelocity checkshot = velocity("checkshot");
    EXPECT_EQ(4, checkshot.getNumSamples());
    // 3000000000 is above 2147483647, so the long result shows the unsigned value was kept as
    // unsigned.
    control_->injectReply("checkshot", "getNumSamples", qvl_test::held(CORBA::ULong(3000000000u)), 1);
    EXPECT_EQ(3000000000L, checkshot.getNumSamples());
    // 4294967295 is the largest value a CORBA::ULong holds.
    control_->injectReply("checkshot", "getNumSamples", qvl_test::held(CORBA::ULong(4294967295u)), 1);
    EXPECT_EQ(4294967295L, checkshot.getNumSamples());
}

// Copies, assignments and ordering all go through the velocities' ids.
TEST_F(WellVelocityTest, VelocitiesCompareByTheirIds)
{
    const qvl_WellVelocity checkshot = velocity("checkshot");
    const qvl_WellVelocity sonic = velocity("sonicLog");
    // A copy and an assignment each compare equal to their source.
    const qvl_WellVelocity copy(checkshot);
    qvl_WellVelocity assigned;
    assigned = sonic;
    EXPECT_TRUE(copy == checkshot);
    EXPECT_TRUE(assigned == sonic);
    // The order is strict: checkshot comes before sonicLog and not the other way round.
    EXPECT_TRUE(checkshot < sonic);
    EXPECT_FALSE(sonic < checkshot);
    // Assigning a default-constructed velocity makes the target nil.
    assigned = qvl_WellVelocity();
    EXPECT_TRUE(assigned.isNil());
    // Comparing a nil velocity fails inside qvl_Entity::getId. Each level adds its own message on
    // the way out to operator<.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not compare this well velocity with given well velocity. ",
                       {inVelocity("operator<"), "Could not return the entity's UUID identification. ",
                        caught("qvl_SystemException", "qvl_Entity::getId"),
                        "qvl_WellVelocity has not been initialized in qvl_RemoteObject::getRemoteObject."}}),
              failureOf([&] { static_cast<void>(assigned < checkshot); }));
}

// ---- Datum and extend velocities ----

TEST_F(WellVelocityTest, TheDatumComesBackInTheUnitAskedConvertedHere)
{
    // Only the datum is converted by the client here; the extend velocities test below shows the
    // server converting.
    const qvl_WellVelocity checkshot = velocity("checkshot");
    const qvl_Unit metre = unit("m");
    // The journal is cleared so it shows exactly the calls the loop below makes.
    control_->clearJournal();
    // The server's own unit, or none asked for: nothing converted.
    for (const qvl_Unit &asked : {metre, qvl_Unit()}) {
        const qvl_FloatQuantity datum = checkshot.getDatum(asked);
        EXPECT_EQ(25.0f, datum.value);
        EXPECT_STREQ("m", datum.unit.getAcronym().value());
    }
    // Each read costs one getDatum and one acronym fetch of the metre unit the server answered in;
    // nothing else is sent.
    EXPECT_EQ((std::vector<std::string>{"checkshot.getDatum", "metre._get_acronym", "checkshot.getDatum",
                                        "metre._get_acronym"}),
              journal());

    // The feet value is worked out here from the server's 25 m: 25 / 0.3048 ≈ 82.02 ft.
    const qvl_FloatQuantity inFeet = checkshot.getDatum(unit("ft"));
    EXPECT_FLOAT_EQ(25.0f / kFoot, inFeet.value);
    EXPECT_STREQ("ft", inFeet.unit.getAcronym().value());
    // The default vertical distance unit is the metre.
    EXPECT_EQ(25.0f, checkshot.getDatum().value);
    // sonicLog keeps its datum as 82 ft. Read with the default unit it comes back in metres: 82 ×
    // 0.3048 ≈ 24.99 m.
    const qvl_FloatQuantity sonicDatum = velocity("sonicLog").getDatum();
    EXPECT_FLOAT_EQ(82.0f * kFoot, sonicDatum.value);
    EXPECT_STREQ("m", sonicDatum.unit.getAcronym().value());

    // A fresh wrapper, so the journal check below sees only this setDatum.
    qvl_WellVelocity changed = velocity("checkshot");
    // The value and the acronym are sent as given, with no conversion on the way out.
    changed.setDatum(qvl_FloatQuantity(unit("ft"), 30.0f));
    EXPECT_EQ((NamedArguments{{"datum", "30"}, {"unit", "ft"}}), namedArguments(sentOnce("checkshot", "setDatum")));
    // Read back with no unit, the value is the 30 as sent, so the server keeps it in the unit it
    // came with.
    EXPECT_EQ(30.0f, changed.getDatum(qvl_Unit()).value);
}

TEST_F(WellVelocityTest, ExtendVelocitiesAreConvertedByTheServer)
{
    // Unlike the datum, the extend velocities are converted by the server, which is sent the asked
    // unit's acronym.
    qvl_WellVelocity checkshot = velocity("checkshot");
    // 3000 m/s in feet per second is 3000 / 0.3048 ≈ 9842.5.
    const qvl_FloatQuantity inFeet = checkshot.getExtendViDeep(unit("ft/s"));
    EXPECT_FLOAT_EQ(3000.0f / kFoot, inFeet.value);
    EXPECT_STREQ("ft/s", inFeet.unit.getAcronym().value());
    EXPECT_EQ((NamedArguments{{"dataType", "FLOAT_TYPE"}, {"unit", "ft/s"}}),
              sentWith("checkshot", "getExtendViDeep", {"dataType", "unit"}));
    // The journal is cleared so the nil-unit request below is the only getExtendViDeep recorded.
    control_->clearJournal();

    // A nil unit is sent as such; the server answers in its own.
    const qvl_FloatQuantity asStored = checkshot.getExtendViDeep(qvl_Unit());
    // The nil unit is sent as the text "nil" rather than being replaced by a default unit.
    EXPECT_EQ("nil", argument(sentOnce("checkshot", "getExtendViDeep"), "unit"));
    EXPECT_EQ(3000.0f, asStored.value);
    EXPECT_STREQ("m/s", asStored.unit.getAcronym().value());
    // The journal is cleared again, this time for the default-unit reads.
    control_->clearJournal();

    // The default units' velocity unit.
    EXPECT_EQ(1500.0f, checkshot.getExtendViShallow().value);
    // The default units' velocity unit is sent as "m/s".
    EXPECT_EQ("m/s", argument(sentOnce("checkshot", "getExtendViShallow"), "unit"));
    EXPECT_EQ(3000.0f, checkshot.getExtendViDeep().value);
    // sonicLog's deep value is compared with a 0.01 tolerance because it comes back from a
    // conversion.
    EXPECT_NEAR(3000.0f, velocity("sonicLog").getExtendViDeep(unit("m/s")).value, 0.01f);

    // The value and acronym are sent as given; the server converts on the later read.
    checkshot.setExtendViDeep(qvl_FloatQuantity(unit("ft/s"), 10000.0f));
    EXPECT_EQ((NamedArguments{{"extendViDeep", "10000"}, {"unit", "ft/s"}}),
              namedArguments(sentOnce("checkshot", "setExtendViDeep")));
    // 10000 ft/s read in m/s is 10000 × 0.3048 = 3048.
    EXPECT_FLOAT_EQ(3048.0f, checkshot.getExtendViDeep(unit("m/s")).value);
    checkshot.setExtendViShallow(qvl_FloatQuantity(unit("m/s"), 1400.0f));
    // A value written in the server's own unit reads back unchanged when no unit is asked.
    EXPECT_EQ(1400.0f, checkshot.getExtendViShallow(qvl_Unit()).value);
}

// ---- The table ----

TEST_F(WellVelocityTest, TheFiveColumnsAndTheirUnitsSurviveAWriteAndARead)
{
    // All five columns, each in its own unit, go out in one setVelocityData call.
    qvl_WellVelocity checkshot = velocity("checkshot");
    qvl_WellVelocity::WellVelocityData data;
    // Times go in seconds, depths and Vi in feet, and Ve in metres per second.
    data.twoWayTime = quantities("s", {0.0f, 0.5f, 1.25f});
    data.md = quantities("ft", {0.0f, 1500.0f, 4000.0f});
    data.tvd = quantities("ft", {0.0f, 1450.0f, 3700.0f});
    data.Vi = quantities("ft/s", {5000.0f, 6000.0f, 7500.0f});
    data.Ve = quantities("m/s", {1524.0f, 1700.0f, 2000.0f});
    checkshot.setVelocityData(data);
    // The sample count is sent along with the columns: three here.
    EXPECT_EQ("3", argument(sentOnce("checkshot", "setVelocityData"), "samples"));
    // Replacing the table replaces the fixture's four samples, so the count is now 3.
    EXPECT_EQ(3, checkshot.getNumSamples());

    // Three units are asked for, one each for time, depth and velocity. Ve, written in m/s, must
    // come back converted.
    const qvl_WellVelocity::WellVelocityData back = checkshot.getVelocityData(unit("s"), unit("ft"), unit("ft/s"));
    EXPECT_EQ(
        (NamedArguments{{"dataType", "FLOAT_TYPE"}, {"timeUnit", "s"}, {"depthUnit", "ft"}, {"velocityUnit", "ft/s"}}),
        sentWith("checkshot", "getVelocityData", {"dataType", "timeUnit", "depthUnit", "velocityUnit"}));
    // These four columns return as written because they were written in the units asked.
    expectValues({0.0f, 0.5f, 1.25f}, "s", back.twoWayTime);
    expectValues({0.0f, 1500.0f, 4000.0f}, "ft", back.md);
    expectValues({0.0f, 1450.0f, 3700.0f}, "ft", back.tvd);
    expectValues({5000.0f, 6000.0f, 7500.0f}, "ft/s", back.Vi);
    // Ve converted to ft/s: 1524 / 0.3048 = 5000, 1700 / 0.3048 ≈ 5577.4 and 2000 / 0.3048 ≈
    // 6561.7.
    expectValues(scaled({1524.0f, 1700.0f, 2000.0f}, 1.0f / kFoot), "ft/s", back.Ve);
}

TEST_F(WellVelocityTest, TheDefaultUnitsReadTheTableInTimeVerticalDistanceAndVelocity)
{
    // With no units given, the default units are sent: s, m and m/s.
    const qvl_WellVelocity::WellVelocityData table = velocity("checkshot").getVelocityData();
    EXPECT_EQ(
        (NamedArguments{{"dataType", "FLOAT_TYPE"}, {"timeUnit", "s"}, {"depthUnit", "m"}, {"velocityUnit", "m/s"}}),
        sentWith("checkshot", "getVelocityData", {"dataType", "timeUnit", "depthUnit", "velocityUnit"}));
    // The server's ms times come back in seconds: 1000 ms reads as 1 s.
    expectValues({0.0f, 1.0f, 2.0f, 3.0f}, "s", table.twoWayTime);
    expectValues({25.0f, 925.0f, 2125.0f, 3525.0f}, "m", table.md);
    expectValues({25.0f, 875.0f, 2025.0f, 3325.0f}, "m", table.tvd);
    expectValues({1800.0f, 2000.0f, 2300.0f, 2600.0f}, "m/s", table.Vi);
    expectValues({1800.0f, 1900.0f, 2000.0f, 2200.0f}, "m/s", table.Ve);
}

TEST_F(WellVelocityTest, AnAnswerInTheUnitsAskedIsOneRequest)
{
    // The units are looked up once before the journal is cleared, so those lookups stay out of the
    // count.
    const qvl_WellVelocity checkshot = velocity("checkshot");
    const qvl_Unit second = unit("s");
    const qvl_Unit metre = unit("m");
    const qvl_Unit metrePerSecond = unit("m/s");
    // Once first, so that the process's unit cache knows every unit met.
    checkshot.getVelocityData(second, metre, metrePerSecond);
    checkshot.getVelocityData(qvl_Unit(), metre, metrePerSecond);
    control_->clearJournal();
    // With every unit given and already cached, the read costs exactly one request and no acronym
    // fetches.
    checkshot.getVelocityData(second, metre, metrePerSecond);
    EXPECT_EQ((std::vector<std::string>{"checkshot.getVelocityData"}), journal());
    // The journal is cleared so the next check sees only the nil-time-unit read.
    control_->clearJournal();
    // No time unit asked: the server's own is asked for its acronym.
    expectValues({0.0f, 1000.0f, 2000.0f, 3000.0f}, "ms",
                 checkshot.getVelocityData(qvl_Unit(), metre, metrePerSecond).twoWayTime);
    // The one extra call is the acronym fetch for the time unit the server answered in.
    EXPECT_EQ((std::vector<std::string>{"checkshot.getVelocityData", "millisecond._get_acronym"}), journal());
}

TEST_F(WellVelocityTest, TimesComeWithTheDepthsOrVelocitiesOfTheKindAsked)
{
    const qvl_WellVelocity checkshot = velocity("checkshot");
    // TVDSS depths are the TVD column less the 25 m datum: 875 − 25 = 850, 2025 − 25 = 2000 and
    // 3325 − 25 = 3300.
    const qvl_WellVelocity::TimeDepthPairs belowSea =
        checkshot.getTimeDepths(unit("ms"), unit("m"), qvl_WellTypes::TWO_WAY_TIME, qvl_WellTypes::TVDSS);
    EXPECT_EQ((NamedArguments{{"dataType", "FLOAT_TYPE"},
                              {"timeUnit", "ms"},
                              {"depthUnit", "m"},
                              {"timeType", "TWO_WAY_TIME"},
                              {"depthType", "TVDSS"}}),
              sentWith("checkshot", "getTimeDepths", {"dataType", "timeUnit", "depthUnit", "timeType", "depthType"}));
    expectValues({0.0f, 1000.0f, 2000.0f, 3000.0f}, "ms", belowSea.times.values);
    EXPECT_EQ(qvl_WellTypes::TWO_WAY_TIME, belowSea.times.type);
    expectValues({0.0f, 850.0f, 2000.0f, 3300.0f}, "m", belowSea.depths.values);
    EXPECT_EQ(qvl_WellTypes::TVDSS, belowSea.depths.type);

    // Without units, times come in seconds and depths in metres. One-way times are half the
    // two-way ones: 2000 ms two-way reads as 1 s.
    const qvl_WellVelocity::TimeDepthPairs oneWay =
        checkshot.getTimeDepths(qvl_WellTypes::ONE_WAY_TIME, qvl_WellTypes::MD);
    expectValues({0.0f, 0.5f, 1.0f, 1.5f}, "s", oneWay.times.values);
    EXPECT_EQ(qvl_WellTypes::ONE_WAY_TIME, oneWay.times.type);
    expectValues({25.0f, 925.0f, 2125.0f, 3525.0f}, "m", oneWay.depths.values);
    EXPECT_EQ(qvl_WellTypes::MD, oneWay.depths.type);

    // Interval velocities are the Vi column in ft/s, e.g. 1800 / 0.3048 ≈ 5905.5. One-way times in
    // ms are 0, 500, 1000 and 1500.
    const qvl_WellVelocity::TimeVelocityPairs interval =
        checkshot.getTimeVelocities(unit("ms"), unit("ft/s"), qvl_WellTypes::ONE_WAY_TIME, qvl_WellVelocity::INTERVAL);
    // The velocity kind is sent by its enumerator name.
    EXPECT_EQ("INTERVAL", argument(sentOnce("checkshot", "getTimeVelocities"), "velocityType"));
    expectValues({0.0f, 500.0f, 1000.0f, 1500.0f}, "ms", interval.times.values);
    expectValues(scaled({1800.0f, 2000.0f, 2300.0f, 2600.0f}, 1.0f / kFoot), "ft/s", interval.velocities.velocities);
    EXPECT_EQ(qvl_WellVelocity::INTERVAL, interval.velocities.velocityType);
    // EFFECTIVE selects the Ve column, here in the default m/s.
    const qvl_WellVelocity::TimeVelocityPairs effective =
        checkshot.getTimeVelocities(qvl_WellTypes::TWO_WAY_TIME, qvl_WellVelocity::EFFECTIVE);
    expectValues({1800.0f, 1900.0f, 2000.0f, 2200.0f}, "m/s", effective.velocities.velocities);
    EXPECT_EQ(qvl_WellVelocity::EFFECTIVE, effective.velocities.velocityType);
}

TEST_F(WellVelocityTest, PairsInsertUpdateAndReplaceSamples)
{
    // Each step below reads the whole table back in ms, m and m/s.
    qvl_WellVelocity checkshot = velocity("checkshot");
    // These two values are sent with the insert as the "values" argument, joined as "0.5,0.25".
    qvl_Array<float> values;
    values.addElement(0.5f);
    values.addElement(0.25f);

    // Two new samples: the effective velocity given, the rest interpolated.
    checkshot.insertWellVelocityPairs(
        pairs("ms", {500.0f, 2500.0f}, qvl_WellTypes::TWO_WAY_TIME, "m/s", {1850.0f, 2100.0f}, qvl_WellVelocity::VE),
        values);
    // The insert sends both kinds by name, the pair count and the extra values.
    EXPECT_EQ(
        (NamedArguments{{"timeType", "TWO_WAY_TIME"}, {"otherType", "VE"}, {"samples", "2"}, {"values", "0.5,0.25"}}),
        namedArguments(sentOnce("checkshot", "insertWellVelocityPairs")));
    // The new times slot into order. Other columns are interpolated linearly: md at 500 ms lies
    // halfway between 25 and 925, giving 475. At 2500 ms it lies between 2125 and 3525, giving
    // 2825.
    qvl_WellVelocity::WellVelocityData table = checkshot.getVelocityData(unit("ms"), unit("m"), unit("m/s"));
    expectValues({0.0f, 500.0f, 1000.0f, 2000.0f, 2500.0f, 3000.0f}, "ms", table.twoWayTime);
    expectValues({25.0f, 475.0f, 925.0f, 2125.0f, 2825.0f, 3525.0f}, "m", table.md);
    // Vi is interpolated the same way: 1900 at 500 ms and 2450 at 2500 ms.
    expectValues({1800.0f, 1900.0f, 2000.0f, 2300.0f, 2450.0f, 2600.0f}, "m/s", table.Vi);
    // Ve holds the given 1850 and 2100 unchanged.
    expectValues({1800.0f, 1850.0f, 1900.0f, 2000.0f, 2100.0f, 2200.0f}, "m/s", table.Ve);

    // One sample changed: one-way times are half the table's.
    checkshot.updateWellVelocityPairs(
        pairs("s", {0.5f}, qvl_WellTypes::ONE_WAY_TIME, "ft/s", {7000.0f}, qvl_WellVelocity::VI));
    // The one-way 0.5 s is the table's 1000 ms two-way sample. Its Vi becomes 7000 ft/s × 0.3048 =
    // 2133.6 m/s.
    table = checkshot.getVelocityData(unit("ms"), unit("m"), unit("m/s"));
    expectValues({1800.0f, 1900.0f, 7000.0f * kFoot, 2300.0f, 2450.0f, 2600.0f}, "m/s", table.Vi);
    // Changing Vi leaves the depths as they were.
    expectValues({25.0f, 475.0f, 925.0f, 2125.0f, 2825.0f, 3525.0f}, "m", table.md);

    // The table replaced: one sample per pair, the rest interpolated over
    // the table before.
    checkshot.setWellVelocityPairs(
        pairs("ms", {250.0f, 2750.0f}, qvl_WellTypes::TWO_WAY_TIME, "m/s", {1750.0f, 2250.0f}, qvl_WellVelocity::VE));
    // Replacing the table sends the kinds and the count but no extra values.
    EXPECT_EQ((NamedArguments{{"timeType", "TWO_WAY_TIME"}, {"otherType", "VE"}, {"samples", "2"}}),
              namedArguments(sentOnce("checkshot", "setWellVelocityPairs")));
    // The new md values come from the table before: at 250 ms, between 25 and 475, it is 250. At
    // 2750 ms, between 2825 and 3525, it is 3175.
    table = checkshot.getVelocityData(unit("ms"), unit("m"), unit("m/s"));
    expectValues({250.0f, 2750.0f}, "ms", table.twoWayTime);
    expectValues({250.0f, 3175.0f}, "m", table.md);
    expectValues({1750.0f, 2250.0f}, "m/s", table.Ve);
    // The replaced table holds just the two new samples.
    EXPECT_EQ(2, checkshot.getNumSamples());
}

TEST_F(WellVelocityTest, TimesDeleteTheirSamplesOrNone)
{
    // Deleting works on the table's times, so times are matched against existing samples.
    qvl_WellVelocity checkshot = velocity("checkshot");
    // Deletes the samples at 1000 and 3000 ms, leaving 0 and 2000.
    checkshot.deleteTimes(times("ms", {1000.0f, 3000.0f}, qvl_WellTypes::TWO_WAY_TIME));
    EXPECT_EQ((NamedArguments{{"timeType", "TWO_WAY_TIME"}, {"samples", "2"}}),
              namedArguments(sentOnce("checkshot", "deleteTimes")));
    // The two remaining samples are 0 and 2000 ms.
    expectValues({0.0f, 2000.0f}, "ms", checkshot.getVelocityData(unit("ms"), unit("m"), unit("m/s")).twoWayTime);

    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not remove well velocity data samples based upon the supplied times. ",
                       {caught("EpiWell::WellVelocity::TimeNotFoundException", "qvl_WellVelocity::deleteTimes") +
                        "The table holds no sample at the time 1500."}}),
              failureOf([&] {
                  // The one-way 0.75 s is 1500 ms two-way, which the table lacks. The failure
                  // names 1500 even though 0 s is present.
                  checkshot.deleteTimes(times("s", {0.0f, 0.75f}, qvl_WellTypes::ONE_WAY_TIME));
              }));
    // The count stays 2, so the time that was found was not deleted either.
    EXPECT_EQ(2, checkshot.getNumSamples());
}

TEST_F(WellVelocityTest, WritesTheServerRefusesNameItsReason)
{
    qvl_WellVelocity checkshot = velocity("checkshot");
    qvl_Array<float> oneValue;
    oneValue.addElement(1.0f);
    // The time column has two values and every other column one.
    qvl_WellVelocity::WellVelocityData uneven;
    uneven.twoWayTime = quantities("ms", {0.0f, 1.0f});
    uneven.md = quantities("m", {0.0f});
    uneven.tvd = quantities("m", {0.0f});
    uneven.Vi = quantities("m/s", {0.0f});
    uneven.Ve = quantities("m/s", {0.0f});
    // The reason follows the member name in the same line, so each row appends its reason to this
    // prefix.
    const char *const pairRefusal = "Caught an EpiWell::WellVelocity::InvalidDataPairException  exception in the ";
    // Each row names a write, and the failure it must end in: the member's own message first, then
    // the server's cause.
    const std::vector<FailureRow> rows = {
        {"columns of unequal lengths",
         [&] { checkshot.setVelocityData(uneven); },
         {"qvl_SystemException",
          "Could not set the well velocities' time, depth and velocity values. ",
          {std::string(pairRefusal) +
           "qvl_WellVelocity::setVelocityData method. The velocity columns differ in length."}}},
        {"more times than others",
         [&] {
             // Two times against one other value.
             checkshot.updateWellVelocityPairs(
                 pairs("ms", {0.0f, 1000.0f}, qvl_WellTypes::TWO_WAY_TIME, "m/s", {1.0f}, qvl_WellVelocity::VI));
         },
         {"qvl_SystemException",
          "Could not replace the current well velocity data samples. ",
          {std::string(pairRefusal) +
           "qvl_WellVelocity::updateWellVelocityPairs method. The times and the other values differ in number."}}},
        {"a time the table lacks",
         [&] {
             // 1500 ms lies between the table's samples, so there is no sample to update.
             checkshot.updateWellVelocityPairs(
                 pairs("ms", {1500.0f}, qvl_WellTypes::TWO_WAY_TIME, "m/s", {1.0f}, qvl_WellVelocity::VI));
         },
         {"qvl_SystemException",
          "Could not replace the current well velocity data samples. ",
          {std::string(pairRefusal) +
           "qvl_WellVelocity::updateWellVelocityPairs method. The table holds no sample at the time 1500."}}},
        {"times of no kind",
         [&] {
             // UNKNOWN_TIME is an enumerator the library has, so it reaches the server and is
             // refused there.
             checkshot.setWellVelocityPairs(
                 pairs("ms", {1.0f}, qvl_WellTypes::UNKNOWN_TIME, "m/s", {1.0f}, qvl_WellVelocity::VI));
         },
         {"qvl_SystemException",
          "Could not update/replace the entire well velocity data samples with the supplied ones. ",
          {std::string(pairRefusal) +
           "qvl_WellVelocity::setWellVelocityPairs method. The times are of no known kind."}}},
        {"fewer values than pairs",
         [&] {
             // Two pairs come with one value, and the server refuses the count.
             checkshot.insertWellVelocityPairs(
                 pairs("ms", {1.0f, 2.0f}, qvl_WellTypes::TWO_WAY_TIME, "m/s", {1.0f, 2.0f}, qvl_WellVelocity::VI),
                 oneValue);
         },
         {"qvl_SystemException",
          "Could not insert data into the current list of well velocity data samples. ",
          {caught("EpiWell::WellVelocity::InvalidNumSamplesException", "qvl_WellVelocity::insertWellVelocityPairs") +
           "One value per pair is needed."}}},
        {"the store's failure",
         [&] {
             // The next setWellVelocityPairs throws the store's failure instead of answering.
             injectException("checkshot", "setWellVelocityPairs", storeFailure());
             checkshot.setWellVelocityPairs(
                 pairs("ms", {1.0f}, qvl_WellTypes::TWO_WAY_TIME, "m/s", {1.0f}, qvl_WellVelocity::VI));
         },
         {"qvl_SystemException",
          "Could not update/replace the entire well velocity data samples with the supplied ones. ",
          {caught("EpDataStore::StoreException", "qvl_WellVelocity::setWellVelocityPairs") +
           "The store is offline. Try later."}}},
    };
    // The row's name is printed with any mismatch.
    for (const FailureRow &row : rows)
        EXPECT_EQ(row.expected, failureOf(row.action)) << row.name;
    // After every refused write, the table still has its four samples.
    EXPECT_EQ(4, checkshot.getNumSamples());
}

TEST_F(WellVelocityTest, KindsThatCannotBeSentFailBeforeAnyRequest)
{
    // Every row here must fail in the client's enum or unit converters, before any request.
    qvl_WellVelocity checkshot = velocity("checkshot");
    const qvl_Array<float> noValues;
    // Builds the four-line chain a refused other kind produces. It ends in the converter's own
    // line with the number it refused.
    const auto otherRefused = [](const char *member, int number) {
        return std::vector<std::string>{
            inVelocity(member),
            "Couldn't convert the qvl_WellVelocity::VelocityOtherType to EpiWell::WellVelocity::VelocityOtherType. ",
            caught("qvl_SystemException", "qvl_WellEnumConverter::makeEpiVelocityOtherType"),
            "The velocityOtherType couldn't be mapped. " + std::to_string(number)};
    };
    std::vector<FailureRow> rows;
    // Kinds 0, 1 and 2 are each refused on insert.
    for (int other : {0, 1, 2}) {
        rows.push_back(
            {"insert, other kind",
             [&, other] {
                 checkshot.insertWellVelocityPairs(pairs("ms", {1.0f}, qvl_WellTypes::TWO_WAY_TIME, "m", {1.0f}, other),
                                                   noValues);
             },
             {"qvl_SystemException", "Could not insert data into the current list of well velocity data samples. ",
              otherRefused("insertWellVelocityPairs", other)}});
    }
    // Update refuses kind 2 the same way.
    rows.push_back(
        {"update, other kind 2",
         [&] { checkshot.updateWellVelocityPairs(pairs("ms", {1.0f}, qvl_WellTypes::TWO_WAY_TIME, "m", {1.0f}, 2)); },
         {"qvl_SystemException", "Could not replace the current well velocity data samples. ",
          otherRefused("updateWellVelocityPairs", 2)}});
    // Both the other values' unit (none: no acronym to send) and their kind
    // are bad: the writer that converts the kinds first reports the kind,
    // the others the unit.
    rows.push_back(
        {"replace: the kinds first",
         [&] { checkshot.setWellVelocityPairs(pairs("ms", {1.0f}, qvl_WellTypes::TWO_WAY_TIME, nullptr, {1.0f}, 0)); },
         {"qvl_SystemException",
          "Could not update/replace the entire well velocity data samples with the supplied ones. ",
          otherRefused("setWellVelocityPairs", 0)}});
    // Update converts the values first, so it reports the nil unit's empty acronym rather than the
    // kind.
    rows.push_back({"update: the values first",
                    [&] {
                        checkshot.updateWellVelocityPairs(
                            pairs("ms", {1.0f}, qvl_WellTypes::TWO_WAY_TIME, nullptr, {1.0f}, 0));
                    },
                    {"qvl_SystemException",
                     "Could not replace the current well velocity data samples. ",
                     {inVelocity("updateWellVelocityPairs"),
                      "Could not convert an qvl_FloatQuantities object to an EpiTypes::DataQuantities object. ",
                      "Caught a EpTypes::BadArgumentsException exception in the "
                      "qvl_DataQuantityConverter::makeDataQuantities method. No unit has the acronym ''."}}});
    rows.push_back(
        {"time type 3",
         [&] {
             // Time type 3 is refused by the time-type converter.
             checkshot.getTimeDepths(unit("ms"), unit("m"), static_cast<qvl_WellTypes::TimeType>(3), qvl_WellTypes::MD);
         },
         {"qvl_SystemException",
          "Could not return the well velocities' time values and corresponding array of depth values. ",
          {inVelocity("getTimeDepths"), "Couldn't convert the qvl_WellTypes::TimeType to EpiWell::TimeType. ",
           caught("qvl_SystemException", "qvl_WellEnumConverter::makeEpiWellTimeType"),
           "The timeType couldn't be mapped. 3"}}});
    rows.push_back({"velocity type 3",
                    [&] {
                        // Velocity type 3 is refused by the velocity-type converter.
                        checkshot.convertTimesToVelocities(times("ms", {1.0f}, qvl_WellTypes::TWO_WAY_TIME),
                                                           unit("m/s"), static_cast<qvl_WellVelocity::VelocityType>(3));
                    },
                    {"qvl_SystemException",
                     "Could not convert the times values to velocities using the supplied arguments. ",
                     {inVelocity("convertTimesToVelocities"),
                      "Couldn't convert the qvl_WellVelocity::VelocityType to EpiWell::WellVelocity::VelocityType. ",
                      caught("qvl_SystemException", "qvl_WellEnumConverter::makeEpiVelocityType"),
                      "The velocityType couldn't be mapped. 3"}}});
    // Cleared here so the count below covers only the rows' actions.
    control_->clearJournal();
    for (const FailureRow &row : rows)
        EXPECT_EQ(row.expected, failureOf(row.action)) << row.name;
    // An empty operation counts every request to checkshot; there must be none.
    EXPECT_EQ(0u, requests("checkshot", ""));
}

TEST_F(WellVelocityTest, ADefaultUnitReaderNamesItsPlaceTwice)
{
    // Only the unit-taking reader's request fails, so the default-unit overload has to pass the
    // failure outward.
    injectException("checkshot", "getTimeDepths", storeFailure());
    const char *const failure =
        "Could not return the well velocities' time values and corresponding array of depth values. ";
    // The default-unit overload wraps the inner reader's failure. The list runs: the overload's
    // line, the inner message, then the inner member's caught line with the store's detail.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       failure,
                       {inVelocity("getTimeDepths"), failure,
                        caught("EpDataStore::StoreException", "qvl_WellVelocity::getTimeDepths") +
                            "The store is offline. Try later."}}),
              failureOf([] { velocity("checkshot").getTimeDepths(qvl_WellTypes::TWO_WAY_TIME, qvl_WellTypes::MD); }));
}

// ---- Anisotropy ----

TEST_F(WellVelocityTest, AnisotropyFactorsAreWrittenFromAPosition)
{
    qvl_WellVelocity checkshot = velocity("checkshot");
    // The fixture holds three factors, read as floats.
    EXPECT_EQ((Floats{1.0f, 1.05f, 1.1f}), floats(checkshot.getAnisotropy()));
    EXPECT_EQ("FLOAT_TYPE", argument(sentOnce("checkshot", "getAnisotropy"), "dataType"));

    qvl_Array<float> factors;
    factors.addElement(1.25f);
    factors.addElement(1.5f);
    // Writing at position 2 overwrites from the third factor on and extends the list: [1, 1.05,
    // 1.1] becomes [1, 1.05, 1.25, 1.5].
    checkshot.setAnisotropy(2, factors);
    EXPECT_EQ((NamedArguments{{"position", "2"}, {"factors", "1.25,1.5"}}),
              namedArguments(sentOnce("checkshot", "setAnisotropy")));
    EXPECT_EQ((Floats{1.0f, 1.05f, 1.25f, 1.5f}), floats(checkshot.getAnisotropy()));
    // The caller's array is unchanged by the call.
    EXPECT_EQ((Floats{1.25f, 1.5f}), floats(factors));
}

TEST_F(WellVelocityTest, APositionBeyondAnUnsignedLongIsRefusedBeforeAnyRequest)
{
    qvl_WellVelocity checkshot = velocity("checkshot");
    qvl_Array<float> factors;
    factors.addElement(1.0f);
    const char *const failure = "Could not update the the p-wave anisotropy factors at given position. ";
    // These refusals come out as qvl_UserException, not qvl_SystemException.
    const std::string where = caught("qvl_UserException", "qvl_WellVelocity::setAnisotropy");
    // Cleared so that the count below shows neither refused position sent a request.
    control_->clearJournal();
    // −1 is below the unsigned range.
    EXPECT_EQ((Failure{"qvl_UserException",
                       failure,
                       {where, "The position cannot take the value -1: an unsigned long value travels in 32 bits."}}),
              failureOf([&] { checkshot.setAnisotropy(-1, factors); }));
    // 4294967296 is 2^32, one past the largest 32-bit unsigned value.
    EXPECT_EQ((Failure{"qvl_UserException",
                       failure,
                       {where, "The position cannot take the value 4294967296: an unsigned long value travels in 32 "
                               "bits."}}),
              failureOf([&] { checkshot.setAnisotropy(4294967296L, factors); }));
    EXPECT_EQ(0u, requests("checkshot", ""));

    // The largest position travels as it is; the server refuses it with an
    // exception the member does not name.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       failure,
                       {"Caught a CORBA::Exception exception in the qvl_WellVelocity::setAnisotropy method. "}}),
              failureOf([&] { checkshot.setAnisotropy(4294967295L, factors); }));
    // The largest position was sent as the text "4294967295".
    EXPECT_EQ("4294967295", argument(sentOnce("checkshot", "setAnisotropy"), "position"));
}

// ---- Conversions through the velocity function ----

TEST_F(WellVelocityTest, TheServerConvertsThroughTheTable)
{
    // Each conversion here is checked against the fixture's table, both at samples and between
    // them.
    const qvl_WellVelocity checkshot = velocity("checkshot");
    // At samples the table's own values, between them interpolated ones.
    const qvl_WellTypes::Times twoWay = checkshot.convertDepthsToTimes(
        depths("m", {925.0f, 1525.0f, 3525.0f}, qvl_WellTypes::MD), unit("ms"), qvl_WellTypes::TWO_WAY_TIME);
    // Both kinds are sent by name, with the data type and the unit asked.
    EXPECT_EQ((NamedArguments{{"from", "MD"}, {"to", "TWO_WAY_TIME"}, {"dataType", "FLOAT_TYPE"}, {"unit", "ms"}}),
              sentWith("checkshot", "convertDepthsToTimes", {"from", "to", "dataType", "unit"}));
    // 925 m and 3525 m are samples, giving 1000 and 3000 ms. 1525 m lies halfway between 925 and
    // 2125, so it gives 1500 ms.
    expectValues({1000.0f, 1500.0f, 3000.0f}, "ms", twoWay.values);
    EXPECT_EQ(qvl_WellTypes::TWO_WAY_TIME, twoWay.type);

    // TVDSS 850 m is TVD 875 m, which is 1000 ms two-way, or 0.5 s one-way. TVDSS 2000 m gives 1 s
    // the same way.
    const qvl_WellTypes::Times oneWay = checkshot.convertDepthsToTimes(
        depths("m", {850.0f, 2000.0f}, qvl_WellTypes::TVDSS), qvl_WellTypes::ONE_WAY_TIME);
    expectValues({0.5f, 1.0f}, "s", oneWay.values);
    EXPECT_EQ(qvl_WellTypes::ONE_WAY_TIME, oneWay.type);

    // 1500 ms lies halfway between two samples, so md is halfway between 925 and 2125: 1525 m.
    const qvl_WellTypes::Depths measured = checkshot.convertTimesToDepths(
        times("ms", {1000.0f, 1500.0f}, qvl_WellTypes::TWO_WAY_TIME), unit("m"), qvl_WellTypes::MD);
    expectValues({925.0f, 1525.0f}, "m", measured.values);
    EXPECT_EQ(qvl_WellTypes::MD, measured.type);
    // 0.75 s one-way is 1500 ms two-way. That gives TVD 1450 m, halfway between 875 and 2025, read
    // as 1450 / 0.3048 ft.
    const qvl_WellTypes::Depths vertical = checkshot.convertTimesToDepths(
        times("s", {0.75f}, qvl_WellTypes::ONE_WAY_TIME), unit("ft"), qvl_WellTypes::TVD);
    expectValues({1450.0f / kFoot}, "ft", vertical.values);
    EXPECT_EQ(qvl_WellTypes::TVD, vertical.type);
    // 2000 ms gives TVD 2025 m, which is 2000 m below the 25 m datum.
    const qvl_WellTypes::Depths belowSea =
        checkshot.convertTimesToDepths(times("ms", {2000.0f}, qvl_WellTypes::TWO_WAY_TIME), qvl_WellTypes::TVDSS);
    expectValues({2000.0f}, "m", belowSea.values);

    // Ve is interpolated: 1850 halfway between 1800 and 1900, and 2100 halfway between 2000 and
    // 2200.
    const qvl_WellVelocity::Velocities effective = checkshot.convertTimesToVelocities(
        times("ms", {500.0f, 2500.0f}, qvl_WellTypes::TWO_WAY_TIME), unit("m/s"), qvl_WellVelocity::EFFECTIVE);
    expectValues({1850.0f, 2100.0f}, "m/s", effective.velocities);
    EXPECT_EQ(qvl_WellVelocity::EFFECTIVE, effective.velocityType);
    // 250 ms one-way is 500 ms two-way. Vi there is halfway between 1800 and 2000: 1900 m/s, in
    // the default m/s.
    const qvl_WellVelocity::Velocities interval = checkshot.convertTimesToVelocities(
        times("ms", {250.0f}, qvl_WellTypes::ONE_WAY_TIME), qvl_WellVelocity::INTERVAL);
    expectValues({1900.0f}, "m/s", interval.velocities);
    EXPECT_EQ(qvl_WellVelocity::INTERVAL, interval.velocityType);
}

TEST_F(WellVelocityTest, ConversionFailuresNameTheirCause)
{
    const qvl_WellVelocity checkshot = velocity("checkshot");
    // UNKNOWN_DEPTH reaches the server, which raises ConversionNotSupportedException with no
    // detail text.
    const std::vector<FailureRow> rows = {
        {"depths of no kind",
         [&] {
             checkshot.convertDepthsToTimes(depths("m", {1.0f}, qvl_WellTypes::UNKNOWN_DEPTH), unit("ms"),
                                            qvl_WellTypes::TWO_WAY_TIME);
         },
         {"qvl_SystemException",
          "Could not return the well velocities' time values and corresponding array of depth values. ",
          {"Caught an EpiWell::WellVelocity::ConversionNotSupportedException exception in the "
           "qvl_WellVelocity::convertDepthsToTimes method. "}}},
        {"depths of no kind asked",
         [&] {
             checkshot.convertTimesToDepths(times("ms", {1.0f}, qvl_WellTypes::TWO_WAY_TIME), unit("m"),
                                            qvl_WellTypes::UNKNOWN_DEPTH);
         },
         {"qvl_SystemException",
          "Could not convert the time values to depth using the supplied arguments. ",
          {"Caught an EpiWell::WellVelocity::ConversionNotSupportedException exception in the "
           "qvl_WellVelocity::convertTimesToDepths method. "}}},
        {"a unit the server cannot convert into",
         [&] {
             // m is a length, not a velocity, so the server's unit service refuses it and names
             // both quantities.
             checkshot.convertTimesToVelocities(times("ms", {1.0f}, qvl_WellTypes::TWO_WAY_TIME), unit("m"),
                                                qvl_WellVelocity::INTERVAL);
         },
         {"qvl_SystemException",
          "Could not convert the times values to velocities using the supplied arguments. ",
          {caught("EpUnitOfMeasureService::ConversionException", "qvl_WellVelocity::convertTimesToVelocities") +
           "Cannot convert m/s into m: they measure velocity and length."}}},
        {"a data type the server cannot answer in",
         [&] {
             // The store's data-type refusal is injected, so the exception's own text becomes the
             // failure's detail.
             injectException("checkshot", "getAnisotropy",
                             EpTypes::InvalidDataTypeException(EpTypes::FLOAT_TYPE, "No floats today."));
             checkshot.getAnisotropy();
         },
         {"qvl_SystemException",
          "Could not return the the p-wave anisotropy factors. ",
          {caught("EpTypes::InvalidDataTypeException", "qvl_WellVelocity::getAnisotropy") + "No floats today."}}},
    };
    // The row's name is printed with any mismatch.
    for (const FailureRow &row : rows)
        EXPECT_EQ(row.expected, failureOf(row.action)) << row.name;
}

// ---- Failure texts ----

TEST_F(WellVelocityTest, FailuresCarryTheMembersMessageAndTheCause)
{
    // The rows mix nil velocities, injected store failures and a value the store refuses.
    qvl_WellVelocity checkshot = velocity("checkshot");
    // The nil message ends every nil row's chain.
    const std::string nilVelocity = "qvl_WellVelocity has not been initialized in qvl_RemoteObject::getRemoteObject.";
    // Default-unit getters on a nil velocity fail through their unit-taking overload, so the
    // member line appears twice. A comment the store refuses comes out as qvl_UserException.
    const std::vector<FailureRow> rows = {
        {"a nil velocity's checkshot flag",
         [] { qvl_WellVelocity().getCheckshot(); },
         {"qvl_SystemException",
          "Could not return the checkshot attibute. ",
          {inVelocity("getCheckshot"), nilVelocity}}},
        {"a nil velocity's datum in the default unit",
         [] { qvl_WellVelocity().getDatum(); },
         {"qvl_SystemException",
          "Could not return the reference elevation for depth values using the default vertical unit. ",
          {inVelocity("getDatum"),
           "Could not return the reference elevation for depth values: ", inVelocity("getDatum"), nilVelocity}}},
        {"a nil velocity's table in the default units",
         [] { qvl_WellVelocity().getVelocityData(); },
         {"qvl_SystemException",
          "Could not return the well velocities' time, depth and velocity values using default units. ",
          {inVelocity("getVelocityData"), "Could not return the well velocities' time, depth and velocity values. ",
           inVelocity("getVelocityData"), nilVelocity}}},
        {"the store's failure: reason then detail",
         [&] {
             // The store's failure replaces the next getDataSource answer.
             injectException("checkshot", "getDataSource", storeFailure());
             checkshot.getDataSource();
         },
         {"qvl_SystemException",
          "Could not return the name of the source supplying the information about this velocity. ",
          {caught("EpDataStore::StoreException", "qvl_WellVelocity::getDataSource") +
           "The store is offline. Try later."}}},
        {"a comment the store refuses",
         [&] { checkshot.setComment("Not a comment"); },
         {"qvl_UserException",
          "Could not update the general comment about this velocity. ",
          {caught("EpEntity::ValidationException", "qvl_WellVelocity::setComment") + "The value is refused."}}},
        {"an extend velocity the store cannot keep",
         [&] {
             // The same store failure for a write, so setters pass on the store's detail as
             // readers do.
             injectException("checkshot", "setExtendViShallow", storeFailure());
             checkshot.setExtendViShallow(qvl_FloatQuantity(unit("m/s"), 1.0f));
         },
         {"qvl_SystemException",
          "Could not update the extend interval velocity on the shallow end. ",
          {caught("EpDataStore::StoreException", "qvl_WellVelocity::setExtendViShallow") +
           "The store is offline. Try later."}}},
    };
    // The row's name is printed with any mismatch.
    for (const FailureRow &row : rows)
        EXPECT_EQ(row.expected, failureOf(row.action)) << row.name;
}

} // namespace
