// Tests of qvl_cppUtil::Key, its key text, and qvl_cppUtil::KeyParser.
#include <qvl/cppUtil/Key.h>
#include <qvl/cppUtil/KeyParser.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {
namespace cpp_util_key_test {

using qvl_cppUtil::Key;
using qvl_cppUtil::KeyParser;
using qvl_cppUtil::String;
using qvl_cppUtil::StringArray;

// The message of the bad-index error, which the key code throws as a plain C string rather than an
// exception object.
const char *const kIndexError = "String index out of bounds.";

/// Runs `f`, which must throw the C string of a bad string index.
template <class F>
void expectIndexError(F f, const char *what)
{
    // Only a thrown const char * is caught here, so any other exception escapes to the test
    // framework and fails the test there.
    try {
        f();
        ADD_FAILURE() << what << ": nothing thrown";
    } catch (const char *e) {
        EXPECT_STREQ(e, kIndexError) << what;
    }
}

/// A current-form key text with the given attribute values and inner text.
std::string keyText(const char *v, const char *type, const char *store, const char *project, const char *entity,
                    const char *inner = "")
{
    // Attributes come in the order getXML writes them; the values are pasted in unescaped, so the
    // callers pass only text without the five escaped characters.
    return std::string("<key v=\"") + v + "\" type=\"" + type + "\" store=\"" + store + "\" project=\"" + project +
           "\" entity=\"" + entity + "\">" + inner + "</key>";
}

std::string valid(const char *inner = "")
{
    // Version 3 and entity A::B, a text parseKey accepts; inner becomes the content of the key
    // element.
    return keyText("3", "T", "S", "P", "A::B", inner);
}

void expectFields(const Key &k, unsigned version, const char *type, const char *store, const char *project,
                  const char *entity, const char *table)
{
    // The table is checked as well, because setting the entity derives it.
    EXPECT_EQ(k.version(), version);
    EXPECT_STREQ(k.type().value(), type);
    EXPECT_STREQ(k.store().value(), store);
    EXPECT_STREQ(k.project().value(), project);
    EXPECT_STREQ(k.entity().value(), entity);
    EXPECT_STREQ(k.table().value(), table);
}

std::vector<std::string> elementsOf(const KeyParser &parser)
{
    std::vector<std::string> out;
    // Each element is rendered as name=value; nested names come joined with dots, as b.c=2 in the
    // child element tests.
    for (unsigned i = 0; i < parser.elements().size(); ++i)
        out.push_back(std::string(parser.elements()[i].name.value()) + "=" + parser.elements()[i].value.value());
    return out;
}

// A fresh key and parser per text, so nothing from an earlier read can make this one pass.
bool reads(const std::string &text)
{
    Key key;
    KeyParser parser;
    return parser.parseKey(text.c_str(), key);
}

/// Reaches the protected escaping helpers.
class ExposedKey : public Key {
public:
    using Key::decode;
    using Key::encode;
};

/// A key that carries a value of its own inside the key element.
class VendorKey : public Key {
public:
    String extra;
    bool accept = true;
    std::vector<std::string> seen;

