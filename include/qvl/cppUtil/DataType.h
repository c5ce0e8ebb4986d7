// DataType: the element type of the typed data arrays and their buffers.
#ifndef QVL_CPPUTIL_DATATYPE_H
#define QVL_CPPUTIL_DATATYPE_H

#include <qvl/Export.h>

/// The element type of a data array and of its memory buffer. The values are
/// those of the IDL enumeration EpTypes::DataType, in the same order, so the
/// two convert by value.
///
/// The underlying type is fixed so that any int value, including one outside
/// the enumerators (received from elsewhere), is a valid DataType; such a
/// value has element size 0 everywhere.
enum DataType : int {
    DATA_TYPE_SIGNED_CHAR = 0,  ///< signed char, 1 byte (-128..127)
    DATA_TYPE_SHORT = 1,        ///< short, 2 bytes
    DATA_TYPE_INT = 2,          ///< int, 4 bytes
    DATA_TYPE_FLOAT = 3,        ///< float, 4 bytes
    DATA_TYPE_DOUBLE = 4,       ///< double, 8 bytes
    DATA_TYPE_UNSIGNED_CHAR = 5 ///< unsigned char, 1 byte (0..255)
};

/// The size in bytes of one element of type `type`: 1, 2, 4, 4, 8 and 1 for
/// the values 0 to 5, and 0 for any other value. Never throws.
QVL_API unsigned int dataTypeSize(DataType type);

#endif
