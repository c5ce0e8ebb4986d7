// Kinds of the new-data and storeless factories of EpiWell:
// "NewWellFactory", "StorelessWellFactory", "NewWellBoreFactory",
// "StorelessWellBoreFactory", "NewWellLogTraceFactory",
// "StorelessWellLogTraceFactory", "NewWellPickFactory",
// "StorelessWellPickFactory", "NewWellVelocityFactory",
// "StorelessWellVelocityFactory", "NewWellBoreListFactory" and
// "StorelessWellBoreListFactory". Sessions find them by repository ID and
// store name (their "factories" field).
//
// A create operation answers the object the field "creates" names, after
// recording the session first, then the parent ("project", "well" or
// "bore"), the texts in order ("text1".."text3"), and what else came: the
// identifier as "identifier" (name=value), a trace's "samples" count,
// index "kind" and "nullValue", a pick's "pickValue" with its "unit" and
// "reference", a velocity's "quantity" with its "unit" and "samples", a
// list's "bores" (names, comma-separated). The new-data factories also
// answer supportsMultiBores ("multiBores"), supportsMultiValue
// ("multiValue"), getValidPickTypes ("pickTypes") and
// getValidPickReferences ("pickReferences": enumerator names).
//
// A trace factory also gives the trace it answers the samples and the null
// value it was sent (seedLogTrace).
#include "shapes/ShapeModels.h"
#include "WellModels.h"

#include <EpiWellDefaults.hh>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace qvl_testbed {
namespace well {
namespace {

// Fixture values read once per factory: "creates" names the object every create answers, and the
// flags and lists are only reported by the new-data kinds' query methods.
struct FactoryValues {
    std::string creates;
    bool multiBores = false;
    bool multiValue = false;
    std::vector<std::string> pickTypes;
    std::vector<std::string> pickReferences;
};

// The table is built once, on first call, and is shared by every factory kind; "creates" is read
// with objectName, the other entries with field.
const Fields<FactoryValues> &factoryFields()
{
    static const Fields<FactoryValues> table = {
        objectName("creates", &FactoryValues::creates),          field("multiBores", &FactoryValues::multiBores),
        field("multiValue", &FactoryValues::multiValue),         field("pickTypes", &FactoryValues::pickTypes),
        field("pickReferences", &FactoryValues::pickReferences),
    };
    return table;
}

// Base of every factory kind, parameterised by the generated default servant it extends. The
// constructor reads the factory fields, and the subclasses' create methods start with created, so
// the session and parent notes come before any text or value notes.
template <class Default>
class Factory : public FixtureServant<Default> {
public:
    Factory(const Json &entry, FixtureContext &context)
        : FixtureServant<Default>(entry, context), values_(readFields(entry, context, factoryFields()))
    {
        // Each listed pick reference must match one of pickReferenceNames. For example, ["foo"] is
        // reported through context.fail as "unknown pick reference 'foo'" while the fixture is
        // read, so getValidPickReferences later converts only known names.
        for (const std::string &name : values_.pickReferences) {
            if (std::find(std::begin(pickReferenceNames), std::end(pickReferenceNames), name) ==
                std::end(pickReferenceNames))
                context.fail(entry, "unknown pick reference '" + name + "'");
        }
    }

protected:
    // Records the session and the parent; answers the created object.
    template <class Interface>
    typename Interface::_ptr_type created(EpSession::Session_ptr session, const char *role, CORBA::Object_ptr parent)
    {
        // The session is noted first, then the parent under the role the caller passes ("project",
        // "well" or "bore").
        note("session", describe(this->testbed_, session));
        note(role, describe(this->testbed_, parent));
        // The object answered depends only on the "creates" field, so repeated calls answer the
        // same named object whatever arguments are sent.
        return served<Interface>(this->testbed_, values_.creates);
    }

    static void texts(std::initializer_list<const char *> values)
    {
        // Texts are numbered from 1 in argument order: a pick sends three and gets text1..text3,
        // while a velocity or list sends two and gets text1 and text2.
        int n = 0;
        for (const char *value : values)
            note("text" + std::to_string(++n), value);
    }

    static void identifier(const CosPropertyService::Property &property) { note("identifier", propertyText(property)); }

    // Const: fixed at construction and only read afterwards, so the create and query methods share
    // it without locking.
    const FactoryValues values_;
};

class NewWellFactory : public Factory<qvl_defaults::EpiWell_NewWellFactory> {
public:
    using Factory::Factory;

