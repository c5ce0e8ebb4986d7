// Log traces through the public API against tests/wells/logtrace_fixture.json:
// made by the session's factories and read back bit for bit, listed and
// narrowed, their attributes round-tripping, their samples read whole,
// decimated and by ranges in the unit and index kind asked (the journal
// shows what was asked), and every failure text as the members word it.
#include "tests/wells/WellTest.h"

#include <qvl/qvl_Project.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_UnitMeasure.h>
#include <qvl/qvl_UnitMeasureSet.h>
#include <qvl/qvl_WellBore.h>
#include <qvl/qvl_WellLogTrace.h>

#include <EpiWell.hh>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using qvl_idl_test::argument;
using qvl_test::Failure;
using qvl_test::failureOf;
using qvl_test::FailureRow;
using qvl_test::Names;
using TraceData = qvl_WellLogTrace::TraceData;

class WellLogTraceTest : public qvl_test::WellTest {
protected:
    // Copies the list into a qvl_Array<float> in order, so samples and index values can be written
    // inline; an empty list gives an empty array.
    static qvl_Array<float> floats(std::initializer_list<float> values)
    {
        qvl_Array<float> result;
        for (float value : values)
            result.addElement(value);
        return result;
    }

    // Copies into a std::vector so EXPECT_EQ can compare whole runs and print them on a mismatch.
    // The comparison is float equality, so -0 equals +0 and a NaN never matches; bitsOf is for the
    // exact checks.
    static std::vector<float> valuesOf(const qvl_Array<float> &values)
    {
        std::vector<float> result;
        for (unsigned int i = 0; i < values.size(); ++i)
            result.push_back(values[i]);
        return result;
    }

    // The bit patterns, so that equal means identical (a -0 or a NaN too).
    static std::vector<std::uint32_t> bitsOf(const qvl_Array<float> &values)
    {
        std::vector<std::uint32_t> result;
        for (unsigned int i = 0; i < values.size(); ++i) {
            const float value = values[i];
            std::uint32_t bits = 0;
            // memcpy rather than a pointer cast keeps reading the float's bytes as an integer
            // defined behaviour.
            std::memcpy(&bits, &value, sizeof bits);
            result.push_back(bits);
        }
        return result;
    }

    // Three samples of two elements in the units "m" and "%", laid out as
    // the testbed's traces lay them out: one run per element.
    static TraceData twoElementSamples()
    {
        // Outer array has one entry per element and each inner array holds that element's value
        // for each of the three samples, so values[1][2] is element 2 of sample 3.
        qvl_Array<qvl_Array<float>> values;
        // -0.0f is here so a lost sign bit shows up: expectIdentical compares bits, where -0 and
        // +0 differ.
        values.addElement(floats({0.125f, -0.0f, 0.3f}));
        // A tiny value, a value near the float maximum, and -999.25, which equals the null value
        // the factories are given, so a null sample must also come back unchanged.
        values.addElement(floats({1.0e-7f, 3.4028235e38f, -999.25f}));
        TraceData data;
        // Index in metres, three samples 0.1 m apart; the trace unit "%" is set separately, so
        // index and trace units are checked on their own.
        data.index = qvl_FloatQuantities(unit("m"), floats({1000.0f, 1000.1f, 1000.2f}));
        data.trace = qvl_FloatQuantitiesSeq(unit("%"), values);
        // ZMD is also the kind the tests read back with, so a read needs no conversion and can be
        // compared bit for bit.
        data.ikind = qvl_WellLogTrace::ZMD;
        return data;
    }

    // Checks the kind, both unit acronyms as strings, the index bits and every element run's bits.
    static void expectIdentical(const TraceData &sent, const TraceData &read)
    {
        EXPECT_EQ(sent.ikind, read.ikind);
        EXPECT_STREQ(sent.index.unit.getAcronym().value(), read.index.unit.getAcronym().value());
        EXPECT_EQ(bitsOf(sent.index.values), bitsOf(read.index.values));
        EXPECT_STREQ(sent.trace.unit.getAcronym().value(), read.trace.unit.getAcronym().value());
        // ASSERT rather than EXPECT, so the loop never indexes read.trace.values past its end when
        // the run counts differ.
        ASSERT_EQ(sent.trace.values.size(), read.trace.values.size());
        for (unsigned int i = 0; i < sent.trace.values.size(); ++i)
            EXPECT_EQ(bitsOf(sent.trace.values[i]), bitsOf(read.trace.values[i])) << "sample " << i;
    }
};

// ---- Made, listed, narrowed ----

