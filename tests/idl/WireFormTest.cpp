// The encoded form of a few generated types, marshalled in memory: what
// peers of other ORBs read from us.
#include "TestbedClient.h"

#include <DosTypes.hh>
#include <EpTypes.hh>
#include <EpUnitOfMeasureService.hh>

#include <gtest/gtest.h>

namespace {
namespace wire_form_test {

// Fixture for tests that marshal generated types into an in-memory CDR stream and read them back,
// or read the bytes field by field.
class WireFormTest : public testing::Test {
protected:
    // Strings marshal through the ORB's code sets, set up by ORB_init.
    void SetUp() override { qvl_testbed_client::orb(); }
};

TEST_F(WireFormTest, AUuidIsSixteenOctetsWithoutALength)
{
    // Zero covers the empty sequence, which still writes its 4-octet length.
    for (CORBA::ULong count : {0u, 1u, 3u}) {
        DosTypes::UUIDSeq ids;
        ids.length(count);
        // Each octet gets a distinct value, 16 * i + j, so a swapped or shifted element shows up:
        // ids[2][5] is 37.
        for (CORBA::ULong i = 0; i < count; ++i)
            for (CORBA::ULong j = 0; j < 16; ++j)
                ids[i][j] = static_cast<CORBA::Octet>(16 * i + j);
        cdrMemoryStream stream;
        ids >>= stream;
        // Only the sequence length precedes the elements, with no length per element: for three
        // ids, 4 + 16 * 3 = 52 octets.
        EXPECT_EQ(4u + 16u * count, stream.bufSize());

        DosTypes::UUIDSeq back;
        // Decoding from the same stream reads back what was just written.
        back <<= stream;
        ASSERT_EQ(count, back.length());
        for (CORBA::ULong i = 0; i < count; ++i)
            for (CORBA::ULong j = 0; j < 16; ++j)
                EXPECT_EQ(16 * i + j, back[i][j]);
    }
}

TEST_F(WireFormTest, ANamedObjectWithANilObjectDecodesNil)
{
    DosTypes::NamedObject named;
    named.name = "nothing";
    // A nil reference must still marshal, and must come back nil rather than fail.
    named.obj = CORBA::Object::_nil();
    cdrMemoryStream stream;
    named >>= stream;

    DosTypes::NamedObject back;
    back <<= stream;
    EXPECT_STREQ("nothing", back.name.in());
    EXPECT_TRUE(CORBA::is_nil(back.obj.in()));
}

TEST_F(WireFormTest, EmptyStringSequencesTravelAtEveryLevel)
{
    DosTypes::StringSeqSeq empty;
    DosTypes::StringSeqSeq emptyInside;
    emptyInside.length(2);
    // One case has no outer elements. The other has two outer elements whose inner sequences are
    // left at length zero.
    for (const DosTypes::StringSeqSeq *sent : {&empty, &emptyInside}) {
        cdrMemoryStream stream;
        *sent >>= stream;
        DosTypes::StringSeqSeq back;
        back <<= stream;
        // ASSERT stops the case before indexing back when the lengths differ.
        ASSERT_EQ(sent->length(), back.length());
        for (CORBA::ULong i = 0; i < back.length(); ++i)
            EXPECT_EQ(0u, back[i].length());
    }
}

TEST_F(WireFormTest, AUnitDescriptionIsItsNameFourCoefficientsAndThreeTexts)
{
    EpUnitOfMeasureService::Unit::Specification described;
    described.name = "metre";
    described.conversion_rename_me = {0.0, 1.0, 1.0, 0.0};
    described.acronym = "m";
    described.description = "length";
    described.definition = "SI base unit";
    cdrMemoryStream stream;
    described >>= stream;

    // Unmarshalling the fields one at a time checks the wire order: the name, four doubles, then
    // three strings.
    CORBA::String_var text;
    text = stream.unmarshalString();
    EXPECT_STREQ("metre", text.in());
    const CORBA::Double coefficients[] = {0.0, 1.0, 1.0, 0.0};
    for (CORBA::Double expected : coefficients) {
        CORBA::Double read;
        read <<= stream;
        EXPECT_EQ(expected, read);
    }
    for (const char *expected : {"m", "length", "SI base unit"}) {
        text = stream.unmarshalString();
        EXPECT_STREQ(expected, text.in());
    }
}

TEST_F(WireFormTest, ExceptionMembersFollowTheirDeclaredOrder)
{
    cdrMemoryStream stream;
    // Reading the two members as the stream's first ULongs shows nothing precedes them, and that
    // 10 comes before 7.
    EpTypes::BadSequenceSizeException(10, 7) >>= stream;
    CORBA::ULong expected;
    CORBA::ULong actual;
    expected <<= stream;
    actual <<= stream;
    EXPECT_EQ(10u, expected);
    EXPECT_EQ(7u, actual);
}

TEST_F(WireFormTest, AnUnknownDiscriminatorFailsToDecode)
{
    // omniORB refuses a union discriminator outside its enumeration rather
    // than reading the discriminator alone.
    cdrMemoryStream stream;
    // Only the discriminator is written, with no member after it.
    CORBA::ULong discriminator = 7;
    discriminator >>= stream;
    EpTypes::DataSequence values;
    EXPECT_THROW(values <<= stream, CORBA::MARSHAL);
}

} // namespace wire_form_test
} // namespace
