// What a project's store allows for new seismic data, asked through the
// public API of the factories seismic_fixture.json offers: "Troll"'s data
// server and session offer them all (per organisation: trace 12
// characters, decimation 2; slice 40 and 8; brick 70000 and 1), "Frigg"'s
// none, its session only empty answers.
#include "tests/support/SeismicTest.h"

#include <qvl/qvl_SeismicMetadata.h>

#include <EpiSeismic.hh>

#include <functional>

namespace qvl_test {
namespace {

using M = qvl_SeismicMetadata;

class SeismicMetadataTest : public SeismicTest {};

// Copies an array element by element into a vector, so EXPECT_EQ can compare the whole contents at
// once and print them on failure.
template <class T>
std::vector<T> valuesOf(const qvl_Array<T> &array)
{
    std::vector<T> values;
    for (unsigned int i = 0; i < array.size(); ++i)
        values.push_back(array[i]);
    return values;
}

// Each storage type's three answers come from the newVolumes factory. The argument check shows
// getMaxNameLength was asked once per case, in case order, with each case's organisation passed
// through unchanged.
TEST_F(SeismicMetadataTest, VolumeQuestionsAskTheOrganisationGiven)
{
    const qvl_Project &p = domainProject();
    const struct {
        qvl_VolumeStorageType type;
        unsigned short nameLength;
        float compression;
        bool decimation;
    } cases[] = {{qvl_TRACE_STORAGE, 12, 8, true},
                 {qvl_SLICE_STORAGE, 40, 1, true},
                 // 70000 characters answer the most an unsigned short holds.
                 {qvl_BRICK_STORAGE, 65535, 16.5f, false}};
    for (const auto &c : cases) {
        EXPECT_EQ(M::postStack3dMaxNameLength(p, c.type), c.nameLength) << c.type;
        EXPECT_EQ(M::postStack3dMaxCompressionFactor(p, c.type), c.compression) << c.type;
        EXPECT_EQ(M::postStack3dDecimation(p, c.type), c.decimation) << c.type;
    }
    EXPECT_EQ(argumentsOf("newVolumes", "getMaxNameLength", "organization"),
              (std::vector<std::string>{"TRACE_STORAGE", "SLICE_STORAGE", "BRICK_STORAGE"}));
    EXPECT_EQ(valuesOf(M::postStack3dStorageTypes(p)),
              (std::vector<qvl_VolumeStorageType>{qvl_TRACE_STORAGE, qvl_SLICE_STORAGE, qvl_BRICK_STORAGE}));
    // Orders are checked only for trace storage here; brick storage's answer holds an order the
    // converter cannot read, as a later test shows.
    EXPECT_EQ(valuesOf(M::postStack3dStorageOrders(p, qvl_TRACE_STORAGE)),
              (std::vector<qvl_VolumeStorageOrder>{qvl_IJK, qvl_JIK, qvl_KJI}));
}

// Factors 0, 1 and 2 each answer one getMaxDecimationFactor request. Decimation is reported only
// for 2, for volumes and 2-D lines alike, so a factor of 1 counts as no decimation.
TEST_F(SeismicMetadataTest, DecimationNeedsAFactorAboveOne)
{
    for (CORBA::ULong factor : {0u, 1u, 2u}) {
        control_->injectReply("newVolumes", "getMaxDecimationFactor", held(factor), 1);
        EXPECT_EQ(M::postStack3dDecimation(domainProject(), qvl_TRACE_STORAGE), factor > 1) << factor;
        control_->injectReply("newPostStack2ds", "getMaxDecimationFactor", held(factor), 1);
        EXPECT_EQ(M::postStack2dDecimation(domainProject()), factor > 1) << factor;
    }
}

// The brick-storage answer holds an order that epVSO2qvlVSO cannot convert. The converter's text
// ends the trace, chained under the method's catch line.
TEST_F(SeismicMetadataTest, AnUnknownOrderFailsChainedOverTheConvertersText)
{
    EXPECT_EQ(failureOf([&] { M::postStack3dStorageOrders(domainProject(), qvl_BRICK_STORAGE); }),
              (Failure{"qvl_SystemException",
                       "Could not get postStack3dStorageOrders. ",
                       {"Caught an qvl_SystemException exception in the qvl_SeismicMetadata::postStack3dStorageOrders "
                        "method. ",
                        "Error: invalid input in epVSO2qvlVSO()"}}));
}

// Bits follow the store's precision rather than the type's size: the 2-D answer pairs a short with
// 8 bits, not 16.
TEST_F(SeismicMetadataTest, StorageDataTypesComeWithTheirBits)
{
    qvl_Array<DataType> types;
    qvl_Array<unsigned short> bits;
    M::postStack3dStorageDataTypes(domainProject(), qvl_TRACE_STORAGE, types, bits);
    EXPECT_EQ(valuesOf(types),
              (std::vector<DataType>{DATA_TYPE_SIGNED_CHAR, DATA_TYPE_SHORT, DATA_TYPE_INT, DATA_TYPE_FLOAT}));
    EXPECT_EQ(valuesOf(bits), (std::vector<unsigned short>{8, 16, 32, 32}));
    M::postStack2dStorageDataTypes(domainProject(), types, bits);
    EXPECT_EQ(valuesOf(types), (std::vector<DataType>{DATA_TYPE_FLOAT, DATA_TYPE_SHORT}));
    EXPECT_EQ(valuesOf(bits), (std::vector<unsigned short>{32, 8}));

    // A double stored at float precision has no bit count: both arrays are
    // left resized and filled up to it.
    EXPECT_EQ(failureOf([&] { M::postStack3dStorageDataTypes(domainProject(), qvl_BRICK_STORAGE, types, bits); }),
              (Failure{"qvl_SystemException",
                       "Could not get postStack3dStorageDataTypes. ",
                       {"Caught an qvl_SystemException exception in the "
                        "qvl_SeismicMetadata::postStack3dStorageDataTypes method. ",
                        "Invalid input in qvl_SeismicEnumConverter::makeNumBitsPrecision"}}));
    // The first entry, a short at 8 bits, differs from the 2-D call's first entry (a float at 32
    // bits). This shows both arrays were refilled from the brick answer before the failure rather
    // than left as they were.
    EXPECT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0], DATA_TYPE_SHORT);
    EXPECT_EQ(bits[0], 8u);
}

