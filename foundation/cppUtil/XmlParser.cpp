// qvl_cppUtil::XmlParser.
#include <qvl/cppUtil/XmlParser.h>

#include <cstring>

namespace qvl_cppUtil {

namespace {

/// White space of the default locale, independent of the current one.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/// ASCII letters only: bytes from 128 up are neither letters nor digits.
bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isNameChar(char c)
{
    return isLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

char *skipSpace(char *p, const char *end)
{
    while (p < end && isSpace(*p))
        ++p;
    return p;
}

struct Reference {
    const char *text;
    std::size_t length;
    char character;
};

const Reference kReferences[] = {
    {"&quot;", 6, '"'}, {"&apos;", 6, '\''}, {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'},
};

} // namespace

XmlParser::~XmlParser() = default;

bool XmlParser::parse(const char *text)
{
    if (text == nullptr)
        return false;
    // Names, values and texts are cut out of a private copy, in place.
    const std::size_t length = std::strlen(text);
    std::vector<char> copy(text, text + length + 1);
    char *const end = copy.data() + length;

    char *p = copy.data();
    if (!nextTag(p, end, false))
        return true; // no tag first: an empty document

    // Here `p` is at a "<" (possibly already overwritten by the terminator of
    // the text before it).
    for (;;) {
        char *q = p + 1;
        char terminator = '\0';

        if (q < end && *q == '/') {
            ++q;
            char *name = getTagName(q, end, terminator);
            if (name == nullptr || terminator != '>')
                return false;
            endElement(name);
            p = q;
            if (!nextTag(p, end, false))
                return true;
            continue;
        }

        char *name = getTagName(q, end, terminator);
        if (terminator == '\0')
            return false; // the name runs to the end of the text
        if (name != nullptr) {
            if (terminator == ' ') {
                std::vector<char *> attributes;
                if (!parseAttributes(q, end, attributes))
                    return false;
                startElement(name, attributes.data());
            } else {
                startElement(name, nullptr);
            }
        }

        if (q < end && *q == '>') { // closed within its start tag
            endElement(name);
            p = q + 1;
            if (!nextTag(p, end, false))
                return true;
            continue;
        }

        char *textStart = q;
        if (!nextTag(q, end, true))
            return false; // an element without end
        if (q > textStart) {
            *q = '\0';
            decode(textStart);
            handleElement(textStart);
        }
        p = q;
    }
}

bool XmlParser::nextTag(char *&cursor, const char *end, bool passAny) const
{
    if (passAny) {
        void *found = std::memchr(cursor, '<', static_cast<std::size_t>(end - cursor));
        if (found == nullptr)
            return false;
        cursor = static_cast<char *>(found);
        return true;
    }
    cursor = skipSpace(cursor, end);
    return cursor < end && *cursor == '<';
}

char *XmlParser::getTagName(char *&cursor, const char *end, char &terminator) const
{
    char *name = cursor;
    if (cursor >= end) {
        terminator = '\0';
        return nullptr;
    }
    if (!isLetter(*cursor)) {
        terminator = *cursor++;
        return nullptr;
    }
    ++cursor;
    while (cursor < end && isNameChar(*cursor))
        ++cursor;
    if (cursor >= end) {
        terminator = '\0';
        return nullptr;
    }
    terminator = *cursor;
    const bool valid = terminator == ' ' || terminator == '/' || terminator == '>';
    if (valid)
        *cursor = '\0';
    ++cursor;
    return valid ? name : nullptr;
}

bool XmlParser::parseAttributes(char *&cursor, const char *end, std::vector<char *> &attributes) const
{
    char *p = skipSpace(cursor, end);

    // The area runs to the first "/" or ">" outside a quoted value.
    char *areaEnd = nullptr;
    bool hasEquals = false;
    char quote = '\0';
    for (char *s = p; s < end; ++s) {
        if (quote != '\0') {
            if (*s == quote)
                quote = '\0';
        } else if (*s == '"' || *s == '\'') {
            quote = *s;
        } else if (*s == '=') {
            hasEquals = true;
        } else if (*s == '/' || *s == '>') {
            areaEnd = s;
            break;
        }
    }
    if (areaEnd == nullptr || !hasEquals)
        return false;

    char *s = p;
    while (s < areaEnd) {
        if (!isLetter(*s))
            return false;
        char *name = s;
        while (s < areaEnd && isNameChar(*s))
            ++s;
        if (s >= areaEnd || *s != '=')
            return false;
        *s++ = '\0';
        if (s >= areaEnd || (*s != '"' && *s != '\''))
            return false;
        const char open = *s++;
        char *value = s;
        void *close = std::memchr(s, open, static_cast<std::size_t>(areaEnd - s));
        if (close == nullptr)
            return false;
        s = static_cast<char *>(close);
        *s++ = '\0';
        decode(value);
        attributes.push_back(name);
        attributes.push_back(value);
        s = skipSpace(s, areaEnd);
    }
    attributes.push_back(nullptr);
    cursor = areaEnd + 1;
    return true;
}

void XmlParser::decode(char *text) const
{
    // One pass with a read and a write position: the text only shrinks, and
    // a produced character is never examined again.
    const char *from = text;
    char *to = text;
    while (*from != '\0') {
        if (*from == '&') {
            bool replaced = false;
            for (const Reference &r : kReferences) {
                if (std::strncmp(from, r.text, r.length) == 0) {
                    *to++ = r.character;
                    from += r.length;
                    replaced = true;
                    break;
                }
            }
            if (replaced)
                continue;
        }
        *to++ = *from++;
    }
    *to = '\0';
}

} // namespace qvl_cppUtil
