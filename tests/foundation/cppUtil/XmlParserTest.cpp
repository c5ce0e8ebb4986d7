// Tests of qvl_cppUtil::XmlParser, through a parser that records its events.
#include <qvl/cppUtil/XmlParser.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {
namespace cpp_util_xml_parser_test {

using qvl_cppUtil::XmlParser;

/// Records every event as one line: "start NAME[ ATTR=VALUE...]",
/// "end NAME" ("end (null)" for an unnamed element) and "text TEXT".
class RecordingParser : public XmlParser {
public:
    // Events in the order the parser reported them; expectCases compares the whole vector, so a
    // missing, extra or reordered event fails a case.
    std::vector<std::string> events;

protected:
    void startElement(const char *name, char **attributes) override
    {
        std::string line = std::string("start ") + name;
        if (attributes != nullptr) {
            // The attributes arrive as one flat, null-terminated list of name and value pairs, so
            // the loop steps by two. For example, "<a x=\"1\" y='2'>" yields x, 1, y, 2, null and
            // records "start a x=1 y=2".
            for (char **a = attributes; *a != nullptr; a += 2)
                line += std::string(" ") + a[0] + "=" + a[1];
        }
        events.push_back(line);
    }
    void endElement(const char *name) override
    {
        // The name can be null, as the "<!>" case shows, and adding a null char pointer to a
        // std::string is undefined, so the null is replaced with a marker.
        events.push_back(std::string("end ") + (name != nullptr ? name : "(null)"));
    }
    void handleElement(const char *text) override { events.push_back(std::string("text ") + text); }
};

// One input with the value parse must return and the exact events it must record.
struct Case {
    const char *text;
    bool result;
    std::vector<std::string> events;
};

void expectCases(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        // Each case gets a fresh parser, so events from an earlier case cannot leak into the next
        // comparison.
        RecordingParser parser;
        // Streaming c.text puts the failing input into the failure message, since many cases run
        // inside one test.
        EXPECT_EQ(parser.parse(c.text), c.result) << c.text;
        EXPECT_EQ(parser.events, c.events) << c.text;
    }
}

TEST(XmlParser, ANullTextFails)
{
    RecordingParser parser;
    EXPECT_FALSE(parser.parse(nullptr));
    // A null text is refused before any callback runs.
    EXPECT_TRUE(parser.events.empty());
}

TEST(XmlParser, TextsWithoutALeadingTagAreEmptyDocuments)
{
    // Any text before the first tag, even when a tag follows it, yields true with no events.
    expectCases({
        {"", true, {}},
        {"   \t\r\n", true, {}},
        {"no tags at all", true, {}},
        {"text before <a></a>", true, {}},
    });
}

TEST(XmlParser, ReportsElementsAttributesAndTexts)
{
    expectCases({
        {"<a>text</a>", true, {"start a", "text text", "end a"}},
        {"  <a></a>  ", true, {"start a", "end a"}},
        {"<a> x  y </a>", true, {"start a", "text  x  y ", "end a"}},
        {"<a><b>1</b><c>2</c></a>",
         true,
         {"start a", "start b", "text 1", "end b", "start c", "text 2", "end c", "end a"}},
        {"<a x=\"1\" y='2'>t</a>", true, {"start a x=1 y=2", "text t", "end a"}},
        {"<a x=\"1\"y=\"2\"></a>", true, {"start a x=1 y=2", "end a"}},
        {"<a x=\"1\"   \n y=\"\"  ></a>", true, {"start a x=1 y=", "end a"}},
        {"<a x=\"/>\" y='say \"hi\"'></a>", true, {"start a x=/> y=say \"hi\"", "end a"}},
        {"<a-b_c.d9 Q-1.z_='v'></a-b_c.d9>", true, {"start a-b_c.d9 Q-1.z_=v", "end a-b_c.d9"}},
    });
}

TEST(XmlParser, ElementsClosedWithinTheirStartTag)
{
    expectCases({
        {"<a/>", true, {"start a", "end a"}},
        {"<a x=\"1\"/>", true, {"start a x=1", "end a"}},
        {"<a><b/><c x='2'/></a>", true, {"start a", "start b", "end b", "start c x=2", "end c", "end a"}},
        // A tag that is no name, closed at once, ends an unnamed element.
        {"<!>", true, {"end (null)"}},
        {"<a!>", true, {"end (null)"}},
    });
}

TEST(XmlParser, DecodesTheFiveReferencesOnly)
{
    expectCases({
        {"<a>&lt;&amp;&quot;&apos;&gt;</a>", true, {"start a", "text <&\"'>", "end a"}},
        {"<a x='&lt;&amp;&quot;&apos;&gt;'/>", true, {"start a x=<&\"'>", "end a"}},
        // A produced character is not examined again.
        {"<a>&amp;lt;</a>", true, {"start a", "text &lt;", "end a"}},
        {"<a>&#60; & &amp &unknown;</a>", true, {"start a", "text &#60; & &amp &unknown;", "end a"}},
        {"<a>&</a>", true, {"start a", "text &", "end a"}},
    });
}

TEST(XmlParser, DeclarationsAndCommentsArePassedOverAsText)
{
    // The character after "<" is dropped and the rest, up to the next "<", is reported as text.
    // For example, "<?xml version=\"1.0\"?>" records "text xml version=\"1.0\"?>" without the "?".
    expectCases({
        {"<?xml version=\"1.0\"?><k/>", true, {"text xml version=\"1.0\"?>", "start k", "end k"}},
        {"<!-- note --><k/>", true, {"text -- note -->", "start k", "end k"}},
    });
}

