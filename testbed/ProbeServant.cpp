// Kind "Probe": QvlTestbed::Probe, which echoes values unchanged, and
// moves samples one way for the bulk benchmarks' reference.
#include "Fixture.h"

#include <QvlTestbedDefaults.hh>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace qvl_testbed {
namespace {

// The member of `type` of `values` made to hold `length` elements, which
// are set to a pattern.
template <class Member>
void fill(Member &member, CORBA::ULong length)
{
    member.length(length);
    for (CORBA::ULong n = 0; n < length; ++n)
        member[n] = static_cast<typename std::remove_reference<decltype(member[n])>::type>(n % 251);
}

void prepare(EpTypes::DataSequence &values, EpTypes::DataType type, CORBA::ULong length)
{
    switch (type) {
    case EpTypes::BYTE_TYPE:
        values.byteValues(DosTypes::ByteSeq());
        return fill(values.byteValues(), length);
    case EpTypes::SHORT_TYPE:
        values.shortValues(DosTypes::ShortSeq());
        return fill(values.shortValues(), length);
    case EpTypes::LONG_TYPE:
        values.longValues(DosTypes::LongSeq());
        return fill(values.longValues(), length);
    case EpTypes::FLOAT_TYPE:
        values.floatValues(DosTypes::FloatSeq());
        return fill(values.floatValues(), length);
    case EpTypes::DOUBLE_TYPE:
        values.doubleValues(DosTypes::DoubleSeq());
        return fill(values.doubleValues(), length);
    case EpTypes::UBYTE_TYPE:
        values.ubyteValues(EpTypes::UByteSeq());
        return fill(values.ubyteValues(), length);
    }
    throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
}

// A reply whose member lends the prepared elements: the ORB marshals them
// and frees the reply, never the elements.
template <class Member>
void lend(Member &to, Member &from)
{
    to.replace(from.length(), from.length(), from.get_buffer(), false);
}

EpTypes::DataSequence *lent(EpTypes::DataSequence &prepared)
{
    EpTypes::DataSequence_var reply = new EpTypes::DataSequence;
    switch (prepared._d()) {
    case EpTypes::BYTE_TYPE:
        reply->byteValues(DosTypes::ByteSeq());
        lend(reply->byteValues(), prepared.byteValues());
        break;
    case EpTypes::SHORT_TYPE:
        reply->shortValues(DosTypes::ShortSeq());
        lend(reply->shortValues(), prepared.shortValues());
        break;
    case EpTypes::LONG_TYPE:
        reply->longValues(DosTypes::LongSeq());
        lend(reply->longValues(), prepared.longValues());
        break;
    case EpTypes::FLOAT_TYPE:
        reply->floatValues(DosTypes::FloatSeq());
        lend(reply->floatValues(), prepared.floatValues());
        break;
    case EpTypes::DOUBLE_TYPE:
        reply->doubleValues(DosTypes::DoubleSeq());
        lend(reply->doubleValues(), prepared.doubleValues());
        break;
    case EpTypes::UBYTE_TYPE:
        reply->ubyteValues(EpTypes::UByteSeq());
        lend(reply->ubyteValues(), prepared.ubyteValues());
        break;
    }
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
        if (!values) {
            values = std::make_unique<EpTypes::DataSequence>();
            prepare(*values, type, length);
        }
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

const bool registered = registerKind<Probe>("Probe");

} // namespace
} // namespace qvl_testbed
