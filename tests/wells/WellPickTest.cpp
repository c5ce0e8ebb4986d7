// What a pick reads and writes of itself: its texts, date, colour and
// navigation round-trip through the testbed's picks (the journal shows what
// was sent), its values travel with their reference and unit, its dips come
// back in the unit asked for (converted here), it is located along its bore
// through a velocity, and every failure text is the member's own.
#include "tests/wells/WellTest.h"
#include "tests/support/ReplyBody.h"

#include <qvl/qvl_Project.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_WellBore.h>
#include <qvl/qvl_WellPick.h>
#include <qvl/qvl_WellVelocity.h>

#include <EpiWell.hh>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using qvl_idl_test::argument;
using qvl_test::Failure;
using qvl_test::failureOf;
using qvl_test::FailureRow;

class WellPickTest : public qvl_test::WellTest {
protected:
    // Wraps the testbed's pick registered under this name in a client-side qvl_WellPick, so every
    // test starts from the fixture's stored values.
    static qvl_WellPick pick(const char *name) { return fixtureObject<qvl_WellPick, EpiWell::WellPick>(name); }
    static qvl_WellVelocity velocity(const char *name)
    {
        return fixtureObject<qvl_WellVelocity, EpiWell::WellVelocity>(name);
    }
    static qvl_CoordSystem system(const char *name)
    {
        return fixtureObject<qvl_CoordSystem, EpCoordinateService::System>(name);
    }
    // Builds the trace line a qvl_WellPick member adds when it catches a qvl_SystemException from
    // lower down, so expected traces can name the member without spelling out the whole text.
    static std::string inPick(const char *member)
    {
        return caught("qvl_SystemException", std::string("qvl_WellPick::") + member);
    }
};

// ---- Texts and dates ----

TEST_F(WellPickTest, TextsRoundTrip)
{
    qvl_WellPick top = pick("pickTop");
    // Each row pairs a text's getter and setter with the argument name and the operation name the
    // setter must send, plus the value the fixture holds before the row changes it.
    const struct {
        const char *word;
        const char *setter;
        std::function<qvl_cppUtil::String()> get;
        std::function<void(const char *)> set;
        const char *stored;
    } rows[] = {
        {"comment", "setComment", [&] { return top.getComment(); }, [&](const char *v) { top.setComment(v); },
         "Sharp peak"},
        {"confFactor", "setConfFactor", [&] { return top.getConfidenceFactor(); },
         [&](const char *v) { top.setConfidenceFactor(v); }, "High"},
        {"interpreter", "setInterpreter", [&] { return top.getInterpreter(); },
         [&](const char *v) { top.setInterpreter(v); }, "tester"},
        {"pickName", "setPickName", [&] { return top.getPickName(); }, [&](const char *v) { top.setPickName(v); },
         "Top Brent"},
        {"pickSource", "setPickSource", [&] { return top.getPickSource(); },
         [&](const char *v) { top.setPickSource(v); }, "Seismic"},
    };
    // The journal is cleared before each row so that sentOnce sees only this row's setter, and a
    // second or missing request fails the row.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.word);
        control_->clearJournal();
        EXPECT_STREQ(row.stored, row.get().value());
        // The same non-ASCII text goes through every setter, which checks that the text reaches
        // the server unchanged and reads back the same for each member.
        row.set("Revised ø");
        EXPECT_EQ("Revised ø", argument(sentOnce("pickTop", row.setter), row.word));
        EXPECT_STREQ("Revised ø", row.get().value());
    }
    // The pick type has a getter but is left out of the rows because it is only read here and
    // never set.
    EXPECT_STREQ("Horizon", top.getPickType().value());
}

