// Base of the IDL-level tests: a testbed in its fixture's state, reached
// through the generated stubs, and what the tests of every program share:
// naming the cases of a table, building and reading sequences and type
// codes, the shared server, and reading the testbed's journal.
#ifndef QVL_TESTS_SUPPORT_IDLTEST_H
#define QVL_TESTS_SUPPORT_IDLTEST_H

#include "InAny.h"
#include "TestbedClient.h"

#include <EpServer.hh>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace qvl_idl_test {

/// How many operations an interface declares itself: one member of its
/// client class per operation or attribute, named by the caller so that a
/// missing or misspelt one fails to compile.
template <class... Members>
constexpr std::size_t operations(Members...)
{
    return sizeof...(Members);
}

/// An interface and the number of operations it declares itself.
struct Declares {
    const char *interface;
    std::size_t operations;
};

// The identifiers the fixture gives its two base objects.
constexpr unsigned char projectId[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                         0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
constexpr unsigned char entityId[16] = {0xf0, 0xe1, 0xd2, 0xc3, 0xb4, 0xa5, 0x96, 0x87,
                                        0x78, 0x69, 0x5a, 0x4b, 0x3c, 0x2d, 0x1e, 0x0f};

using Names = std::vector<std::string>;

// ---- Tables of cases ----

// Names a parameterised test after its case's `name`, which CTest then
// lists.
template <class Case>
std::string caseName(const testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

// A new reference to the fixture's object `name`, narrowed: for the calls
// of table rows, which run outside any fixture.
template <class Interface>
typename Interface::_var_type served(const char *name)
{
    return qvl_testbed_client::object<Interface>(name);
}

// ---- Values ----

// A sequence of the mapped type Sequence holding `values`, in order.
template <class Sequence, class Element>
Sequence sequenceOf(const std::vector<Element> &values)
{
    Sequence sequence;
    sequence.length(static_cast<CORBA::ULong>(values.size()));
    for (CORBA::ULong i = 0; i < sequence.length(); ++i)
        sequence[i] = values[i];
    return sequence;
}

template <class Sequence, class Element>
Sequence sequenceOf(std::initializer_list<Element> values)
{
    return sequenceOf<Sequence>(std::vector<Element>(values));
}

inline DosTypes::StringSeq stringSeq(std::initializer_list<const char *> values)
{
    return sequenceOf<DosTypes::StringSeq>(values);
}

// The texts of any sequence of strings (the modules define several).
template <class Sequence>
Names texts(const Sequence &sequence)
{
    Names result;
    for (CORBA::ULong i = 0; i < sequence.length(); ++i)
        result.push_back(sequence[i].in());
    return result;
}

// The member names of a struct, union or exception type code, or the
// enumerators of an enum, in order.
inline Names memberNames(CORBA::TypeCode_ptr type)
{
    Names names;
    for (CORBA::ULong i = 0; i < type->member_count(); ++i)
        names.emplace_back(type->member_name(i));
    return names;
}

// A declaration of a module, by its type-code constant: `path` is its
// scoped name after the module, as its repository ID has it
// ("WellBore/PathData" for a record nested in an interface).
struct Declared {
    CORBA::TypeCode_ptr type;
    const char *path;
    CORBA::TCKind kind;
};

// Checks each declaration's repository ID
// ("IDL:qvl.org/<module>/<path>:1.0"), name (the path's last part) and
// kind, and counts the declarations of each kind.
template <std::size_t N>
std::map<CORBA::TCKind, int> checkDeclarations(const std::string &module, const Declared (&declarations)[N])
{
    std::map<CORBA::TCKind, int> counts;
    for (const Declared &entry : declarations) {
        const std::string path = entry.path;
        EXPECT_EQ("IDL:qvl.org/" + module + "/" + path + ":1.0", entry.type->id());
        EXPECT_EQ(path.substr(path.rfind('/') + 1), entry.type->name());
        EXPECT_EQ(entry.kind, entry.type->kind()) << path;
        ++counts[entry.kind];
    }
    return counts;
}

// A case's any of `value`, made when the case runs: tables are built
// before the ORB exists.
template <class Value>
std::function<CORBA::Any()> anyHolding(Value value)
{
    return [value] { return qvl_test::inAny(value); };
}

// ---- The shared server ----

// The shared server as the library's bootstrap finds it: by its corbaloc
// address, narrowed.
inline EpServer::Server_var sharedServer()
{
    CORBA::Object_var object = qvl_testbed_client::orb()->string_to_object(
        qvl_testbed_client::corbaloc(qvl_testbed_client::sharedServerKey).c_str());
    return EpServer::Server::_narrow(object.in());
}

// A factory-finder key as the library's service lookup builds it: one
// component (id, kind) per value.
inline CosLifeCycle::Key factoryKey(std::initializer_list<std::pair<const char *, const char *>> components)
{
    CosLifeCycle::Key key;
    key.length(static_cast<CORBA::ULong>(components.size()));
    CORBA::ULong i = 0;
    for (const auto &component : components) {
        key[i].id = component.first;
        key[i].kind = component.second;
        ++i;
    }
    return key;
}

// ---- The journal ----

// A journaled request's arguments, by name.
using NamedArguments = std::map<std::string, std::string>;
// A journaled request's arguments, in the order the servant noted them.
using ArgumentList = std::vector<std::pair<std::string, std::string>>;

// The journaled requests that `matches` accepts, oldest first.
inline std::vector<QvlTestbed::Request> journalWhere(QvlTestbed::Control_ptr control,
                                                     const std::function<bool(const QvlTestbed::Request &)> &matches)
{
    QvlTestbed::RequestSeq_var all = control->journal();
    std::vector<QvlTestbed::Request> found;
    for (CORBA::ULong i = 0; i < all->length(); ++i) {
        if (matches(all[i]))
            found.push_back(all[i]);
    }
    return found;
}

// The requests of `operation` received by `target` (the empty name: an
// object a servant handed out), oldest first.
inline std::vector<QvlTestbed::Request> journalOf(QvlTestbed::Control_ptr control, const std::string &target,
                                                  const std::string &operation)
{
    return journalWhere(control, [&](const QvlTestbed::Request &request) {
        return target == request.target.in() && operation == request.operation.in();
    });
}

// The value of the request's argument `name`; "(none)" when it has none.
inline std::string argument(const QvlTestbed::Request &request, const std::string &name)
{
    for (CORBA::ULong i = 0; i < request.arguments.length(); ++i) {
        if (name == request.arguments[i].name.in())
            return request.arguments[i].value.in();
    }
    return "(none)";
}

// The requests of objects a servant handed out (the empty target) whose
// argument `labelName` is `label`.
inline std::vector<QvlTestbed::Request> journalOfTransient(QvlTestbed::Control_ptr control,
                                                           const std::string &labelName, const std::string &label)
{
    return journalWhere(control, [&](const QvlTestbed::Request &request) {
        return *request.target.in() == '\0' && argument(request, labelName) == label;
    });
}

// The request's arguments by name; of two with one name, the later.
inline NamedArguments namedArguments(const QvlTestbed::Request &request)
{
    NamedArguments arguments;
    for (CORBA::ULong i = 0; i < request.arguments.length(); ++i)
        arguments[request.arguments[i].name.in()] = request.arguments[i].value.in();
    return arguments;
}

// The request's arguments in their order.
inline ArgumentList argumentList(const QvlTestbed::Request &request)
{
    ArgumentList arguments;
    for (CORBA::ULong i = 0; i < request.arguments.length(); ++i)
        arguments.emplace_back(request.arguments[i].name.in(), request.arguments[i].value.in());
    return arguments;
}

// ---- The fixture ----

class IdlTest : public testing::Test {
protected:
    // Every test starts from the fixture's state (every object active, no
    // injected answers, an empty journal): the test main sees to that.
    void SetUp() override
    {
        control_ = qvl_testbed_client::control();
        ASSERT_FALSE(CORBA::is_nil(control_.in()));
    }

    static CORBA::ORB_ptr orb() { return qvl_testbed_client::orb(); }

    template <class Interface>
    static typename Interface::_var_type object(const std::string &name)
    {
        return qvl_testbed_client::object<Interface>(name);
    }

    CORBA::ULong requests(const char *target, const char *operation)
    {
        return control_->requestCount(target, operation);
    }

    // The only journaled request of `operation` on `target`; when there is
    // not exactly one, the test fails and an empty request (no arguments)
    // or the oldest stands in.
    QvlTestbed::Request only(const char *target, const char *operation)
    {
        const auto found = journalOf(control_.in(), target, operation);
        EXPECT_EQ(1u, found.size()) << operation;
        return found.empty() ? QvlTestbed::Request() : found[0];
    }

    // The arguments of every journaled request of `operation`, whatever its
    // target, oldest first.
    std::vector<NamedArguments> argumentsOf(const std::string &operation)
    {
        std::vector<NamedArguments> found;
        const auto matching = journalWhere(
            control_.in(), [&](const QvlTestbed::Request &request) { return operation == request.operation.in(); });
        for (const QvlTestbed::Request &request : matching)
            found.push_back(namedArguments(request));
        return found;
    }

    // Whether any journaled argument holds `text`: secrets never should.
    bool journalMentions(const std::string &text)
    {
        QvlTestbed::RequestSeq_var journal = control_->journal();
        for (CORBA::ULong i = 0; i < journal->length(); ++i) {
            for (CORBA::ULong j = 0; j < journal[i].arguments.length(); ++j) {
                if (std::string(journal[i].arguments[j].value.in()).find(text) != std::string::npos)
                    return true;
            }
        }
        return false;
    }

    QvlTestbed::Control_var control_;
};

// ---- One round trip per served operation ----

// A call through the stubs after which `target` has received `operation`
// once (an object a servant handed out: the empty target).
struct RoundTrip {
    const char *name;
    const char *target;
    const char *operation;
    std::function<void()> call;
};

inline std::ostream &operator<<(std::ostream &out, const RoundTrip &trip)
{
    return out << trip.name;
}

// Base of each program's table of round trips: the program derives a suite
// of its own, so that its cases keep their names beside other programs'.
class RoundTripTest : public IdlTest, public testing::WithParamInterface<RoundTrip> {
protected:
    // The call reaches the servant and comes back without an exception.
    void reachesTheServantAndComesBack()
    {
        const RoundTrip &trip = GetParam();
        ASSERT_NO_THROW(trip.call());
        EXPECT_EQ(1u, requests(trip.target, trip.operation));
    }
};

// For tests of type codes and values, which need no testbed; anys of
// texts and marshalled strings need the process's ORB and its code sets.
class OrbTest : public testing::Test {
protected:
    void SetUp() override { qvl_testbed_client::orb(); }
};

} // namespace qvl_idl_test

#endif
