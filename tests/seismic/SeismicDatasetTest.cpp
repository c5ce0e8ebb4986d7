// Seismic datasets end to end: the volumes of seismic_fixture.json in the
// six sample types and the 2-D dataset, read, listed and narrowed through
// the public API.
#include "tests/support/SeismicTest.h"

#include <qvl/qvl_PostStack2d.h>
#include <qvl/qvl_PostStack3d.h>
#include <qvl/qvl_SeismicDataset.h>

#include <EpiSeismic.hh>
#include <EpiWell.hh>

#include <cmath>
#include <functional>

namespace qvl_test {
namespace {

// Wraps a fixture object, chosen by name, as a dataset, a 3-D post-stack volume or a plain entity.
// The same server object can then be compared or narrowed through different wrapper types.
class SeismicDatasetTest : public SeismicTest {
protected:
    static qvl_SeismicDataset dataset(const char *name)
    {
        return fixtureObject<qvl_SeismicDataset, EpiSeismic::SeismicDataset>(name);
    }
    static qvl_PostStack3d volume(const char *name)
    {
        return fixtureObject<qvl_PostStack3d, EpiSeismic::PostStack3d>(name);
    }
    static qvl_Entity entity(const char *name) { return fixtureObject<qvl_Entity, EpEntity::Entity>(name); }
};

TEST_F(SeismicDatasetTest, EachTypeReadsAsTheServerAnswers)
{
    // There is one row per sample type, plus the inline volume and the 2-D line. The trace counts
    // are 21 × 31 = 651 for a full volume, 31 for a single inline and 6 for the line. The storage
    // precision expected for the double volume is 32 bits.
    const struct {
        const char *name;
        const char *datasetName;
        DataType type;
        unsigned short bits;
        unsigned int traces;
        qvl_VerticalDomainType domain;
    } cases[] = {
        {"volByte", "Troll byte", DATA_TYPE_SIGNED_CHAR, 8, 21 * 31, qvl_TIME},
        {"volShort", "Troll reversed", DATA_TYPE_SHORT, 16, 21 * 31, qvl_TIME},
        {"volLong", "Troll inline 1005", DATA_TYPE_INT, 32, 31, qvl_TIME},
        {"volFloat", "Troll float", DATA_TYPE_FLOAT, 32, 21 * 31, qvl_TIME},
        {"volDouble", "Troll depth", DATA_TYPE_DOUBLE, 32, 21 * 31, qvl_DEPTH},
        {"volUByte", "Troll unsigned", DATA_TYPE_UNSIGNED_CHAR, 8, 21 * 31, qvl_TIME},
        {"line1Amp", "T-101 amplitude", DATA_TYPE_FLOAT, 32, 6, qvl_TIME},
    };
    for (const auto &c : cases) {
        const qvl_SeismicDataset d = dataset(c.name);
        EXPECT_STREQ(d.getDatasetName().value(), c.datasetName) << c.name;
        EXPECT_EQ(d.getSampleDataType(), c.type) << c.name;
        // In every case the sample type and the storage type are the same.
        EXPECT_EQ(d.getStorageDataType(), c.type) << c.name;
        EXPECT_EQ(d.getStorageDataNumBitsPrecision(), c.bits) << c.name;
        EXPECT_EQ(d.getNumTraces(), c.traces) << c.name;
        EXPECT_EQ(d.getDomainType(), c.domain) << c.name;
        EXPECT_STREQ(d.getSampleKind().value(), "Amplitude") << c.name;
    }
    // The float volume also checks the single-valued attributes: sample count, compression factor,
    // geometry, project and both units.
    const qvl_SeismicDataset floats = dataset("volFloat");
    EXPECT_EQ(floats.getNumSamplesPerTrace(), 50u);
    EXPECT_EQ(floats.getCompressionFactor(), 1.5f);
    EXPECT_STREQ(floats.getSeismicGeometry().getName().value(), "Troll 3D");
    EXPECT_STREQ(floats.getProject().getName().value(), "Troll");
    EXPECT_STREQ(floats.getZUnit().getAcronym().value(), "ms");
    EXPECT_STREQ(floats.getSampleUnit().getAcronym().value(), "unitless");
    EXPECT_STREQ(dataset("line1Amp").getSeismicGeometry().getName().value(), "T-101");
}

// Byte data values are signed, unsigned-byte values are not, whatever
// their IDL carriers (an octet, a char).
TEST_F(SeismicDatasetTest, ElevationDatumsReadTheirDeclaredSignedness)
{
    // Each row gives the expected datum value and its unit. The byte volume's -56 is read as
    // signed and the unsigned volume's 200 as unsigned.
    const struct {
        const char *name;
        float value;
        const char *unit;
    } cases[] = {
        {"volByte", -56.0f, "m"}, {"volUByte", 200.0f, "m"}, {"volFloat", 25.5f, "ft"}, {"volDouble", -12.0f, "m"}};
    for (const auto &c : cases) {
        const qvl_FloatQuantity datum = dataset(c.name).getSeismicElevationDatum();
        EXPECT_EQ(datum.value, c.value) << c.name;
        EXPECT_STREQ(datum.unit.getAcronym().value(), c.unit) << c.name;
    }
    EXPECT_STREQ(dataset("volByte").getSeismicElevationReference().value(), "Mean sea level");
    // The datum request for the reversed volume fails, and its failure is worded at
    // getSeismicElevationDatum.
    EXPECT_EQ(failureOf([] { dataset("volShort").getSeismicElevationDatum(); }),
              (Failure{"qvl_SystemException",
                       "Could not return SeismicElevationDatum for this SeismicDataset. ",
                       {"Caught a CORBA::Exception exception in the qvl_SeismicDataset::getSeismicElevationDatum: "}}));
}

// The server converts the range's ends into the unit asked for; the
// library converts the step, by the scale alone: "ms+100" is milliseconds
// after a delay of 100 ms, so its step is the millisecond's.
TEST_F(SeismicDatasetTest, ZRangeStepsConvertWithoutTheOffset)
{
    const qvl_SeismicDataset floats = dataset("volFloat");
    // With a nil unit the range comes back in the dataset's own milliseconds: 0 to 196, step 4.
    // With "s" both ends and the step are divided by 1000. With "ms+100" the ends shift by -100 (0
    // becomes -100, 196 becomes 96) while the step stays 4.
    const struct {
        const char *unit;
        float start, end, increment;
    } cases[] = {{nullptr, 0, 196, 4}, {"s", 0, 0.196f, 0.004f}, {"ms+100", -100, 96, 4}};
    for (const auto &c : cases) {
        const qvl_Unit unit = c.unit == nullptr ? qvl_Unit() : qvl_Unit::getUnit(c.unit);
        const qvl_NumericRange range = floats.getZRange(unit);
        EXPECT_NEAR(range.start, c.start, 1e-4) << (c.unit ? c.unit : "nil");
        EXPECT_NEAR(range.end, c.end, 1e-4) << (c.unit ? c.unit : "nil");
        EXPECT_NEAR(range.increment, c.increment, 1e-6) << (c.unit ? c.unit : "nil");
    }
    // The nil unit asks once; a unit asks for the dataset's own unit too.
    EXPECT_EQ(argumentsOf("volFloat", "getZRange", "unit"),
              (std::vector<std::string>{"nil", "second", "nil", "shiftedMillisecond", "nil"}));
    EXPECT_EQ(requests("volFloat", "getSampleRate"), 3u);
}

// The first getter call fetches both bounds in one request. Later calls on the same wrapper reuse
// them.
TEST_F(SeismicDatasetTest, SampleMinAndMaxAreOneRequestUntilAssigned)
{
    qvl_PostStack3d floats = volume("volFloat");
    EXPECT_EQ(floats.getSampleMin(), -2.5f);
    EXPECT_EQ(floats.getSampleMax(), 3.25f);
    EXPECT_EQ(floats.getSampleMin(), -2.5f);
    EXPECT_EQ(requests("volFloat", "getSampleValueRange"), 1u);

    // Assigning another volume drops the cached bounds, so the byte volume's range is fetched once
    // for both its max and its min.
    floats = volume("volByte");
    EXPECT_EQ(floats.getSampleMax(), 127.0f);
    EXPECT_EQ(floats.getSampleMin(), -128.0f);
    EXPECT_EQ(requests("volByte", "getSampleValueRange"), 1u);

    // A copy starts without the values too.
    const qvl_PostStack3d copy(floats);
    EXPECT_EQ(copy.getSampleMin(), -128.0f);
    EXPECT_EQ(requests("volByte", "getSampleValueRange"), 2u);
}

// The range is two doubles: fewer, or another type, is refused, and asked
// for again next time.
TEST_F(SeismicDatasetTest, AShortSampleRangeIsRefusedAndAskedAgain)
{
    const Failure refused{"qvl_SystemException",
                          "Could not get the minimum or maximum value for this SeismicDataset. ",
                          {"Caught an qvl_SystemException exception in the qvl_SeismicDataset::getSampleMinMax:  ",
                           "The sample value range holds fewer than two double values. "}};
    // The unsigned-byte volume's range does not satisfy the rule, so each call fails. A refusal is
    // not cached, so two calls make two requests.
    const qvl_SeismicDataset unsignedBytes = dataset("volUByte");
    EXPECT_EQ(failureOf([&] { unsignedBytes.getSampleMin(); }), refused);
    EXPECT_EQ(failureOf([&] { unsignedBytes.getSampleMax(); }), refused);
    EXPECT_EQ(requests("volUByte", "getSampleValueRange"), 2u);

    EpiTypes::DataQuantities floats;
    // The constructor argument reserves room and length(2) sets the count. The two values then go
    // out as floats, not doubles, and are refused.
    DosTypes::FloatSeq values(2);
    values.length(2);
    values[0] = 1;
    values[1] = 2;
    floats.values.floatValues(values);
    // The injected floats answer only one request. The next request gets the fixture's own range,
    // so the max after the refused min returns 3.25.
    control_->injectReply("volFloat", "getSampleValueRange", held(floats), 1);
    const qvl_SeismicDataset d = dataset("volFloat");
    EXPECT_EQ(failureOf([&] { d.getSampleMin(); }), refused);
    EXPECT_EQ(d.getSampleMax(), 3.25f);
}

TEST_F(SeismicDatasetTest, CommentsEndInABlankAndGoAsOneLine)
{
    // The fixture's comments come back as one line ending in a blank. A dataset without comments
    // returns an empty string.
    EXPECT_STREQ(dataset("volFloat").getComments().value(), "Migrated Scaled ");
    EXPECT_EQ(dataset("volByte").getComments().length(), 0u);
    qvl_SeismicDataset d = dataset("volByte");
    // Each text set comes back with one trailing blank, so an empty text reads back as " ".
    // value() may be null, which is why the check maps null to an empty string.
    for (const char *text : {"Reprocessed in 2026", ""}) {
        d.setComments(text);
        EXPECT_EQ(std::string(d.getComments().value() ? d.getComments().value() : ""), std::string(text) + " ");
    }
    // The texts reach the server as given, without the trailing blank.
    EXPECT_EQ(argumentsOf("volByte", "setComments", "comments"), (std::vector<std::string>{"Reprocessed in 2026", ""}));
}

// Three statistics are requested with a sampling percent of 12.5. The answers come back in the
// server's order, each with its own percent and date.
TEST_F(SeismicDatasetTest, StatisticsComeInTheServersOrderWithTheirDates)
{
    qvl_Array<qvl_cppUtil::String> names;
    names.addElement(qvl_Statistic::MEAN);
    names.addElement(qvl_Statistic::MINIMUM);
    names.addElement(qvl_Statistic::HISTOGRAM_FREQUENCY);
    const qvl_Array<qvl_Statistic> statistics = dataset("volFloat").getStatistics(names, 12.5f);
    ASSERT_EQ(statistics.size(), 3u);
    EXPECT_STREQ(statistics[0].name.value(), "mean");
    EXPECT_EQ(statistics[0].values.size(), 1u);
    EXPECT_EQ(statistics[0].values[0], 0.125);
    // The mean carries no calculation date and compares equal to the date parsed from an empty
    // string. The minimum carries the server's percent of 10 and a full timestamp.
    EXPECT_TRUE(statistics[0].dateCalculated == qvl_Date::fromString(""));
    EXPECT_STREQ(statistics[1].name.value(), "minimum");
    EXPECT_EQ(statistics[1].percentSampled, 10.0f);
    EXPECT_TRUE(statistics[1].dateCalculated == qvl_Date(2026, 3, 4, 5, 6, 7, ""));
    EXPECT_EQ(statistics[2].values.size(), 5u);
    EXPECT_EQ(statistics[2].values[2], 9.0);
    // The histogram takes the requested 12.5 as its percent, and that percent is sent once as
    // "12.5".
    EXPECT_EQ(statistics[2].percentSampled, 12.5f);
    EXPECT_EQ(argumentsOf("volFloat", "getStatistics", "percent"), (std::vector<std::string>{"12.5"}));

    // Adding a statistic the server does not have makes the whole request fail. The failure is a
    // user exception whose one trace line carries the server's text.
    names.addElement(qvl_Statistic::ROOT_MEAN_SQUARE);
    EXPECT_EQ(failureOf([&] { dataset("volFloat").getStatistics(names, 1); }),
              (Failure{"qvl_UserException",
                       "Could not return Statistics for this SeismicDataset. ",
                       {"Caught an EpTypes::BadArgumentsException exception in the qvl_SeismicDataset::getStatistics:  "
                        "No statistic rootMeanSquare."}}));
}

TEST_F(SeismicDatasetTest, UnreadableAnswersFailWithTheMembersMessage)
{
    const qvl_SeismicDataset d = dataset("volFloat");
    // A negative count from the server is refused with its own message rather than being converted
    // to an unsigned value.
    control_->injectReply("volFloat", "getNumTraces", held(CORBA::Long(-1)), 1);
    EXPECT_EQ(failureOf([&] { d.getNumTraces(); }),
              (Failure{"qvl_SystemException",
                       "Could not getNumTraces from this SeismicDataset. ",
                       {"Caught an qvl_SystemException exception in the qvl_SeismicDataset::getNumTraces method. ",
                        "The server answered a negative count. "}}));
    // Neither DOUBLE_TYPE nor UBYTE_TYPE is accepted as a storage precision. Both get the nested
    // "Invalid storage data type" failure, while LONG_TYPE below reads as 32 bits.
    for (EpTypes::DataType precision : {EpTypes::DOUBLE_TYPE, EpTypes::UBYTE_TYPE}) {
        control_->injectReply("volFloat", "getStorageDataTypePrecision", held(precision), 1);
        EXPECT_EQ(failureOf([&] { d.getStorageDataNumBitsPrecision(); }),
                  (Failure{"qvl_SystemException",
                           "Could not getStorageDataNumBitsPrecision from this SeismicDataset. ",
                           {"Caught an qvl_SystemException exception in the "
                            "qvl_SeismicDataset::getStorageDataNumBitsPrecision method. ",
                            "Could not getStorageDataNumBitsPrecision from this SeismicDataset. ",
                            "Invalid storage data type in the qvl_SeismicDataset::getStorageDataNumBitsPrecision "
                            "method. "}}));
    }
    control_->injectReply("volFloat", "getStorageDataTypePrecision", held(EpTypes::LONG_TYPE), 1);
    EXPECT_EQ(d.getStorageDataNumBitsPrecision(), 32u);
    EpDataStore::StoreException store;
    store.reason = "Offline. ";
    store.detail = "Disk.";
    // The store exception's reason and detail are joined with nothing between them, which gives
    // "Offline. Disk." after the location.
    injectException("volFloat", "getCompressionFactor", store);
    EXPECT_EQ(failureOf([&] { d.getCompressionFactor(); }),
              (Failure{"qvl_SystemException",
                       "Could not return CompressionFactor for this SeismicDataset. ",
                       {"Caught an EpDataStore::StoreException exception in the "
                        "qvl_SeismicDataset::getCompressionFactor:  Offline. Disk."}}));
}

// A nil dataset returns zero counts without failing, but getDatasetName fails on the narrow. The
// empty journal shows that nothing was requested.
TEST_F(SeismicDatasetTest, ANilDatasetCountsNothingAndFailsItsReaders)
{
    const qvl_SeismicDataset nil;
    EXPECT_EQ(nil.getNumTraces(), 0u);
    EXPECT_EQ(nil.getNumSamplesPerTrace(), 0u);
    EXPECT_EQ(failureOf([&] { nil.getDatasetName(); }),
              (Failure{"qvl_SystemException",
                       "getDatasetName call failed. ",
                       {"Caught an qvl_SystemException exception in the qvl_SeismicDataset::getDatasetName method. ",
                        "Could not narrow to EpiSeismic::SeismicDataset. "}}));
    EXPECT_EQ(journal(), std::vector<std::string>());
}

TEST_F(SeismicDatasetTest, ListingsFindTheProjectsDatasetsByItsName)
{
    // The listing runs one query with the project's name bound to :prjname. The names come back in
    // the order the query answers them.
    const qvl_Array<qvl_SeismicDataset> found = qvl_SeismicDataset::getSeismicDatasetsInProject(domainProject());
    std::vector<std::string> names;
    for (unsigned int i = 0; i < found.size(); ++i)
        names.emplace_back(found[i].getDatasetName().value());
    EXPECT_EQ(names,
              (std::vector<std::string>{"Troll bricks", "T-101 amplitude", "Troll byte", "Troll depth", "Troll float",
                                        "Troll inline 1005", "Troll reversed", "Troll unsigned"}));
    const auto evaluated = received("northQueries", "evaluate");
    ASSERT_EQ(evaluated.size(), 1u);
    EXPECT_EQ(qvl_idl_test::argument(evaluated[0], "query"),
              "SELECT EpiSeismic_SeismicDataset WHERE EpiSeismic_SeismicDataset.projectName = :prjname");
    EXPECT_EQ(qvl_idl_test::argument(evaluated[0], ":prjname"), "Troll");
    // A project with no datasets gives an empty array, not a failure.
    EXPECT_EQ(qvl_SeismicDataset::getSeismicDatasetsInProject(emptyProject()).size(), 0u);

    control_->clearJournal();
    // A nil project is refused on the client with a user exception before any query, as the
    // cleared and still-empty journal shows.
    EXPECT_EQ(failureOf([] { qvl_SeismicDataset::getSeismicDatasetsInProject(qvl_Project()); }),
              (Failure{"qvl_UserException",
                       "Couldn't return any SeismicDataset objects for given project. ",
                       {"qvl_Project input parameter is nil. "}}));
    EXPECT_EQ(journal(), std::vector<std::string>());
}

TEST_F(SeismicDatasetTest, NarrowingKeepsDatasetsAndANilEntityIsOfNoType)
{
    qvl_Array<qvl_Entity> entities;
    entities.addElement(entity("volFloat"));
    entities.addElement(entity("wellA"));
    entities.addElement(entity("line1Amp"));
    // With the flag false, entities of other types are dropped and the datasets keep their order.
    // With the flag true, the same list is refused as a whole.
    const qvl_Array<qvl_SeismicDataset> kept = qvl_SeismicDataset::narrow(entities, false);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_STREQ(kept[0].getDatasetName().value(), "Troll float");
    EXPECT_STREQ(kept[1].getDatasetName().value(), "T-101 amplitude");
    EXPECT_EQ(failureOf([&] { qvl_SeismicDataset::narrow(entities, true); }),
              (Failure{"qvl_SystemException",
                       "Could not narrow the given list of entity objects to a list of SeismicDataset objects. ",
                       {"Caught an qvl_SystemException exception in the qvl_SeismicDataset::narrow method. ",
                        "The given entity array contains other types of entities than SeismicDataset. "}}));

    // Narrowing a nil entity gives a nil dataset when the flag is false and fails when it is true.
    EXPECT_TRUE(qvl_SeismicDataset::narrow(qvl_Entity(), false).isNil());
    EXPECT_EQ(failureOf([] { qvl_SeismicDataset::narrow(qvl_Entity(), true); }),
              (Failure{"qvl_SystemException",
                       "Could not narrow the given entity object to a SeismicDataset object. ",
                       {"Caught an qvl_SystemException exception in the qvl_SeismicDataset::narrow method. ",
                        "The EpiSeismic::SeismicDataset came back NULL. "}}));
    // The 3-D volume does not narrow to a 2-D post-stack, and the brick object does narrow to a
    // 3-D volume.
    EXPECT_TRUE(qvl_PostStack2d::narrow(entity("volFloat"), false).isNil());
    EXPECT_FALSE(qvl_PostStack3d::narrow(entity("brick"), true).isNil());
    // A dataset and a volume wrapping the same object compare equal.
    EXPECT_TRUE(dataset("volFloat") == volume("volFloat"));
    EXPECT_FALSE(dataset("volFloat") == dataset("volByte"));
}

} // namespace
} // namespace qvl_test
