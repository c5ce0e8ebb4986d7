// The encoding of a generated value as the ORB writes it, to compare
// values by their bytes.
#ifndef QVL_TESTS_SUPPORT_ENCODED_H
#define QVL_TESTS_SUPPORT_ENCODED_H

#include <omniORB4/CORBA.h>
#include <omniORB4/cdrStream.h>

#include <string>

namespace qvl_test {

/// The value's encoding, padding zeroed (the stream clears the memory it
/// takes) so that equal values give equal bytes.
template <class Value>
std::string encoded(const Value &value)
{
    cdrMemoryStream stream(1 << 16, true);
    value >>= stream;
    return std::string(static_cast<const char *>(stream.bufPtr()), stream.bufSize());
}

} // namespace qvl_test

#endif