    EpiWell::Well_ptr createWell(EpiProject::Project_ptr project, const char *text,
                                 const CosPropertyService::Property &id, EpSession::Session_ptr session) override
    {
        // The parent is recorded before the text and identifier, keeping the session, parent,
        // texts, identifier order.
        EpiWell::Well_ptr well = created<EpiWell::Well>(session, "project", project);
        texts({text});
        identifier(id);
        return well;
    }

    // Answers the fixture flag, which is default-initialised to false.
    CORBA::Boolean supportsMultiBores() override { return values_.multiBores; }
};

class StorelessWellFactory : public Factory<qvl_defaults::EpiWell_StorelessWellFactory> {
public:
    using Factory::Factory;

    // Unlike the new-data variant, this signature carries no text, so only the session, the parent
    // and the identifier are noted.
    EpiWell::Well_ptr createWell(EpiProject::Project_ptr project, const CosPropertyService::Property &id,
                                 EpSession::Session_ptr session) override
    {
        EpiWell::Well_ptr well = created<EpiWell::Well>(session, "project", project);
        identifier(id);
        return well;
    }
};

// One template serves both bore kinds, because their createBore signatures are the same.
template <class Default>
class BoreFactory : public Factory<Default> {
public:
    using Factory<Default>::Factory;

    EpiWell::WellBore_ptr createBore(EpiWell::Well_ptr well, const CosPropertyService::Property &id,
                                     EpSession::Session_ptr session) override
    {
        // The this->template qualification is needed because created is a member template of a
        // base that depends on Default.
        EpiWell::WellBore_ptr bore = this->template created<EpiWell::WellBore>(session, "well", well);
        this->identifier(id);
        return bore;
    }
};

template <class Default>
class TraceFactory : public Factory<Default> {
public:
    using Factory<Default>::Factory;

    EpiWell::WellLogTrace_ptr createLogTrace(EpiWell::WellBore_ptr bore, const char *text1, const char *text2,
                                             const char *text3, const EpiWell::WellLogTrace::TraceData &data,
                                             const EpTypes::DataValue &value, EpSession::Session_ptr session) override
    {
        EpiWell::WellLogTrace_ptr trace = this->template created<EpiWell::WellLogTrace>(session, "bore", bore);
        this->texts({text1, text2, text3});
        // This counts the index values sent, not the trace runs or elements.
        note("samples", std::to_string(shape::lengthOf(data.index.values)));
        note("kind", enumName(indexKindNames, data.ikind));
        note("nullValue", text(shape::number(value)));
        // The data type noted is the null value's discriminator, not the type of the trace runs.
        note("dataType", dataTypeName(value._d()));
        // The trace servant registered under the "creates" name takes these samples, converted to
        // its own units, and this null value; if no such trace is registered, nothing is seeded.
        // The trace answered is the same object either way.
        seedLogTrace(this->values_.creates, data, value);
        return trace;
    }
};

class NewWellLogTraceFactory : public TraceFactory<qvl_defaults::EpiWell_NewWellLogTraceFactory> {
public:
    using TraceFactory::TraceFactory;

    // Only the new-data trace kind answers this, from the fixture flag.
    CORBA::Boolean supportsMultiValue() override { return values_.multiValue; }
};

template <class Default>
class PickFactory : public Factory<Default> {
public:
    using Factory<Default>::Factory;

    EpiWell::WellPick_ptr createPick(EpiWell::WellBore_ptr bore, const char *text1, const char *text2,
                                     const char *text3, const EpiWell::WellPick::PickValue &value,
                                     EpSession::Session_ptr session) override
    {
        EpiWell::WellPick_ptr pick = this->template created<EpiWell::WellPick>(session, "bore", bore);
        this->texts({text1, text2, text3});
        // noteQuantity records both the value and its unit.
        noteQuantity(this->testbed_, "pickValue", value.value);
        // The reference is recorded by its enumerator name, looked up from the sent value.
        note("reference", enumName(pickReferenceNames, value.reference));
        return pick;
    }
};

class NewWellPickFactory : public PickFactory<qvl_defaults::EpiWell_NewWellPickFactory> {
public:
    using PickFactory::PickFactory;

