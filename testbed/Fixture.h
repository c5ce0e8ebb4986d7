// The fixture: a JSON file that says which objects the testbed serves.
//
//   { "objects": [ { "name": "...", "kind": "...", ... }, ... ] }
//
// Every object has a unique "name" (how tests and other objects refer to
// it) and either a "kind", one of the servant kinds registered with
// registerKind (with fields of its own), or an "interface", a repository
// ID for which the testbed serves a default servant answering
// NO_IMPLEMENT (useful with injected answers). An optional "key" serves
// the object under that plain object key, so a corbaloc address reaches
// it.
//
// "key" is the loader's alone: a kind reads its fields through
// FixtureContext (field() and every reader below goes through it), which
// refuses the fixture when a kind asks an object's own entry for "key".
// So no kind field can hide behind the object key; a kind whose interface
// has an attribute "key" names its field otherwise ("systemKey",
// "dataKey", "storeKey").
#ifndef QVL_TESTBED_FIXTURE_H
#define QVL_TESTBED_FIXTURE_H

#include "Testbed.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qvl_testbed {

// A fixture that cannot be served; the message names the object and field.
class FixtureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a servant kind gets while its object is made.
class FixtureContext {
public:
    explicit FixtureContext(Testbed &testbed) : testbed_(testbed) {}

    Testbed &testbed() const { return testbed_; }

    // The field of an entry (the object's own or one nested in it), or null
    // when it is missing or null. Asked for the object key of the object
    // being made, it fails: see above.
    const nlohmann::json *field(const nlohmann::json &entry, const char *name) const;

    // Typed fields of an object's fixture entry: a missing or null field
    // gives the fallback, one of another type a FixtureError.
    std::string text(const nlohmann::json &entry, const char *field, const std::string &fallback = std::string()) const;
    // An integer field must lie within [minimum, maximum].
    long long integer(const nlohmann::json &entry, const char *field, long long fallback, long long minimum,
                      long long maximum) const;
    // The hexadecimal field as bytes; it must have `size` of them.
    std::vector<unsigned char> bytes(const nlohmann::json &entry, const char *field, std::size_t size) const;
    // The name of another object held by the field (empty when null or
    // missing); checked once every object of the fixture is served.
    std::string reference(const nlohmann::json &entry, const char *field);
    // Names of other objects held by an array field.
    std::vector<std::string> references(const nlohmann::json &entry, const char *field);

    // Throws a FixtureError that names the object.
    [[noreturn]] void fail(const nlohmann::json &entry, const std::string &what) const;

    // Throws a FixtureError for the first reference to an object that the
    // fixture does not serve.
    void checkReferences() const;

private:
    friend void loadFixture(const std::string &path, Testbed &testbed);

    Testbed &testbed_;
    std::vector<std::pair<std::string, std::string>> references_; // from, to
    // The entry of the object being made, and its kind.
    const nlohmann::json *object_ = nullptr;
    std::string kind_;
};

// ---- Fields that kinds read alike ----

// A boolean field; a missing or null one gives the fallback.
bool flag(const nlohmann::json &entry, const char *field, bool fallback, const FixtureContext &context);
// A number field; a missing or null one gives the fallback.
double number(const nlohmann::json &entry, const char *field, double fallback, const FixtureContext &context);
// An array of strings; a missing or null one gives an empty list. The
// message of a fault calls them `items`.
std::vector<std::string> texts(const nlohmann::json &entry, const char *field, const FixtureContext &context,
                               const char *items = "strings");
// An array field (of anything), or a JSON object field; empty when missing
// or null.
const nlohmann::json &array(const nlohmann::json &entry, const char *field, const FixtureContext &context);
const nlohmann::json &member(const nlohmann::json &entry, const char *field, const FixtureContext &context);

// ---- Fields declared once ----
//
// A kind lists its fields in a table: the JSON name, the member of its
// values that receives it, and how it is checked. The member's type picks
// the reader (a text, a boolean, a number, an integer within the type's
// range, an array of strings), and the member's initial value is the
// default that a missing or null field leaves in place. One call reads and
// checks them all:
//
//   struct ServerValues { std::string serviceName; CORBA::Long timeOut = 0; };
//   const Fields<ServerValues> serverFields = {
//     field("serviceName", &ServerValues::serviceName),
//     integer("timeOut", &ServerValues::timeOut, 0, 2147483647),
//   };
//   ServerValues values = readFields(entry, context, serverFields);
//
// A field's own fault (wrong type, out of range) names the JSON object
// that holds it; a required field's absence names the fixture object the
// values belong to. What relates fields to each other (a name given
// twice, a system listed later) the kind checks after reading them.