TEST_F(WellLogTraceTest, ATraceMadeStorelessOrNewReadsBackBitForBit)
{
    // The same samples go through both factories, so any difference between the rows comes from
    // the factory path alone.
    const TraceData sent = twoElementSamples();
    const qvl_WellBore boreA1 = bore("boreA1");
    // factory is the journal's name for the factory object asked, create makes the trace, made is
    // the name of the object that factory is set to return.
    const struct {
        const char *factory;
        std::function<qvl_WellLogTrace()> create;
        const char *made;
    } rows[] = {
        {"storelessTraceFactory",
         [&] {
             // Bore, three texts, samples, null value -999.25 and the session; the new-trace
             // factory below takes the same arguments.
             return qvl_WellLogTrace::createStorelessWellLogTrace(boreA1, "PHIE", "Effective porosity", "Run 2", sent,
                                                                  -999.25f, session());
         },
         "sessionTrace"},
        {"newTraceFactory",
         [&] {
             return qvl_WellLogTrace::createNewWellLogTrace(boreA1, "PHIE", "Effective porosity", "Run 2", sent,
                                                            -999.25f, session());
         },
         "newTrace"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.factory);
        // Cleared per row, so each row's journal checks see only that row's requests.
        control_->clearJournal();
        const qvl_WellLogTrace made = row.create();
        EXPECT_EQ(id(row.made), made.getId().value());
        const QvlTestbed::Request created = sentOnce(row.factory, "createLogTrace");
        // The three texts travel as text1, text2 and text3 in the order they were passed.
        EXPECT_EQ((Names{"PHIE", "Effective porosity", "Run 2"}),
                  (Names{argument(created, "text1"), argument(created, "text2"), argument(created, "text3")}));
        // The null value is sent as text "-999.25". The sample count "3" is the length of the
        // index, not the product of samples and elements (6).
        EXPECT_EQ("FLOAT_TYPE", argument(created, "dataType"));
        EXPECT_EQ("-999.25", argument(created, "nullValue"));
        EXPECT_EQ("3", argument(created, "samples"));
        EXPECT_EQ("ZMD", argument(created, "kind"));
        EXPECT_EQ("boreA1", argument(created, "bore"));
        EXPECT_EQ("domainSession", argument(created, "session"));

        // Read back in the unit and kind they were sent in, so no conversion stands between sent
        // and read.
        expectIdentical(sent, made.getTraceData(unit("m"), qvl_WellLogTrace::ZMD));
        // Three samples, two elements: the two runs of twoElementSamples.
        EXPECT_EQ(3, made.getNumSamples());
        EXPECT_EQ(2, made.getNumElements());
        EXPECT_EQ(-999.25f, made.getNullValue());
    }
    // The new trace lives in the bore's store: the bore is asked for it
    // before the factory is looked up there.
    EXPECT_EQ(1u, received("boreA1", "_get_storeName").size());
    // "north" is the store name taken from the bore.
    EXPECT_EQ("north", argument(sentOnce("domainSession", "find_factories"), "store name"));
}

TEST_F(WellLogTraceTest, AProjectListsItsTracesAndNarrowingKeepsThemInOrder)
{
    // The ids are compared as ordered lists, so the order the project query answers in is part of
    // what is checked.
    EXPECT_EQ(idsOf({"gammaRay", "newTrace", "porosity", "sessionTrace"}),
              idsOf(qvl_WellLogTrace::getWellLogTracesInProject(domainProject())));
    // The project is passed through the :prjname bind variable, not spliced into the query text.
    EXPECT_EQ("SELECT EpiWell_WellLogTrace WHERE EpiWell_WellLogTrace.project.name = :prjname",
              argument(sentOnce("northQueries", "evaluate"), "query"));
    // A project with no traces gives an empty list, not a failure.
    EXPECT_EQ(0u, qvl_WellLogTrace::getWellLogTracesInProject(emptyProject()).size());

    // Not insisting (false) drops the bore and keeps the two traces in the order they were given:
    // porosity before gammaRay.
    EXPECT_EQ(idsOf({"porosity", "gammaRay"}),
              idsOf(qvl_WellLogTrace::narrow(entities({"porosity", "boreA1", "gammaRay"}), false)));
    // A single non-trace entity narrowed without insisting gives a nil trace rather than an
    // exception.
    EXPECT_TRUE(qvl_WellLogTrace::narrow(entity("boreA1"), false).isNil());
    // Even insisting, an empty list narrows to an empty list, because no entity in it fails.
    EXPECT_EQ(0u, qvl_WellLogTrace::narrow(qvl_Array<qvl_Entity>(), true).size());
    // A stringified reference reads back as the same object.
    EXPECT_EQ(id("gammaRay"), qvl_WellLogTrace::getFromString(iorOf("gammaRay").c_str()).getId().value());
    EXPECT_STREQ("EpiWell_WellLogTrace", qvl_WellLogTrace::getEntityType().value());
    EXPECT_STREQ("IDL:qvl.org/EpiWell/WellLogTrace:1.0", qvl_WellLogTrace::getRepositoryId().value());

    // Each row names a case, the call to run, and the whole expected failure: exception type, its
    // message and the detail lines in order. failureOf runs the call to get what it threw.
    const std::vector<FailureRow> rows = {
        {"[trace, bore, trace] insisting",
         [&] {
             // The same mixed list as above, now insisting: the bore makes the whole call fail
             // instead of being dropped.
             qvl_WellLogTrace::narrow(entities({"porosity", "boreA1", "gammaRay"}), true);
         },
         {"qvl_SystemException",
          "Could not narrow the given list of entity objects to a list of well logTrace objects. ",
          {caught("qvl_SystemException", "qvl_WellLogTrace::narrow"),
           "The given entity array contains other types of entities than well logTrace lists. "}}},
        {"a bore as a trace",
         [&] { qvl_WellLogTrace::narrow(entity("boreA1"), true); },
         {"qvl_SystemException",
          "Could not narrow the given entity object to a well logTrace object. ",
          {caught("qvl_SystemException", "qvl_WellLogTrace::narrow"), "The EpiWell::WellLogTrace came back nil. "}}},
        {"a bore read as a trace",
         [&] { qvl_WellLogTrace::getFromString(iorOf("boreA1").c_str()); },
         {"qvl_UserException",
          "Couldn't create a well logTrace object from given stringified well logTrace. ",
          {caught("qvl_UserException", "qvl_WellLogTrace::getFromString"),
           "The EpiWell::WellLogTrace came back nil. "}}},
        {"a nil project",
         [&] { qvl_WellLogTrace::getWellLogTracesInProject(qvl_Project()); },
         {"qvl_UserException",
          "Couldn't return any well logTrace objects for given project. ",
          {"qvl_Project input parameter is nil. "}}},
    };
    // The name is streamed so a failing row can be told apart in the output.
    for (const FailureRow &row : rows)
        EXPECT_EQ(row.expected, failureOf(row.action)) << row.name;
}

