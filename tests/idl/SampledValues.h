// What the sampled-data tests against the testbed share: the whole-range
// and no-unit arguments most accessor calls take, and reading the values
// a call answers.
#ifndef QVL_TESTS_IDL_SAMPLEDVALUES_H
#define QVL_TESTS_IDL_SAMPLEDVALUES_H

#include "tests/support/IdlTest.h"

#include <EpSampledData.hh>
#include <EpTypes.hh>
#include <EpUnitOfMeasureService.hh>

#include <vector>

namespace qvl_idl_test {

// The element range that reaches every element of a one-element vector.
inline EpSampledData::VectorRange everyElement()
{
    return EpSampledData::VectorRange{0, 1, 1};
}

// Values in the measure's own unit.
inline EpSampledData::UnitOrCoordinateSystem noUnit()
{
    EpSampledData::UnitOrCoordinateSystem choice;
    choice.unit(EpUnitOfMeasureService::Unit::_nil());
    return choice;
}

// The values of a sequence of doubles; a failure and none for any other
// data type.
inline std::vector<double> doubles(const EpTypes::DataSequence &data)
{
    std::vector<double> result;
    if (data._d() != EpTypes::DOUBLE_TYPE) {
        ADD_FAILURE() << "values of data type " << data._d();
        return result;
    }
    for (CORBA::ULong i = 0; i < data.doubleValues().length(); ++i)
        result.push_back(data.doubleValues()[i]);
    return result;
}

inline std::vector<CORBA::Long> longs(const DosTypes::LongSeq &values)
{
    std::vector<CORBA::Long> result;
    for (CORBA::ULong i = 0; i < values.length(); ++i)
        result.push_back(values[i]);
    return result;
}

} // namespace qvl_idl_test

#endif