TEST_F(WellPickTest, DatesTravelAsTheirText)
{
    qvl_WellPick top = pick("pickTop");
    // The date's text form shows the full date and time, down to the second.
    EXPECT_STREQ("1999-05-06 07:08:09", top.getPickDate().toString().value());
    // The base pick holds no date, so the getter returns a null date rather than raising a
    // failure.
    EXPECT_TRUE(pick("pickBase").getPickDate().isNullDate());
    // A leap-day date is used so that the sent argument and the read-back text both show the exact
    // day and time.
    top.setPickDate(qvl_Date::fromString("2004-02-29 23:59:58"));
    EXPECT_EQ("2004-02-29 23:59:58", argument(sentOnce("pickTop", "setPickDate"), "pickDate"));
    EXPECT_STREQ("2004-02-29 23:59:58", top.getPickDate().toString().value());
    // Setting a date parsed from an empty text leaves the pick with a null date when it is read
    // back.
    top.setPickDate(qvl_Date::fromString(""));
    EXPECT_TRUE(top.getPickDate().isNullDate());

    // The selector is passed to the server as it was given, and the pick has no modification time
    // for it, so the result is null.
    EXPECT_TRUE(top.getLastModified("interpretation").isNullDate());
    EXPECT_EQ("interpretation", argument(sentOnce("pickTop", "getLastModified"), "selector"));
}

TEST_F(WellPickTest, ColoursTravelByTheirNames)
{
    // The fixture's colour name resolves to pure red, which is read through the same colour lookup
    // as any other colour name.
    const qvl_Color red = pick("pickTop").getPickColor();
    EXPECT_EQ(255u, red.getRed());
    EXPECT_EQ(0u, red.getGreen());
    EXPECT_EQ(0u, red.getBlue());

    // An empty name is the default colour, without asking the service.
    control_->clearJournal();
    // The base pick's colour name is empty, and the getter short-cuts on that.
    const qvl_Color none = pick("pickBase").getPickColor();
    // No request reached the reference-values service, so the default colour is produced on the
    // client side.
    EXPECT_TRUE(received("referenceValues", "getMap").empty());
    EXPECT_STREQ("UNKNOWN", none.getColorName().value());
    EXPECT_EQ(255u, none.getRed());
    EXPECT_EQ(255u, none.getGreen());
    EXPECT_EQ(255u, none.getBlue());

    qvl_WellPick top = pick("pickTop");
    top.setPickColor(qvl_Color(0, 0, 255));
    // Only the colour's name travels: the RGB triple set here goes out as the name "Blue", and
    // reading it back gives a blue component of 255.
    EXPECT_EQ("Blue", argument(sentOnce("pickTop", "setPickColor"), "pickColor"));
    EXPECT_EQ(255u, top.getPickColor().getBlue());
}

// ---- Navigation, identity, occurrence ----

TEST_F(WellPickTest, APickKnowsItsBoreAndProject)
{
    const qvl_WellPick top = pick("pickTop");
    EXPECT_EQ(id("boreA1"), top.getBore().getId().value());
    EXPECT_STREQ("Troll", top.getProject().getName().value());

    // A nil reference injected as the server's reply must come back as a nil bore, not as a
    // failure, and the same holds for the project below.
    CORBA::Any nilBore;
    nilBore <<= EpiWell::WellBore::_nil();
    control_->injectReply("pickTop", "getBore", nilBore, 1);
    EXPECT_TRUE(top.getBore().isNil());
    CORBA::Any nilProject;
    nilProject <<= EpiProject::Project::_nil();
    control_->injectReply("pickTop", "getProject", nilProject, 1);
    EXPECT_TRUE(top.getProject().isNil());
}

TEST_F(WellPickTest, PicksCompareByTheirIds)
{
    const qvl_WellPick top = pick("pickTop");
    const qvl_WellPick base = pick("pickBase");
    // Equality compares ids, so two wrappers fetched separately for the same pick are equal.
    EXPECT_TRUE(top == pick("pickTop"));
    EXPECT_FALSE(top == base);
    EXPECT_TRUE(top < base); // ...01 before ...02
    EXPECT_FALSE(base < top);
    // A copy keeps the same identity, while a default-constructed pick is nil.
    const qvl_WellPick copy = top;
    const qvl_WellPick nilCopy = qvl_WellPick();
    EXPECT_TRUE(copy == top);
    EXPECT_TRUE(nilCopy.isNil());
    // Comparing with a nil pick fails while getting the nil side's id, and the trace runs from
    // operator== down through qvl_Entity::getId to the uninitialised remote object.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not compare this well pick with given well pick. ",
                       {inPick("operator=="), "Could not return the entity's UUID identification. ",
                        caught("qvl_SystemException", "qvl_Entity::getId"),
                        "qvl_WellPick has not been initialized in qvl_RemoteObject::getRemoteObject."}}),
              failureOf([&] { static_cast<void>(top == nilCopy); }));
}