TEST_F(WellLogTraceTest, MakingRefusesANilBoreThenANilSessionBeforeAnyRequest)
{
    const TraceData data = twoElementSamples();
    // Cleared after the samples are built, so the checks at the end see only what the two refused
    // calls sent.
    control_->clearJournal();
    // With everything nil only the bore is reported, so the bore is checked first; the second row
    // passes a real bore, which makes the nil session the reported cause.
    const std::vector<FailureRow> rows = {
        {"storeless, nothing given",
         [&] { qvl_WellLogTrace::createStorelessWellLogTrace(qvl_WellBore(), "", "", "", data, 0, qvl_Session()); },
         {"qvl_UserException",
          "Could not create a storeless well logTrace from given inputs. ",
          {"qvl_WellBore input parameter is nil. "}}},
        {"new, no session",
         [&] { qvl_WellLogTrace::createNewWellLogTrace(bore("boreA1"), "", "", "", data, 0, qvl_Session()); },
         {"qvl_UserException",
          "Could not create a new well logTrace from given inputs. ",
          {"qvl_Session input parameter is nil. "}}},
    };
    for (const FailureRow &row : rows)
        EXPECT_EQ(row.expected, failureOf(row.action)) << row.name;
    // Neither call looked up a factory or a unit, so both refusals come before any request.
    EXPECT_TRUE(received("domainSession", "find_factories").empty());
    EXPECT_TRUE(received("unitFinder", "findUnit").empty());
}

// ---- Attributes ----

TEST_F(WellLogTraceTest, TextAttributesRoundTrip)
{
    // Not const: the setters below change the trace.
    qvl_WellLogTrace porosity = trace("porosity");
    // word names the attribute, get and set reach it through the wrapper, stored is the value the
    // trace starts with.
    const struct {
        const char *word;
        std::function<qvl_cppUtil::String()> get;
        std::function<void(const char *)> set;
        const char *stored;
    } rows[] = {
        {"comment", [&] { return porosity.getComment(); }, [&](const char *v) { porosity.setComment(v); },
         "Total porosity"},
        {"dataSource", [&] { return porosity.getDataSource(); }, [&](const char *v) { porosity.setDataSource(v); },
         "Petrophysics"},
        {"softSource", [&] { return porosity.getSoftSource(); }, [&](const char *v) { porosity.setSoftSource(v); },
         "Interpreter"},
        {"traceKind", [&] { return porosity.getTraceKind(); }, [&](const char *v) { porosity.setTraceKind(v); },
         "Porosity"},
        {"traceName", [&] { return porosity.getTraceName(); }, [&](const char *v) { porosity.setTraceName(v); },
         "PHIT"},
        {"user", [&] { return porosity.getUser(); }, [&](const char *v) { porosity.setUser(v); }, "tester"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.word);
        // Reading the stored value first shows the getter reaches the object before the setter
        // touches it.
        EXPECT_STREQ(row.stored, row.get().value());
        // The new text carries a non-ASCII character, so it must survive the trip out and back
        // unchanged.
        row.set("changed ø");
        EXPECT_STREQ("changed ø", row.get().value());
    }
}

TEST_F(WellLogTraceTest, OtherAttributesTravelInTheirForms)
{
    qvl_WellLogTrace porosity = trace("porosity");
    // Dates are checked through toString, so the expected texts also fix its format.
    EXPECT_STREQ("1981-03-04 05:06:07", porosity.getCreationDate().toString().value());
    EXPECT_STREQ("1982-01-02 03:04:05", porosity.getLastModified("any").toString().value());
    // The selector is passed through unchanged.
    EXPECT_EQ("any", argument(sentOnce("porosity", "getLastModified"), "selector"));
    // porosity has 8 samples of 2 elements; these numbers are used again by the sample tests
    // below.
    EXPECT_EQ(8, porosity.getNumSamples());
    EXPECT_EQ(2, porosity.getNumElements());
    EXPECT_EQ(3, porosity.getTraceVersion());
    EXPECT_EQ(qvl_WellLogTrace::ZMD, porosity.getNativeIndexKind());

    EXPECT_EQ(-999.25f, porosity.getNullValue());
    // The null value is sent tagged as a float.
    porosity.setNullValue(-1.5f);
    EXPECT_EQ("FLOAT_TYPE", argument(sentOnce("porosity", "setNullValue"), "dataType"));
    EXPECT_EQ(-1.5f, porosity.getNullValue());
    // Held as doubles, answered as floats all the same.
    EXPECT_EQ(-999.0f, trace("gammaRay").getNullValue());

    EXPECT_EQ(qvl_WellLogTrace::EDITED, porosity.getTraceProcess());
    // The state travels by its enum name.
    porosity.setTraceProcess(qvl_WellLogTrace::OTHER_TRACE_PROCESS);
    EXPECT_EQ("OTHER_TRACE_PROCESS", argument(sentOnce("porosity", "setTraceProcess"), "traceProcess"));
    EXPECT_EQ(qvl_WellLogTrace::OTHER_TRACE_PROCESS, porosity.getTraceProcess());

    EXPECT_STREQ("%", porosity.getTraceUnit().getAcronym().value());
    // The unit travels by its acronym.
    porosity.setTraceUnit(unit("ft"));
    EXPECT_EQ("ft", argument(sentOnce("porosity", "setTraceUnit"), "unit"));
    EXPECT_STREQ("ft", porosity.getTraceUnit().getAcronym().value());

    EXPECT_EQ(domainProject().getId().value(), std::string(porosity.getProject().getId().value()));
    EXPECT_EQ(id("boreA1"), porosity.getBore().getId().value());
    // == compares the objects referred to: two handles fetched separately for porosity are equal.
    EXPECT_TRUE(porosity == trace("porosity"));
    EXPECT_FALSE(porosity == trace("gammaRay"));
    // Their UUIDs: ...0001 before ...0002.
    EXPECT_TRUE(porosity < trace("gammaRay"));
}

