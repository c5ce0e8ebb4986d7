// Kind "ReferenceValueMap": an EpReferenceValueService::ReferenceValueMap.
//   id: { "authority": ..., "name": ... }, by which sets and the service
//     find the map
//   sourceSet, targetSet: ReferenceValueSet objects (required)
//   lastModifyDate: text
//   isProtected, isExtensible: booleans (false if missing)
//   service: the ReferenceValueService object (nil if missing)
//   bindings: [ { "sourceName", "targetName", "isProtected" } ], in the
//     order the map hands them out; each source name once
#include "ReferenceValueFixture.h"

#include <EpReferenceValueServiceDefaults.hh>

#include <set>

namespace qvl_testbed {
namespace {

namespace RV = EpReferenceValueService;
using refvalue::Binding;
using refvalue::MapData;

// Both required binding fields share this message.
const char *const incompleteBinding = "every binding needs a 'sourceName' and a 'targetName'";

// The fixture's "name" becomes MapData::object, the key under which the map is published.
// sourceSet and targetSet are required object names, and readId enforces the id's shape.
const Fields<MapData> mapFields = {
    field("name", &MapData::object),
    field("id", &MapData::id, refvalue::readId),
    objectName("sourceSet", &MapData::sourceSet).required("needs a 'sourceSet' and a 'targetSet'"),
    objectName("targetSet", &MapData::targetSet).required("needs a 'sourceSet' and a 'targetSet'"),
    field("lastModifyDate", &MapData::lastModifyDate),
    objectName("service", &MapData::service),
    field("isProtected", &MapData::isProtected),
    field("isExtensible", &MapData::isExtensible),
    records("bindings", &MapData::bindings, "every binding must be a JSON object",
            Fields<Binding>{
                field("sourceName", &Binding::sourceName).required(incompleteBinding),
                field("targetName", &Binding::targetName).required(incompleteBinding),
                field("isProtected", &Binding::isProtected),
            }),
};

// Source names must be unique. For example, two bindings with source "red" make the second insert
// fail, and the fixture is rejected. This uniqueness lets getBinding stop at its first match.
std::shared_ptr<const MapData> readMap(const nlohmann::json &entry, FixtureContext &context)
{
    auto map = std::make_shared<MapData>(readFields(entry, context, mapFields));
    std::set<std::string> sources;
    for (const Binding &binding : map->bindings) {
        if (!sources.insert(binding.sourceName).second)
            context.fail(entry, "the source name '" + binding.sourceName + "' is bound twice");
    }
    return map;
}

// Every answer is taken from the immutable MapData.
class ReferenceValueMap : public qvl_defaults::EpReferenceValueService_ReferenceValueMap {
public:
    ReferenceValueMap(Testbed &testbed, std::shared_ptr<const MapData> data) : testbed_(testbed), data_(std::move(data))
    {
    }

    CORBA::Boolean isExtensible() override { return data_->isExtensible; }
    CORBA::Boolean isProtected() override { return data_->isProtected; }
    char *lastModifyDate() override { return CORBA::string_dup(data_->lastModifyDate.c_str()); }
    // count is the number of bindings.
    CORBA::ULong count() override { return static_cast<CORBA::ULong>(data_->bindings.size()); }

    // The set reference is resolved by fixture name on each call.
    RV::ReferenceValueSet_ptr targetSet() override
    {
        return testbed_.referenceAs<RV::ReferenceValueSet>(data_->targetSet);
    }

    RV::ReferenceValueSet_ptr sourceSet() override
    {
        return testbed_.referenceAs<RV::ReferenceValueSet>(data_->sourceSet);
    }

    RV::ReferenceValueService_ptr service() override
    {
        return served<RV::ReferenceValueService>(testbed_, data_->service);
    }

    RV::ReferenceValueBinding *getBinding(const char *sourceName) override
    {
        // The argument is recorded before the search, so a failed lookup still shows in the
        // journal.
        note("sourceName", sourceName);
        for (const Binding &binding : data_->bindings) {
            if (binding.sourceName == sourceName)
                return new RV::ReferenceValueBinding(binding.idl());
        }
        throw RV::NotFoundException(
            ("The map " + data_->id.text() + " binds no source name '" + sourceName + "'.").c_str());
    }

    // Several bindings may share a target. They are collected in fixture order, and when none
    // match, NotFoundException is raised and no iterator is created.
    void getBindingsByTarget(CORBA::Long howMany, const char *targetName, RV::ReferenceValueBindingSeq_out bindings,
                             RV::ReferenceValueBindingIterator_out rest) override
    {
        note("howMany", std::to_string(howMany));
        note("targetName", targetName);
        std::vector<Binding> matching;
        for (const Binding &binding : data_->bindings) {
            if (binding.targetName == targetName)
                matching.push_back(binding);
        }
        if (matching.empty())
            throw RV::NotFoundException(
                ("The map " + data_->id.text() + " binds nothing to '" + targetName + "'.").c_str());
        // The label names the map and the target, for example "A/B bindings to t".
        hand(matching, howMany, bindings, rest, data_->id.text() + " bindings to " + targetName);
    }

    void getAllBindings(CORBA::Long howMany, RV::ReferenceValueBindingSeq_out bindings,
                        RV::ReferenceValueBindingIterator_out rest) override
    {
        note("howMany", std::to_string(howMany));
        hand(data_->bindings, howMany, bindings, rest, data_->id.text() + " bindings");
    }

private:
    // For example, 5 bindings with howMany 2 put 2 in the sequence and 3 in the iterator. A
    // negative howMany puts all 5 in the iterator. An iterator is created even when nothing is
    // left for it.
    void hand(const std::vector<Binding> &all, CORBA::Long howMany, RV::ReferenceValueBindingSeq_out bindings,
              RV::ReferenceValueBindingIterator_out rest, const std::string &label)
    {
        std::vector<Binding> first;
        std::vector<Binding> others;
        refvalue::split(all, howMany, first, others);
        RV::ReferenceValueBindingSeq_var result = new RV::ReferenceValueBindingSeq;
        result->length(static_cast<CORBA::ULong>(first.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i)
            result[i] = first[i].idl();
        rest = refvalue::serveBindingIterator(std::move(others), label);
        bindings = result._retn();
    }

    Testbed &testbed_;
    // The shared_ptr keeps the record alive after a reload clears the directory.
    const std::shared_ptr<const MapData> data_;
};

// The map is published before its servant is returned, so the service and the sets can find it
// through the directory.
const bool referenceValueMapServantRegistered =
    registerKind("ReferenceValueMap", [](const nlohmann::json &entry, FixtureContext &context) {
        std::shared_ptr<const MapData> data = readMap(entry, context);
        refvalue::publish(data);
        return new ReferenceValueMap(context.testbed(), data);
    });

} // namespace
} // namespace qvl_testbed
