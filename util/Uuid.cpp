// qvl_util::Uuid.
#include "util/Uuid.h"

#include "util/Stream.h"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <system_error>

namespace qvl_util {

namespace {

/// Fills `bytes` from the kernel's random source, retrying interrupted and
/// short reads.
void fillRandom(unsigned char *bytes, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = getrandom(bytes + done, n - done, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        done += static_cast<std::size_t>(got);
    }
}

std::uint32_t readBigEndian(Stream &in, unsigned octets)
{
    std::uint32_t n = 0;
    for (unsigned i = 0; i < octets; ++i) {
        char c = 0;
        in >> c;
        n = (n << 8) | static_cast<unsigned char>(c);
    }
    return n;
}

void appendHex(std::string &text, std::uint32_t n, unsigned digits)
{
    static const char kDigits[] = "0123456789abcdef";
    for (unsigned i = digits; i > 0; --i)
        text += kDigits[(n >> (4 * (i - 1))) & 0xFU];
}

} // namespace

Uuid::Uuid(bool generate) : _value(new Value())
{
    if (!generate)
        return;
    unsigned char random[16];
    fillRandom(random, sizeof random);
    Value &v = *_value;
    v.timeLow = (std::uint32_t{random[0]} << 24) | (std::uint32_t{random[1]} << 16) | (std::uint32_t{random[2]} << 8) |
                random[3];
    v.timeMid = static_cast<std::uint16_t>((random[4] << 8) | random[5]);
    // Version 4 (random) in the top four bits, variant 10x in the top bits of
    // the clock sequence.
    v.timeHiAndVersion = static_cast<std::uint16_t>((((random[6] << 8) | random[7]) & 0x0FFF) | 0x4000);
    v.clockSeqHiAndReserved = static_cast<std::uint8_t>((random[8] & 0x3F) | 0x80);
    v.clockSeqLow = random[9];
    for (unsigned i = 0; i < 6; ++i)
        v.node[i] = random[10 + i];
}

Uuid::Uuid(const CORBA::Octet *octets) : _value(new Value())
{
    if (octets == nullptr)
        return;
    // The stream borrows the caller's octets: it only reads them and lets
    // go of them (detach) before it is destroyed.
    Stream in(16, const_cast<CORBA::Octet *>(octets), false, true);
    struct Release {
        Stream &stream;
        ~Release() { stream.detach(); }
    } release{in};
    Value &v = *_value;
    v.timeLow = readBigEndian(in, 4);
    v.timeMid = static_cast<std::uint16_t>(readBigEndian(in, 2));
    v.timeHiAndVersion = static_cast<std::uint16_t>(readBigEndian(in, 2));
    v.clockSeqHiAndReserved = static_cast<std::uint8_t>(readBigEndian(in, 1));
    v.clockSeqLow = static_cast<std::uint8_t>(readBigEndian(in, 1));
    in.read(v.node, 6);
}

Uuid::~Uuid() = default;

void Uuid::clear()
{
    _value.reset();
}

void Uuid::toString(String &text) const
{
    if (!_value) {
        text.assign("");
        return;
    }
    // Every variant is written, also the reserved 111: a server's identifier
    // must never turn into an empty text.
    const Value &v = *_value;
    std::string out;
    out.reserve(36);
    appendHex(out, v.timeLow, 8);
    out += '-';
    appendHex(out, v.timeMid, 4);
    out += '-';
    appendHex(out, v.timeHiAndVersion, 4);
    out += '-';
    appendHex(out, v.clockSeqHiAndReserved, 2);
    appendHex(out, v.clockSeqLow, 2);
    out += '-';
    for (std::uint8_t octet : v.node)
        appendHex(out, octet, 2);
    text.assign(out.c_str());
}

} // namespace qvl_util