    // The fixture list is returned in its listed order.
    DosTypes::StringSeq *getValidPickTypes() override { return stringSeq(values_.pickTypes); }

    EpiWell::WellPick::PickReferenceSeq *getValidPickReferences() override
    {
        // A freshly allocated sequence is returned; under the CORBA mapping the caller takes
        // ownership of it.
        auto result = new EpiWell::WellPick::PickReferenceSeq;
        // The length is set first so the loop can assign each element in fixture order. Every name
        // was checked in the constructor, so enumValue gets only known names.
        result->length(static_cast<CORBA::ULong>(values_.pickReferences.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i)
            (*result)[i] = static_cast<EpiWell::WellPick::PickReference>(
                enumValue(pickReferenceNames, 7, Json(values_.pickReferences[i])));
        return result;
    }
};

template <class Default>
class VelocityFactory : public Factory<Default> {
public:
    using Factory<Default>::Factory;

    // The velocity sends no null value, and nothing is seeded into the created object.
    EpiWell::WellVelocity_ptr createWellVelocity(EpiWell::WellBore_ptr bore, const char *text1, const char *text2,
                                                 const EpiTypes::DataQuantity &quantity,
                                                 const EpiWell::WellVelocity::WellVelocityData &data,
                                                 EpSession::Session_ptr session) override
    {
        EpiWell::WellVelocity_ptr velocity = this->template created<EpiWell::WellVelocity>(session, "bore", bore);
        this->texts({text1, text2});
        noteQuantity(this->testbed_, "quantity", quantity);
        // The sample count is taken from the two-way-time values only.
        note("samples", std::to_string(shape::lengthOf(data.twoWayTime.values)));
        return velocity;
    }
};

template <class Default>
class ListFactory : public Factory<Default> {
public:
    using Factory<Default>::Factory;

    EpiWell::WellBoreList_ptr createWellBoreList(EpiProject::Project_ptr project, const char *text1, const char *text2,
                                                 const EpiWell::WellBoreSeq &bores,
                                                 EpSession::Session_ptr session) override
    {
        EpiWell::WellBoreList_ptr list = this->template created<EpiWell::WellBoreList>(session, "project", project);
        this->texts({text1, text2});
        // Names are joined with a comma between them and none in front. For example, bores A and B
        // give "A,B", and an empty sequence gives an empty "bores" note.
        std::string names;
        for (CORBA::ULong i = 0; i < bores.length(); ++i)
            names += (i == 0 ? "" : ",") + describe(this->testbed_, bores[i].in());
        note("bores", names);
        return list;
    }
};

// Each registerKind call runs while this array is initialised, binding the kind name to its class;
// the array itself is not read. Storeless bore, trace, pick, velocity and list kinds reuse the
// generic templates with their own Default, while only kinds with extra query methods or a
// different createWell signature have their own subclasses.
const bool wellFactoriesRegistered[] = {
    registerKind<NewWellFactory>("NewWellFactory"),
    registerKind<StorelessWellFactory>("StorelessWellFactory"),
    registerKind<BoreFactory<qvl_defaults::EpiWell_NewWellBoreFactory>>("NewWellBoreFactory"),
    registerKind<BoreFactory<qvl_defaults::EpiWell_StorelessWellBoreFactory>>("StorelessWellBoreFactory"),
    registerKind<NewWellLogTraceFactory>("NewWellLogTraceFactory"),
    registerKind<TraceFactory<qvl_defaults::EpiWell_StorelessWellLogTraceFactory>>("StorelessWellLogTraceFactory"),
    registerKind<NewWellPickFactory>("NewWellPickFactory"),
    registerKind<PickFactory<qvl_defaults::EpiWell_StorelessWellPickFactory>>("StorelessWellPickFactory"),
    registerKind<VelocityFactory<qvl_defaults::EpiWell_NewWellVelocityFactory>>("NewWellVelocityFactory"),
    registerKind<VelocityFactory<qvl_defaults::EpiWell_StorelessWellVelocityFactory>>("StorelessWellVelocityFactory"),
    registerKind<ListFactory<qvl_defaults::EpiWell_NewWellBoreListFactory>>("NewWellBoreListFactory"),
    registerKind<ListFactory<qvl_defaults::EpiWell_StorelessWellBoreListFactory>>("StorelessWellBoreListFactory"),
};

} // namespace
} // namespace well
} // namespace qvl_testbed
