// qvl_util::String driven by outside bytes, operation by operation, against
// a model of its text and its capacity.
#include "FuzzCheck.h"

#include "util/String.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Reads up to 48 input bytes and cuts at the first NUL, so the model holds exactly what a C-string
// call will see: "ab\0cd" becomes "ab".
std::string text(FuzzedDataProvider &in)
{
    std::string s = in.ConsumeRandomLengthString(48);
    return s.substr(0, s.find('\0'));
}

// Each character is sign-extended first, so 0xFF counts as 0xFFFFFFFF, then shifted by (i/4 +
// 8*(i%4)) % 32 and XORed in; index 5, for example, is shifted by (1 + 8) % 32 = 9.
int modelHash(const std::string &s)
{
    std::uint32_t r = 0;
    for (std::uint32_t i = 0; i < s.size(); ++i) {
        const std::uint32_t c = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(s[i])));
        r ^= c << ((i / 4 + 8 * (i % 4)) % 32);
    }
    return static_cast<int>(r);
}

// The expected state of the string under test; a capacity of 0 stands for no buffer at all.
struct Model {
    std::string text;
    unsigned capacity = 0;
};

void agree(const qvl_util::String &s, const Model &m)
{
    FUZZ_CHECK(s.capacity() == m.capacity);
    FUZZ_CHECK(s.length() == m.text.size());
    FUZZ_CHECK(s.c_str() != nullptr);
    // Comparing size() + 1 bytes also checks the terminator.
    FUZZ_CHECK(std::memcmp(s.c_str(), m.text.c_str(), m.text.size() + 1) == 0);
    // The text and its terminator fit the buffer it claims.
    FUZZ_CHECK(m.capacity == 0 ? m.text.empty() : m.text.size() < m.capacity);
    FUZZ_CHECK(s.hash() == modelHash(m.text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    qvl_util::String s;
    Model m;
    // At most 64 operations, and the loop stops early once the input is used up.
    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        // Appending a text to itself doubles it: keep texts small enough
        // that every step stays quick.
        if (m.text.size() > 4096) {
            s.clear();
            m = Model();
        }
        switch (in.ConsumeIntegralInRange<int>(0, 11)) {
        case 0: { // assign, also a part of the own text
            if (!m.text.empty() && in.ConsumeBool()) {
                const std::size_t from = in.ConsumeIntegralInRange<std::size_t>(0, m.text.size() - 1);
                m.text = m.text.substr(from);
                // s.c_str() + from points into s's own buffer, so this assigns from memory the
                // string itself owns; the model expects the capacity to shrink to exactly the
                // length plus one.
                s.assign(s.c_str() + from);
            } else {
                const std::string t = text(in);
                s.assign(t.c_str());
                m.text = t;
            }
            m.capacity = static_cast<unsigned>(m.text.size()) + 1;
            break;
        }
        case 1: { // append, also a part of the own text
            std::string t;
            if (!m.text.empty() && in.ConsumeBool()) {
                const std::size_t from = in.ConsumeIntegralInRange<std::size_t>(0, m.text.size() - 1);
                t = m.text.substr(from);
                s.append(s.c_str() + from);
            } else {
                t = text(in);
                s.append(t.c_str());
            }
            // An empty append leaves the expected capacity as it was; a non-empty one expects
            // exactly the new length plus one.
            if (!t.empty()) {
                m.text += t;
                m.capacity = static_cast<unsigned>(m.text.size()) + 1;
            }
            break;
        }
        case 2: {
            const char c = in.ConsumeIntegral<char>();
            s.append(c);
            // The model expects the old length plus two even when c is '\0', which adds no
            // character.
            m.capacity = static_cast<unsigned>(m.text.size()) + 2;
            if (c != '\0')
                m.text += c;
            break;
        }
        case 3: { // capacity: grow, shrink below the text, or free
            const unsigned n = in.ConsumeIntegralInRange<unsigned>(0, 300);
            s.setCapacity(n);
            // Asking for the current capacity changes nothing; 0 empties the text; any other n
            // keeps at most n - 1 characters for the terminator, so "hello" with n = 3 becomes
            // "he".
            if (n != m.capacity) {
                if (n == 0)
                    m.text.clear();
                else if (m.text.size() > n - 1)
                    m.text.resize(n - 1);
                m.capacity = n;
            }
            break;
        }
        case 4:
            s.clear();
            m = Model();
            break;
        case 5:
            s.assign(nullptr);
            m.text.clear();
            // Assigning null is expected to leave an empty text with a one-byte buffer.
            m.capacity = 1;
            break;
        case 6:
            // Appending null is expected to change neither text nor capacity.
            s.append(static_cast<const char *>(nullptr));
            break;
        case 7: { // find
            std::string t = text(in);
            if (!m.text.empty() && in.ConsumeBool()) {
                const std::size_t from = in.ConsumeIntegralInRange<std::size_t>(0, m.text.size() - 1);
                // A piece of the own text, of length 1 up to what follows `from`, so the search is
                // sure to find it.
                t = m.text.substr(from, in.ConsumeIntegralInRange<std::size_t>(1, m.text.size() - from));
            }
            const char *at = s.find(t.c_str());
            // An empty needle or an empty text must give null; otherwise the pointer must land at
            // the model's first match inside s's own buffer.
            if (t.empty() || m.text.empty() || m.text.find(t) == std::string::npos)
                FUZZ_CHECK(at == nullptr);
            else
                FUZZ_CHECK(at == s.c_str() + m.text.find(t));
            FUZZ_CHECK(s.find(nullptr) == nullptr);
            break;
        }
        case 8: { // copies hold their own exact buffer
            qvl_util::String copy(s);
            // A copy gets length plus one whatever capacity the source had, and appending to it
            // must leave s untouched.
            agree(copy, Model{m.text, static_cast<unsigned>(m.text.size()) + 1});
            copy.append("x");
            agree(s, m);
            break;
        }
        case 9: { // assignment, also to itself
            qvl_util::String other(text(in).c_str());
            other = s;
            agree(other, Model{m.text, static_cast<unsigned>(m.text.size()) + 1});
            const qvl_util::String &same = s;
            s = same; // keeps text and capacity
            break;
        }
        case 10: { // an empty text with room for n characters
            const unsigned n = in.ConsumeIntegralInRange<unsigned>(0, 300);
            qvl_util::String room(n);
            // Room for n characters means n + 1 bytes, or none for 0; for n = 10 and an appended
            // "abc" the capacity is then expected to be 4, not 11.
            agree(room, Model{std::string(), n > 0 ? n + 1 : 0});
            room.append(m.text.c_str());
            agree(room, Model{m.text, m.text.empty() ? (n > 0 ? n + 1 : 0) : static_cast<unsigned>(m.text.size()) + 1});
            break;
        }
        default: { // built from a text
            const std::string t = text(in);
            qvl_util::String built(t.c_str());
            agree(built, Model{t, static_cast<unsigned>(t.size()) + 1});
            break;
        }
        }
        // Whatever the step did, s must still match the model.
        agree(s, m);
    }
    return 0;
}