// The precisions come element for element with the types: fewer of them
// is an answer the library cannot read, refused before either array
// changes.
TEST_F(SeismicMetadataTest, FewerPrecisionsThanTypesAreRefused)
{
    // The reply pairs two data types with only one precision, and the same body is injected into
    // both factories in turn.
    EpTypes::DataTypeSeq types, precisions;
    types.length(2);
    types[0] = EpTypes::FLOAT_TYPE;
    types[1] = EpTypes::SHORT_TYPE;
    precisions.length(1);
    precisions[0] = EpTypes::FLOAT_TYPE;
    const CORBA::Any body = replyBody({held(types), held(precisions)});
    const struct {
        const char *target;
        std::function<void(qvl_Array<DataType> &, qvl_Array<unsigned short> &)> ask;
        std::string method;
    } cases[] = {
        {"newVolumes",
         [&](qvl_Array<DataType> &t, qvl_Array<unsigned short> &b) {
             M::postStack3dStorageDataTypes(domainProject(), qvl_SLICE_STORAGE, t, b);
         },
         "postStack3dStorageDataTypes"},
        {"newPostStack2ds",
         [&](qvl_Array<DataType> &t, qvl_Array<unsigned short> &b) {
             M::postStack2dStorageDataTypes(domainProject(), t, b);
         },
         "postStack2dStorageDataTypes"},
    };
    for (const auto &c : cases) {
        control_->injectReply(c.target, "getStorageDataTypes", body, 1);
        // Both arrays start at size 3, so any resize would show in the size checks below. They
        // stay at 3, which shows the refusal comes before either array is touched.
        qvl_Array<DataType> dataTypes(3);
        qvl_Array<unsigned short> bits(3);
        // The trace nests the inner failure: the catch line, then the method's own message again,
        // then the cause about fewer precisions.
        EXPECT_EQ(
            failureOf([&] { c.ask(dataTypes, bits); }),
            (Failure{"qvl_SystemException",
                     "Could not get " + c.method + ". ",
                     {"Caught an qvl_SystemException exception in the qvl_SeismicMetadata::" + c.method + " method. ",
                      "Could not get " + c.method + ". ", "The store answered fewer precisions than data types. "}}))
            << c.method;
        EXPECT_EQ(dataTypes.size(), 3u);
        EXPECT_EQ(bits.size(), 3u);
    }
}

