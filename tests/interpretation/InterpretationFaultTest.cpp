// Faults forced on the interpretation family through the public API
// (grid_fixture.json, the interpretation fixture grown with grids): for a
// sample of members of earth models, features, geologic features and
// fault polyline sets, each exception the member catches by name, one its
// operation does not declare (the stubs make it CORBA::UNKNOWN) and a
// system exception, compared by kind, message and every trace entry; nil
// references where a member reads one; the data server dying
// mid-session and coming back, its wrappers serving again; and segment
// replies of a million empty segments, or of a count of segments that do
// not come, read in no more memory than their result and their bytes take.
#include "tests/support/InjectionTest.h"
#include "tests/support/InterpretationTest.h"
#include "tests/support/NestedReplyTable.h"
#include "tests/support/RequestJournal.h"
#include "tests/support/StoreRefusal.h"

#include <qvl/qvl_FaultPolylineSet.h>
#include <qvl/qvl_GeologicFeature.h>
#include <qvl/qvl_HorizonGrid2d.h>

#include <EpDataStore.hh>
#include <EpTypes.hh>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {
namespace interpretation_fault_test {

using qvl_test::Answer;
using qvl_test::corbaFailure;
using qvl_test::Failure;
using qvl_test::failureOf;
using qvl_test::holding;
using qvl_test::Injection;
using qvl_test::kStoreRefusalTexts;
using qvl_test::nilOf;
using qvl_test::noBody;
using qvl_test::storeRefusal;

const char *const kSystem = "qvl_SystemException";
const char *const kUser = "qvl_UserException";
const char *const kReason = "Refused. ";

// A member's three faults: the store's refusal (with the member's own
// opening of that trace entry), an exception its operation does not
// declare, and a system exception, with the location of the CORBA catch.
std::vector<Injection> storeUndeclaredSystem(const std::string &member, const char *target, const char *operation,
                                             std::function<void()> call, const std::string &message,
                                             const std::string &storeEntry, const std::string &corbaLocation)
{
    // A row names itself by a pointer: its name lives as long as the program.
    static std::deque<std::string> names;
    const auto named = [&](const char *fault) {
        names.push_back(member + ", " + fault);
        return names.back().c_str();
    };
    return {
        {named("store refusal"), target, operation, Answer::Raise, holding(storeRefusal()), call,
         Failure{kSystem, message, {storeEntry + kStoreRefusalTexts}}},
        {named("undeclared"), target, operation, Answer::Raise,
         holding(EpTypes::FailedOperationException("Not declared here.")), call, corbaFailure(message, corbaLocation)},
        {named("system"), target, operation, Answer::Raise, holding(CORBA::NO_RESOURCES(0, CORBA::COMPLETED_NO)), call,
         corbaFailure(message, corbaLocation)},
    };
}

class InterpretationFaultTest : public qvl_test::InterpretationTest {
protected:
    static qvl_FaultPolylineSet faultSet(const char *name)
    {
        return fixtureObject<qvl_FaultPolylineSet, EpiInterpretation::FaultPolylineSet>(name);
    }
    static qvl_GeologicFeature geologicFeature(const char *name)
    {
        return fixtureObject<qvl_GeologicFeature, EpiInterpretation::GeologicFeature>(name);
    }

