// Keys built from outside fields: the setters accept or refuse as the key
// promises, and every key they make writes a text that reads back to it.
#include "FuzzCheck.h"

#include <qvl/cppUtil/Key.h>
#include <qvl/cppUtil/KeyParser.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>

using qvl_cppUtil::Key;
using qvl_cppUtil::KeyParser;
using qvl_cppUtil::String;

namespace {

const char *const kOutOfBounds = "String index out of bounds.";

// A field as a C string carries it: up to its first NUL.
std::string field(FuzzedDataProvider &in)
{
    std::string s = in.ConsumeRandomLengthString(64);
    return s.substr(0, s.find('\0'));
}

// `text` with its first `separator` replaced, or nothing when the part
// before or after it would be empty.
bool counterpart(const std::string &text, const std::string &separator, const std::string &replacement,
                 std::string &out)
{
    const std::size_t at = text.find(separator);
    if (at == std::string::npos) {
        out = text;
        return true;
    }
    if (at == 0 || at + separator.size() == text.size())
        return false;
    out = text.substr(0, at) + replacement + text.substr(at + separator.size());
    return true;
}

struct Fields {
    std::string type, store, project, entity, table;
    unsigned version;
};

Fields fieldsOf(const Key &key)
{
    return {key.type().value(),   key.store().value(), key.project().value(),
            key.entity().value(), key.table().value(), key.version()};
}

bool operator==(const Fields &a, const Fields &b)
{
    return a.type == b.type && a.store == b.store && a.project == b.project && a.entity == b.entity &&
           a.table == b.table && a.version == b.version;
}

// The same key once the table is derived from the entity again: a table set
// directly ("x::y_z") gives an entity ("x::y::z") whose own table differs
// ("x_y::z"), and the key text carries only the entity.
bool sameButTable(const Fields &a, const Fields &b)
{
    std::string derived;
    return a.type == b.type && a.store == b.store && a.project == b.project && a.entity == b.entity &&
           a.version == b.version && counterpart(b.entity, "::", "_", derived) && b.table == derived;
}

// Sets the entity (or the table) and checks the outcome against the model.
void setLinked(Key &key, bool viaTable, const std::string &value)
{
    const Fields before = fieldsOf(key);
    std::string other;
    const bool valid = viaTable ? counterpart(value, "_", "::", other) : counterpart(value, "::", "_", other);
    bool thrown = false;
    try {
        if (viaTable)
            key.table(String(value.c_str()));
        else
            key.entity(String(value.c_str()));
    } catch (const char *message) {
        FUZZ_CHECK(std::strcmp(message, kOutOfBounds) == 0);
        thrown = true;
    }
    FUZZ_CHECK(thrown == !valid);
    if (thrown) {
        FUZZ_CHECK(fieldsOf(key) == before); // a refused value changes nothing
        return;
    }
    FUZZ_CHECK(key.entity() == (viaTable ? other : value).c_str());
    FUZZ_CHECK(key.table() == (viaTable ? value : other).c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const unsigned version = in.ConsumeIntegral<unsigned>();
    const std::string type = field(in);
    const std::string store = field(in);

    Key key(version, type.c_str(), store.c_str());
    FUZZ_CHECK(key.type() == type.c_str() && key.store() == store.c_str() && key.version() == version);

    // A few setter calls in the order the input gives.
    const int steps = in.ConsumeIntegralInRange<int>(1, 6);
    for (int i = 0; i < steps && in.remaining_bytes() > 0; ++i) {
        const std::string value = field(in);
        switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0:
            key.type(String(value.c_str()));
            FUZZ_CHECK(key.type() == value.c_str());
            break;
        case 1:
            key.store(String(value.c_str()));
            FUZZ_CHECK(key.store() == value.c_str());
            break;
        case 2:
            key.project(String(value.c_str()));
            FUZZ_CHECK(key.project() == value.c_str());
            break;
        case 3:
            setLinked(key, false, value);
            break;
        case 4:
            setLinked(key, true, value);
            break;
        default:
            key.version(in.ConsumeIntegral<unsigned>());
            break;
        }
    }

    // Two keys are written in full but do not read back, as the key text is
    // defined: a version above the signed 32-bit range, and an entity that
    // a table gave ("::_x" gives "::::x") which the entity setter refuses.
    std::string table;
    const bool entityValid = counterpart(key.entity().value(), "::", "_", table);
    if (!entityValid || key.version() > 2147483647U) {
        const String xml = key.getXML();
        KeyParser parser;
        Key again;
        bool read = false;
        try {
            read = parser.parseKey(xml.value(), again);
        } catch (const char *message) {
            FUZZ_CHECK(std::strcmp(message, kOutOfBounds) == 0);
        }
        FUZZ_CHECK(!read);
        return 0;
    }

    // The constructors taking an entity refuse exactly what the setter does.
    try {
        Key built(key.project().value(), key.entity().value(), key.version(), key.type().value(), key.store().value());
        FUZZ_CHECK(sameButTable(fieldsOf(key), fieldsOf(built)));
    } catch (const char *) {
        FUZZ_CHECK(false);
    }

    // The key text reads back to the same key, and writes the same text.
    const String xml = key.getXML();
    KeyParser parser;
    Key again;
    FUZZ_CHECK(parser.parseKey(xml.value(), again));
    FUZZ_CHECK(sameButTable(fieldsOf(key), fieldsOf(again)));
    FUZZ_CHECK(again.getXML() == xml.value());
    Key matching(key);
    FUZZ_CHECK(parser.parseMatchingKey(xml.value(), matching));
    FUZZ_CHECK(fieldsOf(matching) == fieldsOf(key)); // a matching read sets nothing that was set
    return 0;
}