namespace fieldDetail {

template <class T, class = void>
struct CanBeEmpty : std::false_type {
};
template <class T>
struct CanBeEmpty<T, std::void_t<decltype(std::declval<const T &>().empty())>> : std::true_type {
};

// Whether a required member holds a value: a non-empty text or list, a
// non-zero integer; any other value always does.
template <class T>
bool present(const T &value)
{
    if constexpr (CanBeEmpty<T>::value)
        return !value.empty();
    else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
        return value != 0;
    else
        return true;
}

} // namespace fieldDetail

template <class Values>
class Field {
public:
    // Reads the field from `holder` into `values`; `owner` is the fixture
    // object that `holder` belongs to.
    using Read = std::function<void(const nlohmann::json &owner, const nlohmann::json &holder, FixtureContext &context,
                                    Values &values)>;
    using Present = std::function<bool(const Values &values)>;

    Field(Read read, Present present) : read_(std::move(read)), present_(std::move(present)) {}
    // A field filling `member`, present as fieldDetail::present says.
    template <class T>
    Field(T Values::*member, Read read)
        : Field(std::move(read), [member](const Values &values) { return fieldDetail::present(values.*member); })
    {
    }

    // The same field, without which the fixture object is refused with
    // `message` (several fields may share one).
    Field required(const char *message) const
    {
        Field copy = *this;
        copy.required_ = message;
        return copy;
    }

    void read(const nlohmann::json &owner, const nlohmann::json &holder, FixtureContext &context, Values &values) const
    {
        read_(owner, holder, context, values);
    }
    // The message of a required field; null for an optional one.
    const char *requirement() const { return required_; }
    bool needs(const char *message) const { return required_ && std::strcmp(required_, message) == 0; }
    // Refuses `owner` when the field is required and missing from `values`.
    void check(const nlohmann::json &owner, const FixtureContext &context, const Values &values) const
    {
        if (required_ && !present_(values))
            context.fail(owner, required_);
    }

private:
    Read read_;
    Present present_;
    const char *required_ = nullptr;
};

template <class Values>
using Fields = std::vector<Field<Values>>;

// Reads every field of the table from `holder` into `values`, in the
// table's order. A required field is checked once it is read (with the
// last of those sharing its message); its absence names `owner` (the
// fixture object, when `holder` is nested in it).
template <class Values>
void readFields(const nlohmann::json &owner, const nlohmann::json &holder, FixtureContext &context,
                const Fields<Values> &table, Values &values)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i].read(owner, holder, context, values);
        const char *message = table[i].requirement();
        const auto sharesMessage = [message](const Field<Values> &other) { return other.needs(message); };
        if (!message || std::any_of(table.begin() + static_cast<std::ptrdiff_t>(i + 1), table.end(), sharesMessage))
            continue;
        for (std::size_t j = 0; j <= i; ++j) {
            if (sharesMessage(table[j]))
                table[j].check(owner, context, values);
        }
    }
}

// The values of a fixture object's entry: defaults, then its fields.
template <class Values>
Values readFields(const nlohmann::json &entry, FixtureContext &context, const Fields<Values> &table)
{
    Values values{};
    readFields(entry, entry, context, table, values);
    return values;
}

// A field read by `reader(holder, name, context)`, or by
// `reader(owner, holder, name, context)` where its faults name the fixture
// object, which returns the member's value: for the forms a kind reads
// itself.
template <class Values, class T, class Reader>
Field<Values> field(const char *name, T Values::*member, Reader reader)
{
    return Field<Values>(member, [name, member, reader](const nlohmann::json &owner, const nlohmann::json &holder,
                                                        FixtureContext &context, Values &values) {
        if constexpr (std::is_invocable_v<Reader, const nlohmann::json &, const nlohmann::json &, const char *,
                                          FixtureContext &>)
            values.*member = reader(owner, holder, name, context);
        else
            values.*member = reader(holder, name, context);
    });
}

// An integer field that must lie within [minimum, maximum].
template <class Values, class T>
Field<Values> integer(const char *name, T Values::*member, long long minimum, long long maximum)
{
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "an integer member");
    return Field<Values>(
        member, [=](const nlohmann::json &, const nlohmann::json &holder, FixtureContext &context, Values &values) {
            values.*member =
                static_cast<T>(context.integer(holder, name, static_cast<long long>(values.*member), minimum, maximum));
        });
}