TEST_F(WellPickTest, TheOccurrenceIsNotOfferedAndAsksNothing)
{
    qvl_WellPick top = pick("pickTop");
    qvl_WellPick none;
    control_->clearJournal();
    // Both occurrence members refuse with the same user exception, whether or not the pick is nil.
    const Failure notImplemented{"qvl_UserException", "Not implemented yet.", {}};
    EXPECT_EQ(notImplemented, failureOf([&] { top.getOccurrence(); }));
    EXPECT_EQ(notImplemented, failureOf([&] { top.setOccurrence(3); }));
    EXPECT_EQ(notImplemented, failureOf([&] { none.getOccurrence(); }));
    EXPECT_EQ(notImplemented, failureOf([&] { none.setOccurrence(3); }));
    // An empty journal shows that neither the live pick nor the nil pick sent any request.
    EXPECT_TRUE(journal().empty());
}

// ---- Pick values ----

TEST_F(WellPickTest, PickValuesTravelWithTheirReferenceAndUnit)
{
    qvl_WellPick top = pick("pickTop");
    // The asked reference travels by name, but the result carries the reference the server replied
    // with (MD here, not TVD).
    const qvl_WellPick::PickValue value = top.getPickValue(qvl_WellPick::TVD);
    EXPECT_EQ("TVD", argument(sentOnce("pickTop", "getPickValue"), "reference"));
    EXPECT_EQ(qvl_WellPick::MD, value.reference);
    EXPECT_EQ(1500.0f, value.value.value);
    EXPECT_STREQ("m", value.value.unit.getAcronym().value());

    // The original value keeps its own reference and unit, here TVD in feet, as stored in the
    // fixture.
    const qvl_WellPick::PickValue original = top.getOriginalPickValue();
    EXPECT_EQ(qvl_WellPick::TVD, original.reference);
    EXPECT_EQ(4921.0f, original.value.value);
    EXPECT_STREQ("ft", original.value.unit.getAcronym().value());

    qvl_WellPick::PickValue changed;
    // A two-way-time value in milliseconds is set, so reference and unit both differ from the
    // value read above.
    changed.value = qvl_FloatQuantity(unit("ms"), 1612.5f);
    changed.reference = qvl_WellPick::TWT;
    top.setPickValue(changed);
    // The value is sent as its decimal text together with the unit's acronym and the reference's
    // name, each under its own argument name.
    EXPECT_EQ((qvl_idl_test::NamedArguments{{"pickValue", "1612.5"}, {"unit", "ms"}, {"reference", "TWT"}}),
              qvl_idl_test::namedArguments(sentOnce("pickTop", "setPickValue")));
    const qvl_WellPick::PickValue back = top.getPickValue(qvl_WellPick::TWT);
    EXPECT_EQ(qvl_WellPick::TWT, back.reference);
    EXPECT_EQ(1612.5f, back.value.value);
    EXPECT_STREQ("ms", back.value.unit.getAcronym().value());
}

