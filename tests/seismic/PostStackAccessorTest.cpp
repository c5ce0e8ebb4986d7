// What every sample accessor shares, end to end against the testbed
// (accessor_fixture.json): the bulk request size, the clip, shift and scale
// record, the Z unit and the sample index of a Z value, and the life of the
// server-side accessor: made by the first transfer, kept, made anew after a
// setter, destroyed once when the accessor goes, never shared by a copy,
// made again after a failed creation or once the server has lost it.
#include "tests/support/AccessorTest.h"

#include <qvl/qvl_ClipShiftScaleAttributes.h>
#include <qvl/qvl_PostStack2dAccessor.h>
#include <qvl/qvl_PostStack3dPlaneAccessor.h>
#include <qvl/qvl_PostStack3dTraceSetAccessor.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

namespace qvl_test {
namespace {

// Checks how the post-stack sample accessors behave on the client and which requests they send to
// a controllable server. Handle and HandleOf put every accessor kind behind one interface of
// accessor, transfer and copy. That lets kinds() hand forEachKind one factory per kind, so each
// life-cycle test runs once for each kind. Before each kind, forEachKind reloads the fixture and
// clears injected replies and the journal, so the counts from accessors() and transfers() start at
// zero every time. Injections shape the server's answers before a transfer, and failureOf turns a
// thrown exception into a Failure of kind, message and trace.
TEST(ClipShiftScaleAttributes, DefaultToNoClipNoShiftAndUnitScaleAndKeepTheFourValuesGiven)
{
    const qvl_ClipShiftScaleAttributes none;
    EXPECT_EQ(none.minClip(), 0.0f);
    EXPECT_EQ(none.maxClip(), 0.0f);
    EXPECT_EQ(none.shift(), 0.0f);
    EXPECT_EQ(none.scale(), 1.0f);
    // The four values go in as minClip, maxClip, shift and scale, as the getters below confirm. A
    // negative scale is kept exactly as given.
    qvl_ClipShiftScaleAttributes given(-2.5f, 3.25f, 0.5f, -4.0f);
    EXPECT_EQ(given.minClip(), -2.5f);
    EXPECT_EQ(given.maxClip(), 3.25f);
    EXPECT_EQ(given.shift(), 0.5f);
    EXPECT_EQ(given.scale(), -4.0f);
    // setScale receives an int here. The copy then reads 2.0 along with the untouched min clip, so
    // a copy carries every field, not only the one just changed.
    given.setScale(2);
    const qvl_ClipShiftScaleAttributes copy = given;
    EXPECT_EQ(copy.scale(), 2.0f);
    EXPECT_EQ(copy.minClip(), -2.5f);
}

// The protected members a test reads.
class ExposedTraceSet : public qvl_PostStack2dTraceSetAccessor {
public:
    using qvl_PostStack2dTraceSetAccessor::qvl_PostStack2dTraceSetAccessor;
    using qvl_PostStackAccessor::convertZ2SampleIndex;
    // Returns a copy of the protected Z window. Tests can then see how setUnitsZ changed it
    // without a transfer.
    qvl_NumericRange window() const { return zRange; }
};

// One accessor of some kind with a transfer of it, copied as its kind is.
struct Handle {
    // The virtual destructor lets a unique_ptr<Handle> delete the HandleOf and with it the held
    // accessor. The life-cycle tests count that deletion as the server-side destroy.
    virtual ~Handle() = default;
    // Refers into the held accessor and is valid only while this Handle lives. Setters in the
    // tests go through it.
    virtual qvl_PostStackAccessor &accessor() = 0;
    // Runs the kind's own read. In these tests, that read is the only step that sends requests.
    virtual void transfer() = 0;
    // Builds a new Handle from the held accessor, so the accessor's copy constructor runs. The
    // copy gets the same transfer function.
    virtual std::unique_ptr<Handle> copy() const = 0;
};

template <class Accessor>
struct HandleOf : Handle {
    // Copies made into held. Each make passes a temporary that has never transferred, and the
    // destroy counts in the tests show that dropping such a temporary sends nothing.
    HandleOf(const Accessor &made, std::function<void(Accessor &)> transferOf)
        : held(made), transferring(std::move(transferOf))
    {
    }
    qvl_PostStackAccessor &accessor() override { return held; }
    void transfer() override { transferring(held); }
    // The injected class name means HandleOf<Accessor>. held passes through the constructor's
    // const reference and is copied again into the new object.
    std::unique_ptr<Handle> copy() const override { return std::make_unique<HandleOf>(held, transferring); }

