// Kind "Probe": QvlTestbed::Probe, which echoes values unchanged, and
// moves samples one way for the bulk benchmarks' reference.
#include "Fixture.h"

#include <QvlTestbedDefaults.hh>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace qvl_testbed {
namespace {

// Calls use(member) with the member of `type` of `values`, made the active
// one (empty) first when `activate`.
template <class Use>
void withMember(EpTypes::DataSequence &values, EpTypes::DataType type, bool activate, Use use)
{
    switch (type) {
    case EpTypes::BYTE_TYPE:
        if (activate)
            values.byteValues(DosTypes::ByteSeq());
        return use(values.byteValues());
    case EpTypes::SHORT_TYPE:
        if (activate)
            values.shortValues(DosTypes::ShortSeq());
        return use(values.shortValues());
    case EpTypes::LONG_TYPE:
        if (activate)
            values.longValues(DosTypes::LongSeq());
        return use(values.longValues());
    case EpTypes::FLOAT_TYPE:
        if (activate)
            values.floatValues(DosTypes::FloatSeq());
        return use(values.floatValues());
    case EpTypes::DOUBLE_TYPE:
        if (activate)
            values.doubleValues(DosTypes::DoubleSeq());
        return use(values.doubleValues());
    case EpTypes::UBYTE_TYPE:
        if (activate)
            values.ubyteValues(EpTypes::UByteSeq());
        return use(values.ubyteValues());
    }
    throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
}

// `length` values of `type` following a pattern.
std::unique_ptr<EpTypes::DataSequence> prepared(EpTypes::DataType type, CORBA::ULong length)
{
    auto values = std::make_unique<EpTypes::DataSequence>();
    withMember(*values, type, true, [&](auto &member) {
        member.length(length);
        for (CORBA::ULong n = 0; n < length; ++n)
            member[n] = static_cast<typename std::remove_reference<decltype(member[n])>::type>(n % 251);
    });
    return values;
}

// A reply whose member lends the prepared elements: the ORB marshals them
// and frees the reply, never the elements.
EpTypes::DataSequence *lent(EpTypes::DataSequence &values)
{
    EpTypes::DataSequence_var reply = new EpTypes::DataSequence;
    const EpTypes::DataType type = values._d();
    withMember(reply.inout(), type, true, [&](auto &to) {
        withMember(values, type, false, [&](auto &from) {
            if constexpr (std::is_same<decltype(&to), decltype(&from)>::value)
                to.replace(from.length(), from.length(), from.get_buffer(), false);
        });
    });
    return reply._retn();
}

class Probe : public qvl_defaults::QvlTestbed_Probe {
public:
    EpTypes::DataSequence *echoDataSequence(const EpTypes::DataSequence &values) override
    {
        note("type", std::to_string(static_cast<int>(values._d())));
        return new EpTypes::DataSequence(values);
    }

    EpTypes::DataValue echoDataValue(const EpTypes::DataValue &value) override
    {
        note("type", std::to_string(static_cast<int>(value._d())));
        return value;
    }

    EpTypes::DataSequence *handOut(EpTypes::DataType type, CORBA::ULong length) override
    {
        note("type", std::to_string(static_cast<int>(type)));
        note("length", std::to_string(length));
        std::lock_guard<std::mutex> lock(mutex_);
        std::unique_ptr<EpTypes::DataSequence> &values = prepared_[{type, length}];
        if (!values)
            values = prepared(type, length);
        return lent(*values);
    }

    void takeIn(const EpTypes::DataSequence &values) override
    {
        note("type", std::to_string(static_cast<int>(values._d())));
    }

private:
    std::mutex mutex_;
    // Lives as long as the probe: replies lend its elements.
    std::map<std::pair<EpTypes::DataType, CORBA::ULong>, std::unique_ptr<EpTypes::DataSequence>> prepared_;
};

const bool probeServantRegistered = registerKind<Probe>("Probe");

} // namespace
} // namespace qvl_testbed
