/*
 * Loads a JSON fixture into the testbed. The "extends" chain is merged into one list of objects,
 * and each entry gets a servant, either from a registered kind or from a default servant named by
 * its interface, which is then served under its name and key. FixtureContext carries the entry
 * being built and its kind, and it gathers every referenced name. References are checked only
 * after every object is served, so an entry may refer to one defined later. The field readers
 * treat missing and null alike and return a fallback; a field of the wrong shape throws
 * FixtureError, which loadFixture prefixes with the fixture path.
 */
#include "Fixture.h"

#include "QvlDefaults.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

namespace qvl_testbed {
namespace {

// A function-local static, so registrations made by other files' static initialisers find the
// table built whatever order those initialisers run in.
std::map<std::string, ServantMaker> &kinds()
{
    static std::map<std::string, ServantMaker> table;
    return table;
}

// Names the entry in error messages and labels each reference it records.
std::string describe(const nlohmann::json &entry)
{
    auto name = entry.find("name");
    if (name != entry.end() && name->is_string())
        return "object '" + name->get<std::string>() + "'";
    return "an object";
}

PortableServer::ServantBase *makeServant(const nlohmann::json &entry, const std::string &kind, FixtureContext &context)
{
    // The presence of "kind", even a null one, selects the registry, so an empty or null kind then
    // fails as unknown.
    if (entry.contains("kind")) {
        auto maker = kinds().find(kind);
        if (maker == kinds().end())
            context.fail(entry, "unknown kind '" + kind + "'");
        // fail always throws, so the end iterator is never dereferenced.
        return maker->second(entry, context);
    }
    const std::string interface = context.text(entry, "interface");
    if (interface.empty())
        context.fail(entry, "needs a 'kind' or an 'interface'");
    // A null result means no default servant exists for that interface.
    PortableServer::ServantBase *servant = qvl_defaults::makeDefault(interface);
    if (!servant)
        context.fail(entry, "no default servant for '" + interface + "'");
    return servant;
}

// Returns -1 for any character that is not a hexadecimal digit, upper or lower case.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A field of the JSON type of `empty` (`what`), which stands for a
// missing or null one.
const nlohmann::json &ofType(const nlohmann::json &entry, const char *field, const FixtureContext &context,
                             const nlohmann::json &empty, const char *what)
{
    const nlohmann::json *value = context.field(entry, field);
    if (!value)
        return empty;
    // The JSON types are compared exactly; an object where an array is expected fails, for
    // example.
    if (value->type() != empty.type())
        context.fail(entry, std::string("'") + field + "' must be " + what);
    return *value;
}

} // namespace

void FixtureContext::fail(const nlohmann::json &entry, const std::string &what) const
{
    throw FixtureError(describe(entry) + ": " + what);
}

const nlohmann::json *FixtureContext::field(const nlohmann::json &entry, const char *name) const
{
    // While an entry's servant is being made, reading "key" as one of its fields is refused.
    // loadFixture has already taken it as the object key.
    if (&entry == object_ && std::strcmp(name, "key") == 0)
        fail(entry, "'key' is the object key, not a field of kind '" + kind_ + "'");
    auto value = entry.find(name);
    if (value == entry.end() || value->is_null())
        return nullptr;
    return &*value;
}

std::string FixtureContext::text(const nlohmann::json &entry, const char *field, const std::string &fallback) const
{
    const nlohmann::json *value = this->field(entry, field);
    if (!value)
        return fallback;
    if (!value->is_string())
        fail(entry, std::string("'") + field + "' must be a string");
    return value->get<std::string>();
}

long long FixtureContext::integer(const nlohmann::json &entry, const char *field, long long fallback, long long minimum,
                                  long long maximum) const
{
    const nlohmann::json *value = this->field(entry, field);
    if (!value)
        return fallback;
    // Built only for the error messages, e.g. " from 0 to 2147483647".
    const std::string range = " from " + std::to_string(minimum) + " to " + std::to_string(maximum);
    if (!value->is_number_integer())
        fail(entry, std::string("'") + field + "' must be an integer" + range);
    // An unsigned JSON number above the signed range reads as negative.
    if (value->is_number_unsigned() && value->get<unsigned long long>() > static_cast<unsigned long long>(maximum))
        fail(entry, std::string("'") + field + "' must be an integer" + range);
    // Reached only when the value is an integer that fits in a long long; the range test comes
    // next.
    const long long number = value->get<long long>();
    if (number < minimum || number > maximum)
        fail(entry, std::string("'") + field + "' must be an integer" + range);
    return number;
}

std::vector<unsigned char> FixtureContext::bytes(const nlohmann::json &entry, const char *field, std::size_t size) const
{
    // A missing field gives an empty text, which then fails the length test unless size is 0.
    const std::string hex = text(entry, field);
    std::vector<unsigned char> result;
    if (hex.size() != 2 * size)
        fail(entry, std::string("'") + field + "' must have " + std::to_string(2 * size) + " hexadecimal digits");
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = hexDigit(hex[i]);
        int low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            fail(entry, std::string("'") + field + "' must be hexadecimal");
        // Two digits make one octet: "a3" gives 10 * 16 + 3 = 163.
        result.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return result;
}

std::string FixtureContext::reference(const nlohmann::json &entry, const char *field)
{
    std::string name = text(entry, field);
    // Empty names are not recorded, so a missing optional reference passes checkReferences.
    if (!name.empty())
        references_.emplace_back(describe(entry), name);
    return name;
}

std::vector<std::string> FixtureContext::references(const nlohmann::json &entry, const char *field)
{
    // The same as reference, for each name in an array of strings.
    std::vector<std::string> names = texts(entry, field, *this, "names");
    for (const std::string &name : names)
        references_.emplace_back(describe(entry), name);
    return names;
}

void FixtureContext::checkReferences() const
{
    for (const auto &reference : references_) {
        // Only the first name that is not served is reported.
        if (!testbed_.has(reference.second))
            throw FixtureError(reference.first + ": refers to '" + reference.second +
                               "', which the fixture does not serve");
    }
}

// Missing or null gives the fallback; any non-boolean fails.
bool flag(const nlohmann::json &entry, const char *field, bool fallback, const FixtureContext &context)
{
    const nlohmann::json *value = context.field(entry, field);
    if (!value)
        return fallback;
    if (!value->is_boolean())
        context.fail(entry, std::string("'") + field + "' must be true or false");
    return value->get<bool>();
}

double number(const nlohmann::json &entry, const char *field, double fallback, const FixtureContext &context)
{
    const nlohmann::json *value = context.field(entry, field);
    if (!value)
        return fallback;
    if (!value->is_number())
        context.fail(entry, std::string("'") + field + "' must be a number");
    // Integers are accepted and read as double.
    return value->get<double>();
}

std::vector<std::string> texts(const nlohmann::json &entry, const char *field, const FixtureContext &context,
                               const char *items)
{
    std::vector<std::string> result;
    const nlohmann::json *value = context.field(entry, field);
    if (!value)
        return result;
    const std::string shape = std::string("'") + field + "' must be an array of " + items;
    if (!value->is_array())
        context.fail(entry, shape);
    for (const nlohmann::json &text : *value) {
        if (!text.is_string())
            context.fail(entry, shape);
        result.push_back(text.get<std::string>());
    }
    return result;
}

const nlohmann::json &array(const nlohmann::json &entry, const char *field, const FixtureContext &context)
{
    // A static empty value, so the reference returned for a missing field stays valid.
    static const nlohmann::json empty = nlohmann::json::array();
    return ofType(entry, field, context, empty, "an array");
}

const nlohmann::json &member(const nlohmann::json &entry, const char *field, const FixtureContext &context)
{
    static const nlohmann::json empty = nlohmann::json::object();
    return ofType(entry, field, context, empty, "a JSON object");
}

bool registerKind(const std::string &kind, ServantMaker maker)
{
    // Before main: no stream may be ready yet, and no one could catch.
    if (!kinds().emplace(kind, std::move(maker)).second) {
        std::fprintf(stderr, "qvl-testbed: the servant kind '%s' is registered twice\n", kind.c_str());
        // Aborts so that two makers can never share one kind.
        std::abort();
    }
    return true;
}

namespace {

// The objects of the fixture at `path`: those of the fixture it extends
// (its "extends", a path relative to its own folder) first, in their
// order, each replaced in place by an object of the same name here; then
// this fixture's other objects in theirs. `depth` stops a loop of
// extensions.
nlohmann::json fixtureObjects(const std::string &path, int depth)
{
    std::ifstream in(path);
    if (!in)
        throw FixtureError("cannot read fixture " + path);
    nlohmann::json fixture;
    try {
        fixture = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception &error) {
        throw FixtureError(path + ": " + error.what());
    }
    if (!fixture.is_object() || !fixture.contains("objects") || !fixture["objects"].is_array())
        throw FixtureError(path + ": needs an array 'objects'");
    // Without "extends", the fixture's own objects are returned as they are.
    if (!fixture.contains("extends"))
        return fixture["objects"];
    if (!fixture["extends"].is_string())
        throw FixtureError(path + ": 'extends' must be a path");
    // Depth counts from 0 at the root file, so a fixture at depth 8 that still extends fails; this
    // also ends a cycle of extensions.
    if (depth >= 8)
        throw FixtureError(path + ": extends fixtures more than 8 deep");
    const std::string::size_type slash = path.rfind('/');
    // The folder keeps its trailing slash. An empty or absolute base path is used as it is; any
    // other is joined to the folder.
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = fixture["extends"].get<std::string>();
    nlohmann::json objects = fixtureObjects(base.empty() || base[0] == '/' ? base : folder + base, depth + 1);
    for (const nlohmann::json &entry : fixture["objects"]) {
        // Non-objects and unnamed entries are never matched, so they are always appended.
        const nlohmann::json *name = entry.is_object() && entry.contains("name") ? &entry["name"] : nullptr;
        bool replaced = false;
        for (nlohmann::json &inherited : objects) {
            // Only the first inherited entry with an equal name is replaced, and it keeps its
            // place in the order.
            if (name != nullptr && inherited.is_object() && inherited.contains("name") && inherited["name"] == *name) {
                inherited = entry;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            objects.push_back(entry);
    }
    return objects;
}

} // namespace

void loadFixture(const std::string &path, Testbed &testbed)
{
    // The whole extends chain is read and merged before any servant is made.
    const nlohmann::json objects = fixtureObjects(path, 0);
    FixtureContext context(testbed);
    try {
        for (const nlohmann::json &entry : objects) {
            if (!entry.is_object())
                throw FixtureError("every object must be a JSON object");
            const std::string name = context.text(entry, "name");
            if (name.empty())
                context.fail(entry, "needs a 'name'");
            // A name is a duplicate if the testbed already serves it, including an object served
            // earlier in this loop.
            if (testbed.has(name))
                context.fail(entry, "appears twice");
            // Read before object_ is set, so this read does not trip the guard in field.
            const std::string key = context.text(entry, "key");
            context.object_ = &entry;
            context.kind_ = context.text(entry, "kind");
            PortableServer::ServantBase *servant = makeServant(entry, context.kind_, context);
            context.object_ = nullptr;
            testbed.serve(name, servant, key);
        }
        // Runs after every object is served, so references that point forward resolve.
        context.checkReferences();
    } catch (const FixtureError &error) {
        // Errors from fixtureObjects are thrown outside this try and already carry their own path.
        throw FixtureError(path + ": " + error.what());
    }
}

} // namespace qvl_testbed