    // Gets the key's child elements after the attributes have been read and accepted; its return
    // value becomes the result of parseKey, and seen records what arrived.
    bool parseVendor(const qvl_cppUtil_Array<Element> &elements) override
    {
        seen.clear();
        for (unsigned i = 0; i < elements.size(); ++i) {
            seen.push_back(std::string(elements[i].name.value()) + "=" + elements[i].value.value());
            if (elements[i].name == "extra")
                extra = elements[i].value;
        }
        return accept;
    }

protected:
    // Written inside the key element just before its closing tag, with extra escaped.
    String getVendorXML() const override { return String("<extra>") + encode(extra) + "</extra>"; }
};

// ---------------------------------------------------------------- the key

TEST(Key, ConstructorsSetTheirFieldsAndDeriveTheTable)
{
    // A default key has version 1 and empty text fields; the table is the entity with its first ::
    // replaced by _, so A::B::C gives A_B::C.
    expectFields(Key(), 1, "", "", "", "", "");
    expectFields(Key(4, "T", "S"), 4, "T", "S", "", "", "");
    expectFields(Key("A::B", 2, "T", "S"), 2, "T", "S", "", "A::B", "A_B");
    expectFields(Key("P", "A::B::C", 2, "T", "S"), 2, "T", "S", "P", "A::B::C", "A_B::C");
}

TEST(Key, EntityAndTableFollowEachOther)
{
    const struct {
        const char *entity;
        const char *table;
    } viaEntity[] = {{"A::B", "A_B"}, {"A::B::C", "A_B::C"}, {"Plain", "Plain"}, {"", ""},
                     {"A:B", "A:B"},  {"A_B", "A_B"},        {"A:::B", "A_:B"}};
    // Only the first :: is replaced: A:::B becomes A_:B, and a lone colon or an existing _ is left
    // alone.
    for (const auto &c : viaEntity) {
        Key k;
        k.entity(c.entity);
        EXPECT_STREQ(k.table().value(), c.table) << c.entity;
        EXPECT_STREQ(k.entity().value(), c.entity);
    }
    const struct {
        const char *table;
        const char *entity;
    } viaTable[] = {{"A_B", "A::B"}, {"A_B_C", "A::B_C"}, {"Plain", "Plain"}, {"A__B", "A::_B"}};
    // The reverse mapping replaces only the first _: A_B_C gives A::B_C and A__B gives A::_B.
    for (const auto &c : viaTable) {
        Key k;
        k.table(c.table);
        EXPECT_STREQ(k.entity().value(), c.entity) << c.table;
        EXPECT_STREQ(k.table().value(), c.table);
    }
}

TEST(Key, AnEntityOrTableWithAnEmptyPartThrowsTheStringIndexError)
{
    // An empty part on either side of the first separator makes entity and table throw the
    // bad-index C string, and the key keeps its old fields.
    Key k("P", "X::Y", 1, "T", "S");
    for (const char *entity : {"A::", "::B", "::"})
        expectIndexError([&] { k.entity(entity); }, entity);
    for (const char *table : {"A_", "_B", "_"})
        expectIndexError([&] { k.table(table); }, table);
    expectFields(k, 1, "T", "S", "P", "X::Y", "X_Y"); // unchanged
    // The constructors that take an entity throw the same way.
    expectIndexError([] { Key("A::", 1, "T", "S"); }, "constructor");
    expectIndexError([] { Key("P", "::B", 1, "T", "S"); }, "constructor");
}

TEST(Key, CopiesAndAssignments)
{
    Key source("P", "A::B", 7, "T", "S");
    Key copy(source);
    expectFields(copy, 7, "T", "S", "P", "A::B", "A_B");
    Key assigned;
    assigned = source;
    expectFields(assigned, 7, "T", "S", "P", "A::B", "A_B");
    Key &self = assigned;
    assigned = self;
    expectFields(assigned, 7, "T", "S", "P", "A::B", "A_B");
    // Changing the copy leaves the source alone, so copies share no text.
    copy.store("other");
    EXPECT_STREQ(source.store().value(), "S");
}

TEST(Key, SettersTouchOnlyTheirField)
{
    Key k("P", "A::B", 2, "T", "S");
    k.type("T2");
    k.store("S2");
    k.project("P2");
    k.version(9);
    expectFields(k, 9, "T2", "S2", "P2", "A::B", "A_B");
}

// ---------------------------------------------------------------- key text

TEST(KeyText, IsTheTemplateFilledInOrder)
{
    Key k("P", "A::B", 2, "T", "S");
    // The version is written as an unsigned decimal, so 4294967295 appears in full below.
    EXPECT_STREQ(k.getXML().value(), "<key v=\"2\" type=\"T\" store=\"S\" project=\"P\" entity=\"A::B\"></key>");
    EXPECT_STREQ(Key().getXML().value(), "<key v=\"1\" type=\"\" store=\"\" project=\"\" entity=\"\"></key>");
    Key big;
    big.version(4294967295U);
    EXPECT_STREQ(big.getXML().value(), "<key v=\"4294967295\" type=\"\" store=\"\" project=\"\" entity=\"\"></key>");
}

TEST(KeyText, EscapesTheFiveCharacters)
{
    Key k;
    // All five XML special characters are escaped in attribute values and read back unchanged.
    k.type("a<b&\"c");
    k.store("'>'");
    EXPECT_STREQ(k.getXML().value(), "<key v=\"1\" type=\"a&lt;b&amp;&quot;c\" store=\"&apos;&gt;&apos;\" project=\"\" "
                                     "entity=\"\"></key>");
    Key back;
    KeyParser parser;
    ASSERT_TRUE(parser.parseKey(k.getXML(), back));
    EXPECT_STREQ(back.type().value(), "a<b&\"c");
    EXPECT_STREQ(back.store().value(), "'>'");
}

TEST(KeyText, EncodeAndDecode)
{
    ExposedKey k;
    const struct {
        const char *plain;
        const char *encoded;
    } cases[] = {
        {"", ""},
        {"nothing to do", "nothing to do"},
        {"\"'&<>", "&quot;&apos;&amp;&lt;&gt;"},
        {"&amp;", "&amp;amp;"},
        {"\xe9t\xe9", "\xe9t\xe9"},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(k.encode(c.plain).value(), c.encoded) << c.plain;
        EXPECT_STREQ(k.decode(c.encoded).value(), c.plain) << c.encoded;
    }
    // decode replaces only the five named entities written in full with their semicolon; a numeric
    // reference, a bare &, a partial name and &lt without ; stay as they are.
    EXPECT_STREQ(k.decode("&#60; & &am &lt").value(), "&#60; & &am &lt");
    // A null pointer gives an empty string both ways.
    EXPECT_STREQ(k.encode(nullptr).value(), "");
    EXPECT_STREQ(k.decode(nullptr).value(), "");
}

TEST(KeyText, ReadsBackEveryKeyWithASignedVersion)
{
    // Every byte from 1 to 255; 0 is left out because it would end the C string.
    std::string allBytes;
    for (int c = 1; c < 256; ++c)
        allBytes += static_cast<char>(c);
    const struct {
        unsigned version;
        std::string type, store, project, entity;
    } cases[] = {
        {2, "T", "S", "P", "A::B"},
        {0, "", "", "", ""},
        {1, "DS_1", "store one", "a/b>c", "Ns::Entity::Sub"},
        {2147483647U, " lead and trail ", "\t\n", "&amp;&lt;", "E"},
        {5, allBytes, allBytes, allBytes, "A::" + allBytes},
    };
    for (const auto &c : cases) {
        // A:: in front of allBytes gives the entity a first separator with non-empty parts on both
        // sides, so the constructor does not throw.
        Key k(c.project.c_str(), c.entity.c_str(), c.version, c.type.c_str(), c.store.c_str());
        // back starts from other values, so each field must be overwritten by the read; the
        // expected table is the one k derived.
        Key back(99, "old", "old");
        KeyParser parser;
        EXPECT_TRUE(parser.parseKey(k.getXML(), back)) << k.getXML();
        expectFields(back, c.version, c.type.c_str(), c.store.c_str(), c.project.c_str(), c.entity.c_str(),
                     k.table().value());
    }
}

TEST(KeyText, VersionsAreSigned32BitNumbers)
{
    const struct {
        const char *v;
        bool ok;
        unsigned version;
    } cases[] = {
        {"0", true, 0},
        {"7", true, 7},
        {" 7", true, 7},
        {"+7", true, 7},
        {"12abc", true, 12},
        {"x", true, 0},
        {"", true, 0},
        {"2147483647", true, 2147483647U},
        {"-1", true, 4294967295U},
        {"-2147483648", true, 2147483648U},
        {"2147483648", false, 0},
        {"4294967295", false, 0},
        {"-2147483649", false, 0},
        {"99999999999", false, 0},
        {"99999999999999999999999", false, 0},
    };
    // The version is read as a signed 32-bit number: leading blanks and a sign are taken, reading
    // stops at the first non-digit, no digits give 0, and a negative value is stored as its
    // unsigned bit pattern, so -1 becomes 4294967295. Values outside the signed range make the
    // read fail.
    for (const auto &c : cases) {
        Key k;
        KeyParser parser;
        EXPECT_EQ(parser.parseKey(keyText(c.v, "T", "S", "P", "E").c_str(), k), c.ok) << c.v;
        if (c.ok) {
            EXPECT_EQ(k.version(), c.version) << c.v;
        }
    }
    Key big;
    // getXML writes 2147483648, which lies beyond the signed range, so the text it makes is
    // refused.
    big.version(2147483648U);
    EXPECT_FALSE(reads(big.getXML().value())) << "written in full, but not read back";
}

TEST(KeyText, CurrentFormAttributes)
{
    const struct {
        const char *text;
        bool ok;
    } cases[] = {
        {"<key v=\"1\" type=\"T\" store=\"S\" project=\"P\" entity=\"E\"/>", true},
        {"<key version=\"1\" entity=\"E\" project=\"P\" store=\"S\" type=\"T\"/>", true},
        {"<key v='1' type='T' store='S' project='P' entity='E'/>", true},
        {"<key v=\"1\"type=\"T\"store=\"S\"project=\"P\"entity=\"E\"/>", true},
        {"<key v=\"1\" type=\"T\" store=\"S\" project=\"P\" entity=\"E\" version=\"4\"/>", true},
        {"<key v=\"1\" type=\"\" store=\"\" project=\"\" entity=\"\"/>", true},
        {"<key v=\"1\" type=\"T\" store=\"S\" project=\"P\"/>", false},
        {"<key v=\"1\" store=\"S\" project=\"P\" entity=\"E\"/>", false},
        {"<key v=\"1\" type=\"T\" type=\"T\" store=\"S\" project=\"P\" entity=\"E\"/>", false},
        {"<key v=\"1\" type=\"T\" store=\"S\" project=\"P\" entity=\"E\" entity=\"E\"/>", false},
        {"<key v=\"1\" v=\"1\" type=\"T\" store=\"S\" project=\"P\" entity=\"E\"/>", false},
        {"<key version=\"1\" v=\"1\" type=\"T\" store=\"S\" project=\"P\" entity=\"E\"/>", false},
        {"<key v=\"1\" type=\"T\" store=\"S\" project=\"P\" entity=\"E\" other=\"x\"/>", false},
        {"<key v=\"1\" Type=\"T\" store=\"S\" project=\"P\" entity=\"E\"/>", false},
        {"<key v = \"1\" type=\"T\" store=\"S\" project=\"P\" entity=\"E\"/>", false},
        {"<key v=\"1\" type= \"T\" store=\"S\" project=\"P\" entity=\"E\"/>", false},
        {"<key\tv=\"1\" type=\"T\" store=\"S\" project=\"P\" entity=\"E\"></key>", false},
        // The first attribute decides the form: this is an older-form key
        // without "en".
        {"<key type=\"T\" v=\"1\" store=\"S\" project=\"P\" entity=\"E\"/>", false},
        {"<key/>", false},
        {"<key></key>", false},
    };
    // Attributes may come in any order, with either quote and without spaces between them, and
    // version may stand in for v; a missing, repeated, unknown or differently cased attribute,
    // blanks around =, or a tab after key make the read fail.
    for (const auto &c : cases)
        EXPECT_EQ(reads(c.text), c.ok) << c.text;

    Key k;
    KeyParser parser;
    // A version attribute after v overrides it, giving 4.
    ASSERT_TRUE(parser.parseKey("<key v=\"1\" type=\"T\" store=\"S\" project=\"P\" entity=\"E\" version=\"4\"/>", k));
    EXPECT_EQ(k.version(), 4U) << "\"version\" counts at any point";
}

TEST(KeyText, OlderForm)
{
    const struct {
        const char *text;
        const char *type, *store, *project, *entity, *table;
    } cases[] = {
        {"<key en=\"A_B\" dn=\"D\" tn=\"T\" tv=\"2\"/>", "T_2", "D", "D", "A::B", "A_B"},
        {"<key en=\"A_B\" dn=\"D\" tn=\"T\" tv=\"2\" pn=\"P\"/>", "T_2", "D", "P", "A::B", "A_B"},
        {"<key pn='P' tv='2' tn='T' dn='D' en='A_B_C'/>", "_2", "D", "P", "A::B_C", "A_B_C"},
        // Repeats and unknown attributes are passed over.
        {"<key en=\"A_B\" en=\"X_Y\" dn=\"D\" dn=\"E\" zz=\"1\" tn=\"T\" tn=\"U\" tv=\"2\" tv=\"3\"/>", "T_2", "D", "D",
         "A::B", "A_B"},
        // Without "tv" and "dn", type and store stay; the project follows the
        // (empty) store value.
        {"<key en=\"A_B\"/>", "oldT", "oldS", "", "A::B", "A_B"},
        {"<key en=\"A_B\" tn=\"T\"/>", "oldT", "oldS", "", "A::B", "A_B"},
    };
    // In the older form dn fills the store and, when pn is absent, the project, and en is read as
    // a table name and mapped to the entity; the version is not touched. With repeated attributes
    // the first value wins.
    for (const auto &c : cases) {
        // The start values show which fields a text leaves alone.
        Key k(6, "oldT", "oldS");
        k.project("oldP");
        KeyParser parser;
        ASSERT_TRUE(parser.parseKey(c.text, k)) << c.text;
        expectFields(k, 6, c.type, c.store, c.project, c.entity, c.table); // the version stays
    }
}

TEST(KeyText, InvalidOlderForms)
{
    // Refused: an en without _, no en at all, an en with an empty part, and the attribute name in
    // capitals.
    for (const char *text : {
             "<key en=\"AB\" dn=\"D\"/>",
             "<key dn=\"D\" tn=\"T\" tv=\"2\" pn=\"P\"/>",
             "<key en=\"A_\"/>",
             "<key en=\"_B\"/>",
             "<key en=\"_\"/>",
             "<key EN=\"A_B\"/>",
         }) {
        Key k;
        KeyParser parser;
        EXPECT_FALSE(parser.parseKey(text, k)) << text;
    }
}

TEST(KeyText, AnEntityWithoutTableNameIsAFailedReadNotAThrow)
{
    for (const char *entity : {"A::", "::B", "::"}) {
        Key k("P", "X::Y", 1, "T", "S");
        KeyParser parser;
        bool result = true;
        // The bad-index error from the entity is caught inside the parser and turned into a failed
        // read, and the key keeps X::Y.
        EXPECT_NO_THROW(result = parser.parseKey(keyText("1", "T", "S", "P", entity).c_str(), k)) << entity;
        EXPECT_FALSE(result) << entity;
        EXPECT_STREQ(k.entity().value(), "X::Y");
    }
}

TEST(KeyText, DocumentStructure)
{
    const struct {
        std::string text;
        bool ok;
    } cases[] = {
        {valid(), true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + valid(), true},
        {"  \n" + valid() + "  \n", true},
        {valid() + "trailing text <x/>", true},
        {valid() + " <x/>", false},
        {valid() + valid(), false},
        {"<Key v=\"1\" type=\"T\" store=\"S\" project=\"P\" entity=\"E\"/>", false},
        {"<keys v=\"1\" type=\"T\" store=\"S\" project=\"P\" entity=\"E\"/>", false},
        {"<other/>" + valid(), false},
        {"", false},
        {"   ", false},
        {"no key here", false},
        {"</key>", false},
        {valid() + "</key>", false},
        // The key element must be closed: a cut-off text is not a key.
        {valid("<a/>").substr(0, valid("<a/>").size() - 6), false},
        {"<key v=\"1\" type=\"T\" store=\"S\" project=\"P\" entity=\"E\">", false},
    };
    // An XML declaration and surrounding blanks are allowed; an exact, lower-case key element must
    // come first and be closed, and a second key or a stray closing tag fails.
    for (const auto &c : cases)
        EXPECT_EQ(reads(c.text), c.ok) << c.text;
    Key k;
    KeyParser parser;
    // A null text is a failed read.
    EXPECT_FALSE(parser.parseKey(nullptr, k));
}

TEST(KeyText, ChildElementsOfTheKeyElement)
{
    const struct {
        const char *inner;
        bool ok;
        std::vector<std::string> elements;
    } cases[] = {
        {"<a>1</a><b><c>2</c></b>", true, {"a=1", "b=", "b.c=2"}},
        {"<a/>", true, {"a="}},
        {"<a x=\"1\"/>", true, {"a="}},
        {"<a>&lt;x&gt;</a>", true, {"a=<x>"}},
        {"<a><a>in</a></a>", true, {"a=", "a.a=in"}},
        {"\n  <a>1</a>\n  <b>2</b>\n", true, {"a=1", "b=2"}},
        {"text first<a>1</a>", true, {"a=1"}},
        {"<a>1</b>", false, {}},
        {"<a>1</ab>", false, {}},
        {"<ab>1</b>", false, {}},
        {"<a>1</a></b>", false, {}},
        {"<a><b></a></b>", false, {}},
        {"<a>1</a>text</key>", false, {}},
    };
    // Children become name=value entries in document order, nested names joined with dots;
    // attributes of children are ignored, values are decoded, blank text between children is
    // dropped, and mismatched closing tags or text after the last child fail the read.
    for (const auto &c : cases) {
        Key k;
        KeyParser parser;
        EXPECT_EQ(parser.parseKey(valid(c.inner).c_str(), k), c.ok) << c.inner;
        if (c.ok) {
            EXPECT_EQ(elementsOf(parser), c.elements) << c.inner;
        }
    }
}

TEST(KeyText, ChildElementsNestAtMostTheDocumentedDepth)
{
    const auto nested = [](int depth) {
        std::string open, close;
        for (int i = 0; i < depth; ++i) {
            open += "<e>";
            close += "</e>";
        }
        return valid((open + "x" + close).c_str());
    };
    // Nesting exactly kMaxChildDepth deep is accepted and one level more is refused; a 200000-deep
    // text is refused too.
    EXPECT_TRUE(reads(nested(KeyParser::kMaxChildDepth)));
    EXPECT_FALSE(reads(nested(KeyParser::kMaxChildDepth + 1)));
    EXPECT_FALSE(reads(nested(200000)));
}

TEST(KeyText, ChildElementPathsHaveABoundedLength)
{
    const std::string longest(KeyParser::kMaxPathLength, 'n');
    const std::string tooLong(KeyParser::kMaxPathLength + 1, 'n');
    const auto wrapped = [](const std::string &name) { return "<" + name + ">1</" + name + ">"; };
    // The path of a single child may be kMaxPathLength characters long and no longer.
    EXPECT_TRUE(reads(valid(wrapped(longest).c_str())));
    EXPECT_FALSE(reads(valid(wrapped(tooLong).c_str())));

    // The dots of the path count too.
    const std::string half((KeyParser::kMaxPathLength - 1) / 2, 'h');
    // half, one dot and rest add up to exactly kMaxPathLength, so one more r in the inner name
    // tips it over.
    const std::string rest(KeyParser::kMaxPathLength - 1 - half.size(), 'r');
    EXPECT_TRUE(reads(valid(("<" + half + ">" + wrapped(rest) + "</" + half + ">").c_str())));
    EXPECT_FALSE(reads(valid(("<" + half + ">" + wrapped(rest + "r") + "</" + half + ">").c_str())));
}

TEST(KeyText, ManyChildElements)
{
    std::string inner;
    for (int i = 0; i < 20000; ++i)
        inner += "<e>" + std::to_string(i) + "</e>";
    Key k;
    KeyParser parser;
    // 20000 sibling children are all kept, in order, so the last value is 19999.
    ASSERT_TRUE(parser.parseKey(valid(inner.c_str()).c_str(), k));
    ASSERT_EQ(parser.elements().size(), 20000U);
    EXPECT_STREQ(parser.elements()[19999].value.value(), "19999");
}

TEST(KeyText, EveryCutOfAKeyTextFails)
{
    const std::string full = "<?xml version=\"1.0\"?>" + valid("<a x='1'>v&amp;</a><b/>");
    ASSERT_TRUE(reads(full));
    // Every proper prefix of the full text, from the empty string up, must fail without throwing.
    for (std::size_t n = 0; n < full.size(); ++n) {
        bool result = true;
        EXPECT_NO_THROW(result = reads(full.substr(0, n)));
        EXPECT_FALSE(result) << full.substr(0, n);
    }
}

TEST(KeyText, HostileTextsAreRefusedQuietly)
{
    const std::string base = valid("<a x=\"1\">v</a><b><c>2</c></b>");
    const char replacements[] = "<>/=\"' &;:_\t";
    // A fixed seed makes the pseudo-random edits the same on every run.
    std::uint32_t seed = 2024;
    for (int round = 0; round < 4000; ++round) {
        std::string text = base;
        for (int edits = 0; edits < 3; ++edits) {
            seed = seed * 1103515245U + 12345U;
            // Three bytes per round are replaced with characters that matter to XML; sizeof minus
            // one leaves out the terminating zero, so no edit cuts the text short.
            const std::size_t at = (seed >> 8) % text.size();
            seed = seed * 1103515245U + 12345U;
            text[at] = replacements[(seed >> 16) % (sizeof replacements - 1)];
        }
        Key k;
        KeyParser parser;
        // Only the absence of exceptions is checked; either read may succeed or fail.
        EXPECT_NO_THROW(parser.parseKey(text.c_str(), k)) << text;
        EXPECT_NO_THROW(parser.parseMatchingKey(text.c_str(), k)) << text;
    }
}

// ---------------------------------------------------------------- matching

TEST(KeyParser, MatchingComparesSetFieldsAndFillsEmptyOnes)
{
    {
        // parseMatchingKey compares each field that is set in k with the text: store S against X
        // fails.
        Key k(1, "", "S");
        KeyParser parser;
        EXPECT_FALSE(parser.parseMatchingKey(keyText("1", "T", "X", "P", "E").c_str(), k));
    }
    {
        Key k(1, "", "");
        KeyParser parser;
        // With type and store empty the read succeeds and fills them, along with project and
        // entity, from the text.
        EXPECT_TRUE(parser.parseMatchingKey(keyText("1", "T", "X", "P", "A::B").c_str(), k));
        expectFields(k, 1, "T", "X", "P", "A::B", "A_B");
        EXPECT_TRUE(parser.parseMatchingKey(keyText("1", "T", "X", "P", "A::B").c_str(), k)) << "all agree";
        EXPECT_FALSE(parser.parseMatchingKey(keyText("1", "T", "X", "P", "A::C").c_str(), k));
        // The version is compared too: 1 in k against 2 in the text fails.
        EXPECT_FALSE(parser.parseMatchingKey(keyText("2", "T", "X", "P", "A::B").c_str(), k)) << "version";
    }
    {
        Key k("P", "A::B", 1, "T", "S");
        KeyParser parser;
        // A present but empty tv still builds a type, which is then compared with T; without tn
        // and tv, as in the next text, the read succeeds.
        EXPECT_FALSE(parser.parseMatchingKey("<key en=\"A_B\" dn=\"S\" tn=\"T\" tv=\"\" pn=\"P\"/>", k))
            << "the older form's type is T_";
        EXPECT_TRUE(parser.parseMatchingKey("<key en=\"A_B\" dn=\"S\" pn=\"P\"/>", k));
        EXPECT_FALSE(parser.parseMatchingKey("<key en=\"A_C\" dn=\"S\" pn=\"P\"/>", k));
        EXPECT_FALSE(parser.parseMatchingKey("<key en=\"A_B\" dn=\"S\"/>", k)) << "project S is not P";
    }
    {
        Key k;
        KeyParser parser;
        EXPECT_TRUE(parser.parseMatchingKey("<key en=\"A_B\" dn=\"D\" tn=\"T\" tv=\"2\"/>", k));
        // A default key takes every field from the older-form text except the version, which stays
        // 1.
        expectFields(k, 1, "T_2", "D", "D", "A::B", "A_B");
    }
}

TEST(KeyParser, IsReusableAndCopiesItsElementList)
{
    KeyParser parser;
    Key k;
    ASSERT_TRUE(parser.parseKey(valid("<a>1</a>").c_str(), k));
    // The copy takes its own element list, which the next read of parser does not change.
    KeyParser copy(parser);
    EXPECT_EQ(elementsOf(copy), (std::vector<std::string>{"a=1"}));

    ASSERT_TRUE(parser.parseKey(valid("<b>2</b>").c_str(), k));
    EXPECT_EQ(elementsOf(parser), (std::vector<std::string>{"b=2"}));
    EXPECT_EQ(elementsOf(copy), (std::vector<std::string>{"a=1"}));

    copy = parser;
    EXPECT_EQ(elementsOf(copy), (std::vector<std::string>{"b=2"}));

    // A failed read empties the element list.
    EXPECT_FALSE(parser.parseKey("<key/>", k));
    EXPECT_TRUE(parser.elements().size() == 0U);
    ASSERT_TRUE(parser.parseKey(valid().c_str(), k)) << "a failed read leaves no trace in the next";
}

// ---------------------------------------------------------------- vendor data

TEST(VendorKey, CarriesItsDataInsideTheKeyElement)
{
    VendorKey k;
    k.project("P");
    k.entity("A::B");
    // extra is escaped on the way out and decoded on the way in.
    k.extra = "x<y";
    EXPECT_STREQ(k.getXML().value(),
                 "<key v=\"1\" type=\"\" store=\"\" project=\"P\" entity=\"A::B\"><extra>x&lt;y</extra></key>");

    VendorKey back;
    KeyParser parser;
    ASSERT_TRUE(parser.parseKey(k.getXML(), back));
    EXPECT_STREQ(back.extra.value(), "x<y");
    EXPECT_EQ(back.seen, (std::vector<std::string>{"extra=x<y"}));

    back.accept = false;
    // A false from parseVendor turns an otherwise valid text into a failed read.
    EXPECT_FALSE(parser.parseKey(k.getXML(), back)) << "the vendor part refuses";

    // A text that fails before its vendor part never reaches parseVendor.
    back.seen.clear();
    back.accept = true;
    // This text lacks the required attributes, so it fails before the child elements are handed
    // over.
    EXPECT_FALSE(parser.parseKey("<key v=\"1\"><extra>1</extra></key>", back));
    EXPECT_TRUE(back.seen.empty());
}

// ---------------------------------------------------------------- filtering

TEST(FilterKeys, KeepsTheMatchingTextsInOrder)
{
    StringArray texts;
    texts.append(keyText("1", "T", "S", "P", "A::B").c_str());
    texts.append(keyText("1", "T", "S", "P", "C::D").c_str());
    texts.append("not a key");
    texts.append(keyText("2", "U", "S2", "Q", "A::B").c_str());

    Key byEntity;
    byEntity.entity("A::B");
    // filterKeys returns, in their order, the texts whose keys match the set fields of the
    // pattern; a text that is not a key is left out.
    StringArray found = Key::filterKeys(texts, byEntity);
    ASSERT_EQ(found.size(), 2U);
    EXPECT_EQ(found[0], texts[0].value());
    EXPECT_EQ(found[1], texts[3].value());

    Key everything;
    EXPECT_EQ(Key::filterKeys(texts, everything).size(), 3U) << "empty fields match anything";

    Key byStoreAndProject(9, "", "S");
    byStoreAndProject.project("P");
    // The pattern's version 9 still matches texts with versions 1 and 2, so filtering ignores it.
    EXPECT_EQ(Key::filterKeys(texts, byStoreAndProject).size(), 2U) << "the version is not compared";

    Key none(1, "nothing", "");
    // A type no text has matches nothing, and an empty input gives an empty result.
    EXPECT_EQ(Key::filterKeys(texts, none).size(), 0U);
    EXPECT_EQ(Key::filterKeys(StringArray(), everything).size(), 0U);
}

TEST(FilterKeys, EveryTextIsReadIntoAFreshKey)
{
    // The older-form text gives no type: it must not take T from the text
    // before it.
    StringArray texts;
    texts.append(keyText("1", "T", "S", "P", "A::B").c_str());
    texts.append("<key en=\"A_B\" dn=\"S\"/>");
    Key byType(1, "T", "");
    // The older-form text has no type, so read into a fresh key its type stays empty and does not
    // match T; only the first text is kept.
    StringArray found = Key::filterKeys(texts, byType);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0], texts[0].value());
}

TEST(FilterKeys, LeavesOutTextsWithAnEntityWithoutTableName)
{
    StringArray texts;
    texts.append(keyText("1", "T", "S", "P", "A::").c_str());
    texts.append("<key en=\"A_\"/>");
    texts.append(keyText("1", "T", "S", "P", "A::B").c_str());
    Key everything;
    StringArray found;
    // The bad-index error of an entity or en with an empty part is absorbed, and those two texts
    // are left out.
    EXPECT_NO_THROW(found = Key::filterKeys(texts, everything));
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0], texts[2].value());
}

} // namespace cpp_util_key_test
} // namespace
