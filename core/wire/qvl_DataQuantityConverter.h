// Single data values between their IDL and library forms. Every member is
// inline, so each wrapper source that uses one carries its own copy; none
// has state.
#ifndef QVL_CORE_DATAQUANTITYCONVERTER_H
#define QVL_CORE_DATAQUANTITYCONVERTER_H

#include "foundation/Failure.h"

#include <EpTypes.hh>

class qvl_DataQuantityConverter {
public:
    /// The value as a float, whatever its element type: integers and
    /// doubles to the nearest float. BYTE_TYPE holds a signed byte
    /// (-128..127) and UBYTE_TYPE an unsigned one (0..255), whatever their
    /// IDL carriers (an octet and a char). Throws qvl_SystemException
    /// "Could not convert an EpTypes::DataValue object to a float. " for a
    /// discriminator that names no element type.
    static float makeQvlFloat(const EpTypes::DataValue &value)
    {
        return qvl_failure::run(QVL_SITE(qvl_DataQuantityConverter, makeQvlFloat,
                                         "Could not convert an EpTypes::DataValue object to a float. "),
                                [&] {
                                    switch (value._d()) {
                                    case EpTypes::BYTE_TYPE:
                                        return static_cast<float>(static_cast<signed char>(value.byteValue()));
                                    case EpTypes::SHORT_TYPE:
                                        return static_cast<float>(value.shortValue());
                                    case EpTypes::LONG_TYPE:
                                        return static_cast<float>(value.longValue());
                                    case EpTypes::FLOAT_TYPE:
                                        return value.floatValue();
                                    case EpTypes::DOUBLE_TYPE:
                                        return static_cast<float>(value.doubleValue());
                                    case EpTypes::UBYTE_TYPE:
                                        return static_cast<float>(static_cast<unsigned char>(value.ubyteValue()));
                                    }
                                    throw qvl_SystemException("Unsupported data type");
                                });
    }

    /// A FLOAT_TYPE data value holding `value`. Throws qvl_SystemException
    /// "Couldn't convert a float to a DataValue" should the union refuse it.
    static EpTypes::DataValue makeDataValue(float value)
    {
        return qvl_failure::run(
            QVL_SITE(qvl_DataQuantityConverter, makeDataValue, "Couldn't convert a float to a DataValue"), [&] {
                EpTypes::DataValue result;
                result.floatValue(value);
                return result;
            });
    }
};

#endif