    Accessor held;
    // Called with the handle's own held accessor, never with the one it was built from.
    std::function<void(Accessor &)> transferring;
};

// Every call names Accessor explicitly. A generic lambda can convert to
// std::function<void(Accessor &)> but cannot let the compiler deduce Accessor from it.
template <class Accessor>
std::unique_ptr<Handle> handle(const Accessor &made, std::function<void(Accessor &)> transfer)
{
    return std::make_unique<HandleOf<Accessor>>(made, std::move(transfer));
}

class PostStackAccessorTest : public AccessorTest {
protected:
    // name labels failures through SCOPED_TRACE, dataset is where the counts are read, and make
    // builds a fresh accessor each time it is called.
    struct Kind {
        const char *name;
        // Must be the same dataset that make opens, or the counts would read zero.
        const char *dataset;
        std::function<std::unique_ptr<Handle>()> make;
    };

    /// One accessor of each kind, each with a transfer that reads.
    static std::vector<Kind> kinds()
    {
        // These arrays are locals of kinds(), so the lambdas that use them capture by value. A
        // by-reference capture would dangle once kinds() returns and forEachKind later calls make
        // or transfer.
        qvl_Array<qvl_Point2d> linePoints;
        linePoints.addElement(qvl_Point2d(1, 8));
        qvl_Array<qvl_Point2d> traces;
        traces.addElement(qvl_Point2d(1000, 2002));
        qvl_Array<qvl_CoordPoint> points;
        points.addElement(qvl_CoordPoint(1001, 2004, 8));
        return {
            {"2-D trace range", "lineFloat",
             [] {
                 // The lambdas without captures open their dataset inside make, so each call
                 // yields an accessor no other handle shares.
                 return handle<qvl_PostStack2dTraceSetAccessor>(qvl_PostStack2dTraceSetAccessor(line("lineFloat")),
                                                                [](auto &a) { a.getTraceRange(0, 3); });
             }},
            {"2-D points", "lineFloat",
             [=] {
                 return handle<qvl_PostStack2dPointSetAccessor>(qvl_PostStack2dPointSetAccessor(line("lineFloat")),
                                                                [=](auto &a) { a.getPoints(linePoints); });
             }},
            {"3-D plane", "cubeFloat",
             [] {
                 return handle<qvl_PostStack3dPlaneAccessor>(
                     qvl_PostStack3dPlaneAccessor(volume("cubeFloat"), qvl_INLINE), [](auto &a) { a.getPlane(1002); });
             }},
            {"3-D sub-volume", "cubeFloat",
             [] {
                 return handle<qvl_PostStack3dSubVolumeAccessor>(qvl_PostStack3dSubVolumeAccessor(volume("cubeFloat")),
                                                                 [](auto &a) { a.getSubVolume(); });
             }},
            {"3-D trace set", "cubeFloat",
             [=] {
                 // The trace set reads the single trace whose coordinates are pushed into traces
                 // above.
                 return handle<qvl_PostStack3dTraceSetAccessor>(
                     qvl_PostStack3dTraceSetAccessor(volume("cubeFloat"), qvl_SAMPLES),
                     [=](auto &a) { a.getTraces(traces); });
             }},
            {"3-D point set", "cubeFloat",
             [=] {
                 // The point-set transfer reads one point at (1001, 2004, 8).
                 return handle<qvl_PostStack3dPointSetAccessor>(qvl_PostStack3dPointSetAccessor(volume("cubeFloat")),
                                                                [=](auto &a) { a.getPoints(points); });
             }},
        };
    }

