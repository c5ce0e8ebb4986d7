// Faults forced on the seismic family through the public API
// (accessor_fixture.json): for a sample of members of datasets, surveys,
// bin-grid systems and every kind of sample accessor, each exception the
// member catches by name, one its operation does not declare (the stubs
// make it CORBA::UNKNOWN) and a system exception, compared by kind, message
// and every trace entry; nil references where a member reads one; replies
// cut short, too long or of another type at the k-th chunk of every split
// read; a failure at the k-th chunk of every split read and write, which
// must end the transfer as a failure; and a data server that dies
// mid-session and comes back, or falls silent.
#include "tests/support/AccessorTest.h"

#include "tests/support/InjectionTest.h"
#include "tests/support/Outage.h"
#include "tests/support/PausedTestbed.h"
#include "tests/support/StoreRefusal.h"

#include <qvl/qvl_PostStack2dAccessor.h>
#include <qvl/qvl_PostStack3dPlaneAccessor.h>
#include <qvl/qvl_PostStack3dTraceSetAccessor.h>
#include <qvl/qvl_SeismicBinGridSystem.h>
#include <qvl/qvl_SeismicGeometry.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef QVL_TESTBED_FIXTURE_SCRIPT
#error "QVL_TESTBED_FIXTURE_SCRIPT names testbed/testbed-fixture.sh"
#endif

namespace {
namespace seismic_fault_test {

using qvl_test::Failure;
using qvl_test::failureOf;
using qvl_test::floatSequence;
using qvl_test::held;
using qvl_test::holding;
using qvl_test::kStoreRefusalTexts;
using qvl_test::nilOf;
using qvl_test::patterned;
using qvl_test::replyBody;
using qvl_test::shortSequence;
using qvl_test::storeRefusal;
using Clock = std::chrono::steady_clock;

// Every call of this program gives up after it: short, so that a silent
// server costs the tests little, long enough for a sound request on a
// loaded machine.
constexpr std::chrono::milliseconds kCallTimeOut(1000);
// A public call on a silent server waits at most one time-out per request
// and none of those sampled makes more than three before it fails; the
// rest is slack for a loaded machine.
const std::chrono::milliseconds kBound = 3 * kCallTimeOut + std::chrono::seconds(3);

// The two kinds a public call can fail with here: a system failure, or a user failure that carries
// a refused argument.
const char *const kSystem = "qvl_SystemException";
const char *const kUser = "qvl_UserException";

// The reason the injected BadArgumentsException carries. reasonAsMessage makes it the failure's
// message; reasonAfterLocation puts it at the end of the trace entry.
const char *const kReason = "No such trace.";

// One answer forced on the `call`-th request of `operation` of `target` (a
// fixture object, or "<dataset>/accessor" and "<dataset>/factory" for what
// a dataset hands out), the public call, and what its caller sees.
struct Fault {
    // Used as the SCOPED_TRACE label; the helpers below start it with the member's name.
    std::string name;
    const char *target;
    // The IDL operation that gets the forced answer. It can differ from the public member, as
    // getNumIJ does for getNumInlines.
    const char *operation;
    std::function<CORBA::Any()> answer; // made when the row runs: an any is never copied
    // True selects injectExceptionAt and false selects injectReplyAt. A false row forces an
    // ordinary reply, such as a nil reference.
    bool raise;
    std::function<void()> call;
    // Compared whole: kind, message and every trace entry.
    Failure expected;
    // Which request of the operation gets the answer, counting from 1. expectFaults then checks
    // that at least this many requests arrived.
    CORBA::ULong at = 1;
};

// The trace entry of the catch of a CORBA exception in `location`.
std::string caughtCorba(const std::string &location)
{
    // The location is appended as given, so each caller's location carries its own trailing text
    // and spacing.
    return "Caught a CORBA::Exception exception in the " + location;
}

// One split transfer: the operation each chunk sends, the bulk size that
// makes three chunks or more of it, and the transfer through one accessor
// it makes anew.
struct Split {
    // Row label. A name starting with "2-D" makes the tests aim faults at lineFloat; any other
    // name aims them at cubeFloat.
    const char *name;
    const char *operation;
    // The bulk request size set before the transfer. It is small enough that the fixture's data
    // needs three chunks or more, which the first split test asserts.
    unsigned long words;
    // The failure message and catch location the transfer reports when a chunk fails through the
    // ORB.
    std::string message;
    std::string location;
    // Builds its accessor anew on each run, so a failed chunk in one run leaves no accessor behind
    // for the next.
    std::function<void()> transfer;
};

// A public call while the data server is down or silent, and what its
// caller sees.
struct OutageCall {
    const char *name;
    std::function<void()> call;
    // Compared whole, as Fault::expected is.
    Failure failure;
};

// Runs against the testbed fixture through an ORB whose calls time out. Its helpers turn tables of
// forced answers into expected failures.
class SeismicFaultTest : public qvl_test::AccessorTest {
protected:
    // Each call fails as it says, and within the bound.
    static void expectFailuresWithinTheBound(const std::vector<OutageCall> &calls)
    {
        for (const OutageCall &c : calls) {
            SCOPED_TRACE(c.name);
            // The clock starts just before each call, so every call on its own must stay under
            // kBound, not the table as a whole.
            const Clock::time_point start = Clock::now();
            EXPECT_EQ(failureOf(c.call), c.failure);
            EXPECT_LT(Clock::now() - start, kBound);
        }
    }

    void SetUp() override
    {
        // Made before the base fixture's SetUp, so everything set up after it works through an ORB
        // with kCallTimeOut; kBound only holds under that time-out.
        qvl_test::makeOrbWithCallTimeOut(kCallTimeOut);
        AccessorTest::SetUp();
    }

    static qvl_SeismicGeometry3d survey()
    {
        // Looked up by fixture name on each call, so a row's lambda sees the fixture as it was
        // reloaded for that row.
        return fixtureObject<qvl_SeismicGeometry3d, EpiSeismic::SeismicGeometry3d>("survey");
    }
    static qvl_SeismicBinGridSystem timeGrid()
    {
        return fixtureObject<qvl_SeismicBinGridSystem, EpCoordinateService::SeismicBinGridSystem>("surveyTime");
    }

    // Turns a brace list into the qvl_Array the trace accessors take, keeping the given order.
    static qvl_Array<unsigned int> positions(std::initializer_list<unsigned int> list)
    {
        qvl_Array<unsigned int> result;
        for (unsigned int position : list)
            result.addElement(position);
        return result;
    }
    static qvl_Array<qvl_Point2d> points(std::initializer_list<qvl_Point2d> list)
    {
        qvl_Array<qvl_Point2d> result;
        for (const qvl_Point2d &point : list)
            result.addElement(point);
        return result;
    }

    // Requests of `operation` that `target` received; a group of what a
    // dataset hands out is counted over every handed-out object.
    CORBA::ULong received(const char *target, const char *operation)
    {
        // A '/' marks a group such as "lineFloat/accessor". For a group the count is asked with an
        // empty target name, which is what widens it.
        const bool group = std::string(target).find('/') != std::string::npos;
        return requests(group ? "" : target, operation);
    }

