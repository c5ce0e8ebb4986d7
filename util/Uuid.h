// qvl_util::Uuid: one 128-bit unique identifier and its 36-character text.
// Internal: not installed, not exported.
#ifndef QVL_UTIL_UUID_H
#define QVL_UTIL_UUID_H

#include "util/String.h"

#include <omniORB4/CORBA.h>

#include <cstdint>
#include <memory>

namespace qvl_util {

/// Holds one identifier with the fields of RFC 4122 (time_low, time_mid,
/// time_hi_and_version, clock_seq_hi_and_reserved, clock_seq_low, node) and
/// writes it as "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x":
/// 36 lower-case hexadecimal characters in groups of 8, 4, 4, 4 and 12.
///
/// Not copyable (callers keep only the text). One thread at a time; any
/// number of identifiers may be made at once.
class Uuid {
public:
    /// true: a new random identifier (version 4, variant of RFC 4122) from
    /// the kernel's random source; throws `std::system_error` when the
    /// kernel gives none. false: the nil identifier (16 zero bytes).
    explicit Uuid(bool generate);
    /// The identifier whose 16 raw octets (as a server sends a
    /// DosTypes::UUID) are `octets`, read in network order: its text is the
    /// octets in their order, in hexadecimal. A null pointer gives the nil
    /// identifier. The octets are only read, never kept.
    explicit Uuid(const CORBA::Octet *octets);
    ~Uuid();

    Uuid(const Uuid &) = delete;
    Uuid &operator=(const Uuid &) = delete;

    /// Frees the value; `toString` then gives the empty text.
    void clear();

    /// Writes the 36-character text into `text`, for every variant; the
    /// empty text after `clear`.
    void toString(String &text) const;

private:
    struct Value {
        std::uint32_t timeLow = 0;
        std::uint16_t timeMid = 0;
        std::uint16_t timeHiAndVersion = 0;
        std::uint8_t clockSeqHiAndReserved = 0;
        std::uint8_t clockSeqLow = 0;
        std::uint8_t node[6] = {0, 0, 0, 0, 0, 0};
    };

    std::unique_ptr<Value> _value;
};

} // namespace qvl_util

#endif
