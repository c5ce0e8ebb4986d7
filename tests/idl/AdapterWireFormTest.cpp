// The data-store adapter keys as peers see them: their bytes on the wire,
// how anys tell like-shaped keys of different stores apart, and what a
// malformed key in an any gives (CORBA::MARSHAL, never a crash or a huge
// allocation).
#include <Gf3_8.hh>
#include <Gf4_0.hh>
#include <Ivx.hh>
#include <Ow2003.hh>
#include <Ow98_5.hh>
#include <SeisWorks.hh>
#include <Svx10.hh>
#include <Svx20.hh>

// After the stubs: anyHolding finds a key's any insertion only if it is
// declared before the template.
#include "AdapterKeys.h"
#include "tests/support/IdlTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
namespace adapter_wire_form_test {

using qvl_adapter_test::bytesOf;
using qvl_adapter_test::sameBytes;
using qvl_idl_test::anyHolding;

class AdapterWireFormTest : public qvl_idl_test::OrbTest {};

TEST_F(AdapterWireFormTest, AMeasureKeyTravelsAsItsNestedFieldsThenItsOwn)
{
    Svx10::PostStack3dGridMeasureKey key;
    key.gridKey.volumeKey_rename_me.projectName = "north";
    key.gridKey.volumeKey_rename_me.surveyName = "survey";
    key.gridKey.volumeKey_rename_me.volumeName = "amplitude";
    key.gridKey.volumeKey_rename_me.volumeType = EpiSeismic::BRICK_STORAGE;
    key.gridKey.dimension = -1;
    key.attributeType = "time";

    cdrMemoryStream expected(0, true);
    expected.marshalString("north");
    expected.marshalString("survey");
    expected.marshalString("amplitude");
    CORBA::ULong(2) >>= expected;
    CORBA::Short(-1) >>= expected;
    expected.marshalString("time");
    const std::vector<unsigned char> bytes = bytesOf(key);
    ASSERT_EQ(bytesOf(expected), bytes);
    // The dimension is the two octets 0xFFFF right after the storage type:
    // three strings, each with its length aligned to four, then the type.
    const std::size_t dimension = (4 + 6 + 2) + (4 + 7 + 1) + (4 + 10 + 2) + 4;
    EXPECT_EQ(0xFF, bytes.at(dimension));
    EXPECT_EQ(0xFF, bytes.at(dimension + 1));

    Svx10::PostStack3dGridMeasureKey back;
    cdrMemoryStream stream;
    key >>= stream;
    back <<= stream;
    EXPECT_TRUE(sameBytes(key, back));
    EXPECT_EQ(-1, back.gridKey.dimension);
    EXPECT_EQ(EpiSeismic::BRICK_STORAGE, back.gridKey.volumeKey_rename_me.volumeType);
}

TEST_F(AdapterWireFormTest, AFaultNumberWithEveryBitSetReadsUnsigned)
{
    for (CORBA::ULong number : {0xFFFFFFFFu, 0u}) {
        SeisWorks::FaultKey key;
        key.project = "p";
        key.faultId = number;
        cdrMemoryStream stream;
        key >>= stream;
        const std::vector<unsigned char> bytes = bytesOf(stream);
        ASSERT_EQ(4u + 2u + 2u + 4u, bytes.size()); // "p", aligned to four, the number
        for (std::size_t i = 8; i < 12; ++i)
            EXPECT_EQ(number ? 0xFF : 0x00, bytes[i]);
        SeisWorks::FaultKey back;
        back <<= stream;
        EXPECT_EQ(number, back.faultId);
    }
    SeisWorks::FaultKey largest;
    largest.faultId = 0xFFFFFFFFu;
    cdrMemoryStream stream;
    largest >>= stream;
    SeisWorks::FaultKey back;
    back <<= stream;
    EXPECT_EQ(4294967295u, back.faultId);
}

TEST_F(AdapterWireFormTest, AnEmptyKeySequenceIsItsCountAlone)
{
    const std::vector<unsigned char> zero = {0, 0, 0, 0};
    EXPECT_EQ(zero, bytesOf(Ivx::HorizonKeySeq()));
    EXPECT_EQ(zero, bytesOf(SeisWorks::HorizonKeySeq()));
    EXPECT_EQ(zero, bytesOf(SeisWorks::EarthModelKeySeq()));

    Ivx::HorizonFeatureRepKeySeq two;
    two.length(2);
    two[0] = Ivx::HorizonFeatureRepKey{"a", "b", "c", "d", "e", "f"};
    two[1] = Ivx::HorizonFeatureRepKey{"g", "h", "i", "j", "k", "l"};
    cdrMemoryStream expected(0, true);
    CORBA::ULong(2) >>= expected;
    for (const char *field : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"})
        expected.marshalString(field);
    EXPECT_EQ(bytesOf(expected), bytesOf(two));
}

TEST_F(AdapterWireFormTest, KeysOfOneShapeGiveEqualBytes)
{
    EXPECT_EQ(bytesOf(Ow2003::WellKey{"north", "w-1"}), bytesOf(Ow2003::WellBoreKey{"north", "w-1"}));
    EXPECT_EQ(bytesOf(Ow2003::WellKey{"north", "w-1"}), bytesOf(Ow98_5::WellKey{"north", "w-1"}));
    EXPECT_EQ(bytesOf(Svx20::LineKey{"id"}), bytesOf(Svx20::SurveyKey{"id"}));
    EXPECT_STRNE(Ow2003::_tc_WellKey->id(), Ow2003::_tc_WellBoreKey->id());
    EXPECT_STRNE(Ow2003::_tc_WellKey->name(), Ow2003::_tc_WellBoreKey->name());
}

// ---- Anys ----

// A key in an any and every like-shaped key of another type: only its own
// type extracts it, here and after a round trip through the testbed.
struct Confusable {
    const char *name;
    std::function<CORBA::Any()> make;
    std::function<bool(const CORBA::Any &)> own;
    std::vector<std::function<bool(const CORBA::Any &)>> others;
};

template <class Key>
std::function<bool(const CORBA::Any &)> extracts()
{
    return [](const CORBA::Any &value) {
        const Key *key = nullptr;
        return static_cast<bool>(value >>= key);
    };
}

const Confusable confusables[] = {
    {"Gf3_8WellKey",
     anyHolding(Gf3_8::WellKey{"north", -1}),
     extracts<Gf3_8::WellKey>(),
     {extracts<Gf4_0::WellKey>(), extracts<Gf3_8::WellBoreKey>()}},
    {"Gf4_0WellKey",
     anyHolding(Gf4_0::WellKey{"north", -1}),
     extracts<Gf4_0::WellKey>(),
     {extracts<Gf3_8::WellKey>(), extracts<Gf4_0::TargetKey>()}},
    {"Ow2003WellKey",
     anyHolding(Ow2003::WellKey{"north", "w"}),
     extracts<Ow2003::WellKey>(),
     {extracts<Ow98_5::WellKey>(), extracts<Ow2003::WellBoreKey>(), extracts<Ow98_5::WellBoreKey>()}},
    {"Ow98_5WellBoreKey",
     anyHolding(Ow98_5::WellBoreKey{"north", "w"}),
     extracts<Ow98_5::WellBoreKey>(),
     {extracts<Ow2003::WellBoreKey>(), extracts<Ow98_5::WellKey>()}},
    {"Svx20LineKey",
     anyHolding(Svx20::LineKey{"id"}),
     extracts<Svx20::LineKey>(),
     {extracts<Svx20::SurveyKey>(), extracts<Svx20::ProjectKey>(), extracts<Svx20::VolumeKey>()}},
    {"Svx20SurveyKey",
     anyHolding(Svx20::SurveyKey{"id"}),
     extracts<Svx20::SurveyKey>(),
     {extracts<Svx20::LineKey>(), extracts<Svx20::LineGeometrySetKey>()}},
    {"IvxHorizonKey",
     anyHolding(Ivx::HorizonKey{"p", "h"}),
     extracts<Ivx::HorizonKey>(),
     {extracts<SeisWorks::HorizonKey>(), extracts<Ivx::FaultKey>()}},
    {"SeisWorksHorizonKey",
     anyHolding(SeisWorks::HorizonKey{"p", "h"}),
     extracts<SeisWorks::HorizonKey>(),
     {extracts<Ivx::HorizonKey>()}},
    {"IvxFaultKey",
     anyHolding(Ivx::FaultKey{"p", "f"}),
     extracts<Ivx::FaultKey>(),
     {extracts<SeisWorks::FaultKey>(), extracts<Ivx::HorizonKey>()}},
};

class AdapterAnyTest : public qvl_idl_test::IdlTest, public testing::WithParamInterface<Confusable> {};

TEST_P(AdapterAnyTest, OnlyItsOwnTypeExtractsAKey)
{
    const Confusable &c = GetParam();
    const CORBA::Any sent = c.make();
    CORBA::Any_var echoed = control_->echoAny(sent);
    for (const CORBA::Any *value : {&sent, &echoed.in()}) {
        EXPECT_TRUE(c.own(*value));
        for (std::size_t i = 0; i < c.others.size(); ++i)
            EXPECT_FALSE(c.others[i](*value)) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(LikeShapedKeys, AdapterAnyTest, testing::ValuesIn(confusables),
                         qvl_idl_test::caseName<Confusable>);

// An any as a peer sends it: its type code, then the value's bytes.
CORBA::Any anyFrom(CORBA::TypeCode_ptr type, const std::function<void(cdrStream &)> &value)
{
    cdrMemoryStream stream;
    CORBA::TypeCode::marshalTypeCode(type, stream);
    value(stream);
    CORBA::Any result;
    result <<= stream;
    return result;
}

TEST_F(AdapterWireFormTest, ASequenceUnderTheBareSequenceTypeExtractsLikeTheTypedef)
{
    Ivx::HorizonKeySeq keys;
    keys.length(2);
    keys[0] = Ivx::HorizonKey{"p", "h1"};
    keys[1] = Ivx::HorizonKey{"p", "h2"};
    CORBA::TypeCode_var bare = Ivx::_tc_HorizonKeySeq->content_type();
    ASSERT_EQ(CORBA::tk_sequence, bare->kind());
    const CORBA::Any value = anyFrom(bare.in(), [&](cdrStream &out) { keys >>= out; });
    const Ivx::HorizonKeySeq *read = nullptr;
    ASSERT_TRUE(value >>= read);
    ASSERT_EQ(2u, read->length());
    EXPECT_STREQ("h2", (*read)[1].uniqueId.in());

    SeisWorks::FaultKeySeq faults;
    faults.length(1);
    faults[0] = SeisWorks::FaultKey{"p", 0xFFFFFFFFu};
    CORBA::TypeCode_var bareFaults = SeisWorks::_tc_FaultKeySeq->content_type();
    const CORBA::Any faultValue = anyFrom(bareFaults.in(), [&](cdrStream &out) { faults >>= out; });
    const SeisWorks::FaultKeySeq *readFaults = nullptr;
    ASSERT_TRUE(faultValue >>= readFaults);
    EXPECT_EQ(4294967295u, (*readFaults)[0].faultId);
    // Not the like-named sequence of the other store.
    const Ivx::FaultKeySeq *other = nullptr;
    EXPECT_FALSE(faultValue >>= other);
}

// Takes a Key out of an any as the library does, by copying.
template <class Key>
std::function<void(const CORBA::Any &)> copies()
{
    return [](const CORBA::Any &value) { qvl_adapter_test::copiedOut<Key>(value); };
}

// A key as a peer might send it in an any, malformed: its type (the
// generated constant, set when its module loads), its bytes, and how a
// reader takes it out.
struct Malformed {
    const char *name;
    const CORBA::TypeCode_ptr *type;
    std::function<void(cdrStream &)> bytes;
    std::function<void(const CORBA::Any &)> extract;
};

const Malformed malformed[] = {
    {"HugeSequenceCount", &Ivx::_tc_HorizonKeySeq, [](cdrStream &out) { CORBA::ULong(0x7FFFFFFF) >>= out; },
     copies<Ivx::HorizonKeySeq>()},
    {"HugeFaultSequenceCount", &SeisWorks::_tc_FaultKeySeq, [](cdrStream &out) { CORBA::ULong(0x7FFFFFFF) >>= out; },
     copies<SeisWorks::FaultKeySeq>()},
    {"TruncatedString", &Ow2003::_tc_WellKey,
     [](cdrStream &out) {
         out.marshalString("north");
         CORBA::ULong(100) >>= out; // a hundred characters announced, three sent
         out.put_octet_array(reinterpret_cast<const CORBA::Octet *>("abc"), 3);
     },
     copies<Ow2003::WellKey>()},
    {"StringWithoutItsEnd", &Svx20::_tc_LineKey,
     [](cdrStream &out) {
         CORBA::ULong(4) >>= out;
         out.put_octet_array(reinterpret_cast<const CORBA::Octet *>("abcd"), 4); // no terminating NUL
     },
     copies<Svx20::LineKey>()},
    {"StorageTypeThree", &Svx10::_tc_VolumeKey,
     [](cdrStream &out) {
         out.marshalString("p");
         out.marshalString("s");
         out.marshalString("v");
         CORBA::ULong(3) >>= out;
     },
     copies<Svx10::VolumeKey>()},
    {"NestedStorageTypeThree", &Svx10::_tc_PostStack3dGridMeasureKey,
     [](cdrStream &out) {
         out.marshalString("p");
         out.marshalString("s");
         out.marshalString("v");
         CORBA::ULong(3) >>= out;
         CORBA::Short(1) >>= out;
         out.marshalString("a");
     },
     copies<Svx10::PostStack3dGridMeasureKey>()},
    {"SurveyTypeTwo", &Svx10::_tc_SurveyKey,
     [](cdrStream &out) {
         out.marshalString("p");
         out.marshalString("s");
         CORBA::ULong(2) >>= out;
     },
     copies<Svx10::SurveyKey>()},
    {"MissingRunNumber", &Ow98_5::_tc_WellLogTraceKey,
     [](cdrStream &out) {
         for (int i = 0; i < 5; ++i)
             out.marshalString("x");
         CORBA::ULong(1) >>= out;
     },
     copies<Ow98_5::WellLogTraceKey>()},
};

class AdapterMalformedTest : public qvl_idl_test::OrbTest, public testing::WithParamInterface<Malformed> {};

TEST_P(AdapterMalformedTest, AMalformedKeyGivesMarshal)
{
    const Malformed &c = GetParam();
    // Refused when the any is read, or at the latest when the key is taken
    // out of it.
    EXPECT_THROW(c.extract(anyFrom(*c.type, c.bytes)), CORBA::MARSHAL);
}

INSTANTIATE_TEST_SUITE_P(Keys, AdapterMalformedTest, testing::ValuesIn(malformed), qvl_idl_test::caseName<Malformed>);

} // namespace adapter_wire_form_test
} // namespace