    // Runs every fault on a fixture as it was loaded, with the accessors'
    // bulk request size at `words`.
    void expectFaults(const std::vector<Fault> &faults, unsigned long words = 1048576)
    {
        // Each row starts from the fixture as loaded, with no injections and an empty journal, so
        // the request count checked below belongs to this row alone.
        for (const Fault &fault : faults) {
            SCOPED_TRACE(fault.name);
            control_->reloadFixture();
            control_->clearInjections();
            control_->clearJournal();
            // The bulk size is a static setting, so it is set on every row; a value left by an
            // earlier row or test could otherwise change how many requests a call makes.
            qvl_PostStackAccessor::setBulkRequestSize(words);
            // The answer is built only here, just before it is injected, as the Fault comment
            // requires.
            if (fault.raise)
                control_->injectExceptionAt(fault.target, fault.operation, fault.answer(), fault.at);
            else
                control_->injectReplyAt(fault.target, fault.operation, fault.answer(), fault.at);
            EXPECT_EQ(fault.expected, failureOf(fault.call));
            // Without this check, a row whose call failed as expected while the forced answer
            // reached no request would pass for the wrong reason.
            EXPECT_LE(fault.at, received(fault.target, fault.operation)) << "the answer reached no request";
            // Cleared at once so the last row's answer cannot reach requests made after the loop.
            control_->clearInjections();
        }
    }

    // The three faults of a member whose operation declares the store's
    // refusal: that one, one it does not declare and a system exception.
    static std::vector<Fault> storeUndeclaredSystem(const std::string &member, const char *target,
                                                    const char *operation, std::function<void()> call,
                                                    const std::string &message, const std::string &storeLocation,
                                                    const std::string &corbaLocation,
                                                    const char *storeCatch = "Caught an EpDataStore::StoreException "
                                                                             "exception in the ")
    {
        // All three rows share the message and differ in the trace. The store refusal is caught by
        // name: storeCatch + storeLocation + the refusal's texts. The undeclared BadAxisException
        // and NO_RESOURCES both show the ORB catch at corbaLocation. storeCatch is overridden
        // where a member words its catch differently.
        return {
            {member + ", store refusal", target, operation, holding(storeRefusal()), true, call,
             Failure{kSystem, message, {storeCatch + storeLocation + kStoreRefusalTexts}}},
            {member + ", undeclared", target, operation, holding(EpiSeismic::BadAxisException("Not here.")), true, call,
             Failure{kSystem, message, {caughtCorba(corbaLocation)}}},
            {member + ", system", target, operation, holding(CORBA::NO_RESOURCES(0, CORBA::COMPLETED_NO)), true, call,
             Failure{kSystem, message, {caughtCorba(corbaLocation)}}},
        };
    }

    // The faults of a sample transfer: the store's refusal, a refused
    // argument (in the form `refused` gives), an exception its operation
    // does not declare, and a system exception, each at the `at`-th
    // request of `operation` of the dataset's accessors.
    static std::vector<Fault> transferFaults(const std::string &member, const char *target, const char *operation,
                                             std::function<void()> call, const std::string &message,
                                             const std::string &location, const Failure &refused, CORBA::ULong at = 1)
    {
        // Four rows, all at the same `at`. The refused argument's Failure comes from the caller,
        // since 2-D reads and the rest word it differently. The other three are system failures
        // under the message: the store refusal names its own catch, and the other two name the ORB
        // catch at location.
        return {
            {member + ", store refusal", target, operation, holding(storeRefusal()), true, call,
             Failure{kSystem,
                     message,
                     {"Caught an EpDataStore::StoreException exception in the " + location + kStoreRefusalTexts}},
             at},
            {member + ", refused argument", target, operation, holding(EpTypes::BadArgumentsException(kReason)), true,
             call, refused, at},
            {member + ", undeclared", target, operation,
             holding(EpiSeismic::UnknownAccessorTypeException("Not declared here.")), true, call,
             Failure{kSystem, message, {caughtCorba(location)}}, at},
            {member + ", system", target, operation, holding(CORBA::NO_RESOURCES(0, CORBA::COMPLETED_NO)), true, call,
             Failure{kSystem, message, {caughtCorba(location)}}, at},
        };
    }

