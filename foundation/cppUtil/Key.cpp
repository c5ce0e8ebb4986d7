// qvl_cppUtil::Key.
#include <qvl/cppUtil/Key.h>
#include <qvl/cppUtil/KeyParser.h>

#include <cstring>
#include <string>
#include <vector>

namespace qvl_cppUtil {

namespace {

struct Escape {
    char character;
    const char *reference;
};

// The five characters escaped in attribute values. decode matches their references in this order.
const Escape kEscapes[] = {
    {'"', "&quot;"}, {'\'', "&apos;"}, {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"},
};

const char *referenceOf(char c)
{
    for (const Escape &e : kEscapes) {
        if (e.character == c)
            return e.reference;
    }
    return nullptr;
}

/// Whether a filter field that is set agrees with the key's.
bool passes(const String &filter, const String &value)
{
    // An empty filter field matches any value.
    return filter.length() == 0 || filter == value;
}

/// `text` with its first `separator` replaced by `replacement`; `text` itself
/// when it holds none. An empty part cannot be taken: a separator at either
/// end ("A::", "::B") throws the string index error.
String replaceFirst(const String &text, const char *separator, const char *replacement)
{
    // "A::B" gives at = 1 and rest = 3, producing "A_B". Only the first separator changes, so
    // "A::B::C" becomes "A_B::C".
    const int at = text.indexOf(separator);
    if (at < 0)
        return text;
    const unsigned split = static_cast<unsigned>(at);
    const unsigned rest = split + static_cast<unsigned>(std::strlen(separator));
    return text.substring(0, split) + replacement + text.substring(rest);
}

} // namespace

Key::Key(unsigned version, const char *type, const char *store) : _type(type), _store(store), _version(version) {}

// _table is computed from the member _entity, so it is right only if _entity is initialised first,
// which declaration order decides.
Key::Key(const char *entity, unsigned version, const char *type, const char *store)
    : _type(type), _store(store), _entity(entity), _table(convertToTable(_entity)), _version(version)
{
}

Key::Key(const char *project, const char *entity, unsigned version, const char *type, const char *store)
    : _type(type), _store(store), _project(project), _entity(entity), _table(convertToTable(_entity)), _version(version)
{
}

Key::Key(const Key &other) = default;

Key &Key::operator=(const Key &other)
{
    if (this != &other) {
        _type = other._type;
        _store = other._store;
        _project = other._project;
        _entity = other._entity;
        _table = other._table;
        _version = other._version;
    }
    return *this;
}

Key::~Key() = default;

void Key::type(const String &value)
{
    _type = value;
}

void Key::store(const String &value)
{
    _store = value;
}

void Key::project(const String &value)
{
    _project = value;
}

void Key::entity(const String &value)
{
    String table = convertToTable(value); // may throw: change nothing before
    _entity = value;
    _table = table;
}

void Key::table(const String &value)
{
    // Converting first means a throw leaves both fields unchanged.
    String entity = convertToEntity(value);
    _table = value;
    _entity = entity;
}

void Key::version(unsigned value)
{
    _version = value;
}

String Key::getXML() const
{
    // For example, version 2 with type "a<b" starts as <key v="2" type="a&lt;b".
    std::string xml("<key v=\"");
    xml += std::to_string(_version);
    xml += "\" type=\"";
    xml += encode(_type).value();
    xml += "\" store=\"";
    xml += encode(_store).value();
    xml += "\" project=\"";
    xml += encode(_project).value();
    xml += "\" entity=\"";
    xml += encode(_entity).value();
    xml += "\">";
    // Vendor XML goes in unencoded. The base class contributes nothing.
    xml += getVendorXML().value();
    xml += "</key>";
    return String(xml.c_str());
}

StringArray Key::filterKeys(const StringArray &keys, Key &filter)
{
    KeyParser parser;
    std::vector<unsigned> passed;
    for (unsigned i = 0; i < keys.size(); ++i) {
        Key key; // fresh for every text: no field carries over
        // Texts the parser rejects are dropped from the result.
        if (!parser.parseKey(keys[i], key))
            continue;
        // Only the four text fields are compared; the version never filters.
        if (passes(filter._type, key._type) && passes(filter._store, key._store) &&
            passes(filter._project, key._project) && passes(filter._entity, key._entity))
            passed.push_back(i);
    }
    StringArray result(static_cast<unsigned>(passed.size()));
    for (unsigned i = 0; i < result.size(); ++i)
        result[i] = keys[passed[i]];
    return result;
}

bool Key::parseVendor(const qvl_cppUtil_Array<Element> &)
{
    return true;
}

String Key::getVendorXML() const
{
    return String();
}

String Key::encode(const char *text) const
{
    std::string out;
    if (text != nullptr) {
        for (const char *p = text; *p != '\0'; ++p) {
            const char *reference = referenceOf(*p);
            if (reference != nullptr)
                out += reference;
            else
                out += *p;
        }
    }
    return String(out.c_str());
}

String Key::decode(const char *text) const
{
    std::string out;
    if (text != nullptr) {
        const char *p = text;
        while (*p != '\0') {
            bool replaced = false;
            if (*p == '&') {
                // An '&' that starts no known reference is copied as it is. A single pass turns
                // "&amp;lt;" into "&lt;".
                for (const Escape &e : kEscapes) {
                    const std::size_t n = std::strlen(e.reference);
                    if (std::strncmp(p, e.reference, n) == 0) {
                        out += e.character;
                        p += n;
                        replaced = true;
                        break;
                    }
                }
            }
            if (!replaced)
                out += *p++;
        }
    }
    return String(out.c_str());
}

String Key::convertToTable(const String &entity)
{
    return replaceFirst(entity, "::", "_");
}

String Key::convertToEntity(const String &table)
{
    // Only the first underscore is replaced, so "A_B_C" becomes "A::B_C".
    return replaceFirst(table, "_", "::");
}

} // namespace qvl_cppUtil
