// qvl_cppUtil::XmlParser: the minimal XML reader under the key text reader.
#ifndef QVL_CPPUTIL_XMLPARSER_H
#define QVL_CPPUTIL_XMLPARSER_H

#include <qvl/Export.h>

#include <vector>

namespace qvl_cppUtil {

/// Reads a small XML text and reports its start tags, end tags and element
/// texts to a derived class, in text order.
///
/// It knows exactly what key texts need: tag names (a letter, then letters,
/// digits, "-", "_" or "."), attributes in double or single quotes, the five
/// references &quot; &apos; &amp; &lt; &gt; in texts and attribute values,
/// elements closed within their start tag. A declaration or a comment before
/// an element is passed over as text. Every scan is bounded by the end of
/// the text; nothing is read past it, and the caller's text is not changed.
///
/// Holds no data: copies share nothing. Not thread-safe per object; any
/// number of parsers may run at once.
class QVL_API XmlParser {
public:
    XmlParser() = default;
    XmlParser(const XmlParser &) = default;
    XmlParser &operator=(const XmlParser &) = default;
    virtual ~XmlParser();

    /// Reads `text` and reports its events. False for a null text and for
    /// malformed tags (an end tag that is not a name followed by ">", a bad
    /// attribute list, a tag or element that runs to the end of the text);
    /// true otherwise. Reading ends, with true, at the end of the text or
    /// where the text after an end tag does not begin, past white space, with
    /// "<" (that rest is not looked at). A text that does not begin with a
    /// tag is an empty document. Throws only what the events throw and a
    /// failed allocation.
    virtual bool parse(const char *text);

protected:
    /// A start tag: its name and either null (no attributes) or a null-
    /// terminated array alternating attribute name and decoded value. The
    /// pointers are valid only during the call.
    virtual void startElement(const char *name, char **attributes) = 0;
    /// An end tag, or the end of an element closed within its start tag. The
    /// name is null when such an element's tag name was not a valid name.
    virtual void endElement(const char *name) = 0;
    /// The decoded, non-empty text that follows a start tag up to the next
    /// "<", white space included. Valid only during the call.
    virtual void handleElement(const char *text) = 0;

private:
    /// Moves `cursor` to the next "<" before `end` and returns true; false
    /// when there is none. With `passAny` any characters are passed over,
    /// otherwise only white space.
    bool nextTag(char *&cursor, const char *end, bool passAny) const;
    /// Reads a tag name at `cursor`. Returns it, terminated in place, when it
    /// is valid (`terminator` is then the blank, "/" or ">" that ended it);
    /// null when it is not (`terminator` is the offending character) or when
    /// it runs to the end of the text (`terminator` is NUL). `cursor` ends
    /// after the character that ended the scan.
    char *getTagName(char *&cursor, const char *end, char &terminator) const;
    /// Reads the attribute list after a tag name into `attributes` (name,
    /// value, ..., null) and moves `cursor` after the "/" or ">" that ended
    /// it. False when the list is invalid.
    bool parseAttributes(char *&cursor, const char *end, std::vector<char *> &attributes) const;
    /// Replaces the five references in `text` by their characters, in place.
    void decode(char *text) const;
};

} // namespace qvl_cppUtil

#endif
