// qvl_Converter: texts that peers send inside anys, as library texts.
// Internal: not installed, not exported.
#ifndef QVL_CORE_CONVERTER_H
#define QVL_CORE_CONVERTER_H

#include <qvl/cppUtil/String.h>

#include <omniORB4/CORBA.h>

/// A scope for the conversions of any-held values.
class qvl_Converter {
public:
    /// A copy of the string `value` holds (a typedef'd string too), byte for
    /// byte; the value keeps its own. A value that holds no string, or any
    /// other failure, throws qvl_SystemException "Could not convert given
    /// any to a qvl_String. " with the cause in its trace.
    static qvl_cppUtil::String convertAnyToString(const CORBA::Any &value);

    qvl_Converter() = delete;
};

#endif
