// Data-store adapter keys from outside bytes, as a store key or data key
// carries them in its key any: the first byte picks a key type (a key
// structure, a sequence typedef, or the bare sequence type a peer may send
// instead), the rest are the value's bytes after the type code. Decoding
// may fail only as CORBA::MARSHAL; no key type of another repository ID
// takes the value, however alike their shapes; a key that reads encodes
// and decodes to itself.
#include "FuzzAny.h"
#include "FuzzCheck.h"

#include "foundation/Orb.h"

#include <Finder90.hh>
#include <Gf3_8.hh>
#include <Gf4_0.hh>
#include <Ivx.hh>
#include <Ow2003.hh>
#include <Ow98_5.hh>
#include <SeisWorks.hh>
#include <Svx10.hh>
#include <Svx20.hh>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

struct KeyType {
    CORBA::TypeCode_ptr type;
    // Whether the generated extraction takes a value of this C++ type out
    // of the any: used only where the types differ, so that it refuses
    // without reading the data.
    std::function<bool(const CORBA::Any &)> extracts;
    // Reads the any's data as this type by copying, as the library does
    // (the generated extraction leaks the half-read copy of a malformed
    // value); a value that reads must encode and decode to itself.
    std::function<void(const CORBA::Any &)> reads;
};

template <class Key>
bool roundTrips(const Key &key)
{
    cdrMemoryStream first(0, true); // zero padding: equal values, equal bytes
    key >>= first;
    Key again;
    again <<= first;
    cdrMemoryStream second(0, true);
    again >>= second;
    return first.bufSize() == second.bufSize() && std::memcmp(first.bufPtr(), second.bufPtr(), first.bufSize()) == 0;
}

template <class Key>
KeyType keyType(CORBA::TypeCode_ptr type)
{
    return {type,
            [](const CORBA::Any &value) {
                const Key *key = nullptr;
                return static_cast<bool>(value >>= key);
            },
            [](const CORBA::Any &value) {
                cdrMemoryStream data;
                value.NP_marshalDataOnly(data);
                Key key;
                try {
                    key <<= data;
                } catch (const CORBA::MARSHAL &) {
                    return; // an enumerator or a string the any's decoder let pass
                }
                FUZZ_CHECK(roundTrips(key));
            }};
}

#define QVL_KEY(Module, Type) keyType<Module::Type>(Module::_tc_##Type)

std::vector<KeyType> &keyTypes()
{
    static std::vector<KeyType> types = {
        QVL_KEY(Finder90, ProjectKey),
        QVL_KEY(Finder90, WellKey),
        QVL_KEY(Finder90, WellBoreKey),
        QVL_KEY(Finder90, WellLogTraceKey),
        QVL_KEY(Finder90, WellBoreListKey),
        QVL_KEY(Finder90, WellPickKey),
        QVL_KEY(Finder90, WellVelocityKey),
        QVL_KEY(Gf3_8, ProjectKey),
        QVL_KEY(Gf3_8, WellKey),
        QVL_KEY(Gf3_8, WellBoreKey),
        QVL_KEY(Gf3_8, TargetKey),
        QVL_KEY(Gf4_0, WellKey),
        QVL_KEY(Gf4_0, WellBorePathKey),
        QVL_KEY(Gf4_0, WellBoreSectionKey),
        QVL_KEY(Ivx, EarthModelKey),
        QVL_KEY(Ivx, EarthModelKeySeq),
        QVL_KEY(Ivx, HorizonKey),
        QVL_KEY(Ivx, HorizonKeySeq),
        QVL_KEY(Ivx, HorizonFeatureRepKey),
        QVL_KEY(Ivx, HorizonFeatureRepKeySeq),
        QVL_KEY(Ivx, FaultKey),
        QVL_KEY(Ivx, FaultKeySeq),
        QVL_KEY(Ivx, FaultFeatureRepKey),
        QVL_KEY(Ivx, FaultFeatureRepKeySeq),
        QVL_KEY(Svx10, ProjectKey),
        QVL_KEY(Svx10, SurveyKey),
        QVL_KEY(Svx10, VolumeKey),
        QVL_KEY(Svx10, LineKey),
        QVL_KEY(Svx10, SeismicGeometry3dGridMeasureKey),
        QVL_KEY(Svx10, PostStack3dGridKey),
        QVL_KEY(Svx10, PostStack3dGridMeasureKey),
        QVL_KEY(Svx20, SurveyKey),
        QVL_KEY(Svx20, LineKey),
        QVL_KEY(Svx20, PostStack3dGridMeasureKey),
        QVL_KEY(Ow2003, WellKey),
        QVL_KEY(Ow2003, WellBoreKey),
        QVL_KEY(Ow2003, WellLogTraceKey),
        QVL_KEY(Ow2003, WellPickKey),
        QVL_KEY(Ow2003, TargetKey),
        QVL_KEY(Ow98_5, WellKey),
        QVL_KEY(Ow98_5, WellLogTraceKey),
        QVL_KEY(SeisWorks, EarthModelKey),
        QVL_KEY(SeisWorks, EarthModelKeySeq),
        QVL_KEY(SeisWorks, HorizonKey),
        QVL_KEY(SeisWorks, HorizonKeySeq),
        QVL_KEY(SeisWorks, FaultKey),
        QVL_KEY(SeisWorks, FaultKeySeq),
    };
    return types;
}

// What a selector byte picks: one of the key types, or, for a sequence
// typedef, its bare sequence type.
CORBA::TypeCode_ptr picked(std::uint8_t selector)
{
    const KeyType &chosen = keyTypes()[(selector & 0x7F) % keyTypes().size()];
    if ((selector & 0x80) && chosen.type->kind() == CORBA::tk_alias)
        return chosen.type->content_type();
    return CORBA::TypeCode::_duplicate(chosen.type);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    offlineOrbArguments();
    qvl_util::getOrb();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    CORBA::TypeCode_var type = picked(data[0]);
    cdrMemoryStream stream;
    encodeAny(stream, type.in(), data + 1, size - 1);
    CORBA::Any value;
    try {
        value <<= stream;
    } catch (const CORBA::MARSHAL &) {
        return 0; // malformed: refused before anyone reads it
    }
    for (const KeyType &candidate : keyTypes()) {
        if (candidate.type->equivalent(type.in()))
            candidate.reads(value);
        else
            FUZZ_CHECK(!candidate.extracts(value)); // like shapes are never confused
    }
    return 0;
}