// The 2-D name length, compression factor and decimation, and the dataset sample kinds and units,
// all come from the domain project. The second unit must also be a real unit, not a nil one.
TEST_F(SeismicMetadataTest, LineDatasetAndDatasetQuestions)
{
    const qvl_Project &p = domainProject();
    EXPECT_EQ(M::postStack2dMaxNameLength(p), 10u);
    EXPECT_EQ(M::postStack2dMaxCompressionFactor(p), 4.0f);
    EXPECT_TRUE(M::postStack2dDecimation(p));
    const qvl_Array<qvl_cppUtil::String> kinds = M::seismicDatasetSampleKinds(p);
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_STREQ(kinds[0].value(), "Amplitude");
    EXPECT_STREQ(kinds[1].value(), "Velocity");
    const qvl_Array<qvl_Unit> units = M::seismicDatasetUnits(p);
    ASSERT_EQ(units.size(), 2u);
    EXPECT_STREQ(units[0].getAcronym().value(), "unitless");
    EXPECT_STREQ(units[1].getAcronym().value(), "m/s");
    EXPECT_FALSE(units[1].isNil());
}

// Geometry and line-set name lengths come from factories that the session finds. The empty
// project's session has neither factory, so each question chains "Could not find" for its factory
// under its own message. The geometry message keeps its space before the period exactly as the
// library words it.
TEST_F(SeismicMetadataTest, TheSessionQuestionsAskTheSessionsFactories)
{
    EXPECT_EQ(M::seismicGeometryMaxNameLength(domainProject()), 16u);
    EXPECT_EQ(M::lineGeometry2dSetMaxNameLength(domainProject()), 24u);
    // The session's finder was asked by the factory interface alone.
    EXPECT_EQ(received("domainSession", "find_factories").size(), 2u);
    // The data server's finder must not be asked for these session-side factories.
    EXPECT_EQ(received("northFinder", "find_factories").size(), 0u);

    EXPECT_EQ(
        failureOf([&] { M::seismicGeometryMaxNameLength(emptyProject()); }),
        (Failure{"qvl_SystemException",
                 "Could not get seismicGeometryMaxNameLength . ",
                 {"Caught an qvl_SystemException exception in the "
                  "qvl_SeismicMetadata::seismicGeometryMaxNameLength method. ",
                  "Could not get seismicGeometryMaxNameLength . ", "Could not find the NewSeismicGeometryFactory. "}}));
    EXPECT_EQ(failureOf([&] { M::lineGeometry2dSetMaxNameLength(emptyProject()); }),
              (Failure{"qvl_SystemException",
                       "Could not get lineGeometry2dSetMaxNameLength. ",
                       {"Caught an qvl_SystemException exception in the "
                        "qvl_SeismicMetadata::lineGeometry2dSetMaxNameLength method. ",
                        "Could not get lineGeometry2dSetMaxNameLength. ",
                        "Could not find the NewLineGeometry2dSetFactory. "}}));
}