    // Concatenates in order, so the rows run, and are reported, in the order the parts are listed.
    static std::vector<Fault> joined(std::initializer_list<std::vector<Fault>> parts)
    {
        std::vector<Fault> all;
        for (const std::vector<Fault> &part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    // A refused argument whose reason is the message, as most 2-D
    // transfers report it: the location run into the catch text.
    static Failure reasonAsMessage(const std::string &location)
    {
        // The location follows "in the" with no space between, and the reason becomes the message.
        // The 2-D trace-list refusal test checks this same form literally.
        return Failure{kUser, kReason, {"Caught an EpTypes::BadArgumentsException exception in the" + location}};
    }
    // A refused argument after the location, under the method's message.
    static Failure reasonAfterLocation(const std::string &message, const std::string &location)
    {
        // Here the message stays the method's own, and the reason ends the single trace entry
        // after the location.
        return Failure{
            kUser, message, {"Caught an EpTypes::BadArgumentsException exception in the " + location + kReason}};
    }

    // Every split transfer.
    static std::vector<Split> splitTransfers()
    {
        // lineFloat: 41 traces of 25 floats; cubeFloat: 5 inlines × 8
        // crosslines × 12 floats.
        const auto along = [](std::initializer_list<qvl_Point2d> list) {
            qvl_Array<qvl_Point2d> result;
            for (const qvl_Point2d &point : list)
                result.addElement(point);
            return result;
        };
        // Chunk counts at these sizes: ten traces of 25 floats are 250 words, or five 50-word
        // chunks. An inline of 8 × 12 floats is 96 words, or four 24-word chunks. The whole cube
        // of 480 words is five 96-word chunks. Three traces of 12 are three 12-word chunks.
        return {
            {"2-D trace range read", "getTraceRange", 50, "getTraceRange from qvl_PostStack2dTraceSetAccessor failed.",
             "PostStack2dTraceSetAccessor::getTraceRange method. ",
             [] { qvl_PostStack2dTraceSetAccessor(line("lineFloat")).getTraceRange(0, 9); }},
            {"2-D trace range write", "setTraceRange", 50, "setTraceRange in qvl_PostStack2dTraceSetAccessor failed.",
             "PostStack2dTraceSetAccessor::setTraceRange method. ",
             [] {
                 // The written samples have the read's shape, 10 traces of 25 floats, so the write
                 // splits the way the read does.
                 qvl_PostStack2dTraceSetAccessor(line("lineFloat"))
                     .setTraceRange(0, 9, patterned(DATA_TYPE_FLOAT, 10, 25));
             }},
            {"2-D trace list read", "getTraces", 50, "getTraces from qvl_PostStack2dTraceSetAccessor failed.",
             "PostStack2dTraceSetAccessor::getTraces method. ",
             [] {
                 // Lists traces 0 to 9, the same ten the range read covers, so the list and range
                 // transfers split alike.
                 qvl_Array<unsigned int> at;
                 for (unsigned int i = 0; i < 10; ++i)
                     at.addElement(i);
                 qvl_PostStack2dTraceSetAccessor(line("lineFloat")).getTraces(at);
             }},
            {"2-D trace list write", "setTraces", 50, "setTraces in qvl_PostStack2dTraceSetAccessor failed.",
             "PostStack2dTraceSetAccessor::setTraces method. ",
             [] {
                 qvl_Array<unsigned int> at;
                 for (unsigned int i = 0; i < 10; ++i)
                     at.addElement(i);
                 qvl_PostStack2dTraceSetAccessor(line("lineFloat")).setTraces(at, patterned(DATA_TYPE_FLOAT, 10, 25));
             }},
            {"plane read", "getPlane", 24, "getPlane from qvl_PostStack3dPlaneAccessor failed.",
             "PostStack3dPlaneAccessor::getPlane method. ",
             [] { qvl_PostStack3dPlaneAccessor(volume("cubeFloat"), qvl_INLINE).getPlane(1002); }},
            {"plane write", "setPlane", 24, "setPlane from qvl_PostStack3dPlaneAccessor failed.",
             "PostStack3dPlaneAccessor::setPlane method. ",
             [] {
                 // One inline of cubeFloat: 8 crosslines of 12 samples.
                 qvl_PostStack3dPlaneAccessor(volume("cubeFloat"), qvl_INLINE)
                     .setPlane(1002, patterned(DATA_TYPE_FLOAT, 8, 12));
             }},
            {"sub-volume read", "getSubVolumeWithRanges", 96,
             "getSubVolume from qvl_PostStack3dSubVolumeAccessor failed.",
             "PostStack3dSubVolumeAccessor::getSubVolume method. ",
             [] { qvl_PostStack3dSubVolumeAccessor(volume("cubeFloat")).getSubVolume(); }},
            {"sub-volume write", "setSubVolumeWithRanges", 96,
             "setSubVolume in qvl_PostStack3dSubVolumeAccessor failed.",
             "PostStack3dSubVolumeAccessor::setSubVolume method. ",
             [] {
                 // Sized to all of cubeFloat, 5 × 8 × 12 samples, or 480 words.
                 qvl_cppUtil::DataArray3d samples(5, 8, 12, DATA_TYPE_FLOAT);
                 qvl_PostStack3dSubVolumeAccessor(volume("cubeFloat")).setSubVolume(samples);
             }},
            {"3-D trace set read", "getLineSet", 12, "getTraces from qvl_PostStack3dTraceSetAccessor failed.",
             "PostStack3dTraceSetAccessor::getTraces method. ",
             [=] {
                 // Three points with one trace of 12 samples each, so at 12 words every trace is
                 // its own chunk.
                 qvl_PostStack3dTraceSetAccessor(volume("cubeFloat"), qvl_SAMPLES)
                     .getTraces(along({qvl_Point2d(1000, 2000), qvl_Point2d(1001, 2002), qvl_Point2d(1002, 2004)}));
             }},
            {"3-D trace set write", "setLineSet", 12, "setTraces in qvl_PostStack3dTraceSetAccessor failed.",
             "PostStack3dTraceSetAccessor::setTraces method. ",
             [=] {
                 qvl_PostStack3dTraceSetAccessor(volume("cubeFloat"), qvl_SAMPLES)
                     .setTraces(along({qvl_Point2d(1000, 2000), qvl_Point2d(1001, 2002), qvl_Point2d(1002, 2004)}),
                                patterned(DATA_TYPE_FLOAT, 3, 12));
             }},
        };
    }
};

// ---- Datasets, surveys and bin-grid systems ----

TEST_F(SeismicFaultTest, DatasetSurveyAndBinGridMembersFailWithTheirCatchListsTexts)
{
    // Each lambda looks its object up when it runs, so every row acts on the fixture as reloaded
    // for it.
    const auto name = [] { volume("cubeFloat").getDatasetName(); };
    const auto traces = [] { volume("cubeFloat").getNumTraces(); };
    const auto geometry = [] { volume("cubeFloat").getSeismicGeometry(); };
    const auto zRange = [] { volume("cubeFloat").getZRange(qvl_Unit()); };
    const auto surveyName = [] { survey().getName(); };
    const auto inlines = [] { survey().getNumInlines(); };
    const auto timeSystem = [] { survey().getSeismicBinGridTimeCS(); };
    const auto unit = [] { timeGrid().horizontalUnit(); };
    const std::string zRangeMessage = "Could not return ZRange for this SeismicDataset. ";
    const std::string unitMessage = "Could not return horizontalUnit for this qvl_SeismicBinGridSystem. ";

    // Locations differ by member, down to spacing: getSeismicGeometry's has no full stop, and
    // getZRange's store catch has two spaces where its ORB catch has one. getNumInlines and
    // getSeismicBinGridTimeCS are faulted on the server operations they call. The conversion
    // refusal is declared, so it ends as a user failure. The no-unit row forces a nil reply: the
    // member's own null check raises a qvl_SystemException, which its catch records, giving two
    // trace entries.
    expectFaults(joined({
        storeUndeclaredSystem("getDatasetName", "cubeFloat", "getDatasetName", name, "getDatasetName call failed. ",
                              "qvl_SeismicDataset::getDatasetName method. ",
                              "qvl_SeismicDataset::getDatasetName method. "),
        storeUndeclaredSystem("getNumTraces", "cubeFloat", "getNumTraces", traces,
                              "Could not getNumTraces from this SeismicDataset. ",
                              "qvl_SeismicDataset::getNumTraces method. ", "qvl_SeismicDataset::getNumTraces method. "),
        storeUndeclaredSystem("getSeismicGeometry", "cubeFloat", "getSeismicGeometry", geometry,
                              "getSeismicGeometry call failed. ", "qvl_SeismicDataset::getSeismicGeometry method ",
                              "qvl_SeismicDataset::getSeismicGeometry method "),
        storeUndeclaredSystem("getZRange", "cubeFloat", "getZRange", zRange, zRangeMessage,
                              "qvl_SeismicDataset::getZRange:  ", "qvl_SeismicDataset::getZRange: "),
        {
            {"getZRange, conversion refused", "cubeFloat", "getZRange",
             holding(EpUnitOfMeasureService::ConversionException("No such unit. ")), true, zRange,
             Failure{kUser,
                     zRangeMessage,
                     {"Caught a ConversionException exception in the qvl_SeismicDataset::getZRange: No such unit. "}}},
        },
        storeUndeclaredSystem("geometry getName", "survey", "getName", surveyName, "getName call failed. ",
                              "qvl_SeismicGeometry::getName method. ", "qvl_SeismicGeometry::getName method. "),
        storeUndeclaredSystem(
            "getNumInlines", "survey", "getNumIJ", inlines, "Could not getNumInlines of qvl_SeismicGeometry3d. ",
            "qvl_SeismicGeometry3d::getNumInlines method. ", "qvl_SeismicGeometry3d::getNumInlines method. "),
        storeUndeclaredSystem("getSeismicBinGridTimeCS", "survey", "getAnnotationTimeCoordinateSystem", timeSystem,
                              "Could not get SeismicBinGridTimeCS of qvl_SeismicBinGridSystem.",
                              "SeismicGeometry3d::getSeismicBinGridTimeCS method. ",
                              "SeismicGeometry3d::getSeismicBinGridTimeCS method. ",
                              "Caught a EpDataStore::StoreException exception in the "),
        {
            // An attribute declares nothing: whatever the server raises is
            // the ORB's, caught as such.
            {"horizontalUnit, undeclared", "surveyTime", "_get_horizontalUnit",
             holding(EpTypes::BadArgumentsException("Not here.")), true, unit,
             Failure{kSystem, unitMessage, {caughtCorba("qvl_SeismicBinGridSystem::horizontalUnit  ")}}},
            {"horizontalUnit, system", "surveyTime", "_get_horizontalUnit",
             holding(CORBA::COMM_FAILURE(0, CORBA::COMPLETED_MAYBE)), true, unit,
             Failure{kSystem, unitMessage, {caughtCorba("qvl_SeismicBinGridSystem::horizontalUnit  ")}}},
            {"horizontalUnit, no unit", "surveyTime", "_get_horizontalUnit", nilOf<EpUnitOfMeasureService::Unit>(),
             false, unit,
             Failure{kSystem,
                     unitMessage,
                     {"Caught an qvl_SystemException exception in the qvl_SeismicBinGridSystem::horizontalUnit:  ",
                      "The EpUnitOfMeasureService::Unit came back null. "}}},
            {"firstX, undeclared", "surveyTime", "_get_firstX", holding(EpTypes::BadArgumentsException("Not here.")),
             true, [] { timeGrid().firstX(); },
             Failure{kSystem,
                     "Could not return firstX for this qvl_SeismicBinGridSystem. ",
                     {caughtCorba("qvl_SeismicBinGridSystem::firstX  ")}}},
        },
    }));
}

// A nil reference in a reply is not an error in itself: a member that hands out a wrapper returns
// a nil one, while a member that must use the reference fails with its own message.
TEST_F(SeismicFaultTest, ANilReferenceInAReplyGivesANilWrapperOrTheMembersFailure)
{
    const qvl_PostStack3d cube = volume("cubeFloat");
    control_->injectReply("cubeFloat", "getSeismicGeometry", held(EpiSeismic::SeismicGeometry::_nil()), 2);
    // The nil geometry reply becomes a nil wrapper, not a failure.
    EXPECT_TRUE(cube.getSeismicGeometry().isNil());
    // The dataset's project is its survey's: none to ask.
    EXPECT_EQ((Failure{kSystem,
                       "Could not return the project which this SeismicGeometry belongs to. ",
                       {"Caught an qvl_SystemException exception in the qvl_SeismicGeometry::getProject method. ",
                        "Could not narrow to EpiSeismic::SeismicGeometry. "}}),
              failureOf([&] { cube.getProject(); }));
    // Once the injection is cleared, the same cube reaches its project again, so the nil reply
    // left nothing behind in the wrapper.
    control_->clearInjections();
    EXPECT_EQ(std::string(cube.getProject().getName().value()), "Troll");

    control_->injectReply("survey", "getAnnotationTimeCoordinateSystem",
                          held(EpCoordinateService::SeismicBinGridSystem::_nil()), 1);
    EXPECT_TRUE(survey().getSeismicBinGridTimeCS().isNil());
    // A reply without the counts it must carry.
    control_->injectReply("survey", "getNumIJ", CORBA::Any(), 1);
    EXPECT_EQ((Failure{kSystem,
                       "Could not getNumInlines of qvl_SeismicGeometry3d. ",
                       {caughtCorba("qvl_SeismicGeometry3d::getNumInlines method. ")}}),
              failureOf([] { survey().getNumInlines(); }));
}

// ---- The sample accessors ----

TEST_F(SeismicFaultTest, TraceSetTransfersOfA2dLineFailWithTheirCatchListsTexts)
{
    const std::string reads = "getTraces from qvl_PostStack2dTraceSetAccessor failed.";
    const std::string readsAt = "PostStack2dTraceSetAccessor::getTraces method. ";
    const std::string ranges = "getTraceRange from qvl_PostStack2dTraceSetAccessor failed.";
    const std::string rangesAt = "PostStack2dTraceSetAccessor::getTraceRange method. ";
    const std::string writes = "setTraces in qvl_PostStack2dTraceSetAccessor failed.";
    const std::string writesAt = "PostStack2dTraceSetAccessor::setTraces method. ";
    const std::string pointReads = "getPoints from qvl_PostStack2dPointSetAccessor failed.";
    const std::string pointReadsAt = "PostStack2dPointSetAccessor::getPoints method. ";
    // Each lambda makes its accessor anew, so every row includes the accessor's making and the Z
    // range requests that making sends.
    const auto getTraces = [] { qvl_PostStack2dTraceSetAccessor(line("lineFloat")).getTraces(positions({1, 2})); };
    const auto getTraceRange = [] { qvl_PostStack2dTraceSetAccessor(line("lineFloat")).getTraceRange(0, 3); };
    const auto setTraces = [] {
        qvl_PostStack2dTraceSetAccessor(line("lineFloat")).setTraces(positions({1}), patterned(DATA_TYPE_FLOAT, 1, 25));
    };
    const auto getPoints = [] {
        qvl_PostStack2dPointSetAccessor(line("lineFloat")).getPoints(points({qvl_Point2d(1, 8)}));
    };
    // The getPoints rows fault getPointSet, the operation the public member sends. The two Z range
    // rows differ only in `at`. At 3, the refusal reaches the transfer's own getZRange and ends as
    // a getTraces failure. At the default 1, it reaches the first request of the accessor's
    // making, so the failure is getZUnit's and comes before any transfer.
    expectFaults(joined({
        transferFaults("getTraces", "lineFloat/accessor", "getTraces", getTraces, reads, readsAt,
                       reasonAsMessage(readsAt)),
        transferFaults("getTraceRange", "lineFloat/accessor", "getTraceRange", getTraceRange, ranges, rangesAt,
                       reasonAsMessage(rangesAt)),
        transferFaults("setTraces", "lineFloat/accessor", "setTraces", setTraces, writes, writesAt,
                       reasonAfterLocation(writes, writesAt)),
        transferFaults("getPoints", "lineFloat/accessor", "getPointSet", getPoints, pointReads, pointReadsAt,
                       reasonAsMessage(pointReadsAt)),
        {
            // The server-side accessor refused, or its factory missing:
            // the failure of making one is the transfer's.
            {"getTraces, accessor refused", "lineFloat/factory", "createType",
             holding(EpTypes::BadArgumentsException(kReason)), true, getTraces, reasonAsMessage(readsAt)},
            {"getTraces, factory undeclared", "lineFloat", "get2dAccessorFactory",
             holding(EpiSeismic::UnknownAccessorTypeException("Not declared here.")), true, getTraces,
             Failure{kSystem, reads, {caughtCorba(readsAt)}}},
            // The accessor's making asks the line's Z range twice (its Z
            // unit, its window); the transfer asks it once more.
            {"getTraces, the line's Z range refused", "lineFloat", "getZRange", holding(storeRefusal()), true,
             getTraces,
             Failure{kSystem,
                     reads,
                     {"Caught an EpDataStore::StoreException exception in the " + readsAt + kStoreRefusalTexts}},
             3},
            {"a trace accessor made, the line's Z unit refused", "lineFloat", "getZRange", holding(storeRefusal()),
             true, getTraces,
             Failure{
                 kSystem,
                 "Could not return ZUnit for this SeismicDataset. ",
                 {std::string(
                      "Caught an EpDataStore::StoreException exception in the qvl_SeismicDataset::getZUnit method ") +
                  kStoreRefusalTexts}}},
        },
    }));
}

TEST_F(SeismicFaultTest, VolumeTransfersFailWithTheirCatchListsTexts)
{
    const std::string planes = "getPlane from qvl_PostStack3dPlaneAccessor failed.";
    const std::string planesAt = "PostStack3dPlaneAccessor::getPlane method. ";
    const std::string boxes = "getSubVolume from qvl_PostStack3dSubVolumeAccessor failed.";
    const std::string boxesAt = "PostStack3dSubVolumeAccessor::getSubVolume method. ";
    const std::string boxWrites = "setSubVolume in qvl_PostStack3dSubVolumeAccessor failed.";
    const std::string boxWritesAt = "PostStack3dSubVolumeAccessor::setSubVolume method. ";
    const std::string lines = "getTraces from qvl_PostStack3dTraceSetAccessor failed.";
    const std::string linesAt = "PostStack3dTraceSetAccessor::getTraces method. ";
    const std::string pointReads = "getPoints from qvl_PostStack3dPointSetAccessor failed.";
    const std::string pointReadsAt = "PostStack3dPointSetAccessor::getPoints method. ";
    const auto getPlane = [] { qvl_PostStack3dPlaneAccessor(volume("cubeFloat"), qvl_INLINE).getPlane(1002); };
    const auto getSubVolume = [] { qvl_PostStack3dSubVolumeAccessor(volume("cubeFloat")).getSubVolume(); };
    // Narrowed to one inline so that the 1 × 8 × 12 samples fit the box being written.
    const auto setSubVolume = [] {
        qvl_PostStack3dSubVolumeAccessor box(volume("cubeFloat"));
        box.setInlineRange(1000, 1000);
        qvl_cppUtil::DataArray3d samples(1, 8, 12, DATA_TYPE_FLOAT);
        box.setSubVolume(samples);
    };
    const auto getTraces = [] {
        qvl_PostStack3dTraceSetAccessor(volume("cubeFloat"), qvl_SAMPLES).getTraces(points({qvl_Point2d(1000, 2002)}));
    };
    const auto getPoints = [] {
        qvl_Array<qvl_CoordPoint> at;
        at.addElement(qvl_CoordPoint(1001, 2004, 8));
        qvl_PostStack3dPointSetAccessor(volume("cubeFloat")).getPoints(at);
    };
    // Every 3-D transfer here reports a refused argument after the location, under the method's
    // message.
    const auto afterLocation = [](const std::string &message, const std::string &location) {
        return reasonAfterLocation(message, location);
    };
    // Extra rows: an unreadable access order fails getPlane through the ORB catch, and a refused
    // createType is reported as the sub-volume read's own refusal. getVolumeAccessorFactory
    // declares UnknownAccessorTypeException, so it is caught by name, yet it still ends as a
    // system failure. The same exception from an operation that does not declare it shows the ORB
    // catch instead.
    expectFaults(joined({
        transferFaults("getPlane", "cubeFloat/accessor", "getPlane", getPlane, planes, planesAt,
                       afterLocation(planes, planesAt)),
        transferFaults("getSubVolume", "cubeFloat/accessor", "getSubVolumeWithRanges", getSubVolume, boxes, boxesAt,
                       afterLocation(boxes, boxesAt)),
        transferFaults("setSubVolume", "cubeFloat/accessor", "setSubVolumeWithRanges", setSubVolume, boxWrites,
                       boxWritesAt, afterLocation(boxWrites, boxWritesAt)),
        transferFaults("getTraces", "cubeFloat/accessor", "getLineSet", getTraces, lines, linesAt,
                       afterLocation(lines, linesAt)),
        transferFaults("getPoints", "cubeFloat/accessor", "getPointSet", getPoints, pointReads, pointReadsAt,
                       afterLocation(pointReads, pointReadsAt)),
        {
            {"getPlane, the access order unreadable", "cubeFloat/accessor", "_get_order",
             holding(CORBA::MARSHAL(0, CORBA::COMPLETED_YES)), true, getPlane,
             Failure{kSystem, planes, {caughtCorba(planesAt)}}},
            {"getSubVolume, accessor refused", "cubeFloat/factory", "createType",
             holding(EpTypes::BadArgumentsException(kReason)), true, getSubVolume, afterLocation(boxes, boxesAt)},
            {"getTraces, no factory of the kind", "cubeFloat", "getVolumeAccessorFactory",
             holding(EpiSeismic::UnknownAccessorTypeException("No line sets here.")), true, getTraces,
             Failure{
                 kSystem, lines, {"Caught an EpiSeismic::UnknownAccessorTypeException exception in the " + linesAt}}},
        },
    }));
}

// A refusal of a 2-D trace list, in both forms, and the accessor still serving after it.
TEST_F(SeismicFaultTest, AStoreOrArgumentRefusalOfA2dTraceListReadsAsTheServerWordedIt)
{
    // One accessor serves all three reads, so the last read shows that a refused read leaves it
    // usable.
    qvl_PostStack2dTraceSetAccessor traces(line("lineFloat"));
    // A store refusal keeps the method's message and lists the refusal's texts after the location.
    failAt("lineFloat", "getTraces", storeRefusal());
    EXPECT_EQ(failureOf([&] { traces.getTraces(positions({3})); }),
              (Failure{kSystem,
                       "getTraces from qvl_PostStack2dTraceSetAccessor failed.",
                       {"Caught an EpDataStore::StoreException exception in the "
                        "PostStack2dTraceSetAccessor::getTraces method. Store closed. Try later."}}));
    // A refused argument instead takes the server's reason as the message, with the location run
    // straight onto "in the".
    failAt("lineFloat", "getTraces", EpTypes::BadArgumentsException("Trace 3 is not on the line."));
    EXPECT_EQ(failureOf([&] { traces.getTraces(positions({3})); }),
              (Failure{kUser,
                       "Trace 3 is not on the line.",
                       {"Caught an EpTypes::BadArgumentsException exception in thePostStack2dTraceSetAccessor::"
                        "getTraces method. "}}));
    // The accessor still serves.
    EXPECT_EQ(traces.getTraces(positions({3})).numAxis1(), 1u);
}

// ---- Split transfers ----

TEST_F(SeismicFaultTest, AFailedChunkEndsTheSplitTransferAsAFailure)
{
    // Each transfer runs once without a fault to learn its chunk count, then is failed at the
    // second chunk and at the last.
    for (const Split &split : splitTransfers()) {
        SCOPED_TRACE(split.name);
        // Faults go to the dataset the transfer uses: lineFloat for the 2-D rows and cubeFloat for
        // the rest.
        const std::string target = std::string(split.name).rfind("2-D", 0) == 0 ? "lineFloat" : "cubeFloat";
        // How many chunks the transfer makes when nothing fails.
        control_->reloadFixture();
        control_->clearJournal();
        qvl_PostStackAccessor::setBulkRequestSize(split.words);
        split.transfer();
        const CORBA::ULong chunks = transfers(split.operation);
        // Three chunks or more keep the second chunk and the last apart, so both a middle failure
        // and a final one are tried. Otherwise ASSERT ends the whole test here.
        ASSERT_GE(chunks, 3u);
        for (const CORBA::ULong at : {CORBA::ULong{2}, chunks}) {
            SCOPED_TRACE(at);
            control_->reloadFixture();
            control_->clearJournal();
            // TRANSIENT is a system exception, so the transfer must end with the ORB catch under
            // its own message.
            failAt(target, split.operation, CORBA::TRANSIENT(0, CORBA::COMPLETED_NO), at);
            EXPECT_EQ(failureOf(split.transfer), (Failure{kSystem, split.message, {caughtCorba(split.location)}}));
            // Equal counts mean the failed chunk was the last request sent.
            EXPECT_EQ(transfers(split.operation), at) << "no chunk after the failed one";
            EXPECT_EQ(accessors(target)[2], 0u) << "the server-side accessor went with its accessor";
            control_->clearInjections();
        }
    }
}

TEST_F(SeismicFaultTest, AChunkReplyOfAnotherShapeOrTypeIsRefusedAtTheChunkItCameIn)
{
    // A trace-range chunk reply: the samples, then the server's count of samples per trace.
    // range(49, 25) is one short of the 2 × 25 = 50 asked for.
    const auto range = [](CORBA::ULong count, CORBA::ULong samples) {
        return replyBody({held(floatSequence(count)), held(samples)});
    };
    // A line-by-line reply: one DataSequence per trace or row, wrapped as the reply body.
    const auto rows = [](std::vector<EpTypes::DataSequence> each) {
        EpTypes::DataSequenceSeq all;
        all.length(static_cast<CORBA::ULong>(each.size()));
        for (CORBA::ULong i = 0; i < all.length(); ++i)
            all[i] = each[i];
        return replyBody({held(all)});
    };
    const auto samples = [](const EpTypes::DataSequence &values) { return replyBody({held(values)}); };
    const std::vector<Split> all = splitTransfers();
    // Looks a transfer up by name. An unknown name throws, so a misspelt row fails loudly instead
    // of testing nothing.
    const auto split = [&](const char *name) -> const Split & {
        for (const Split &s : all) {
            if (std::string(s.name) == name)
                return s;
        }
        throw std::logic_error(name);
    };
    // A refusal by the library's own check: its qvl_SystemException catch at the location, then
    // the detail as a second entry.
    const auto checked = [](const Split &s, const std::string &detail) {
        return Failure{kSystem, s.message, {"Caught an qvl_SystemException exception in the " + s.location, detail}};
    };
    // A line of a line-by-line reply names itself first.
    const auto inLine = [](const Split &s, int line, const std::string &detail) {
        return Failure{kSystem,
                       s.message,
                       {"Caught an qvl_SystemException exception in the " + s.location,
                        "Line " + std::to_string(line) + " of the server's answer is not as asked for. ", detail}};
    };
    // The plane accessor's catch text carries the detail after ": ", and the detail then follows
    // again as an entry of its own.
    const auto planeChecked = [](const Split &s, const std::string &detail) {
        return Failure{
            kSystem,
            s.message,
            {"Caught an qvl_SystemException exception in the PostStack3dPlaneAccessor::getPlane method: " + detail,
             detail}};
    };
    // The library's size-check text. For example, answered(49, "FLOAT_TYPE", 50) is the short
    // trace-range chunk.
    const auto answered = [](CORBA::ULong got, const char *type, CORBA::ULong asked) {
        return "The server answered " + std::to_string(got) + " samples of " + type + " where " +
               std::to_string(asked) + " samples of FLOAT_TYPE were asked for. ";
    };
    // Chunks of the 50-word reads: two traces of 25; 24 words: two rows of
    // 12 of an inline plane; 96 words: 8 × 12 of one inline; 12 words: a
    // trace of 12 samples.
    const Split &ranges = split("2-D trace range read");
    const Split &lists = split("2-D trace list read");
    const Split &plane = split("plane read");
    const Split &box = split("sub-volume read");
    const Split &lines = split("3-D trace set read");
    const struct {
        const char *name;
        const Split &split;
        CORBA::Any reply;
        Failure failure;
    } cases[] = {
        {"trace range, short", ranges, range(49, 25), checked(ranges, answered(49, "FLOAT_TYPE", 50))},
        {"trace range, long", ranges, range(51, 25), checked(ranges, answered(51, "FLOAT_TYPE", 50))},
        {"trace range, another type", ranges, replyBody({held(shortSequence(50)), held(CORBA::ULong{25})}),
         checked(ranges, answered(50, "SHORT_TYPE", 50))},
        {"trace list, a short trace", lists, rows({floatSequence(25), floatSequence(24)}),
         inLine(lists, 1, answered(24, "FLOAT_TYPE", 25))},
        {"trace list, a trace too many", lists, rows({floatSequence(25), floatSequence(25), floatSequence(25)}),
         checked(lists, "The server answered 3 lines where 2 were asked for. ")},
        {"trace list, another type", lists, rows({shortSequence(25), shortSequence(25)}),
         inLine(lists, 0, answered(25, "SHORT_TYPE", 25))},
        {"plane, short", plane, samples(floatSequence(23)), planeChecked(plane, answered(23, "FLOAT_TYPE", 24))},
        {"plane, long", plane, samples(floatSequence(25)), planeChecked(plane, answered(25, "FLOAT_TYPE", 24))},
        {"plane, another type", plane, samples(shortSequence(24)), planeChecked(plane, answered(24, "SHORT_TYPE", 24))},
        {"sub-volume, short", box, samples(floatSequence(95)), checked(box, answered(95, "FLOAT_TYPE", 96))},
        {"sub-volume, long", box, samples(floatSequence(97)), checked(box, answered(97, "FLOAT_TYPE", 96))},
        {"sub-volume, another type", box, samples(shortSequence(96)), checked(box, answered(96, "SHORT_TYPE", 96))},
        {"trace set, a short trace", lines, rows({floatSequence(11)}),
         inLine(lines, 0, answered(11, "FLOAT_TYPE", 12))},
        {"trace set, a trace too many", lines, rows({floatSequence(12), floatSequence(12)}),
         checked(lines, "The server answered 2 lines where 1 were asked for. ")},
        {"trace set, another type", lines, rows({shortSequence(12)}), inLine(lines, 0, answered(12, "SHORT_TYPE", 12))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = std::string(c.split.name).rfind("2-D", 0) == 0 ? "lineFloat" : "cubeFloat";
        control_->reloadFixture();
        control_->clearInjections();
        control_->clearJournal();
        qvl_PostStackAccessor::setBulkRequestSize(c.split.words);
        // Only the second chunk's reply is replaced, so the first chunk passes and the refusal
        // must come at the chunk where the bad reply arrived.
        replyAt(target, c.split.operation, c.reply, 2);
        EXPECT_EQ(failureOf(c.split.transfer), c.failure);
        // Exactly two requests: nothing is sent after the refused chunk.
        EXPECT_EQ(transfers(c.split.operation), 2u);
    }
}

// Reads that go in one request check their reply as the split ones do:
// points as many as asked, of any type; a whole trace range as many
// samples as the traces times the count the server gives.
TEST_F(SeismicFaultTest, AWholeReplyOfAnotherLengthIsRefused)
{
    qvl_Array<qvl_CoordPoint> two;
    two.addElement(qvl_CoordPoint(1001, 2004, 8));
    two.addElement(qvl_CoordPoint(1002, 2006, 12));
    const std::string pointsMessage = "getPoints from qvl_PostStack3dPointSetAccessor failed.";
    const std::string pointsAt =
        "Caught an qvl_SystemException exception in the PostStack3dPointSetAccessor::getPoints "
        "method. ";
    const std::string rangeMessage = "getTraceRange from qvl_PostStack2dTraceSetAccessor failed.";
    const std::string rangeAt = "Caught an qvl_SystemException exception in the "
                                "PostStack2dTraceSetAccessor::getTraceRange method. ";
    // Two points, so two samples are asked for.
    const auto points = [&] { qvl_PostStack3dPointSetAccessor(volume("cubeFloat")).getPoints(two); };
    // Traces 0 and 1, so the samples asked for are 2 times the server's count. A count of 24 asks
    // for 48, so even a full 50 samples are refused.
    const auto range = [] { qvl_PostStack2dTraceSetAccessor(line("lineFloat")).getTraceRange(0, 1); };
    const struct {
        const char *name;
        const char *dataset;
        const char *operation;
        CORBA::Any reply;
        std::function<void()> read;
        Failure failure;
    } cases[] = {
        {"points, short",
         "cubeFloat",
         "getPointSet",
         replyBody({held(floatSequence(1))}),
         points,
         {kSystem,
          pointsMessage,
          {pointsAt, "The server answered 1 samples of FLOAT_TYPE where 2 samples were asked for. "}}},
        {"points, long",
         "cubeFloat",
         "getPointSet",
         replyBody({held(floatSequence(3))}),
         points,
         {kSystem,
          pointsMessage,
          {pointsAt, "The server answered 3 samples of FLOAT_TYPE where 2 samples were asked for. "}}},
        {"trace range, fewer samples than its count says",
         "lineFloat",
         "getTraceRange",
         replyBody({held(floatSequence(49)), held(CORBA::ULong{25})}),
         range,
         {kSystem,
          rangeMessage,
          {rangeAt, "The server answered 49 samples of FLOAT_TYPE where 50 samples were asked for. "}}},
        {"trace range, more samples than its count says",
         "lineFloat",
         "getTraceRange",
         replyBody({held(floatSequence(50)), held(CORBA::ULong{24})}),
         range,
         {kSystem,
          rangeMessage,
          {rangeAt, "The server answered 50 samples of FLOAT_TYPE where 48 samples were asked for. "}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared first so that each case's reply is the only one forced.
        control_->clearInjections();
        replyAt(c.dataset, c.operation, c.reply);
        EXPECT_EQ(failureOf(c.read), c.failure);
    }
    // Points of another type than asked are the server's choice.
    control_->clearInjections();
    // Two shorts for two points pass: only the count is checked, and the result takes the server's
    // type.
    replyAt("cubeFloat", "getPointSet", replyBody({held(shortSequence(2))}));
    EXPECT_EQ(qvl_PostStack3dPointSetAccessor(volume("cubeFloat")).getPoints(two).dataType(), DATA_TYPE_SHORT);
}

// The server's count of samples per trace reshapes a split trace-range
// read only once its reply bears it out: a count its samples do not fill is
// refused before the result is sized by it (here, tens of gigabytes).
TEST_F(SeismicFaultTest, ACountOfSamplesPerTraceTheReplyDoesNotBearOutIsRefusedBeforeItSizesTheResult)
{
    // lineDouble: traces of 25 doubles, two a request at 100 words.
    qvl_PostStackAccessor::setBulkRequestSize(100);
    // Fifty doubles, the right amount for one two-trace chunk at the true count of 25.
    DosTypes::DoubleSeq fifty;
    fifty.length(50);
    EpTypes::DataSequence samples;
    samples.doubleValues(fifty);
    const struct {
        const char *name;
        CORBA::ULong count;
        std::string detail;
    } cases[] = {
        {"a count beyond what memory holds", 429496729,
         "The server answered 50 samples of DOUBLE_TYPE where 858993458 samples of DOUBLE_TYPE were asked for. "},
        {"one sample more", 26,
         "The server answered 50 samples of DOUBLE_TYPE where 52 samples of DOUBLE_TYPE were asked for. "},
    };
    // The size asked for is 2 traces times the count: 2 × 429496729 = 858993458, and 2 × 26 = 52.
    // Neither matches the 50 sent, so both are refused with the detail before any result is sized
    // by the count.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        control_->clearInjections();
        replyAt("lineDouble", "getTraceRange", replyBody({held(samples), held(c.count)}));
        EXPECT_EQ(failureOf([] { qvl_PostStack2dTraceSetAccessor(line("lineDouble")).getTraceRange(0, 9); }),
                  (Failure{kSystem,
                           "getTraceRange from qvl_PostStack2dTraceSetAccessor failed.",
                           {"Caught an qvl_SystemException exception in the "
                            "PostStack2dTraceSetAccessor::getTraceRange method. ",
                            c.detail}}));
    }
}

// A split read that failed at a chunk, in its transfer or in making the
// chunk's server-side accessor, leaves its accessor as it was: the next
// read through the same accessor is whole and right.
TEST_F(SeismicFaultTest, AnAccessorWhoseSplitReadFailedAtAChunkReadsWholeAndRightNextTime)
{
    // Three traces of 12 samples, one chunk each at 12 words.
    qvl_Array<qvl_Point2d> three;
    three.addElement(qvl_Point2d(1000, 2000));
    three.addElement(qvl_Point2d(1001, 2002));
    three.addElement(qvl_Point2d(1002, 2004));
    // Reads are compared as the bytes of their data type and storage.
    const auto bytes = [](const qvl_cppUtil::AbstractDataArray &read) {
        return qvl_test::bytesOf(read.dataType(), read.rawStorage(), read.size());
    };
    // A read through an accessor made once: `reader` makes it and hands
    // back the read, as bytes.
    const struct {
        const char *name;
        const char *dataset;
        const char *operation;
        unsigned long words;
        bool accessorPerChunk; // a chunk narrows the accessor's ranges
        std::function<std::function<std::string()>()> reader;
    } reads[] = {
        {"plane", "cubeFloat", "getPlane", 24, true,
         [&] {
             auto planes = std::make_shared<qvl_PostStack3dPlaneAccessor>(volume("cubeFloat"), qvl_INLINE);
             return std::function<std::string()>([=] { return bytes(planes->getPlane(1002)); });
         }},
        {"sub-volume", "cubeFloat", "getSubVolumeWithRanges", 96, false,
         [&] {
             auto boxes = std::make_shared<qvl_PostStack3dSubVolumeAccessor>(volume("cubeFloat"));
             return std::function<std::string()>([=] { return bytes(boxes->getSubVolume()); });
         }},
        {"3-D trace set", "cubeFloat", "getLineSet", 12, false,
         [&] {
             auto lines = std::make_shared<qvl_PostStack3dTraceSetAccessor>(volume("cubeFloat"), qvl_SAMPLES);
             return std::function<std::string()>([=] { return bytes(lines->getTraces(three)); });
         }},
        {"2-D trace range", "lineFloat", "getTraceRange", 50, false,
         [&] {
             auto traces = std::make_shared<qvl_PostStack2dTraceSetAccessor>(line("lineFloat"));
             return std::function<std::string()>([=] { return bytes(traces->getTraceRange(0, 9)); });
         }},
    };
    for (const auto &r : reads) {
        SCOPED_TRACE(r.name);
        control_->reloadFixture();
        qvl_PostStackAccessor::setBulkRequestSize(1048576);
        // The reference read: at 1048576 words it goes in one request.
        const std::string whole = r.reader()();
        qvl_PostStackAccessor::setBulkRequestSize(r.words);
        control_->clearJournal();
        // The split read alone must already match; otherwise the fault checks below would compare
        // against a different result.
        ASSERT_EQ(r.reader()(), whole) << "the split read itself";
        // Only the plane read makes more than one server-side accessor, one per chunk, and the
        // flag must match what the journal shows.
        EXPECT_EQ(transfers("createType") > 1, r.accessorPerChunk);
        const struct {
            const char *name;
            const char *group;
            const char *operation;
            bool applies;
        } faults[] = {
            {"the second chunk's transfer", "accessor", r.operation, true},
            {"the second chunk's accessor", "factory", "createType", r.accessorPerChunk},
        };
        for (const auto &fault : faults) {
            if (!fault.applies)
                continue;
            SCOPED_TRACE(fault.name);
            control_->reloadFixture();
            control_->clearInjections();
            // The accessor is made before the fault is forced, so the fault hits the read and not
            // the making.
            const std::function<std::string()> read = r.reader();
            // Forced at the second request within the named group, which leaves the first chunk to
            // succeed.
            failAt(r.dataset, fault.operation, CORBA::TRANSIENT(0, CORBA::COMPLETED_NO), 2, fault.group);
            // Only the kind is checked here; the texts are covered by the tests above.
            EXPECT_EQ(failureOf([&] { read(); }).kind, kSystem);
            control_->clearInjections();
            // With no fault left, the same accessor must read the whole result again, so the
            // failed chunk left no narrowed ranges or lost server-side accessor behind.
            EXPECT_EQ(read(), whole);
        }
    }
}

// ---- A data server that dies, comes back or falls silent ----

// The data server's objects the sampled members reach: its datasets and
// its survey. Its coordinate service lives elsewhere.
const char *const kDataServer[] = {"cubeFloat", "lineFloat", "survey"};

// Wrappers and accessors made before the outage fail within the bound while it lasts. Afterwards
// they serve the same data again, making one server-side accessor each and destroying none.
TEST_F(SeismicFaultTest, WrappersAndAccessorsMadeBeforeADataServerRestartServeAfterIt)
{
    const qvl_PostStack3d cube = volume("cubeFloat");
    const qvl_SeismicGeometry3d troll = survey();
    qvl_PostStack3dPlaneAccessor planes(cube, qvl_INLINE);
    qvl_PostStack2dTraceSetAccessor traces(line("lineFloat"));
    // Reference reads taken before the outage, compared byte for byte after it.
    const qvl_cppUtil::DataArray2d planeBefore = planes.getPlane(1002);
    const qvl_cppUtil::DataArray2d tracesBefore = traces.getTraces(positions({4, 5}));

    // Only the data server's objects go down; the coordinate service stays up.
    for (const char *name : kDataServer)
        control_->killObject(name);
    // Its accessors went with it.
    for (const char *group : {"cubeFloat/accessor", "lineFloat/accessor"}) {
        // The handed-out accessors of both datasets are made to answer OBJECT_NOT_EXIST on these
        // operations, which is how a dead server's accessors appear.
        for (const char *operation : {"_get_order", "_get_numU", "getPlane", "getTraces"})
            control_->injectException(group, operation, held(CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO)), 0);
    }
    const std::vector<OutageCall> outage = {
        {"dataset name",
         [&] { cube.getDatasetName(); },
         {kSystem, "getDatasetName call failed. ", {caughtCorba("qvl_SeismicDataset::getDatasetName method. ")}}},
        {"survey name",
         [&] { troll.getName(); },
         {kSystem, "getName call failed. ", {caughtCorba("qvl_SeismicGeometry::getName method. ")}}},
        {"plane",
         [&] { planes.getPlane(1002); },
         {kSystem,
          "getPlane from qvl_PostStack3dPlaneAccessor failed.",
          {caughtCorba("PostStack3dPlaneAccessor::getPlane method. ")}}},
        {"2-D traces",
         [&] {
             traces.getTraces(positions({4, 5}));
         },
         {kSystem,
          "getTraces from qvl_PostStack2dTraceSetAccessor failed.",
          {caughtCorba("PostStack2dTraceSetAccessor::getTraces method. ")}}},
    };
    expectFailuresWithinTheBound(outage);

    // Back under the same references. The plane accessor found its
    // server-side accessor lost during the outage and makes a new one at
    // once; the trace accessor never reached its own, which the server
    // forgot too: its next request finds that out, and the one after it
    // makes a new one.
    control_->clearInjections();
    for (const char *name : kDataServer)
        control_->restartObject(name);
    // The journal is cleared so that the createType and destroy counts below cover only calls made
    // after the restart.
    control_->clearJournal();
    control_->injectException("lineFloat/accessor", "getTraces", held(CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO)),
                              1);
    EXPECT_EQ(std::string(cube.getDatasetName().value()), "cubeFloat");
    // The survey is reached through the reference held from before the outage.
    EXPECT_EQ(troll.getNumInlines(), 21u);
    const qvl_cppUtil::DataArray2d planeAfter = planes.getPlane(1002);
    // The trace accessor's first request after the restart meets the forced OBJECT_NOT_EXIST and
    // fails.
    EXPECT_EQ(failureOf([&] {
                  traces.getTraces(positions({4, 5}));
              }),
              (Failure{kSystem,
                       "getTraces from qvl_PostStack2dTraceSetAccessor failed.",
                       {caughtCorba("PostStack2dTraceSetAccessor::getTraces method. ")}}));
    // The next request makes a new server-side accessor and succeeds.
    const qvl_cppUtil::DataArray2d tracesAfter = traces.getTraces(positions({4, 5}));
    EXPECT_EQ(qvl_test::bytesOf(DATA_TYPE_FLOAT, planeAfter.rawStorage(), planeAfter.size()),
              qvl_test::bytesOf(DATA_TYPE_FLOAT, planeBefore.rawStorage(), planeBefore.size()));
    EXPECT_EQ(qvl_test::bytesOf(DATA_TYPE_FLOAT, tracesAfter.rawStorage(), tracesAfter.size()),
              qvl_test::bytesOf(DATA_TYPE_FLOAT, tracesBefore.rawStorage(), tracesBefore.size()));
    // Two: the plane accessor's and the trace accessor's.
    EXPECT_EQ(transfers("createType"), 2u) << "one new server-side accessor each";
    EXPECT_EQ(transfers("destroy"), 0u) << "none asked to destroy a lost one";
}

// While the testbed is paused, each call must fail within kBound. Afterwards, the accessor made
// before the pause serves without a new server-side accessor.
TEST_F(SeismicFaultTest, ASilentDataServerFailsEachCallWithinTheCallTimeOut)
{
    const qvl_PostStack3d cube = volume("cubeFloat");
    qvl_PostStack2dTraceSetAccessor traces(line("lineFloat"));
    // Makes the server-side accessor before the pause, so a later createType count of 0 shows it
    // was kept.
    traces.getTraces(positions({1}));
    const std::vector<OutageCall> silent = {
        {"dataset name",
         [&] { cube.getDatasetName(); },
         {kSystem, "getDatasetName call failed. ", {caughtCorba("qvl_SeismicDataset::getDatasetName method. ")}}},
        {"2-D traces",
         [&] { traces.getTraces(positions({1})); },
         {kSystem,
          "getTraces from qvl_PostStack2dTraceSetAccessor failed.",
          {caughtCorba("PostStack2dTraceSetAccessor::getTraces method. ")}}},
    };
    {
        // The block limits the pause to these calls. Thirty seconds is far beyond kBound, so only
        // the call time-out can end each call in time.
        qvl_test::PausedTestbed paused(std::chrono::seconds(30));
        expectFailuresWithinTheBound(silent);
    }
    // A time-out says nothing of the accessor: it is kept and serves.
    control_->clearJournal();
    EXPECT_EQ(traces.getTraces(positions({1})).numAxis1(), 1u);
    EXPECT_EQ(transfers("createType"), 0u);
}

} // namespace seismic_fault_test
} // namespace