TEST_F(WellPickTest, AReferenceBeyondTheSevenFailsBeforeAnyRequest)
{
    qvl_WellPick top = pick("pickTop");
    qvl_WellPick::PickValue bad;
    // The value 7 lies one past the seven references the enum defines, so it can only be reached
    // by a cast.
    bad.reference = static_cast<qvl_WellPick::PickReference>(7);
    control_->clearJournal();
    // Both members share the converter's refusal, and the offending number appears at the end of
    // its message.
    const std::vector<std::string> refusal = {
        "Couldn't convert the qvl_WellPick::PickReference to EpiWell::WellPick::PickReference. ",
        caught("qvl_SystemException", "qvl_WellEnumConverter::makeEpiPickReference"),
        "The pickReference couldn't be mapped. 7"};
    Failure get{"qvl_SystemException",
                "Could not return the pick value in the specified PickReference. ",
                {inPick("getPickValue")}};
    // The expected trace is the member's own caught line followed by the converter's lines, in
    // that order.
    get.trace.insert(get.trace.end(), refusal.begin(), refusal.end());
    EXPECT_EQ(get, failureOf([&] { top.getPickValue(static_cast<qvl_WellPick::PickReference>(7)); }));
    Failure set{"qvl_SystemException", "Could not update the pick value. ", {inPick("setPickValue")}};
    set.trace.insert(set.trace.end(), refusal.begin(), refusal.end());
    EXPECT_EQ(set, failureOf([&] { top.setPickValue(bad); }));
    // On a nil pick too: the argument is converted first.
    EXPECT_EQ(get, failureOf([&] { qvl_WellPick().getPickValue(static_cast<qvl_WellPick::PickReference>(7)); }));
    // Nothing reached the testbed, so the refusal happens entirely on the client side.
    EXPECT_TRUE(journal().empty());
}

TEST_F(WellPickTest, AReferenceTheLibraryCannotReadFailsTheReply)
{
    // The wire form of a pick value whose reference is 7: omniORB refuses
    // the reply as it reads it.
    EpiTypes::DataQuantity quantity;
    quantity.value.floatValue(1.0f);
    // The injected reply carries a quantity and the raw number 7 as its reference, a form the
    // client cannot read back as a valid reference.
    control_->injectReply("pickTop", "getOriginalPickValue",
                          qvl_test::replyBody({qvl_test::held(quantity), qvl_test::held(CORBA::ULong(7))}), 1);
    // The failure is raised while the reply is read, so the trace holds only the generic CORBA
    // line and no converter line.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not return the original pick value. ",
                       {"Caught a CORBA::Exception exception in the qvl_WellPick::getOriginalPickValue method. "}}),
              failureOf([] { pick("pickTop").getOriginalPickValue(); }));
}

// ---- Dips ----

TEST_F(WellPickTest, DipsComeBackInTheUnitAskedConvertedHere)
{
    const qvl_WellPick top = pick("pickTop");
    // Thirty degrees is about 0.5236 radians; the server holds 30 in "dega", and the conversion to
    // radians is done on the client side.
    const float thirtyDegrees = static_cast<float>(30.0 * M_PI / 180.0);

    const qvl_FloatQuantity inRadians = top.getDipAngle(unit("rad"));
    EXPECT_STREQ("rad", inRadians.unit.getAcronym().value());
    EXPECT_NEAR(thirtyDegrees, inRadians.value, 1e-6f);
    // The server was asked for its value alone: no unit travelled.
    EXPECT_EQ(0u, sentOnce("pickTop", "getDipAngle").arguments.length());

    // The default units' angle unit is the radian.
    const qvl_FloatQuantity byDefault = top.getDipAngle();
    EXPECT_STREQ("rad", byDefault.unit.getAcronym().value());
    EXPECT_NEAR(thirtyDegrees, byDefault.value, 1e-6f);
    // An azimuth of 1.5π radians is 270 degrees; the tolerance is looser than for the dip because
    // the float's absolute error grows with its size.
    const qvl_FloatQuantity azimuth = top.getDipAzimuth();
    EXPECT_STREQ("rad", azimuth.unit.getAcronym().value());
    EXPECT_NEAR(static_cast<float>(1.5 * M_PI), azimuth.value, 1e-5f);

    // The server's own unit, or none asked for: the value as it came.
    for (const qvl_Unit &asked : {unit("dega"), qvl_Unit()}) {
        const qvl_FloatQuantity unchanged = top.getDipAngle(asked);
        EXPECT_EQ(30.0f, unchanged.value);
        EXPECT_STREQ("dega", unchanged.unit.getAcronym().value());
    }
    // A dip without a unit stays as it is, whatever is asked.
    const qvl_FloatQuantity bare = pick("pickBase").getDipAzimuth(unit("dega"));
    EXPECT_EQ(1.5f, bare.value);
    EXPECT_TRUE(bare.unit.isNil());
}