// Every question refuses a nil project before any request, with its own
// message and nothing chained.
TEST_F(SeismicMetadataTest, ANilProjectIsRefusedBeforeAnyRequest)
{
    // A default-constructed project is nil. The types and bits arrays are shared by both
    // storage-data-type questions, since neither question reaches the store.
    const qvl_Project nil;
    qvl_Array<DataType> types;
    qvl_Array<unsigned short> bits;
    const struct {
        const char *message;
        std::function<void()> ask;
    } cases[] = {
        {"Could not get postStack3dMaxNameLength. ", [&] { M::postStack3dMaxNameLength(nil, qvl_TRACE_STORAGE); }},
        {"Could not get postStack3dMaxCompressionFactor. ",
         [&] { M::postStack3dMaxCompressionFactor(nil, qvl_TRACE_STORAGE); }},
        {"Could not get postStack3dDecimation. ", [&] { M::postStack3dDecimation(nil, qvl_TRACE_STORAGE); }},
        {"Could not get postStack3dStorageTypes. ", [&] { M::postStack3dStorageTypes(nil); }},
        {"Could not get postStack3dStorageOrders. ", [&] { M::postStack3dStorageOrders(nil, qvl_TRACE_STORAGE); }},
        {"Could not get postStack3dStorageDataTypes. ",
         [&] { M::postStack3dStorageDataTypes(nil, qvl_TRACE_STORAGE, types, bits); }},
        {"Could not get postStack2dMaxNameLength. ", [&] { M::postStack2dMaxNameLength(nil); }},
        {"Could not get postStack2dMaxCompressionFactor. ", [&] { M::postStack2dMaxCompressionFactor(nil); }},
        {"Could not get postStack2dDecimation. ", [&] { M::postStack2dDecimation(nil); }},
        {"Could not get postStack2dStorageDataTypes. ", [&] { M::postStack2dStorageDataTypes(nil, types, bits); }},
        {"Could not get seismicDatasetSampleKinds. ", [&] { M::seismicDatasetSampleKinds(nil); }},
        {"Could not get seismicDatasetUnits. ", [&] { M::seismicDatasetUnits(nil); }},
        {"Could not get seismicGeometryMaxNameLength . ", [&] { M::seismicGeometryMaxNameLength(nil); }},
        {"Could not get lineGeometry2dSetMaxNameLength. ", [&] { M::lineGeometry2dSetMaxNameLength(nil); }},
    };
    // Each of the fourteen questions expects a user exception with its own message and the single
    // nil-parameter trace line. The one journal check after the loop covers them all at once.
    for (const auto &c : cases)
        EXPECT_EQ(failureOf(c.ask),
                  (Failure{"qvl_UserException", c.message, {"qvl_Project input parameter is nil. "}}));
    EXPECT_EQ(journal(), std::vector<std::string>());
}

// The same question fails in three ways, each worded differently. A data server with no factory
// gives NoFactory, worded without "the" before the method name. A TRANSIENT from the volume
// factory, or from the session's survey factory, is caught as a CORBA::Exception.
TEST_F(SeismicMetadataTest, RemoteFailuresAreWordedAtTheInnerOrOuterContext)
{
    // "Frigg"'s data server offers no seismic factory.
    EXPECT_EQ(failureOf([&] { M::postStack3dMaxNameLength(emptyProject(), qvl_TRACE_STORAGE); }),
              (Failure{"qvl_SystemException",
                       "Could not get postStack3dMaxNameLength. ",
                       {"Caught a CosLifeCycle::NoFactory exception in SeismicMetadata::postStack3dMaxNameLength "
                        "method. "}}));
    injectException("newVolumes", "getMaxNameLength", CORBA::TRANSIENT());
    EXPECT_EQ(failureOf([&] { M::postStack3dMaxNameLength(domainProject(), qvl_TRACE_STORAGE); }),
              (Failure{"qvl_SystemException",
                       "Could not get postStack3dMaxNameLength. ",
                       {"Caught a CORBA::Exception exception in the SeismicMetadata::postStack3dMaxNameLength "
                        "method. "}}));
    injectException("newSurveys", "getMaxNameLength", CORBA::TRANSIENT());
    EXPECT_EQ(failureOf([&] { M::seismicGeometryMaxNameLength(domainProject()); }),
              (Failure{"qvl_SystemException",
                       "Could not get seismicGeometryMaxNameLength . ",
                       {"Caught a CORBA::Exception exception in the "
                        "qvl_SeismicMetadata::seismicGeometryMaxNameLength method. "}}));
    // A storage type the library does not have is refused before the
    // factory is asked.
    control_->clearJournal();
    // The value 3 is cast into the storage-type enum and rejected by qvlVST2epiVST with its
    // converter text chained.
    EXPECT_EQ(failureOf([&] { M::postStack3dMaxNameLength(domainProject(), static_cast<qvl_VolumeStorageType>(3)); }),
              (Failure{"qvl_SystemException",
                       "Could not get postStack3dMaxNameLength. ",
                       {"Caught an qvl_SystemException exception in the qvl_SeismicMetadata::postStack3dMaxNameLength "
                        "method. ",
                        "Error: invalid input in qvlVST2epiVST()"}}));
    // The journal was cleared just before, so zero getMaxNameLength requests proves the conversion
    // fails before the factory is asked.
    EXPECT_EQ(received("newVolumes", "getMaxNameLength").size(), 0u);
}

} // namespace
} // namespace qvl_test
