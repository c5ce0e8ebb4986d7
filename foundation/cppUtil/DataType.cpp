/*
 * Maps each DataType to its size in bytes; any value the switch does not list gets 0.
 */
#include <qvl/cppUtil/DataType.h>

unsigned int dataTypeSize(DataType type)
{
    switch (type) {
    case DATA_TYPE_SIGNED_CHAR:
    case DATA_TYPE_UNSIGNED_CHAR:
        return 1;
    case DATA_TYPE_SHORT:
        return 2;
    case DATA_TYPE_INT:
    case DATA_TYPE_FLOAT:
        return 4;
    case DATA_TYPE_DOUBLE:
        return 8;
    }
    return 0;
}
