// qvl_cppUtil::KeyParser: reads key texts into qvl_cppUtil::Key.
#ifndef QVL_CPPUTIL_KEYPARSER_H
#define QVL_CPPUTIL_KEYPARSER_H

#include <qvl/Export.h>
#include <qvl/cppUtil/Array.h>
#include <qvl/cppUtil/Key.h>
#include <qvl/cppUtil/XmlParser.h>

#include <string>
#include <vector>

namespace qvl_cppUtil {

/// Reads a key text, in the current form (first attribute "v" or "version")
/// or the older one (attributes "en", "dn", "tn", "tv", "pn"), into a key.
///
/// Failure is reported through the result only: a malformed or hostile text
/// gives false and never throws (an entity without a table name, which the
/// key's setters refuse by throwing, is a malformed text here). A failed read
/// may leave some of the key's fields changed. Child elements of the key
/// element are collected for the key's `parseVendor`; they may nest at most
/// `kMaxChildDepth` levels below the key element, and the dotted path of
/// each may be at most `kMaxPathLength` bytes long, so that a hostile text
/// cannot make the element list grow far beyond its own size.
///
/// Reusable: every read starts from the reset state; the element list of the
/// last read stays until the next one. Copies hold their own state and
/// element list. One thread at a time.
class QVL_API KeyParser : public XmlParser {
public:
    /// Deepest nesting of child elements below the key element that a key
    /// text may hold; deeper texts do not read.
    static const int kMaxChildDepth = 64;
    /// Longest dotted path of a child element ("a.b.c") that a key text may
    /// hold; longer ones do not read.
    static const unsigned kMaxPathLength = 256;

    KeyParser();
    KeyParser(const KeyParser &) = default;
    KeyParser &operator=(const KeyParser &) = default;
    ~KeyParser() override;

    /// Reads `text` into `key`, setting its fields from the text. True when
    /// the text is one well-formed, closed key element with valid attributes
    /// and the key's `parseVendor` accepts its child elements. Throws only
    /// what `parseVendor` throws and a failed allocation.
    bool parseKey(const char *text, Key &key);
    /// As `parseKey`, but a non-empty field of `key` (and always its version)
    /// must equal the text's value instead of being set; empty fields are
    /// filled in.
    bool parseMatchingKey(const char *text, Key &key);

    /// The child elements of the key element read last, in the order of
    /// their start tags.
    const qvl_cppUtil_Array<Key::Element> &elements() const { return _elements; }

protected:
    void startElement(const char *name, char **attributes) override;
    void endElement(const char *name) override;
    void handleElement(const char *text) override;

private:
    bool doParseKey(const char *text, Key &key);
    bool readAttributes(char **attributes);
    bool readCurrentForm(char **attributes);
    bool readOlderForm(char **attributes);
    void reset();

    bool _matching;
    bool _failed;
    bool _keySeen;
    bool _keyClosed;
    int _depth;
    /// Dotted path of the open child elements below the key element.
    std::string _path;
    /// Borrowed for the duration of one read.
    Key *_key;
    /// A child element while a read is under way.
    struct Collected {
        std::string name;
        std::string value;
    };
    /// Collected during a read (amortised growth), then handed over as
    /// `_elements`.
    std::vector<Collected> _collected;
    qvl_cppUtil_Array<Key::Element> _elements;
};

} // namespace qvl_cppUtil

#endif