TEST(XmlParser, TextAfterAnEndTagEndsTheReading)
{
    // Non-blank text after an end tag stops the reading and parse still returns true; only blanks
    // followed by another tag let it go on.
    expectCases({
        {"<a></a>rest <b></c>", true, {"start a", "end a"}},
        {"<a><b/>x</a>", true, {"start a", "start b", "end b"}},
        {"<a></a>   <b/>", true, {"start a", "end a", "start b", "end b"}},
    });
}

TEST(XmlParser, MalformedTagsFail)
{
    // A lone "</a>" succeeds and reports just the end, so end tags are not matched against open
    // starts.
    expectCases({
        {"<", false, {}},
        {"<abc", false, {}},
        {"<a>text", false, {"start a"}},
        {"<a></a", false, {"start a"}},
        {"<a></", false, {"start a"}},
        {"<a></a >", false, {"start a"}},
        {"<a></a/>", false, {"start a"}},
        {"<a></1a>", false, {"start a"}},
        {"</a>", true, {"end a"}},
        {"<?xml", false, {}},
    });
}

TEST(XmlParser, MalformedAttributeListsFail)
{
    // No start is recorded in any case, so the start event waits until the whole attribute list
    // has been read.
    expectCases({
        {"<a x = \"1\"></a>", false, {}},
        {"<a x= \"1\"></a>", false, {}},
        {"<a x =\"1\"></a>", false, {}},
        {"<a x></a>", false, {}},
        {"<a ></a>", false, {}},
        {"<a x=1></a>", false, {}},
        {"<a x=\"1></a>", false, {}},
        {"<a x=\"1'></a>", false, {}},
        {"<a x=\"1\" 2=\"3\"></a>", false, {}},
        {"<a x=\"1\" =\"3\"></a>", false, {}},
        {"<a x=\"1\" y></a>", false, {}},
        {"<a x=\"1\"", false, {}},
        {"<a x=", false, {}},
    });
}

TEST(XmlParser, OnlyABlankEndsANameBeforeAttributes)
{
    // A tab makes the name invalid: no start is reported, and what follows
    // up to the next "<" is text.
    expectCases({
        {"<a\tx=\"1\"></a>", true, {"text x=\"1\">", "end a"}},
        {"<a\tx=\"1\">", false, {}},
    });
}

TEST(XmlParser, LeavesTheCallersTextUnchanged)
{
    const std::string original = "<a x='&amp;'>&lt;b&gt;</a>";
    std::string text = original;
    RecordingParser parser;
    // Passing c_str() and then comparing with the original checks that decoding "&amp;" and "&lt;"
    // does not write into the caller's buffer.
    EXPECT_TRUE(parser.parse(text.c_str()));
    EXPECT_EQ(text, original);
}

TEST(XmlParser, CopiesShareNothing)
{
    RecordingParser parser;
    // The copy is constructed and then assigned from the parser; parsing through it must add
    // nothing to the original's events.
    RecordingParser copy(parser);
    copy = parser;
    EXPECT_TRUE(copy.parse("<a/>"));
    EXPECT_TRUE(parser.events.empty());
}

TEST(XmlParser, LongTextsAreReadInOnePass)
{
    std::string many;
    // Each "&amp;" decodes to one "&", so 100000 references become 100000 ampersands in both the
    // attribute value and the text.
    for (int i = 0; i < 100000; ++i)
        many += "&amp;";
    RecordingParser parser;
    ASSERT_TRUE(parser.parse(("<a x='" + many + "'>" + many + "</a>").c_str()));
    ASSERT_EQ(parser.events.size(), 3U);
    EXPECT_EQ(parser.events[0], "start a x=" + std::string(100000, '&'));
    EXPECT_EQ(parser.events[1], "text " + std::string(100000, '&'));

    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    RecordingParser nested;
    EXPECT_FALSE(nested.parse(deep.c_str())) << "an element without end";
    // Every one of the 100000 unclosed starts is still reported before parse returns false.
    EXPECT_EQ(nested.events.size(), 100000U);
}

TEST(XmlParser, EveryCutOfAWellFormedTextIsReadWithinIt)
{
    const std::string full = "<?xml?><key v=\"1\" a='x/y'><c>t&amp;</c><d e=\"1\"/></key>";
    // Every prefix is tried, from the empty one to the full text; the results are ignored because
    // most prefixes are malformed.
    for (std::size_t n = 0; n <= full.size(); ++n) {
        RecordingParser parser;
        const std::string cut = full.substr(0, n);
        parser.parse(cut.c_str()); // AddressSanitizer watches every read
    }
    RecordingParser parser;
    EXPECT_TRUE(parser.parse(full.c_str()));
}

TEST(XmlParser, ArbitraryTextsNeverReadOutsideThemselves)
{
    // The alphabet has 15 characters; the index below uses sizeof alphabet - 1, which leaves out
    // the terminating null, so no generated text holds an embedded '\0'.
    const char alphabet[] = "<>/=\"' a&;!?b\t.";
    std::uint32_t seed = 12345;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // A linear congruential step from a fixed seed makes the same 3000 texts on every run;
        // using the bits above 16 gives lengths from 0 to 39.
        seed = seed * 1103515245U + 12345U;
        const unsigned length = (seed >> 16) % 40;
        for (unsigned i = 0; i < length; ++i) {
            seed = seed * 1103515245U + 12345U;
            text += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        RecordingParser parser;
        // Only how the parser reads the text matters here, so the result is not checked.
        parser.parse(text.c_str());
    }
}

} // namespace cpp_util_xml_parser_test
} // namespace