// ---- Samples ----

TEST_F(WellLogTraceTest, DecimatedAndRangedReadsFollowTheTracesRule)
{
    // porosity's depth index runs from 1000 m to 1003.5 m in steps of 0.5 m, eight samples.
    const qvl_WellLogTrace porosity = trace("porosity");
    const qvl_Unit metre = unit("m");
    // name labels the row, read makes the call, index is the index expected back in the unit that
    // row asks for.
    const struct {
        const char *name;
        std::function<TraceData()> read;
        std::vector<float> index;
    } rows[] = {
        {"whole",
         [&] { return porosity.getTraceData(metre, qvl_WellLogTrace::ZMD); },
         {1000, 1000.5, 1001, 1001.5, 1002, 1002.5, 1003, 1003.5}},
        {"every third",
         [&] { return porosity.getDecimatedTraceData(metre, qvl_WellLogTrace::ZMD, 3); },
         {1000, 1001.5, 1003}},
        {"step 0 as sent",
         [&] { return porosity.getDecimatedTraceData(metre, qvl_WellLogTrace::ZMD, 0); },
         {1000, 1000.5, 1001, 1001.5, 1002, 1002.5, 1003, 1003.5}},
        {"index between 1001 and 1002 m",
         [&] {
             // Both bounds are inclusive: 1001, 1001.5 and 1002 m come back.
             return porosity.getLogTraceByIndexRange(metre, qvl_WellLogTrace::ZMD, qvl_FloatQuantity(metre, 1001),
                                                     qvl_FloatQuantity(metre, 1002));
         },
         {1001, 1001.5, 1002}},
        {"values between 0.3 and 0.4 %",
         [&] {
             // The returned index skips 1001.5 and 1002.5, so this range picks samples by their
             // values, not by their position.
             return porosity.getLogTraceByTraceRange(metre, qvl_WellLogTrace::ZMD, qvl_FloatQuantity(unit("%"), 0.3f),
                                                     qvl_FloatQuantity(unit("%"), 0.4f));
         },
         {1001, 1002, 1003}},
        {"by time in ms",
         [&] { return porosity.getDecimatedTraceData(unit("ms"), qvl_WellLogTrace::ZTWT, 4); },
         {1500, 1504}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const TraceData data = row.read();
        EXPECT_EQ(row.index, valuesOf(data.index.values));
        // The trace unit stays "%" whatever unit the index is asked in.
        EXPECT_STREQ("%", data.trace.unit.getAcronym().value());
        // Two elements: two runs as long as the index.
        ASSERT_EQ(2u, data.trace.values.size());
        for (unsigned int i = 0; i < data.trace.values.size(); ++i)
            EXPECT_EQ(row.index.size(), data.trace.values[i].size());
    }
    // Three decimated reads in row order: every third, step 0, then by time.
    const auto decimated = received("porosity", "getDecimatedTraceData");
    ASSERT_EQ(3u, decimated.size());
    EXPECT_EQ("0", argument(decimated[1], "step"));
    EXPECT_EQ("ZTWT", argument(decimated[2], "kind"));
    // The index and the trace are both asked for as floats.
    EXPECT_EQ("FLOAT_TYPE", argument(decimated[2], "indexType"));
    EXPECT_EQ("FLOAT_TYPE", argument(decimated[2], "traceType"));
    // A bound travels as its value followed by its unit.
    EXPECT_EQ("1001 m", argument(sentOnce("porosity", "getLogTraceByIndexRange"), "low"));
}

TEST_F(WellLogTraceTest, ExtremesAndTheirIndexValues)
{
    const qvl_WellLogTrace porosity = trace("porosity");
    // The maximum value occurs at three depths, so the answer is a list of index values, not a
    // single one.
    const qvl_FloatQuantities maximum = porosity.getMaxTraceIndexValue(unit("m"), qvl_WellLogTrace::ZMD);
    EXPECT_EQ((std::vector<float>{1001, 1002, 1003}), valuesOf(maximum.values));
    EXPECT_STREQ("m", maximum.unit.getAcronym().value());
    // The minimum occurs at one depth only: 1002.5 m.
    EXPECT_EQ((std::vector<float>{1002.5}),
              valuesOf(porosity.getMinTraceIndexValue(unit("m"), qvl_WellLogTrace::ZMD).values));
    // In the default time unit.
    const qvl_FloatQuantities inTime = porosity.getMinTraceIndexValue(qvl_WellLogTrace::ZTWT);
    ASSERT_EQ(1u, inTime.values.size());
    // 1.505 s is the same sample as 1002.5 m: the sixth of the eight, 0.005 s after the 1.5 s
    // start.
    EXPECT_FLOAT_EQ(1.505f, inTime.values[0]);
    EXPECT_STREQ("s", inTime.unit.getAcronym().value());
    // Every value of every sample, the null value skipped.
    EXPECT_EQ(8.0f, porosity.getMaxTraceValue().value);
    EXPECT_EQ(0.18f, porosity.getMinTraceValue().value);
    EXPECT_STREQ("%", porosity.getMinTraceValue().unit.getAcronym().value());

    qvl_FloatQuantity increment, minimum, last;
    bool regular = false;
    // Fills all four outputs in one call. Increment 0.5 from 1000 to 1003.5 gives (1003.5 - 1000)
    // / 0.5 + 1 = 8 samples, matching getNumSamples.
    porosity.getIndexInfo(unit("m"), qvl_WellLogTrace::ZMD, increment, minimum, last, regular);
    EXPECT_EQ(0.5f, increment.value);
    EXPECT_EQ(1000.0f, minimum.value);
    EXPECT_EQ(1003.5f, last.value);
    EXPECT_TRUE(regular);
}

TEST_F(WellLogTraceTest, WritingReplacesAppendsAndRemoves)
{
    qvl_WellLogTrace porosity = trace("porosity");
    TraceData data = twoElementSamples();
    // Replaces porosity's eight samples with the three sent; the request carries their count and
    // the index unit.
    porosity.setTraceData(data);
    const QvlTestbed::Request set = sentOnce("porosity", "setTraceData");
    EXPECT_EQ("3", argument(set, "samples"));
    EXPECT_EQ("m", argument(set, "unit"));
    expectIdentical(data, porosity.getTraceData(unit("m"), qvl_WellLogTrace::ZMD));

    TraceData more;
    // The added sample is indexed in feet. 3290 ft is about 1002.79 m, beyond the last 1000.2 m
    // just written, so the index keeps rising.
    more.index = qvl_FloatQuantities(unit("ft"), floats({3290.0f}));
    qvl_Array<qvl_Array<float>> values;
    values.addElement(floats({0.5f}));
    values.addElement(floats({0.25f}));
    more.trace = qvl_FloatQuantitiesSeq(unit("%"), values);
    porosity.addNValues(more);
    // Read back in feet: the first three come back converted from metres, and the added one comes
    // back as 3290 ft.
    const TraceData whole = porosity.getTraceData(unit("ft"), qvl_WellLogTrace::ZMD);
    ASSERT_EQ(4u, whole.index.values.size());
    // FLOAT_EQ, because the value went through a feet-to-metres conversion and back.
    EXPECT_FLOAT_EQ(3290.0f, whole.index.values[3]);
    ASSERT_EQ(2u, whole.trace.values.size());
    // Float equality: the -0 of the first run matches the -0.0f here and would match +0 too.
    EXPECT_EQ((std::vector<float>{0.125f, -0.0f, 0.3f, 0.5f}), valuesOf(whole.trace.values[0]));
    EXPECT_EQ((std::vector<float>{1.0e-7f, 3.4028235e38f, -999.25f, 0.25f}), valuesOf(whole.trace.values[1]));

    // After removal the trace has no samples, and a read gives an empty index rather than a
    // failure.
    porosity.removeAllValues();
    EXPECT_EQ(0, porosity.getNumSamples());
    EXPECT_EQ(0u, porosity.getTraceData(unit("m"), qvl_WellLogTrace::ZMD).index.values.size());
}

// ---- Units ----

TEST_F(WellLogTraceTest, DefaultUnitsFollowTheIndexKind)
{
    const qvl_WellLogTrace porosity = trace("porosity");
    // The answer is dropped; only the unit this call sends matters, checked as read[0] below.
    porosity.getTraceData(qvl_WellLogTrace::ZMD);
    const TraceData inTime = porosity.getTraceData(qvl_WellLogTrace::ZTWT);
    EXPECT_STREQ("s", inTime.index.unit.getAcronym().value());
    // 1.5 s is the first sample in time, the same sample as 1000 m.
    EXPECT_FLOAT_EQ(1.5f, inTime.index.values[0]);
    const auto read = received("porosity", "getTraceData");
    ASSERT_EQ(2u, read.size());
    EXPECT_EQ("m", argument(read[0], "unit"));
    EXPECT_EQ("s", argument(read[1], "unit"));

    qvl_FloatQuantity increment, minimum, maximum;
    bool regular = false;
    // With the default time unit, seconds: increment 0.001 s and a last value of 1.5 + 7 × 0.001 =
    // 1.507 s for the eight samples.
    porosity.getIndexInfo(qvl_WellLogTrace::ZTWT, increment, minimum, maximum, regular);
    EXPECT_EQ("s", argument(sentOnce("porosity", "getIndexInfo"), "unit"));
    EXPECT_FLOAT_EQ(0.001f, increment.value);
    EXPECT_FLOAT_EQ(1.507f, maximum.value);

    // Times are asked in the time unit, also for the first and last index
    // value.
    const qvl_FloatQuantity top = porosity.getTopIndex(qvl_WellLogTrace::ZTWT);
    EXPECT_EQ("s", argument(sentOnce("porosity", "getTopIndex"), "unit"));
    EXPECT_FLOAT_EQ(1.5f, top.value);
    EXPECT_STREQ("s", top.unit.getAcronym().value());
    // Asked in depth, the last index value comes back as 1003.5 in metres.
    EXPECT_FLOAT_EQ(1003.5f, porosity.getBottomIndex(qvl_WellLogTrace::ZMD).value);
    EXPECT_EQ("m", argument(sentOnce("porosity", "getBottomIndex"), "unit"));
}

TEST_F(WellLogTraceTest, AnUnboundDefaultUnitIsAskedAsUnitless)
{
    // Starts from the metric set and unbinds the vertical-distance unit, then installs it as the
    // default units.
    qvl_UnitMeasureSet unbound = qvl_UnitMeasureSet::getMetric();
    unbound.setUnit(qvl_UnitMeasure::verticalDistanceType, qvl_Unit());
    qvl_UnitMeasureSet::setDefaultUnits(unbound);
    // Cleared after the defaults change, so sentOnce below sees only the read.
    control_->clearJournal();
    // The trace answers in its own unit whatever is asked.
    const TraceData data = trace("gammaRay").getTraceData(qvl_WellLogTrace::ZMD);
    // With no unit bound, the request names "unitless".
    EXPECT_EQ("unitless", argument(sentOnce("gammaRay", "getTraceData"), "unit"));
    EXPECT_STREQ("m", data.index.unit.getAcronym().value());
    // gammaRay's depth index: 1000, 1001 and 1002 m.
    EXPECT_EQ((std::vector<float>{1000, 1001, 1002}), valuesOf(data.index.values));
}

TEST_F(WellLogTraceTest, TheFirstIndexValueIsConvertedHereWhenTheServerAnswersInAnotherUnit)
{
    const qvl_WellLogTrace gammaRay = trace("gammaRay");
    // gammaRay answers in metres even when feet are asked for, so the conversion happens on the
    // client: 1000 m / 0.3048 ≈ 3280.84 ft.
    const qvl_FloatQuantity inFeet = gammaRay.getTopIndex(unit("ft"), qvl_WellLogTrace::ZMD);
    EXPECT_EQ("ft", argument(sentOnce("gammaRay", "getTopIndex"), "unit"));
    EXPECT_STREQ("ft", inFeet.unit.getAcronym().value());
    EXPECT_FLOAT_EQ(1000.0f / 0.3048f, inFeet.value);
    // The last index value goes the same way: 1002 m / 0.3048 ≈ 3287.40 ft.
    EXPECT_FLOAT_EQ(1002.0f / 0.3048f, gammaRay.getBottomIndex(unit("ft"), qvl_WellLogTrace::ZMD).value);

    // A nil unit leaves the server's.
    const qvl_FloatQuantity asAnswered = gammaRay.getTopIndex(qvl_Unit(), qvl_WellLogTrace::ZMD);
    EXPECT_EQ(1000.0f, asAnswered.value);
    EXPECT_STREQ("m", asAnswered.unit.getAcronym().value());

    // The server converts itself: nothing left to do here.
    const qvl_FloatQuantity converted = trace("porosity").getTopIndex(unit("ft"), qvl_WellLogTrace::ZMD);
    // porosity answers in feet already; the value matches the client-side conversion above, so
    // nothing is converted a second time.
    EXPECT_FLOAT_EQ(1000.0f / 0.3048f, converted.value);

    // An answer without a unit comes back as it is.
    EpiTypes::DataQuantity bare;
    bare.value.floatValue(12.5f);
    CORBA::Any reply;
    reply <<= bare;
    // Queued as gammaRay's answer to getTopIndex.
    control_->injectReply("gammaRay", "getTopIndex", reply, 1);
    const qvl_FloatQuantity unitless = gammaRay.getTopIndex(unit("ft"), qvl_WellLogTrace::ZMD);
    // With no unit in the answer nothing is converted, even though feet were asked for: 12.5 comes
    // back with an empty acronym.
    EXPECT_EQ(12.5f, unitless.value);
    EXPECT_STREQ("", unitless.unit.getAcronym().value());
}

// ---- Failures ----

TEST_F(WellLogTraceTest, KindsBeyondTheFiveFailBeforeAnyRequest)
{
    // porosity serves the reads and newTrace the write.
    const qvl_WellLogTrace porosity = trace("porosity");
    qvl_WellLogTrace newTrace = trace("newTrace");
    // The rows below show 5 refused as a kind.
    const auto five = static_cast<qvl_WellLogTrace::IndexKind>(5);
    TraceData ofKindFive = twoElementSamples();
    ofKindFive.ikind = five;
    const qvl_Unit metre = unit("m");
    // Called before the journal is cleared, so anything this call sends is not counted by the
    // findUnit check at the end.
    qvl_UnitMeasureSet::getDefaultUnits();
    // The refusal text of the kind converter, shared by the rows that reach it.
    const std::string converter = caught("qvl_SystemException", "qvl_WellEnumConverter::makeEpiIndexKind");
    const std::string conversion =
        "Couldn't convert the qvl_WellLogTrace::IndexKind to EpiWell::WellLogTrace::IndexKind. ";
    control_->clearJournal();
    // The default-unit forms of getTraceData and getMaxTraceIndexValue refuse kind 5 with their
    // own text, "couldn't be mapped: 5". The explicit-unit form and setTraceData fail in the
    // converter instead.
    const std::vector<FailureRow> rows = {
        {"default-unit data",
         [&] { porosity.getTraceData(five); },
         {"qvl_SystemException",
          "Could not return the trace data and the index with default unit and supplied indexKind. ",
          {caught("qvl_SystemException", "qvl_WellLogTrace::getTraceData"), "The given kind couldn't be mapped: 5"}}},
        {"default-unit maximum",
         [&] { porosity.getMaxTraceIndexValue(five); },
         {"qvl_SystemException",
          "Could not return the index value(s) at which the maximum trace value occurs using default unit. ",
          {caught("qvl_SystemException", "qvl_WellLogTrace::getMaxTraceIndexValue"),
           "The given kind couldn't be mapped: 5"}}},
        {"explicit-unit data",
         [&] { porosity.getTraceData(metre, five); },
         {"qvl_SystemException",
          "Could not return the trace data and the index for supplied indexKind and unit. ",
          {caught("qvl_SystemException", "qvl_WellLogTrace::getTraceData"), conversion, converter,
           "The indexKind couldn't be mapped. 5"}}},
        {"default-unit first index value, asked in depth",
         [&] { porosity.getTopIndex(five); },
         {"qvl_SystemException",
          "Could not return the first index value that exists in the trace for the supplied index kind. ",
          {caught("qvl_SystemException", "qvl_WellLogTrace::getTopIndex"),
           "Could not return the first index value in the trace for the supplied index kind and unit. ",
           caught("qvl_SystemException", "qvl_WellLogTrace::getTopIndex"), conversion, converter,
           "The indexKind couldn't be mapped. 5"}}},
        {"written samples",
         [&] { newTrace.setTraceData(ofKindFive); },
         {"qvl_SystemException",
          "Could not update the supplied trace data and the index. ",
          {caught("qvl_SystemException", "qvl_WellLogTrace::setTraceData"), conversion, converter,
           "The indexKind couldn't be mapped. 5"}}},
    };
    for (const FailureRow &row : rows)
        EXPECT_EQ(row.expected, failureOf(row.action)) << row.name;
    // None of the reads reached porosity.
    for (const char *operation : {"getTraceData", "getMaxTraceIndexValue", "getTopIndex"})
        EXPECT_TRUE(received("porosity", operation).empty()) << operation;
    EXPECT_TRUE(received("unitFinder", "findUnit").empty()) << "a unit was looked up before the kind was refused";
    // The refused samples were never sent to newTrace.
    EXPECT_TRUE(received("newTrace", "setTraceData").empty());
}

TEST_F(WellLogTraceTest, ServerRefusalsAndLocalRefusalsAsTheMembersWordThem)
{
    qvl_WellLogTrace porosity = trace("porosity");
    // The reason and detail are joined in the failure text of the store-failure row.
    EpDataStore::StoreException offline;
    offline.reason = CORBA::string_dup("Store offline. ");
    offline.detail = CORBA::string_dup("north is down");
    injectException("porosity", "getComment", offline);
    // A nil unit queued as gammaRay's answer to getTraceUnit, for the last-but-three row.
    CORBA::Any nilUnit;
    nilUnit <<= EpUnitOfMeasureService::Unit::_nil();
    control_->injectReply("gammaRay", "getTraceUnit", nilUnit, 1);

    TraceData unequal = twoElementSamples();
    // Two index values against three samples per element.
    unequal.index.values = floats({1000.0f, 1000.5f});
    TraceData backwards = twoElementSamples();
    // 10 to 12 lies below porosity's last index 1003.5 m, so appending these would put the index
    // out of order.
    backwards.index.values = floats({10.0f, 11.0f, 12.0f});
    TraceData inOneWayTime = twoElementSamples();
    // A one-way-time index, which porosity does not have.
    inOneWayTime.ikind = qvl_WellLogTrace::ZOWT;
    inOneWayTime.index.unit = unit("ms");
    const std::string setTraceData = "qvl_WellLogTrace::setTraceData";
    const std::string addNValues = "qvl_WellLogTrace::addNValues";

    // The server's invalid-sample, index and validation exceptions come back as qvl_UserException.
    // Conversion, store and CORBA failures come back as qvl_SystemException.
    const std::vector<FailureRow> rows = {
        {"unequal counts written",
         [&] { porosity.setTraceData(unequal); },
         {"qvl_UserException",
          "Could not update the supplied trace data and the index. ",
          {"Caught an EpiWell::WellLogTrace::InvalidNumSamplesException exception in the "
           "qvl_WellLogTrace::setTraceData method. The index has another number of values than there are samples."}}},
        {"values appended out of order",
         [&] { porosity.addNValues(backwards); },
         {"qvl_UserException",
          "Could not add N values in the LogTrace for the trace and the index. ",
          {caught("EpiWell::WellLogTrace::NonMonotonicIndexException", addNValues) +
           "The index values do not rise beyond the trace's last one."}}},
        {"values appended in a kind the trace lacks",
         [&] { porosity.addNValues(inOneWayTime); },
         {"qvl_UserException",
          "Could not add N values in the LogTrace for the trace and the index. ",
          {caught("EpiWell::WellLogTrace::InvalidIndexException", addNValues) +
           "The trace has no index of that kind."}}},
        {"an index kind the trace cannot give",
         [&] {
             qvl_FloatQuantity increment, minimum, maximum;
             bool regular = false;
             porosity.getIndexInfo(unit("ms"), qvl_WellLogTrace::ZOWT, increment, minimum, maximum, regular);
         },
         {"qvl_SystemException",
          "Could not return the index increment, minimum and maximum values for the supplied IndexKind. ",
          {"Caught an EpiWell::WellLogTrace::ImpossibleConversionException  exception in the "
           "qvl_WellLogTrace::getIndexInfo method. The trace has no index of kind ZOWT."}}},
        {"an index unit the server cannot convert",
         [&] { porosity.getTraceData(unit("%"), qvl_WellLogTrace::ZMD); },
         {"qvl_SystemException",
          "Could not return the trace data and the index for supplied indexKind and unit. ",
          {caught("EpUnitOfMeasureService::ConversionException", "qvl_WellLogTrace::getTraceData") +
           "Cannot convert m into %: they measure length and porosity."}}},
        {"a kind the trace has no name for",
         [&] { trace("newTrace").getNativeIndexKind(); },
         {"qvl_SystemException",
          "Could not return this well logTrace's  native index kind. ",
          {"Caught a CORBA::Exception exception in the qvl_WellLogTrace::getNativeIndexKind method. "}}},
        {"a store failure",
         [&] { porosity.getComment(); },
         {"qvl_SystemException",
          "Could not return the general comment about this well logTrace. ",
          {caught("EpDataStore::StoreException", "qvl_WellLogTrace::getComment") + "Store offline. north is down"}}},
        {"a refused process state",
         [&] { porosity.setTraceProcess(qvl_WellLogTrace::SYNTHETIC); },
         {"qvl_UserException",
          "Could not update the trace process state (Raw, Edited, DepthAjusted, Corrected,...).  ",
          {caught("EpEntity::ValidationException", "qvl_WellLogTrace::setTraceProcess") + "The value is refused."}}},
        {"a process state beyond the seven",
         [&] { porosity.setTraceProcess(static_cast<qvl_WellLogTrace::TraceProcessState>(7)); },
         {"qvl_SystemException",
          "Could not update the trace process state (Raw, Edited, DepthAjusted, Corrected,...).  ",
          {caught("qvl_SystemException", "qvl_WellLogTrace::setTraceProcess"),
           "Couldn't convert the qvl_WellLogTrace::TraceProcessState to EpiWell::WellLogTrace::TraceProcessState. ",
           caught("qvl_SystemException", "qvl_WellEnumConverter::makeEpiTraceProcessState"),
           "The traceProcessState couldn't be mapped. 7"}}},
        {"a nil trace unit set",
         [&] { porosity.setTraceUnit(qvl_Unit()); },
         {"qvl_SystemException",
          "Could not update the unit of measure of the trace values. ",
          {caught("qvl_SystemException", "qvl_WellLogTrace::setTraceUnit"), "The provided unit is nil. "}}},
        {"a trace without a unit",
         [&] { trace("gammaRay").getTraceUnit(); },
         {"qvl_SystemException",
          "Could not return the unit of measure of the trace values. ",
          {caught("qvl_SystemException", "qvl_WellLogTrace::getTraceUnit"),
           "The EpUnitOfMeasureService::Unit came back nil. "}}},
        {"a decimation step beyond 32 bits",
         [&] { porosity.getDecimatedTraceData(unit("m"), qvl_WellLogTrace::ZMD, 4294967296UL); },
         {"qvl_UserException",
          "Could not return the trace data for supplied unit, indexKind and decimation step. ",
          {caught("qvl_UserException", "qvl_WellLogTrace::getDecimatedTraceData"),
           "The decimation step cannot be 4294967296: a step travels in 32 bits."}}},
        {"a nil trace",
         [&] { qvl_WellLogTrace().getTraceName(); },
         {"qvl_SystemException",
          "Could not return the name of this well logTrace. ",
          {caught("qvl_SystemException", "qvl_WellLogTrace::getTraceName"),
           "qvl_WellLogTrace has not been initialized in qvl_RemoteObject::getRemoteObject."}}},
    };
    for (const FailureRow &row : rows)
        EXPECT_EQ(row.expected, failureOf(row.action)) << row.name;
    // Each of these three checks ties a refusal above to a request that was never sent.
    EXPECT_TRUE(received("porosity", "setTraceUnit").empty()) << "a nil unit was sent";
    EXPECT_EQ(1u, received("porosity", "setTraceProcess").size()) << "a state beyond the seven was sent";
    EXPECT_TRUE(received("porosity", "getDecimatedTraceData").empty()) << "a step was cut";
}

TEST_F(WellLogTraceTest, AStepBeyond32BitsIsTheCallersToMend)
{
    // The default-unit form keeps the refusal's kind: a user exception.
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not return the trace data with default unit, supplied indexKind and decimation step. ",
                       {caught("qvl_UserException", "qvl_WellLogTrace::getDecimatedTraceData"),
                        "Could not return the trace data for supplied unit, indexKind and decimation step. ",
                        caught("qvl_UserException", "qvl_WellLogTrace::getDecimatedTraceData"),
                        "The decimation step cannot be 4294967296: a step travels in 32 bits."}}),
              failureOf([] { trace("porosity").getDecimatedTraceData(qvl_WellLogTrace::ZMD, 4294967296UL); }));
    EXPECT_TRUE(received("porosity", "getDecimatedTraceData").empty());
    // The largest step that travels: the first sample alone.
    EXPECT_EQ(1u, trace("porosity").getDecimatedTraceData(qvl_WellLogTrace::ZMD, 4294967295UL).index.values.size());
    // The step is sent as its full decimal value, not cut down to fewer bits.
    EXPECT_EQ("4294967295", argument(sentOnce("porosity", "getDecimatedTraceData"), "step"));
}

} // namespace
