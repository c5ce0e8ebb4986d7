// The display text of a property value: any value a property set or a
// data-store change event carries, as one line (or a few) of text.
// Internal: not installed, not exported.
#ifndef QVL_UTIL_PROPERTYVALUETEXT_H
#define QVL_UTIL_PROPERTYVALUETEXT_H

#include "util/String.h"

#include <omniORB4/CORBA.h>

#include <CosPropertyService.hh>

namespace qvl_util {

/// Writes the display text of `value` into `out` and returns `out`.
///
/// Numbers as the C library formats them (long "%ld", unsigned long "%lu",
/// float "%f", long longs in full), booleans "yes"/"no", enumerators by
/// name, strings as they are, string sequences as ["a","b"], property lists
/// one "name value\n" line per property (the value only when it is a
/// string), references in stringified form (empty before any connection),
/// EpTypes::DataValue unions by their member, and the structures
/// "DataQuantity", "Coordinate", "CoordinateAngle", "Axes", "Dimensions"
/// and "Property" by name ("Key" gives an empty text). A typedef'd type is
/// shown as the type it names.
///
/// Units, systems and the ORB are asked remotely where a text needs them.
/// Never throws: a value it cannot show gives an empty text, for an
/// unsupported kind or structure name after a line on the standard error
/// stream ("7 is an unsupported TCKind", "Foo not supported"); an exception
/// of the ORB while formatting gives an empty text.
String &anyToString(String &out, const CORBA::Any &value);

/// anyToString of the property's value.
String &propertyValueToString(String &out, const CosPropertyService::Property &property);

/// True when `value` holds a string (a typedef'd one too), which `text`
/// then receives; false, `text` untouched, for any other value. Throws
/// what the ORB raises while reading the value.
bool stringInAny(const CORBA::Any &value, CORBA::String_var &text);

/// True when `value` holds a sequence of strings (typedef'd or not), which
/// `strings` then receives; false, `strings` untouched, otherwise.
bool stringsInAny(const CORBA::Any &value, CORBA::StringSeq &strings);

/// True when `value` holds a sequence of CosPropertyService::Property
/// (typedef'd or not), which `list` then receives; false, `list` untouched,
/// otherwise.
bool propertiesInAny(const CORBA::Any &value, CosPropertyService::Properties &list);

} // namespace qvl_util

#endif