    /// Every kind in turn, each on a fixture of its own.
    template <class Test>
    void forEachKind(Test test)
    {
        for (const Kind &kind : kinds()) {
            // Tags any failing expectation with the kind's name, so a failure shows which of the
            // six kinds broke.
            SCOPED_TRACE(kind.name);
            // Each kind starts on a fresh fixture, with no leftover injections and an empty
            // journal. The exact counts the tests assert depend on this, because without it one
            // kind's accessors and failures would add to the next.
            control_->reloadFixture();
            control_->clearInjections();
            control_->clearJournal();
            test(kind);
        }
    }
};

TEST_F(PostStackAccessorTest, TheBulkRequestSizeIsOneMebiwordUntilTheApplicationSetsIt)
{
    // 1048576 is 2 to the 20th.
    EXPECT_EQ(qvl_PostStackAccessor::getBulkRequestSize(), 1048576ul);
    // Both zero and the largest unsigned long are stored as given, without clamping.
    qvl_PostStackAccessor::setBulkRequestSize(0);
    EXPECT_EQ(qvl_PostStackAccessor::getBulkRequestSize(), 0ul);
    qvl_PostStackAccessor::setBulkRequestSize(std::numeric_limits<unsigned long>::max());
    EXPECT_EQ(qvl_PostStackAccessor::getBulkRequestSize(), std::numeric_limits<unsigned long>::max());
}

TEST_F(PostStackAccessorTest, AnAccessorStartsWithTheDatasetsTypesZUnitAndZRange)
{
    // The constructor alone fills in type, unit and Z range from the dataset, before any transfer.
    const qvl_PostStack3dPlaneAccessor plane(volume("cubeShort"), qvl_INLINE);
    EXPECT_EQ(plane.getDataType(), DATA_TYPE_SHORT);
    EXPECT_EQ(plane.getStorageDataType(), DATA_TYPE_SHORT);
    EXPECT_EQ(std::string(plane.getUnitsZ().getAcronym().value()), "ms");
    // 0 to 44 ms in steps of 4 ms.
    EXPECT_EQ(plane.getZRange(), qvl_NumericRange(0, 44, 4));
    const qvl_ClipShiftScaleAttributes attributes = plane.getClipShiftScaleAttributes();
    EXPECT_EQ(attributes.scale(), 1.0f);
    // Only a transfer sends createType, so building the accessor and calling its getters sends
    // none.
    EXPECT_EQ(received("", "createType").size(), 0u) << "no server-side accessor before the first transfer";
}

TEST_F(PostStackAccessorTest, ANilDatasetIsRefusedBeforeAnyRequest)
{
    // A default-built dataset is nil. The accessor constructor itself throws, so a is never used.
    const auto nilVolume = [] { qvl_PostStack3dSubVolumeAccessor a{qvl_PostStack3d()}; };
    const auto nilLine = [] { qvl_PostStack2dTraceSetAccessor a{qvl_PostStack2d()}; };
    // A Failure holds the exception kind, its message and its list of trace lines.
    const Failure refused{
        "qvl_UserException", "Cannot create the PostStack accessor. ", {"qvl_SeismicDataset input parameter is nil. "}};
    EXPECT_EQ(failureOf(nilVolume), refused);
    EXPECT_EQ(failureOf(nilLine), refused);
    // An empty journal shows both refusals happened with no server request at all.
    EXPECT_TRUE(journal().empty());
}

TEST_F(PostStackAccessorTest, SetUnitsZConvertsTheWindowsEndsAsPositionsAndItsStepByScale)
{
    qvl_PostStack3dPlaneAccessor plane(volume("deepFloat"), qvl_INLINE);
    // ASSERT rather than EXPECT: the converted values below assume exactly this starting window.
    ASSERT_EQ(plane.getZRange(), qvl_NumericRange(0, 4000, 4));
    plane.setUnitsZ(qvl_Unit::getUnit("s"));
    EXPECT_EQ(std::string(plane.getUnitsZ().getAcronym().value()), "s");
    // Going from ms to s divides the ends and the step alike: 4000 becomes 4 and 4 becomes 0.004.
    EXPECT_EQ(plane.getZRange(), qvl_NumericRange(0, 4, 0.004f));

    // A unit with an offset moves the ends, not the step.
    qvl_PostStack3dPlaneAccessor shifted(volume("deepFloat"), qvl_INLINE);
    // With the offset unit, both ends move down by 100 (0 to -100, 4000 to 3900) while the step
    // stays at 4.
    shifted.setUnitsZ(qvl_Unit::getUnit("ms+100"));
    EXPECT_EQ(shifted.getZRange(), qvl_NumericRange(-100, 3900, 4));

    ExposedTraceSet traces(line("longLine"));
    traces.setUnitsZ(qvl_Unit::getUnit("s"));
    // The 2-D accessor's protected window converts the same way the 3-D plane's public range does.
    EXPECT_EQ(traces.window(), qvl_NumericRange(0, 4, 0.004f));
}

TEST_F(PostStackAccessorTest, AZValueGivesTheIndexOfItsSampleRoundedHalfDown)
{
    const ExposedTraceSet traces(line("lineFloat"));
    const qvl_Unit ms = qvl_Unit::getUnit("ms"), s = qvl_Unit::getUnit("s");
    // The window starts at 0 ms and steps by 4 ms.
    const struct {
        float z;
        // A reference is enough, because ms and s outlive the array.
        const qvl_Unit &unit;
        int index;
    } cases[] = {
        {0, ms, 0},     {2, ms, 0},   {-4, ms, 0},   {-8, ms, -1},   {10, ms, 2},
        {10.4f, ms, 3}, {96, ms, 24}, {100, ms, 25}, {0.008f, s, 2}, {0.096f, s, 24},
    };
    // Worked positive cases: 2 ms is half a step and gives 0, 10 ms is 2.5 steps and gives 2, and
    // 10.4 ms is 2.6 steps and gives 3. A Z in seconds is taken to the window's ms first, so 0.008
    // s gives 2 and 0.096 s gives 24.
    for (const auto &c : cases)
        EXPECT_EQ(traces.convertZ2SampleIndex(c.z, c.unit), c.index) << c.z << " " << c.unit.getAcronym().value();
}

TEST_F(PostStackAccessorTest, AZValueWithoutAStepOrBeyondAnIntGivesNoIndex)
{
    const ExposedTraceSet traces(line("lineFloat"));
    // 1e12 over a 4 ms step is 2.5e11, well past the largest int of about 2.1e9, so no int index
    // exists. The exception kind is user, not system.
    EXPECT_EQ(failureOf([&] { traces.convertZ2SampleIndex(1e12f, qvl_Unit()); }),
              (Failure{"qvl_UserException", "The Z value lies too far from the Z range for a sample index. ", {}}));
    // A sample rate of zero makes the window's step zero, so the division that finds an index has
    // nothing to divide by. This one is reported as a system exception.
    control_->injectReply("lineFloat", "getSampleRate", held(CORBA::Double(0)), 0);
    EXPECT_EQ(
        failureOf([&] { traces.convertZ2SampleIndex(8, qvl_Unit()); }),
        (Failure{"qvl_SystemException", "The Z range has no increment: no sample index can be worked out. ", {}}));
}

TEST_F(PostStackAccessorTest, TwoTransfersShareOneServerSideAccessorAndASetterBetweenThemMakesANewOne)
{
    forEachKind([&](const Kind &kind) {
        {
            const std::unique_ptr<Handle> made = kind.make();
            qvl_PostStackAccessor &accessor = made->accessor();
            made->transfer();
            made->transfer();
            // Read as made, destroyed and still live: the third count equals the first less the
            // second in every expectation. Two transfers share one accessor made on the server.
            EXPECT_EQ(accessors(kind.dataset), (std::vector<CORBA::ULong>{1, 0, 1}));
            // Sets the same value it already has.
            accessor.setDataType(accessor.getDataType());
            EXPECT_EQ(accessors(kind.dataset), (std::vector<CORBA::ULong>{1, 0, 1})) << "a setter sends nothing";
            made->transfer();
            // The setter, even with an unchanged value, makes the next transfer destroy the old
            // server-side accessor and create a new one.
            EXPECT_EQ(accessors(kind.dataset), (std::vector<CORBA::ULong>{2, 1, 1}));
            accessor.setClipShiftScaleAttributes(qvl_ClipShiftScaleAttributes());
            made->transfer();
            accessor.setUnitsZ(accessor.getUnitsZ());
            made->transfer();
            // The clip, shift and scale setter and the Z unit setter each forced one more
            // replacement, again with values equal to the old ones.
            EXPECT_EQ(accessors(kind.dataset), (std::vector<CORBA::ULong>{4, 3, 1}));
        }
        // Leaving the scope deletes the Handle and its accessor, which destroys the last live
        // server-side accessor.
        EXPECT_EQ(accessors(kind.dataset), (std::vector<CORBA::ULong>{4, 4, 0})) << "destroyed with the accessor";
        // Four destroys for four creations. The temporaries built inside make added none.
        EXPECT_EQ(transfers("destroy"), 4u);
    });
}

TEST_F(PostStackAccessorTest, ACopyMakesAServerSideAccessorOfItsOwnAndNoneIsDestroyedTwice)
{
    forEachKind([&](const Kind &kind) {
        {
            const std::unique_ptr<Handle> made = kind.make();
            made->transfer();
            {
                const std::unique_ptr<Handle> copy = made->copy();
                // The copy shares nothing yet and has made nothing of its own.
                EXPECT_EQ(accessors(kind.dataset), (std::vector<CORBA::ULong>{1, 0, 1})) << "a copy sends nothing";
                copy->transfer();
                // Its first transfer creates a second server-side accessor instead of reusing the
                // original's.
                EXPECT_EQ(accessors(kind.dataset), (std::vector<CORBA::ULong>{2, 0, 2}));
            }
            // Deleting the copy destroyed only the accessor the copy made.
            EXPECT_EQ(accessors(kind.dataset), (std::vector<CORBA::ULong>{2, 1, 1})) << "the copy's own went with it";
            made->transfer();
            // The original's transfer still finds its own accessor, so nothing new is created.
            EXPECT_EQ(accessors(kind.dataset), (std::vector<CORBA::ULong>{2, 1, 1})) << "the first still holds its own";
        }
        EXPECT_EQ(accessors(kind.dataset), (std::vector<CORBA::ULong>{2, 2, 0}));
        // One destroy per accessor made, so the one the copy took over from the original was not
        // destroyed a second time.
        EXPECT_EQ(transfers("destroy"), 2u);
    });
}

TEST_F(PostStackAccessorTest, ACopyFixesTheSameRangesAndAnAssignmentDestroysTheTargetsServerSideAccessor)
{
    qvl_PostStack3dPlaneAccessor plane(volume("cubeFloat"), qvl_CROSSLINE);
    plane.getPlane(2002);
    // Copied after a transfer, so the copy starts with the original's settings but, as shown next,
    // without its server-side accessor.
    qvl_PostStack3dPlaneAccessor planeCopy(plane);
    EXPECT_EQ(planeCopy.getInlineRange(), plane.getInlineRange());
    // A crossline plane refuses setXlineRange, and so does its copy.
    EXPECT_EQ(failureOf([&] { planeCopy.setXlineRange(2000, 2002); }).message,
              "setXlineRange is not allowed for this Accessor. ")
        << "the copy fixes the same range";
    planeCopy.getPlane(2002);
    EXPECT_EQ(accessors("cubeFloat"), (std::vector<CORBA::ULong>{2, 0, 2}));
    // Assigning destroys the target's own server-side accessor first.
    planeCopy = plane;
    // Destroy count goes from 0 to 1, and only the original's accessor is still live.
    EXPECT_EQ(accessors("cubeFloat"), (std::vector<CORBA::ULong>{2, 1, 1}));
    planeCopy.getPlane(2004);
    // After the assignment, the target makes a new server-side accessor on its next transfer while
    // the source keeps its own, giving two live.
    EXPECT_EQ(accessors("cubeFloat"), (std::vector<CORBA::ULong>{3, 1, 2}));

    qvl_PostStack2dTraceSetAccessor traces(line("lineShort"));
    traces.getTraceRange(0, 0);
    // This accessor never transferred, so assigning over it sends no destroy to lineByte.
    qvl_PostStack2dTraceSetAccessor tracesCopy(line("lineByte"));
    tracesCopy = traces;
    // Assignment also takes over the source's data type and dataset.
    EXPECT_EQ(tracesCopy.getDataType(), DATA_TYPE_SHORT);
    EXPECT_EQ(std::string(tracesCopy.postStack2d().getDatasetName().value()), "lineShort");
    tracesCopy.getTraceRange(1, 1);
    // The assigned target's transfer is counted under lineShort, the source's dataset, and makes
    // one more accessor there.
    EXPECT_EQ(accessors("lineShort"), (std::vector<CORBA::ULong>{2, 0, 2}));
}

TEST_F(PostStackAccessorTest, AServerSideAccessorThatFailsToGoIsAskedOnceAndTheAccessorStillGoesQuietly)
{
    // Every destroy on the dataset's accessors now throws NO_RESOURCES.
    control_->injectException("cubeFloat/accessor", "destroy", held(CORBA::NO_RESOURCES(0, CORBA::COMPLETED_NO)), 0);
    {
        qvl_PostStack3dSubVolumeAccessor box(volume("cubeFloat"));
        box.getSubVolume();
        // This setter makes the next getSubVolume destroy the first server-side accessor, and that
        // destroy fails.
        box.setXlineRange(2000, 2004);
        box.getSubVolume();
    }
    // Each failed destroy is sent once with no retry. No exception leaves the destructor at the
    // end of scope, or the test itself would fail.
    EXPECT_EQ(transfers("destroy"), 2u) << "the one a setter replaced, then the last one";
    // Neither destroy succeeded, so the server still counts two live.
    EXPECT_EQ(accessors("cubeFloat"), (std::vector<CORBA::ULong>{2, 0, 2}));
}

TEST_F(PostStackAccessorTest, ATransferAfterAFailedCreationMakesTheServerSideAccessorAfresh)
{
    forEachKind([&](const Kind &kind) {
        // The first createType on this dataset's factory will answer BadArgumentsException.
        failAt(kind.dataset, "createType", EpTypes::BadArgumentsException("Not now."), 1, "factory");
        const std::unique_ptr<Handle> made = kind.make();
        // The server's bad-arguments answer reaches the caller as a user exception.
        EXPECT_EQ(failureOf([&] { made->transfer(); }).kind, "qvl_UserException");
        // Nothing was made, so there is nothing to reuse or destroy later.
        EXPECT_EQ(accessors(kind.dataset), (std::vector<CORBA::ULong>{0, 0, 0}));
        made->transfer();
        made->transfer();
        EXPECT_EQ(accessors(kind.dataset), (std::vector<CORBA::ULong>{1, 0, 1}));
        // Two createType requests: the failed one and the one that worked. The failure left no
        // half-made state that would stop a retry.
        EXPECT_EQ(transfers("createType"), 2u);
    });
}

TEST_F(PostStackAccessorTest, ATransferThatFindsItsServerSideAccessorGoneMakesANewOneNextTime)
{
    forEachKind([&](const Kind &kind) {
        {
            const std::unique_ptr<Handle> made = kind.make();
            made->transfer();
            // What a client sees once the server restarted.
            for (const char *operation :
                 {"getTraceRange", "getPointSet", "_get_order", "getSubVolumeWithRanges", "getLineSet"})
                failAt(kind.dataset, operation, CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO));
            const Failure lost = failureOf([&] { made->transfer(); });
            EXPECT_EQ(lost.kind, "qvl_SystemException");
            ASSERT_EQ(lost.trace.size(), 1u);
            // rfind with position 0 tests whether the single trace line starts with this text.
            EXPECT_EQ(lost.trace[0].rfind("Caught a CORBA::Exception exception in the ", 0), 0u) << lost.trace[0];
            // With the injections gone, the next transfer reaches the server again.
            control_->clearInjections();
            made->transfer();
            // The server never actually lost the first accessor, so it still counts as live. The
            // client made a second one and sent no destroy for the first.
            EXPECT_EQ(accessors(kind.dataset), (std::vector<CORBA::ULong>{2, 0, 2}))
                << "a new one, and no destroy of the lost one";
        }
        // The only destroy is for the second accessor, sent at the end of scope.
        EXPECT_EQ(transfers("destroy"), 1u);
    });
}

TEST_F(PostStackAccessorTest, AMissingFactoryOrAccessorFailsWithTheKindsTextsAndThe3dBlocksSayItOnStandardError)
{
    const Failure planeFactory{"qvl_SystemException",
                               "getPlane from qvl_PostStack3dPlaneAccessor failed.",
                               {"Caught an qvl_SystemException exception in the PostStack3dPlaneAccessor::getPlane "
                                "method: createAccessor from qvl_PostStack3dPlaneAccessor failed.",
                                "createAccessor from qvl_PostStack3dPlaneAccessor failed.",
                                "Failed to obtain BinGridPlanarAcessorFactory Object."}};
    const Failure boxFactory{"qvl_SystemException",
                             "getSubVolume from qvl_PostStack3dSubVolumeAccessor failed.",
                             {"Caught an qvl_SystemException exception in the "
                              "PostStack3dSubVolumeAccessor::getSubVolume method. ",
                              "createAccessor from qvl_PostStack3dSubVolumeAccessor failed.",
                              "Failed to obtain BinGridSubVolumeAcessorFactory Object."}};
    const Failure linesFactory{"qvl_SystemException",
                               "getTraces from qvl_PostStack3dTraceSetAccessor failed.",
                               {"Caught an qvl_SystemException exception in the "
                                "PostStack3dTraceSetAccessor::getTraces method. ",
                                "createAccessor from qvl_PostStack3dTraceSetAccessor failed.",
                                "Failed to obtain BinGridLineSetAcessorFactory Object."}};
    const Failure pointsFactory{"qvl_SystemException",
                                "getPoints from qvl_PostStack3dPointSetAccessor failed.",
                                {"Caught an qvl_SystemException exception in the "
                                 "PostStack3dPointSetAccessor::getPoints method. ",
                                 "createAccessor from qvl_PostStack3dPointSetAccessor failed.",
                                 "Failed to obtain PointSetAcessorFactory Object in the "
                                 "PostStack3dPointSetAccessor::createAccessor method. "}};
    const Failure lineFactory{"qvl_SystemException",
                              "getTraceRange from qvl_PostStack2dTraceSetAccessor failed.",
                              {"Caught an qvl_SystemException exception in the "
                               "PostStack2dTraceSetAccessor::getTraceRange method. ",
                               "createAccessor from qvl_PostStack2dAccessor failed.",
                               "Failed to obtain PostStack2dAccessorFactory Object."}};
    const Failure planeAccessor{"qvl_SystemException",
                                "getPlane from qvl_PostStack3dPlaneAccessor failed.",
                                {"Caught an qvl_SystemException exception in the PostStack3dPlaneAccessor::getPlane "
                                 "method: createAccessor from qvl_PostStack3dPlaneAccessor failed.",
                                 "createAccessor from qvl_PostStack3dPlaneAccessor failed.",
                                 "Failed to create BinGridPlanarAccessor."}};
    const Failure pointsAccessor{"qvl_SystemException",
                                 "setPoints from qvl_PostStack3dPointSetAccessor failed.",
                                 {"Caught an qvl_SystemException exception in the "
                                  "PostStack3dPointSetAccessor::setPoints method. ",
                                  "createAccessor from qvl_PostStack3dPointSetAccessor failed.",
                                  "Failed to create PointSetAccessor Object in the "
                                  "PostStack3dPointSetAccessor::getPoints method. "}};
    const Failure lineAccessor{"qvl_SystemException",
                               "getTraceRange from qvl_PostStack2dTraceSetAccessor failed.",
                               {"Caught an qvl_SystemException exception in the "
                                "PostStack2dTraceSetAccessor::getTraceRange method. ",
                                "Trying to instantiate an qvl_Accessor using a NULL pointer."}};

    // One trace and one point, enough to start a transfer.
    qvl_Array<qvl_Point2d> traces;
    traces.addElement(qvl_Point2d(1000, 2000));
    qvl_Array<qvl_CoordPoint> points;
    points.addElement(qvl_CoordPoint(1000, 2000, 0));
    // One float sample to go with the single point in setPoints.
    qvl_cppUtil::DataArray1d samples(1, DATA_TYPE_FLOAT);
    // A nil factory reference held in a CORBA Any, used as the reply to a factory lookup.
    const CORBA::Any nilFactory = held(EpiSeismic::VolumeAccessorFactory::_nil());
    const struct {
        const char *name;
        std::function<void()> inject;
        std::function<void()> transfer;
        Failure failure;
        std::string standardError;
    } cases[] = {
        {"plane, no factory", [&] { control_->injectReply("cubeFloat", "getVolumeAccessorFactory", nilFactory, 1); },
         [&] { qvl_PostStack3dPlaneAccessor(volume("cubeFloat"), qvl_SAMPLES).getPlane(8); }, planeFactory,
         "Failed to obtain BinGridPlanarAcessorFactory Object.\n"},
        {"sub-volume, no factory",
         [&] { control_->injectReply("cubeFloat", "getVolumeAccessorFactory", nilFactory, 1); },
         [&] { qvl_PostStack3dSubVolumeAccessor(volume("cubeFloat")).getSubVolume(); }, boxFactory,
         "Failed to obtain BinGridSubVolumeAcessorFactory Object.\n"},
        {"trace set, no factory",
         [&] { control_->injectReply("cubeFloat", "getVolumeAccessorFactory", nilFactory, 1); },
         [&] { qvl_PostStack3dTraceSetAccessor(volume("cubeFloat"), qvl_SAMPLES).getTraces(traces); }, linesFactory,
         "Failed to obtain BinGridLineSetAcessorFactory Object.\n"},
        {"point set, no factory",
         [&] { control_->injectReply("cubeFloat", "getVolumeAccessorFactory", nilFactory, 1); },
         [&] { qvl_PostStack3dPointSetAccessor(volume("cubeFloat")).getPoints(points); }, pointsFactory, ""},
        {"2-D, no factory",
         [&] {
             control_->injectReply("lineFloat", "get2dAccessorFactory",
                                   held(EpiSeismic::PostStack2dAccessorFactory::_nil()), 1);
         },
         [&] { qvl_PostStack2dTraceSetAccessor(line("lineFloat")).getTraceRange(0, 0); }, lineFactory, ""},
        {"plane, no accessor",
         [&] { replyAt("cubeFloat", "createType", held(EpiSeismic::BinGridPlanarAccessor::_nil()), 1, "factory"); },
         [&] { qvl_PostStack3dPlaneAccessor(volume("cubeFloat"), qvl_SAMPLES).getPlane(8); }, planeAccessor,
         "Failed to create BinGridPlanarAccessor.\n"},
        {"point set, no accessor",
         [&] { replyAt("cubeFloat", "createType", held(EpiSeismic::BinGridPointSetAccessor::_nil()), 1, "factory"); },
         [&] { qvl_PostStack3dPointSetAccessor(volume("cubeFloat")).setPoints(points, samples); }, pointsAccessor, ""},
        {"2-D, no accessor",
         [&] { replyAt("lineFloat", "createType", held(EpiSeismic::PostStack2dAccessor::_nil()), 1, "factory"); },
         [&] { qvl_PostStack2dTraceSetAccessor(line("lineFloat")).getTraceRange(0, 0); }, lineAccessor, ""},
    };
    // Unlike forEachKind, this loop does not reload the fixture. Only injections are cleared
    // between cases.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        control_->clearInjections();
        c.inject();
        // Capture starts before the transfer so any text printed while it fails is caught.
        // CaptureStderr belongs to gtest's internal API.
        testing::internal::CaptureStderr();
        const Failure failure = failureOf(c.transfer);
        // Only the 3-D plane, sub-volume and trace-set cases expect their last trace line on
        // standard error. The point-set and 2-D cases expect nothing there.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.standardError);
        EXPECT_EQ(failure, c.failure);
    }
}

} // namespace
} // namespace qvl_test