TEST_F(WellPickTest, DipsAreSentInTheirOwnUnit)
{
    qvl_WellPick top = pick("pickTop");
    // The quantity's own unit is sent alongside the number, with no conversion before sending.
    top.setDipAngle(qvl_FloatQuantity(unit("dega"), 45.0f));
    EXPECT_EQ((qvl_idl_test::NamedArguments{{"dipAngle", "45"}, {"unit", "dega"}}),
              qvl_idl_test::namedArguments(sentOnce("pickTop", "setDipAngle")));
    // Reading back 45 dega in radians gives π/4, about 0.7854, which confirms the stored value
    // kept its unit.
    EXPECT_NEAR(static_cast<float>(M_PI / 4), top.getDipAngle(unit("rad")).value, 1e-6f);
    top.setDipAzimuth(qvl_FloatQuantity(unit("rad"), 0.5f));
    EXPECT_EQ((qvl_idl_test::NamedArguments{{"dipAzimuth", "0.5"}, {"unit", "rad"}}),
              qvl_idl_test::namedArguments(sentOnce("pickTop", "setDipAzimuth")));

    // A negative dip is refused by the server's validation, and that refusal surfaces as a
    // qvl_UserException, not a system exception.
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not update the angle of dip from horizontal for this pick. ",
                       {"Caught an EpEntity::ValidationException exception in the qvl_WellPick::setDipAngle method. "
                        "The value is refused."}}),
              failureOf([&] { top.setDipAngle(qvl_FloatQuantity(unit("dega"), -1.0f)); }));
}

// ---- Location ----

TEST_F(WellPickTest, APickIsLocatedAlongItsBoreThroughAVelocity)
{
    // The location is requested in the UTM system and placed along the bore through the checkshot
    // velocity, with both passed by their fixture names.
    const qvl_Coordinate location = pick("pickTop").getLocation(system("utm31"), velocity("checkshot"));
    EXPECT_STREQ("ED50 / UTM zone 31N", location.cs.getName().value());
    // Measured depth 1500 m, halfway between the bore's stations at 1000
    // and 2000 m.
    EXPECT_EQ(453050.0, location.point.x);
    EXPECT_EQ(6710025.0, location.point.y);
    EXPECT_EQ(1450.0, location.point.z);
    // The system and the velocity both travel by name, under the argument names the server
    // expects.
    EXPECT_EQ((qvl_idl_test::NamedArguments{{"cs", "utm31"}, {"velocity", "checkshot"}}),
              qvl_idl_test::namedArguments(sentOnce("pickTop", "getLocation")));

    // A nil system is sent as such.
    pick("pickTop").getLocation(qvl_CoordSystem(), velocity("checkshot"));
    // Taking the last received request skips the earlier getLocation call, and the nil system
    // appears in that request as the text "nil".
    EXPECT_EQ("nil", argument(received("pickTop", "getLocation").back(), "cs"));
}

TEST_F(WellPickTest, LocationFailuresNameTheirCause)
{
    const qvl_WellPick top = pick("pickTop");
    const char *const failure = "Could not return this pick's location. ";
    // Each row names its case, holds the action that must fail, and gives the exact failure with
    // its trace.
    const std::vector<FailureRow> rows = {
        {"a location without a system",
         [&] { pick("pickBase").getLocation(system("utm31"), velocity("checkshot")); },
         {"qvl_SystemException",
          failure,
          {inPick("getLocation"), "The EpCoordinateService::Coordinate came bcak nil. "}}},
        {"no velocity",
         [&] { top.getLocation(system("utm31"), qvl_WellVelocity()); },
         {"qvl_SystemException",
          failure,
          {caught("EpTypes::InsufficientDataException", "qvl_WellPick::getLocation") +
           "A pick is located through a velocity function."}}},
        {"a system the bore is not known in",
         [&] { top.getLocation(system("surveyDepth"), velocity("checkshot")); },
         {"qvl_SystemException",
          failure,
          {caught("EpCoordinateService::NoKnownTransformException", "qvl_WellPick::getLocation") +
           "The bore's path is known in its regional systems only."}}},
        {"a unit the server cannot convert",
         [&] {
             // The exception is injected inside the action, so it only affects this row's
             // getLocation call.
             injectException("pickTop", "getLocation", EpUnitOfMeasureService::ConversionException("No metres."));
             top.getLocation(system("utm31"), velocity("checkshot"));
         },
         {"qvl_SystemException",
          failure,
          {caught("EpUnitOfMeasureService::ConversionException", "qvl_WellPick::getLocation") + "No metres."}}},
        {"a nil pick",
         [&] { qvl_WellPick().getLocation(system("utm31"), velocity("checkshot")); },
         {"qvl_SystemException",
          failure,
          {inPick("getLocation"), "qvl_WellPick has not been initialized in qvl_RemoteObject::getRemoteObject."}}},
    };
    // Streaming the row name makes a failed comparison say which case went wrong.
    for (const FailureRow &row : rows)
        EXPECT_EQ(row.expected, failureOf(row.action)) << row.name;
}

