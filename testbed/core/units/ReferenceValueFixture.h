// What the reference-value kinds share: the sets and maps the fixture
// declares, read once at load, and the iterators that hand out the rest of
// a long result.
//
// The service finds its sets, and a set its maps, through this directory
// rather than by calling them: a call would show in the journal as a
// request the client never made.
#ifndef QVL_TESTBED_REFERENCEVALUEFIXTURE_H
#define QVL_TESTBED_REFERENCEVALUEFIXTURE_H

#include "ServantSupport.h"

#include <EpReferenceValueService.hh>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace qvl_testbed {
namespace refvalue {

// An authority and a name, as fixtures write them:
//   "id": { "authority": "Quorvel", "name": "RGBColors" }
struct Id {
    std::string authority;
    std::string name;

    bool matches(const EpReferenceValueService::Identification &other) const;
    EpReferenceValueService::Identification idl() const;
    std::string text() const { return authority + "/" + name; }
};

struct Value {
    std::string name;
    nlohmann::json value; // a string, an integer, a number, a boolean or null
    std::string description;
    bool isProtected = false;

    EpReferenceValueService::ReferenceValue idl() const;
};

struct SetData {
    std::string object; // the fixture name the set is served under
    Id id;
    std::string description;
    std::string lastModifyDate;
    std::string service;
    bool isProtected = false;
    bool isExtensible = false;
    std::vector<Value> values;
    std::string defaultValue; // a value's name, or empty
};

struct Binding {
    std::string sourceName;
    std::string targetName;
    bool isProtected = false;

    EpReferenceValueService::ReferenceValueBinding idl() const;
};

struct MapData {
    std::string object;
    Id id;
    std::string sourceSet; // fixture names of the two sets
    std::string targetSet;
    std::string lastModifyDate;
    std::string service;
    bool isProtected = false;
    bool isExtensible = false;
    std::vector<Binding> bindings;
};

// The field "id" of the sets and maps: required.
Id readId(const nlohmann::json &entry, const char *field, FixtureContext &context);

// The directory of declared sets and maps, filled while the fixture loads
// and read-only afterwards.
void publish(std::shared_ptr<const SetData> set);
void publish(std::shared_ptr<const MapData> map);
std::shared_ptr<const SetData> findSet(const std::string &object);
// Maps whose source or target is the set served as `object`, in the order
// of their fixture names.
std::vector<std::shared_ptr<const MapData>> mapsOf(const std::string &object);

// The first `howMany` items (none for a negative number) go into the
// reply's sequence, the others to its iterator.
template <class Item>
void split(const std::vector<Item> &all, CORBA::Long howMany, std::vector<Item> &first, std::vector<Item> &rest)
{
    const std::size_t head = howMany <= 0 ? 0 : std::min(all.size(), static_cast<std::size_t>(howMany));
    first.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(head));
    rest.assign(all.begin() + static_cast<std::ptrdiff_t>(head), all.end());
}

// A set's identification with its description, as the description
// iterator hands them out.
struct Description {
    Id id;
    std::string text;
};

// Iterators are transient objects (ServantSupport.h), not fixture
// objects: they live until the client destroys them (or the testbed
// stops), and each of their requests records their label as the argument
// "iterator". The caller owns the returned reference.
EpReferenceValueService::ReferenceValueIterator_ptr serveValueIterator(std::vector<Value> items,
                                                                       const std::string &label);
EpReferenceValueService::ReferenceValueBindingIterator_ptr serveBindingIterator(std::vector<Binding> items,
                                                                                const std::string &label);
EpReferenceValueService::SetDescriptionIterator_ptr serveDescriptionIterator(std::vector<Description> items,
                                                                             const std::string &label);
EpReferenceValueService::ReferenceValueSetIterator_ptr
serveSetIterator(Testbed &testbed, std::vector<std::string> setObjects, const std::string &label);

} // namespace refvalue
} // namespace qvl_testbed

#endif
