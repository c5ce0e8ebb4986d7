// qvl_cppUtil::KeyParser.
#include <qvl/cppUtil/KeyParser.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qvl_cppUtil {

namespace {

// Exact, case-sensitive comparison of two terminated names; every element and attribute name in
// this parser is checked through it.
bool isNamed(const char *name, const char *wanted)
{
    return std::strcmp(name, wanted) == 0;
}

/// A version attribute read as strtol reads base 10 (no digits give 0);
/// false outside the signed 32-bit range.
bool readVersion(const char *text, unsigned &version)
{
    errno = 0;
    char *end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
        return false;
    version = static_cast<unsigned>(static_cast<std::int32_t>(n));
    return true;
}

/// Compares `value` with a non-empty field of a matching read, or sets the
/// field through `set`. False when they disagree, or when the setter refuses
/// the value (an entity without table name: a malformed text, not an error
/// to throw at the reader's caller).
template <class Set>
bool compareOrSet(bool matching, const String &field, const char *value, Set set)
{
    // In matching mode an empty field counts as unknown and is filled in like a plain read, so a
    // partly filled key can still be completed.
    if (matching && field.length() > 0)
        return field == value;
    try {
        set(String(value));
    } catch (const char *) {
        return false;
    }
    return true;
}

} // namespace

KeyParser::KeyParser() : _matching(false), _failed(false), _keySeen(false), _keyClosed(false), _depth(0), _key(nullptr)
{
}

KeyParser::~KeyParser() = default;

// Clears all state of the previous text, so one parser can read several keys one after another.
void KeyParser::reset()
{
    _matching = false;
    _failed = false;
    _keySeen = false;
    _keyClosed = false;
    _depth = 0;
    _path.clear();
    _key = nullptr;
    _collected.clear();
    _elements.size(0);
}

bool KeyParser::parseKey(const char *text, Key &key)
{
    reset();
    return doParseKey(text, key);
}

bool KeyParser::parseMatchingKey(const char *text, Key &key)
{
    reset();
    // Set after reset, which clears it; the attribute readers then compare against the fields
    // already in `key` instead of overwriting them.
    _matching = true;
    return doParseKey(text, key);
}

bool KeyParser::doParseKey(const char *text, Key &key)
{
    // The element callbacks and attribute readers reach the target key through this pointer while
    // parse runs, so it is set before parse and cleared right after.
    _key = &key;
    const bool parsed = parse(text);

    qvl_cppUtil_Array<Key::Element> elements(static_cast<unsigned>(_collected.size()));
    for (unsigned i = 0; i < elements.size(); ++i) {
        elements[i].name = _collected[i].name.c_str();
        elements[i].value = _collected[i].value.c_str();
    }
    _elements = std::move(elements);
    _collected.clear();
    _key = nullptr;

    // A key element that is never closed is a cut-off text, not a key.
    if (!parsed || _failed || !_keySeen || !_keyClosed || _depth != 0)
        return false;
    // Reached only for one complete key element with every tag balanced; the collected child
    // elements then go to the key's own check.
    return key.parseVendor(_elements);
}

void KeyParser::startElement(const char *name, char **attributes)
{
    // A start tag after the key element closed means a second top-level element, which is refused.
    if (name == nullptr || _keyClosed)
        _failed = true;
    if (_failed)
        return;
    if (_depth == 0) {
        // The outermost element must be the only "key" element; its attributes fill or check the
        // key before any child is read.
        if (_keySeen || !isNamed(name, "key")) {
            _failed = true;
            return;
        }
        _keySeen = true;
        if (!readAttributes(attributes)) {
            _failed = true;
            return;
        }
    } else {
        // This is the length the path will have after the dot and name are appended; for example,
        // "a.b" plus "c" gives 3 + 1 + 1 = 5.
        const std::size_t pathLength = _path.size() + (_path.empty() ? 0 : 1) + std::strlen(name);
        if (_depth > kMaxChildDepth || pathLength > kMaxPathLength) {
            _failed = true;
            return;
        }
        if (!_path.empty())
            _path += '.';
        _path += name;
        // Each child gets an entry named by its dotted path from the key element, for example "a"
        // then "a.b" for a b nested in a. Its text starts empty.
        _collected.push_back(Collected{_path, std::string()});
    }
    ++_depth;
}

void KeyParser::endElement(const char *name)
{
    // Depth falls even after a failure, so it still tracks the nesting and the final depth check
    // stays meaningful.
    --_depth;
    if (name == nullptr)
        _failed = true;
    if (_failed)
        return;
    if (_depth == 0) {
        if (isNamed(name, "key"))
            _keyClosed = true;
        else
            _failed = true;
        return;
    }
    const std::size_t length = std::strlen(name);
    // Drops the last path component: "a.b" closed by "b" leaves "a", and "a" closed by "a" leaves
    // the path empty.
    if (_path == name) {
        _path.clear();
    } else if (_path.size() > length && _path[_path.size() - length - 1] == '.' &&
               _path.compare(_path.size() - length, length, name) == 0) {
        _path.resize(_path.size() - length - 1);
    } else {
        _failed = true; // a mismatched end tag, or one with no open element
    }
}