// A field whose member's type picks the reader: std::string, bool,
// double, an integer type (within the type's whole range) or
// std::vector<std::string>.
template <class Values, class T>
Field<Values> field(const char *name, T Values::*member)
{
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        static_assert(sizeof(T) < sizeof(long long) || std::is_signed_v<T>, "the range must fit a long long");
        return integer(name, member, static_cast<long long>(std::numeric_limits<T>::min()),
                       static_cast<long long>(std::numeric_limits<T>::max()));
    } else {
        return Field<Values>(
            member, [=](const nlohmann::json &, const nlohmann::json &holder, FixtureContext &context, Values &values) {
                T &value = values.*member;
                if constexpr (std::is_same_v<T, std::string>)
                    value = context.text(holder, name, value);
                else if constexpr (std::is_same_v<T, bool>)
                    value = flag(holder, name, value, context);
                else if constexpr (std::is_same_v<T, double>)
                    value = number(holder, name, value, context);
                else if constexpr (std::is_same_v<T, std::vector<std::string>>)
                    value = texts(holder, name, context);
                else
                    static_assert(sizeof(T) == 0, "no reader for this member type: give one");
            });
    }
}

// The name of another object (empty when missing), or names of others:
// checked once every object of the fixture is served.
template <class Values>
Field<Values> objectName(const char *name, std::string Values::*member)
{
    return field(name, member, [](const nlohmann::json &holder, const char *field, FixtureContext &context) {
        return context.reference(holder, field);
    });
}
template <class Values>
Field<Values> objectNames(const char *name, std::vector<std::string> Values::*member)
{
    return field(name, member, [](const nlohmann::json &holder, const char *field, FixtureContext &context) {
        return context.references(holder, field);
    });
}

// Hexadecimal digits as `size` bytes.
template <class Values>
Field<Values> bytes(const char *name, std::vector<unsigned char> Values::*member, std::size_t size)
{
    return field(name, member, [size](const nlohmann::json &holder, const char *field, FixtureContext &context) {
        return context.bytes(holder, field, size);
    });
}

// What the kind reads itself, into one or several members at once:
// `read(holder, context, values)`. For values that several JSON fields
// make, or one JSON field that fills several members.
template <class Values, class Read>
Field<Values> compound(Read read)
{
    return Field<Values>([read](const nlohmann::json &, const nlohmann::json &holder, FixtureContext &context,
                                Values &values) { read(holder, context, values); },
                         [](const Values &) { return true; });
}

// An array of JSON objects, each read by the table `items` into one Item.
// An element of another type refuses the fixture object with `notObject`,
// or, without one, is read as an object without fields. A missing
// required field of an element refuses it with its own message.
template <class Values, class Item>
Field<Values> records(const char *name, std::vector<Item> Values::*member, const char *notObject, Fields<Item> items)
{
    return Field<Values>(member, [=](const nlohmann::json &owner, const nlohmann::json &holder, FixtureContext &context,
                                     Values &values) {
        std::vector<Item> &list = values.*member;
        list.clear();
        const nlohmann::json *elements = context.field(holder, name);
        if (!elements)
            return;
        if (!elements->is_array())
            context.fail(owner, std::string("'") + name + "' must be an array");
        for (const nlohmann::json &element : *elements) {
            if (notObject && !element.is_object())
                context.fail(owner, notObject);
            Item item{};
            readFields(owner, element, context, items, item);
            list.push_back(std::move(item));
        }
    });
}

// ---- Servant kinds ----

// Makes the servant of one fixture object, returning one reference.
using ServantMaker = std::function<PortableServer::ServantBase *(const nlohmann::json &entry, FixtureContext &context)>;

// Called at load by each servant kind's source; always true. A kind
// registered twice ends the program at start-up: two sources would
// otherwise race for the kind, and the loser's servants would never run.
bool registerKind(const std::string &kind, ServantMaker maker);

// The kind served by `Servant`, made from the fixture entry and context,
// or by its default constructor for a kind without fields.
template <class Servant>
bool registerKind(const std::string &kind)
{
    return registerKind(kind,
                        []([[maybe_unused]] const nlohmann::json &entry, [[maybe_unused]] FixtureContext &context) {
                            if constexpr (std::is_constructible_v<Servant, const nlohmann::json &, FixtureContext &>)
                                return new Servant(entry, context);
                            else
                                return new Servant;
                        });
}

// Reads the fixture file and serves its objects.
void loadFixture(const std::string &path, Testbed &testbed);

} // namespace qvl_testbed

#endif
