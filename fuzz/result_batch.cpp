// Batches of result rows as a server may send them: any number of columns,
// each union with any type (the null value included) and any number of
// values, and any row count, against a result described with chosen types.
// The shape check must refuse every batch a getter could read past, and
// every getter on an accepted batch must either answer or fail with the
// library's own exception.
#include "FuzzCheck.h"

#include "core/objects/ResultSetAccess.h"

#include <qvl/qvl_DSResultSet.h>
#include <qvl/qvl_Exception.h>

#include <EpQuery.hh>

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

namespace {

const CORBA::ULong kMostColumns = 6;
const CORBA::ULong kMostValues = 8;

template <class Sequence, class Make>
Sequence sequenceOf(FuzzedDataProvider &data, Make make)
{
    Sequence sequence;
    sequence.length(data.ConsumeIntegralInRange<CORBA::ULong>(0, kMostValues));
    for (CORBA::ULong i = 0; i < sequence.length(); ++i)
        sequence[i] = make();
    return sequence;
}

EpTypes::Point pointOf(FuzzedDataProvider &data)
{
    EpTypes::Point p;
    p.x = data.ConsumeFloatingPoint<double>();
    p.y = data.ConsumeFloatingPoint<double>();
    p.z = data.ConsumeFloatingPoint<double>();
    return p;
}

// One column of `type` with a made-up number of values.
void fillColumn(FuzzedDataProvider &data, EpQuery::ColumnValues &column, CORBA::ULong type)
{
    const auto boolean = [&] { return static_cast<CORBA::Boolean>(data.ConsumeBool()); };
    const auto real = [&] { return data.ConsumeFloatingPoint<double>(); };
    const auto single = [&] { return data.ConsumeFloatingPoint<float>(); };
    const auto integer = [&] { return data.ConsumeIntegral<CORBA::Long>(); };
    const auto natural = [&] { return data.ConsumeIntegral<CORBA::ULong>(); };
    const auto point = [&] { return pointOf(data); };
    const auto text = [&] { return CORBA::string_dup(data.ConsumeRandomLengthString(16).c_str()); };
    switch (type) {
    case EpQuery::CT_TYPE_BOOLEAN:
        column.booleanValues(sequenceOf<EpQuery::BooleanColumn>(data, boolean));
        break;
    case EpQuery::CT_TYPE_DOUBLE:
        column.doubleValues(sequenceOf<EpQuery::DoubleColumn>(data, real));
        break;
    case EpQuery::CT_TYPE_FLOAT:
        column.floatValues(sequenceOf<EpQuery::FloatColumn>(data, single));
        break;
    case EpQuery::CT_TYPE_LONG:
        column.longValues(sequenceOf<EpQuery::LongColumn>(data, integer));
        break;
    case EpQuery::CT_TYPE_POINT:
        column.pointValues(sequenceOf<EpQuery::PointColumn>(data, point));
        break;
    case EpQuery::CT_TYPE_STRING:
        column.stringValues(sequenceOf<EpQuery::StringColumn>(data, text));
        break;
    case EpQuery::CT_TYPE_ULONG:
        column.ulongValues(sequenceOf<EpQuery::ULongColumn>(data, natural));
        break;
    case EpQuery::CT_TYPE_BOOLEAN_SEQ:
        column.booleanSeqValues(sequenceOf<EpQuery::BooleanSeqColumn>(
            data, [&] { return sequenceOf<EpQuery::BooleanSeq>(data, boolean); }));
        break;
    case EpQuery::CT_TYPE_DOUBLE_SEQ:
        column.doubleSeqValues(
            sequenceOf<EpQuery::DoubleSeqColumn>(data, [&] { return sequenceOf<EpQuery::DoubleSeq>(data, real); }));
        break;
    case EpQuery::CT_TYPE_FLOAT_SEQ:
        column.floatSeqValues(
            sequenceOf<EpQuery::FloatSeqColumn>(data, [&] { return sequenceOf<EpQuery::FloatSeq>(data, single); }));
        break;
    case EpQuery::CT_TYPE_LONG_SEQ:
        column.longSeqValues(
            sequenceOf<EpQuery::LongSeqColumn>(data, [&] { return sequenceOf<EpQuery::LongSeq>(data, integer); }));
        break;
    case EpQuery::CT_TYPE_POINT_SEQ:
        column.pointSeqValues(
            sequenceOf<EpQuery::PointSeqColumn>(data, [&] { return sequenceOf<EpQuery::PointSeq>(data, point); }));
        break;
    case EpQuery::CT_TYPE_STRING_SEQ:
        column.stringSeqValues(
            sequenceOf<EpQuery::StringSeqColumn>(data, [&] { return sequenceOf<EpQuery::StringSeq>(data, text); }));
        break;
    case EpQuery::CT_TYPE_ULONG_SEQ:
        column.ulongSeqValues(
            sequenceOf<EpQuery::ULongSeqColumn>(data, [&] { return sequenceOf<EpQuery::ULongSeq>(data, natural); }));
        break;
    default:
        column._default(); // the null value: no values at all
        break;
    }
}

// Every getter on `column` of the current row; each answers or throws a
// public exception.
void readAll(qvl_DSResultSet &set, unsigned column)
{
    const auto attempt = [](auto read) {
        try {
            read();
        } catch (const qvl_Exception &) {
        }
    };
    attempt([&] { set.getBoolean(column); });
    attempt([&] { set.getFloat(column); });
    attempt([&] { set.getDouble(column); });
    attempt([&] { set.getLong(column); });
    attempt([&] { set.getULong(column); });
    attempt([&] { set.getString(column); });
    attempt([&] { set.getPoint(column); });
    attempt([&] { set.getBooleanSeq(column); });
    attempt([&] { set.getFloatSeq(column); });
    attempt([&] { set.getDoubleSeq(column); });
    attempt([&] { set.getLongSeq(column); });
    attempt([&] { set.getULongSeq(column); });
    attempt([&] { set.getStringSeq(column); });
    attempt([&] { set.getPointSeq(column); });
    attempt([&] { set.getColumnType(column); });
    attempt([&] { set.getStringValue(column); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);

    // The description: 0 columns (none loaded) or some of types 0 to 13.
    const CORBA::ULong described = data.ConsumeIntegralInRange<CORBA::ULong>(0, kMostColumns);
    EpQuery::StringSeq names;
    EpQuery::ColumnTypeSeq types;
    names.length(described);
    types.length(described);
    for (CORBA::ULong i = 0; i < described; ++i) {
        names[i] = data.ConsumeRandomLengthString(8).c_str();
        types[i] = static_cast<EpQuery::ColumnType>(data.ConsumeIntegralInRange<int>(0, EpQuery::CT_TYPE_ULONG_SEQ));
    }
    qvl_DSResultSet set = qvl_util::ResultSetAccess::fromRemote(EpQuery::ResultSet::_nil());
    qvl_util::ResultSetAccess::describe(set, names, types);

    // The batch: often shaped after the description, sometimes not.
    const bool followDescription = data.ConsumeBool();
    const CORBA::ULong columns =
        followDescription ? described : data.ConsumeIntegralInRange<CORBA::ULong>(0, kMostColumns);
    auto batch = new EpQuery::ColumnValuesSeq;
    batch->length(columns);
    for (CORBA::ULong i = 0; i < columns; ++i) {
        const CORBA::ULong type = followDescription && data.ConsumeBool()
                                      ? static_cast<CORBA::ULong>(types[i])
                                      : data.ConsumeIntegralInRange<CORBA::ULong>(0, EpQuery::CT_TYPE_NULL);
        fillColumn(data, (*batch)[i], type);
    }
    const CORBA::ULong rows = data.ConsumeIntegralInRange<CORBA::ULong>(0, kMostValues);

    bool accepted = false;
    try {
        accepted = qvl_util::ResultSetAccess::takeBatch(set, batch, rows);
    } catch (const qvl_SystemException &e) {
        FUZZ_CHECK(std::string(e.message.value()) == "Can't proceed to the next record");
        return 0;
    }
    FUZZ_CHECK(accepted == (rows > 0));
    // Every row of the batch (moving within it makes no remote call), every
    // column and one beyond.
    for (CORBA::ULong row = 0; row < (accepted ? rows : 1); ++row) {
        if (row > 0)
            FUZZ_CHECK(set.next());
        for (unsigned column = 0; column <= described; ++column)
            readAll(set, column);
    }
    return 0;
}
