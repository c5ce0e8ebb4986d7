// Every qvl_Array instance the shared library exports, in one list. An
// element type's header declares its instances `extern`, so applications use
// these instead of generating their own; an instance is added here when its
// element type is written.
#include <qvl/cppUtil/DataType.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_NumericRange.h>
#include <qvl/qvl_StringPair.h>

// Built-in numbers.
template class qvl_Array<bool>;
template class qvl_Array<short>;
template class qvl_Array<unsigned short>;
template class qvl_Array<int>;
template class qvl_Array<unsigned int>;
template class qvl_Array<long>;
template class qvl_Array<unsigned long>;
template class qvl_Array<float>;
template class qvl_Array<double>;

// Enumerations.
template class qvl_Array<DataType>;

// Nested arrays.
template class qvl_Array<qvl_Array<float>>;
template class qvl_Array<qvl_Array<qvl_StringPair>>;

// Value classes.
template class qvl_Array<qvl_cppUtil::String>;
template class qvl_Array<qvl_StringPair>;
template class qvl_Array<qvl_NumericRange>;