void KeyParser::handleElement(const char *text)
{
    if (text == nullptr) {
        _failed = true;
        return;
    }
    // Text directly inside the key element (before its first child, such
    // as the line break of an indented key text) has no element to go to.
    if (!_failed && _depth > 0 && !_collected.empty())
        _collected.back().value = text;
}

bool KeyParser::readAttributes(char **attributes)
{
    // Attributes come as a null-terminated list of name/value pairs; a key element with none is
    // refused.
    if (attributes == nullptr || attributes[0] == nullptr)
        return false;
    const char *first = attributes[0];
    // The name of the first attribute alone decides which of the two attribute layouts is read.
    if (isNamed(first, "v") || isNamed(first, "version"))
        return readCurrentForm(attributes);
    return readOlderForm(attributes);
}

bool KeyParser::readCurrentForm(char **attributes)
{
    Key &key = *_key;
    bool versionSeen = false;
    bool typeSeen = false;
    bool storeSeen = false;
    bool projectSeen = false;
    bool entitySeen = false;

    for (char **a = attributes; a[0] != nullptr; a += 2) {
        const char *name = a[0];
        const char *value = a[1];
        // "version" may appear again and each occurrence is read, but a "v" after any version
        // attribute falls through and fails as an unknown name.
        if (isNamed(name, "version") || (isNamed(name, "v") && !versionSeen)) {
            versionSeen = true;
            unsigned version = 0;
            if (!readVersion(value, version))
                return false;
            if (_matching) {
                if (key.version() != version)
                    return false;
            } else {
                key.version(version);
            }
            continue;
        }

        bool *seen = nullptr;
        if (isNamed(name, "type"))
            seen = &typeSeen;
        else if (isNamed(name, "store"))
            seen = &storeSeen;
        else if (isNamed(name, "project"))
            seen = &projectSeen;
        else if (isNamed(name, "entity"))
            seen = &entitySeen;
        if (seen == nullptr || *seen)
            return false; // a second "v", a repeat, or an unknown name
        *seen = true;

        bool agreed = false;
        if (seen == &typeSeen)
            agreed = compareOrSet(_matching, key.type(), value, [&](const String &v) { key.type(v); });
        else if (seen == &storeSeen)
            agreed = compareOrSet(_matching, key.store(), value, [&](const String &v) { key.store(v); });
        else if (seen == &projectSeen)
            agreed = compareOrSet(_matching, key.project(), value, [&](const String &v) { key.project(v); });
        else
            agreed = compareOrSet(_matching, key.entity(), value, [&](const String &v) { key.entity(v); });
        if (!agreed)
            return false;
    }
    // All four of type, store, project and entity must each appear once; the version is optional.
    return typeSeen && storeSeen && projectSeen && entitySeen;
}

bool KeyParser::readOlderForm(char **attributes)
{
    Key &key = *_key;
    bool entitySeen = false;
    bool storeSeen = false;
    bool typeNameSeen = false;
    bool typeVersionSeen = false;
    bool projectSeen = false;
    String typeName;
    String storeValue;

    // Repeats and unknown attributes are passed over.
    for (char **a = attributes; a[0] != nullptr; a += 2) {
        const char *name = a[0];
        const char *value = a[1];
        if (isNamed(name, "en") && !entitySeen) {
            entitySeen = true;
            // Splits at the first underscore: "A_B" gives entity "A::B", and a value without an
            // underscore is refused.
            const char *underscore = std::strchr(value, '_');
            if (underscore == nullptr)
                return false;
            std::string entity(value, static_cast<std::size_t>(underscore - value));
            entity += "::";
            entity += underscore + 1;
            if (!compareOrSet(_matching, key.entity(), entity.c_str(), [&](const String &v) { key.entity(v); }))
                return false;
        } else if (isNamed(name, "dn") && !storeSeen) {
            storeSeen = true;
            if (!compareOrSet(_matching, key.store(), value, [&](const String &v) { key.store(v); }))
                return false;
            storeValue = key.store();
        } else if (isNamed(name, "tn") && !typeNameSeen) {
            typeNameSeen = true;
            typeName = value;
        } else if (isNamed(name, "tv") && !typeVersionSeen) {
            typeVersionSeen = true;
            // Joins type name and version with an underscore: tn "T" and tv "2" give "T_2". A tv
            // read before its tn gives "_2".
            String type = typeName + "_";
            type += value;
            if (!compareOrSet(_matching, key.type(), type, [&](const String &v) { key.type(v); }))
                return false;
        } else if (isNamed(name, "pn") && !projectSeen) {
            projectSeen = true;
            if (!compareOrSet(_matching, key.project(), value, [&](const String &v) { key.project(v); }))
                return false;
        }
    }
    // Without "pn" the project is the store value, or the empty text when "dn" is absent too.
    if (!projectSeen && !compareOrSet(_matching, key.project(), storeValue, [&](const String &v) { key.project(v); }))
        return false;
    // Only the entity attribute is required in this form.
    return entitySeen;
}

} // namespace qvl_cppUtil