    // Every row on a fixture as it was loaded; the names live as long as
    // the rows.
    void expectFaults(std::vector<std::vector<Injection>> parts)
    {
        for (std::vector<Injection> &part : parts) {
            control_->reloadFixture();
            qvl_test::runInjections(control_.in(), part);
        }
    }
};

TEST_F(InterpretationFaultTest, EarthModelAndFeatureMembersFailWithTheirCatchListsTexts)
{
    const auto modelName = [] { earthModel("EM").getName(); };
    const auto features = [] { earthModel("EM").getFeatures("Horizon"); };
    const auto modelProject = [] { earthModel("EM").getProject(); };
    const auto featureName = [] { feature("H1").getName(); };
    const auto setColor = [] { feature("H1").setColor(qvl_Color(1, 2, 3)); };
    const auto classification = [] { geologicFeature("GF").getClassification(); };
    const std::string featuresMessage = "Could not getFeatures from the EarthModel. ";
    const std::string colorMessage = "Could not setColor of this Feature. ";
    expectFaults({
        storeUndeclaredSystem("EarthModel::getName", "EM", "getName", modelName, "getName call failed. ",
                              "Caught a EpDataStore::StoreException exception in the qvl_EarthModel::getName method. ",
                              "qvl_EarthModel::getName"),
        storeUndeclaredSystem("EarthModel::getFeatures", "EM", "getFeatures", features, featuresMessage,
                              "Caught a EpDataStore::StoreException exception in the EarthModel::getFeatures method. ",
                              "EarthModel::getFeatures"),
        {
            {"EarthModel::getFeatures, refused", "EM", "getFeatures", Answer::Raise,
             holding(EpTypes::BadArgumentsException(kReason)), features,
             Failure{kUser,
                     featuresMessage,
                     {std::string("Caught a EpTypes::BadArgumentsException exception in EarthModel::getFeatures "
                                  "method. ") +
                      kReason}}},
        },
        storeUndeclaredSystem("EarthModel::getProject", "EM", "getProject", modelProject,
                              "Could not getProject of this EarthModel. ",
                              "Caught a EpDataStore::StoreException exception in the EarthModel::getProject method. ",
                              "EarthModel::getProject"),
        storeUndeclaredSystem("Feature::getName", "H1", "getName", featureName, "getName call failed. ",
                              "Caught a EpDataStore::StoreException exception in the qvl_Feature::getName method. ",
                              "qvl_Feature::getName"),
        storeUndeclaredSystem("Feature::setColor", "H1", "setColor", setColor, colorMessage,
                              "Caught a EpDataStore::StoreException exception in the qvl_Feature::setColor method. ",
                              "qvl_Feature::setColor"),
        {
            {"Feature::setColor, refused", "H1", "setColor", Answer::Raise,
             holding(EpTypes::BadArgumentsException(kReason)), setColor,
             Failure{
                 kUser,
                 colorMessage,
                 {std::string("Caught a EpTypes::BadArgumentsException exception in qvl_Feature::setColor method. ") +
                  kReason}}},
        },
        storeUndeclaredSystem("GeologicFeature::getClassification", "GF", "getClassification", classification,
                              "Could not getClassification of the GeologicFeature. ",
                              "Caught an EpDataStore::StoreException exception in the "
                              "qvl_GeologicFeature::getClassification method. ",
                              "qvl_GeologicFeature::getClassification"),
    });
}

TEST_F(InterpretationFaultTest, FaultPolylineSetMembersFailWithTheirCatchListsTexts)
{
    const auto origins = [] { faultSet("FPS").getSegmentOrigins(); };
    const auto segments = [] { faultSet("FPS").getSegments(system("bingrid:troll:time")); };
    const std::string segmentsMessage = "Could not getSegments from FaultPolylineSet. ";
    expectFaults({
        storeUndeclaredSystem("getSegmentOrigins", "FPS", "getSegmentOrigins", origins,
                              "Could not getSegmentOrigins from FaultPolylineSet. ",
                              "Caught an StoreException exception in the qvl_FaultPolylineSet::getSegmentOrigins "
                              "method. ",
                              "qvl_FaultPolylineSet::getSegmentOrigins"),
        storeUndeclaredSystem("getSegments", "FPS", "getSegments", segments, segmentsMessage,
                              "Caught an StoreException exception in the qvl_FaultPolylineSet::getSegments method. ",
                              "qvl_FaultPolylineSet::getSegments"),
        {
            {"getSegments, no transform", "FPS", "getSegments", Answer::Raise,
             holding(EpCoordinateService::NoKnownTransformException(kReason)), segments,
             Failure{kSystem,
                     segmentsMessage,
                     {std::string("Caught a NoKnownTransformException exception in the "
                                  "qvl_FaultPolylineSet::getSegments method. ") +
                      kReason}}},
            {"getSegments, no reply body", "FPS", "getSegments", Answer::Reply, noBody(), segments,
             corbaFailure(segmentsMessage, "qvl_FaultPolylineSet::getSegments")},
        },
    });
}

TEST_F(InterpretationFaultTest, ANilProjectInAReplyFailsTheMemberThatReadsIt)
{
    const std::string nullEntity = "Trying to instantiate an Entity object using a NULL pointer";
    expectFaults({{
        {"EarthModel::getProject, nil", "EM", "getProject", Answer::Reply, nilOf<EpiProject::Project>(),
         [] { earthModel("EM").getProject(); },
         Failure{kSystem,
                 "Could not getProject of this EarthModel. ",
                 {"Caught an qvl_SystemException exception in the qvl_EarthModel::getProject method. ", nullEntity}}},
        {"Feature::getProject, nil", "H1", "getProject", Answer::Reply, nilOf<EpiProject::Project>(),
         [] { feature("H1").getProject(); },
         Failure{kSystem,
                 "Could not getProject of this Feature. ",
                 {"Caught an qvl_SystemException exception in the qvl_Feature::getProject method. ", nullEntity}}},
    }});
}

// The data server of "Troll" dies mid-session and comes back: the wrappers
// made before it fail with their own texts meanwhile and serve again once
// it is back, without any action of the application.
TEST_F(InterpretationFaultTest, WrappersMadeBeforeADataServerRestartServeAfterIt)
{
    const qvl_EarthModel model = earthModel("EM");
    const qvl_Feature top = feature("H1");
    const qvl_FaultPolylineSet sticks = faultSet("FPS");
    const char *const served[] = {"EM", "H1", "FPS"};
    for (const char *name : served)
        control_->killObject(name);
    EXPECT_EQ(failureOf([&] { model.getName(); }), corbaFailure("getName call failed. ", "qvl_EarthModel::getName"));
    EXPECT_EQ(failureOf([&] { top.getName(); }), corbaFailure("getName call failed. ", "qvl_Feature::getName"));
    EXPECT_EQ(
        failureOf([&] { sticks.getSegmentOrigins(); }),
        corbaFailure("Could not getSegmentOrigins from FaultPolylineSet. ", "qvl_FaultPolylineSet::getSegmentOrigins"));
    for (const char *name : served)
        control_->restartObject(name);
    control_->clearJournal();
    EXPECT_EQ(std::string(model.getName().value()), "North sea model");
    EXPECT_EQ(std::string(top.getName().value()), "Top chalk");
    EXPECT_EQ(sticks.getSegmentOrigins().size(), 3u);
    // One request each, and a key text for each segment picked on the
    // survey: no probe of what came back.
    EXPECT_EQ(qvl_test::requestJournal(control_.in()),
              (qvl_test::Requests{"EM.getName", "H1.getName", "FPS.getSegmentOrigins", "survey._get_keyString",
                                  "survey._get_keyString"}));
}

// A fault polyline set's segments are made as their bytes are read: up to
// a million empty ones take the memory of the result and the reply's
// bytes, and a count of segments that do not come plans nothing for them;
// the reply is refused when its bytes end. Each time the next read is
// whole, its origins read again.
TEST_F(InterpretationFaultTest, SegmentsAreReadInTheMemoryOfTheirResultAndBytesAndTheNextReadIsWhole)
{
    const qvl_FaultPolylineSet sticks = faultSet("FPS");
    const qvl_CoordSystem cs = system("bingrid:troll:time");
    // A segment takes twelve bytes at least: an id, a count of vertices and
    // a count of origin properties. An empty one holds two arrays of its
    // own, twice a polyline's: a million of them take 0.8 GiB under the
    // address sanitizer.
    for (const CORBA::ULong n : {CORBA::ULong{1} << 18, CORBA::ULong{1} << 20}) {
        qvl_test::expectNestedReplies<qvl_FaultSegment>(
            control_.in(), "FPS", "getSegments", qvl_test::nestedReplies<EpiInterpretation::FaultSegmentSeq>(n, 2, 12),
            [&] { return sticks.getSegments(cs); },
            [](const qvl_FaultSegment &segment) { return segment == qvl_FaultSegment(); },
            corbaFailure("Could not getSegments from FaultPolylineSet. ", "qvl_FaultPolylineSet::getSegments"));
    }
}

} // namespace interpretation_fault_test
} // namespace
