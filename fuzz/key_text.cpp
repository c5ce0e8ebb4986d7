// Key texts from outside: whatever reads must write back a text that reads
// to the same key, and nothing but a refusal may come of the rest.
#include "FuzzCheck.h"

#include <qvl/cppUtil/Array.h>
#include <qvl/cppUtil/Key.h>
#include <qvl/cppUtil/KeyParser.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

using qvl_cppUtil::Key;
using qvl_cppUtil::KeyParser;
using qvl_cppUtil::String;
using qvl_cppUtil::StringArray;

namespace {

// A key that keeps the child elements it was handed, and may refuse them.
class VendorKey : public Key {
public:
    explicit VendorKey(bool accept) : _accept(accept) {}
    bool parseVendor(const qvl_cppUtil_Array<Element> &elements) override
    {
        _seen = elements;
        return _accept;
    }
    qvl_cppUtil_Array<Element> _seen;

private:
    bool _accept;
};

bool sameFields(const Key &a, const Key &b)
{
    return a.type() == b.type().value() && a.store() == b.store().value() && a.project() == b.project().value() &&
           a.entity() == b.entity().value() && a.table() == b.table().value() && a.version() == b.version();
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isNameChar(char c)
{
    return isLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

// A child's path is tag names joined by "." (a tag name may hold "." of
// its own): name characters only, a letter first, within the limit.
bool plausiblePath(const String &path)
{
    const char *p = path.value();
    if (!isLetter(*p) || path.length() > KeyParser::kMaxPathLength)
        return false;
    for (; *p != '\0'; ++p) {
        if (!isNameChar(*p))
            return false;
    }
    return true;
}

// The text in a block of its own exact size, so that a read past its
// terminator lands outside it.
std::unique_ptr<char[]> exactCopy(const std::string &text)
{
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::unique_ptr<char[]> text = exactCopy(input);

    KeyParser parser;
    VendorKey key(true);
    const bool read = parser.parseKey(text.get(), key); // never throws
    FUZZ_CHECK(parser.elements().size() <= size);

    // A refusing vendor makes the same text unreadable, nothing else.
    VendorKey refusing(false);
    KeyParser second;
    FUZZ_CHECK(!second.parseKey(text.get(), refusing));

    // filterKeys reads each text into a fresh key: it keeps the text exactly
    // when the parser reads it.
    StringArray one(1);
    one[0] = text.get();
    Key anything;
    FUZZ_CHECK(Key::filterKeys(one, anything).size() == (read ? 1U : 0U));

    if (!read)
        return 0;

    for (unsigned i = 0; i < key._seen.size(); ++i)
        FUZZ_CHECK(plausiblePath(key._seen[i].name));
    FUZZ_CHECK(key._seen.size() == parser.elements().size());

    // The entity and the table always agree.
    const std::string entity = key.entity().value();
    const std::size_t separator = entity.find("::");
    const std::string table =
        separator == std::string::npos ? entity : entity.substr(0, separator) + "_" + entity.substr(separator + 2);
    FUZZ_CHECK(key.table() == table.c_str());

    // text -> key -> text -> key: the same key, the same text; except that a
    // negative v reads as a version above the signed 32-bit range, which is
    // written in full but does not read back, as the key text is defined.
    const String xml = key.getXML();
    const std::unique_ptr<char[]> written = exactCopy(xml.value());
    Key again;
    if (key.version() > 2147483647U) {
        FUZZ_CHECK(!parser.parseKey(written.get(), again));
        return 0;
    }
    FUZZ_CHECK(parser.parseKey(written.get(), again));
    FUZZ_CHECK(sameFields(key, again));
    FUZZ_CHECK(again.getXML() == xml.value());

    // The written text matches the key it came from.
    Key matching(static_cast<const Key &>(key));
    FUZZ_CHECK(parser.parseMatchingKey(written.get(), matching));
    FUZZ_CHECK(sameFields(key, matching));

    // Filtering by the key's own fields keeps both texts; a filter that
    // differs in one field keeps neither.
    StringArray both(2);
    both[0] = text.get();
    both[1] = xml;
    Key self(static_cast<const Key &>(key));
    const StringArray kept = Key::filterKeys(both, self);
    FUZZ_CHECK(kept.size() == 2 && kept[0] == text.get() && kept[1] == xml.value());
    Key other(static_cast<const Key &>(key));
    other.store(key.store() + "x");
    FUZZ_CHECK(Key::filterKeys(both, other).size() == 0);
    return 0;
}