// ---- Failure texts ----

TEST_F(WellPickTest, FailuresCarryTheMembersMessageAndTheCause)
{
    qvl_WellPick top = pick("pickTop");
    // Each row checks that a failure keeps the member's own message at the top and the cause's
    // text underneath.
    const std::vector<FailureRow> rows = {
        {"a nil pick's comment",
         [] { qvl_WellPick().getComment(); },
         {"qvl_SystemException",
          "Could not return the interpreter comment on this well pick. ",
          {inPick("getComment"), "qvl_WellPick has not been initialized in qvl_RemoteObject::getRemoteObject."}}},
        {"a nil pick's dip in the default unit",
         [] { qvl_WellPick().getDipAngle(); },
         {"qvl_SystemException",
          "Could not return the angle of dip from horizontal for this pick using default unit. ",
          {inPick("getDipAngle"), "Could not return the angle of dip from horizontal for this pick. ",
           inPick("getDipAngle"), "qvl_WellPick has not been initialized in qvl_RemoteObject::getRemoteObject."}}},
        {"the store's failure: reason then detail",
         [&] {
             // The store exception's reason and detail are joined in the trace exactly as given,
             // so the detail's leading space separates the two sentences.
             injectException("pickTop", "getConfFactor",
                             EpDataStore::StoreException("The store is offline.", " Try later.",
                                                         EpDataStore::Store::_nil(), EpDataStore::DataKey()));
             top.getConfidenceFactor();
         },
         {"qvl_SystemException",
          "Could not return the code indicating a confidence factor or reliability of the pick. ",
          {caught("EpDataStore::StoreException", "qvl_WellPick::getConfidenceFactor") +
           "The store is offline. Try later."}}},
        {"a comment the store refuses",
         [&] { top.setComment("Too long"); },
         {"qvl_UserException",
          "Could not update the interpreter comment on this well pick. ",
          {caught("EpEntity::ValidationException", "qvl_WellPick::setComment") + "The value is refused."}}},
        {"an exception the operation does not declare (omniORB: UNKNOWN)",
         [&] {
             // getProject does not declare this exception, so it reaches the client as a CORBA
             // system exception and only the generic CORBA line is traced.
             injectException("pickTop", "getProject", EpTypes::BadArgumentsException("No project."));
             top.getProject();
         },
         {"qvl_SystemException",
          "Could not return the project which this well pick belongs to. ",
          {"Caught a CORBA::Exception exception in the qvl_WellPick::getProject method. "}}},
        {"a bore the server cannot hand out",
         [&] {
             // A communication failure is a CORBA system exception, and it is reported the same
             // way as an undeclared exception, with no cause text after the caught line.
             injectException("pickTop", "getBore", CORBA::COMM_FAILURE());
             top.getBore();
         },
         {"qvl_SystemException",
          "Could not return the well bore which this well pick belongs to. ",
          {"Caught a CORBA::Exception exception in the qvl_WellPick::getBore method. "}}},
    };
    for (const FailureRow &row : rows)
        EXPECT_EQ(row.expected, failureOf(row.action)) << row.name;
}

} // namespace
