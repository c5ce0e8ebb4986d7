// What the data-store adapter tests share: a key's bytes as it travels,
// and keys compared by them.
#ifndef QVL_TESTS_IDL_ADAPTERKEYS_H
#define QVL_TESTS_IDL_ADAPTERKEYS_H

#include <omniORB4/CORBA.h>

#include <vector>

namespace qvl_adapter_test {

inline std::vector<unsigned char> bytesOf(const cdrMemoryStream &stream)
{
    const auto *begin = static_cast<const unsigned char *>(stream.bufPtr());
    return std::vector<unsigned char>(begin, begin + stream.bufSize());
}

// The bytes a value marshals to, in this host's byte order; alignment
// padding is zero, so equal values give equal bytes.
template <class Value>
std::vector<unsigned char> bytesOf(const Value &value)
{
    cdrMemoryStream stream(0, true);
    value >>= stream;
    return bytesOf(stream);
}

// Equal members, strings and nested keys included: equal bytes.
template <class Value>
bool sameBytes(const Value &left, const Value &right)
{
    return bytesOf(left) == bytesOf(right);
}

// Reads the key an any holds by copying its data into a local key, as the
// library reads records from outside: a malformed value throws
// CORBA::MARSHAL and leaves nothing behind, where the generated extraction
// operator would leak the half-read copy it allocated.
template <class Key>
Key copiedOut(const CORBA::Any &value)
{
    cdrMemoryStream data;
    value.NP_marshalDataOnly(data);
    Key key;
    key <<= data;
    return key;
}

} // namespace qvl_adapter_test

#endif
