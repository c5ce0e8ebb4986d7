// The unit-of-measure service.
//
// Kinds "Unit", "AngularUnit" and "LinearUnit": one unit of measure each,
// served as EpUnitOfMeasureService::Unit, Angular or Linear.
//   acronym: required, unique among the testbed's units
//   unitName: the unit's name (the acronym when missing)
//   description: text
//   definition: text; the base's acronym when missing
//   unitless: boolean
//   quantity: what the unit measures (only on a unit without "base")
//   base: a unit listed earlier in the fixture, from which this one is
//         defined; the unit measures the base's quantity
//   conversion: [a, b, c, d], only with "base": a value x in this unit is
//               (a + b*x) / (c + d*x) in the base (identity when missing)
// Units of one quantity convert into each other through the nearest unit
// both are defined from; units of different quantities do not convert.
//
// Kind "UnitFinder": an EpUnitOfMeasureService::Finder over all the
// testbed's units, declared ones included. No fields.
//
// Kind "UnitDeclaration": an EpUnitOfMeasureService::Declaration. No
// fields. declareUnit serves a new unit of the existing unit's kind,
// defined from it by the four coefficients; removeUnit takes back a unit
// declared so (the object then no longer exists).
#include "ServantSupport.h"

#include <EpUnitOfMeasureServiceDefaults.hh>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <sstream>
#include <utility>
#include <vector>

namespace qvl_testbed {
namespace {

using EpUnitOfMeasureService::Unit;
using EpUnitOfMeasureService::Unit_ptr;
using EpUnitOfMeasureService::Unit_var;

enum class Refinement { None, Angular, Linear };

// y = (a + b*x) / (c + d*x)
struct Coefficients {
    double a = 0.0;
    double b = 1.0;
    double c = 1.0;
    double d = 0.0;
};

// Only an invertible map between two scales is a conversion: with
// b*c - a*d = 0 every value would give the same result.
bool convertible(const Coefficients &f)
{
    return std::isfinite(f.a) && std::isfinite(f.b) && std::isfinite(f.c) && std::isfinite(f.d) &&
           f.b * f.c - f.a * f.d != 0.0;
}

// g after f.
Coefficients compose(const Coefficients &g, const Coefficients &f)
{
    return {g.a * f.c + g.b * f.a, g.a * f.d + g.b * f.b, g.c * f.c + g.d * f.a, g.c * f.d + g.d * f.b};
}

double negated(double value)
{
    return value == 0.0 ? 0.0 : -value;
}

// Written with a non-negative c (or d, when c is zero), so that the
// inverse of the identity is the identity itself, coefficient for
// coefficient, and a unit defined directly from another reads back the
// coefficients it was declared with.
Coefficients inverse(const Coefficients &f)
{
    Coefficients result{f.a, negated(f.c), negated(f.b), f.d};
    if (result.c < 0.0 || (result.c == 0.0 && result.d < 0.0))
        result = {negated(result.a), negated(result.b), negated(result.c), negated(result.d)};
    return result;
}

struct UnitData {
    std::string object; // the name the unit is served under
    std::string acronym;
    std::string name;
    std::string description;
    std::string definition;
    std::string quantity;
    bool unitless = false;
    Refinement refinement = Refinement::None;
    std::shared_ptr<const UnitData> base;
    Coefficients conversion; // into the base
    bool declared = false;
};

using UnitPointer = std::shared_ptr<const UnitData>;

// Every unit the testbed serves, in the order they were made. Read under
// the lock, since declarations change it while requests are served.
struct Directory {
    std::mutex mutex;
    std::vector<UnitPointer> units;
};

Directory &directory()
{
    static Directory instance;
    return instance;
}

const bool directoryClears = Testbed::onReload([] {
    Directory &all = directory();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.units.clear();
});

// The unit whose `member` is `value`, or null.
UnitPointer findUnit(std::string UnitData::*member, const std::string &value)
{
    Directory &all = directory();
    std::lock_guard<std::mutex> lock(all.mutex);
    for (const UnitPointer &unit : all.units) {
        if ((*unit).*member == value)
            return unit;
    }
    return nullptr;
}

UnitPointer findAcronym(const std::string &acronym)
{
    return findUnit(&UnitData::acronym, acronym);
}

// The unit of an acronym a request names, or BadArgumentsException.
UnitPointer requireAcronym(const char *acronym)
{
    UnitPointer unit = findAcronym(acronym);
    if (!unit)
        throw EpTypes::BadArgumentsException((std::string("No unit has the acronym '") + acronym + "'.").c_str());
    return unit;
}

UnitPointer findObject(const std::string &object)
{
    return findUnit(&UnitData::object, object);
}

// The conversion of values in `from` into `to`, through the nearest unit
// both are defined from; false when no unit is.
bool conversion(const UnitData &from, const UnitData &to, Coefficients &result)
{
    // Each unit `from` is defined from, with the conversion into it.
    std::vector<std::pair<const UnitData *, Coefficients>> up;
    Coefficients into;
    for (const UnitData *unit = &from; unit; unit = unit->base.get()) {
        up.emplace_back(unit, into);
        into = compose(unit->conversion, into);
    }
    // Values in `to` into each unit `to` is defined from.
    Coefficients down;
    for (const UnitData *unit = &to; unit; unit = unit->base.get()) {
        for (const auto &step : up) {
            if (step.first == unit) {
                result = compose(inverse(down), step.second);
                return true;
            }
        }
        down = compose(unit->conversion, down);
    }
    return false;
}

std::string text(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// The unit an argument names, or null; `role` says in the journal which
// argument it was.
UnitPointer argument(Testbed &testbed, Unit_ptr reference, const char *role)
{
    if (CORBA::is_nil(reference)) {
        note(role, "nil");
        return nullptr;
    }
    UnitPointer unit = findObject(objectOf(testbed, reference));
    note(role, unit ? unit->acronym : std::string("unknown"));
    return unit;
}

std::string missingUnit(const char *role, Unit_ptr reference)
{
    return std::string("The ") + role +
           (CORBA::is_nil(reference) ? " unit is nil." : " unit is not known to this service.");
}

// The conversion from `from` into `to`, or ConversionException.
Coefficients conversionBetween(const UnitData &from, const UnitData &to)
{
    Coefficients result;
    if (!conversion(from, to, result))
        throw EpUnitOfMeasureService::ConversionException(("Cannot convert " + from.acronym + " into " + to.acronym +
                                                           ": they measure " + from.quantity + " and " + to.quantity +
                                                           ".")
                                                              .c_str());
    return result;
}

template <class Default>
class UnitServant : public Default {
public:
    UnitServant(Testbed &testbed, UnitPointer data) : testbed_(testbed), data_(std::move(data)) {}

    CORBA::Boolean unitless() override { return data_->unitless; }
    char *name() override { return CORBA::string_dup(data_->name.c_str()); }
    char *acronym() override { return CORBA::string_dup(data_->acronym.c_str()); }
    char *definition() override { return CORBA::string_dup(data_->definition.c_str()); }

    CORBA::Boolean isEquivalent(Unit_ptr other) override
    {
        UnitPointer unit = argument(testbed_, other, "other");
        Coefficients unused;
        return unit && conversion(*data_, *unit, unused);
    }

    CORBA::Boolean isEquivalentTo(const char *otherAcronym) override
    {
        note("other", otherAcronym);
        Coefficients unused;
        return conversion(*data_, *requireAcronym(otherAcronym), unused);
    }

    Unit::Conversion conversionTo(Unit_ptr target) override
    {
        UnitPointer unit = argument(testbed_, target, "target");
        if (!unit)
            throw EpUnitOfMeasureService::ConversionException(missingUnit("target", target).c_str());
        const Coefficients f = conversionBetween(*data_, *unit);
        return Unit::Conversion{f.a, f.b, f.c, f.d};
    }

    // The conversion reported is the one into the unit the quantity's units
    // are all defined from.
    Unit::Specification *specify() override
    {
        const UnitData *root = data_.get();
        while (root->base)
            root = root->base.get();
        Coefficients f;
        conversion(*data_, *root, f);
        auto result = new Unit::Specification;
        result->name = data_->name.c_str();
        result->conversion_rename_me = Unit::Conversion{f.a, f.b, f.c, f.d};
        result->acronym = data_->acronym.c_str();
        result->description = data_->description.c_str();
        result->definition = data_->definition.c_str();
        return result;
    }

private:
    Testbed &testbed_;
    const UnitPointer data_;
};

using PlainUnit = UnitServant<qvl_defaults::EpUnitOfMeasureService_Unit>;
using AngularUnit = UnitServant<qvl_defaults::EpUnitOfMeasureService_Angular>;
using LinearUnit = UnitServant<qvl_defaults::EpUnitOfMeasureService_Linear>;

PortableServer::ServantBase *makeServant(Testbed &testbed, UnitPointer data)
{
    switch (data->refinement) {
    case Refinement::Angular:
        return new AngularUnit(testbed, std::move(data));
    case Refinement::Linear:
        return new LinearUnit(testbed, std::move(data));
    case Refinement::None:
        break;
    }
    return new PlainUnit(testbed, std::move(data));
}

Coefficients readConversion(const nlohmann::json &entry, FixtureContext &context)
{
    const nlohmann::json *value = context.field(entry, "conversion");
    if (!value)
        return Coefficients();
    const char *const shape = "'conversion' must be four numbers [a, b, c, d]";
    if (!value->is_array() || value->size() != 4)
        context.fail(entry, shape);
    for (const nlohmann::json &number : *value) {
        if (!number.is_number())
            context.fail(entry, shape);
    }
    const Coefficients f{(*value)[0].get<double>(), (*value)[1].get<double>(), (*value)[2].get<double>(),
                         (*value)[3].get<double>()};
    if (!convertible(f))
        context.fail(entry, "'conversion' maps every value to one result (b*c = a*d)");
    return f;
}

// What a unit is, before what it is defined from ("base", "quantity",
// "conversion", "definition").
const Fields<UnitData> unitFields = {
    field("name", &UnitData::object),
    field("acronym", &UnitData::acronym).required("needs an 'acronym'"),
    // The acronym when missing.
    compound<UnitData>([](const nlohmann::json &entry, FixtureContext &context, UnitData &unit) {
        unit.name = context.text(entry, "unitName", unit.acronym);
    }),
    field("description", &UnitData::description),
    field("unitless", &UnitData::unitless),
};

ServantMaker unitKind(Refinement refinement)
{
    return [refinement](const nlohmann::json &entry, FixtureContext &context) {
        auto unit = std::make_shared<UnitData>(readFields(entry, context, unitFields));
        unit->refinement = refinement;
        if (findAcronym(unit->acronym))
            context.fail(entry, "the acronym '" + unit->acronym + "' is taken");

        const std::string base = context.text(entry, "base");
        if (base.empty()) {
            if (entry.contains("conversion"))
                context.fail(entry, "'conversion' needs a 'base'");
            unit->quantity = context.text(entry, "quantity");
            if (unit->quantity.empty())
                context.fail(entry, "needs a 'quantity' or a 'base'");
        } else {
            if (entry.contains("quantity"))
                context.fail(entry, "takes its quantity from its 'base'");
            unit->base = findObject(base);
            if (!unit->base)
                context.fail(entry, "'base' must name a unit listed before it");
            unit->quantity = unit->base->quantity;
            unit->conversion = readConversion(entry, context);
        }
        unit->definition = context.text(entry, "definition", unit->base ? unit->base->acronym : "");

        {
            Directory &all = directory();
            std::lock_guard<std::mutex> lock(all.mutex);
            all.units.push_back(unit);
        }
        return makeServant(context.testbed(), unit);
    };
}

class Finder : public qvl_defaults::EpUnitOfMeasureService_Finder {
public:
    Finder(const nlohmann::json &, FixtureContext &context) : testbed_(context.testbed()) {}

    Unit_ptr findUnit(const char *unitAcronym) override
    {
        return servedUnchecked<Unit>(testbed_, find(unitAcronym)->object);
    }

    EpUnitOfMeasureService::Angular_ptr findAngular(const char *unitAcronym) override
    {
        return promoted<EpUnitOfMeasureService::Angular>(*find(unitAcronym), Refinement::Angular);
    }

    EpUnitOfMeasureService::Linear_ptr findLinear(const char *unitAcronym) override
    {
        return promoted<EpUnitOfMeasureService::Linear>(*find(unitAcronym), Refinement::Linear);
    }

    EpUnitOfMeasureService::Angular_ptr promoteAngular(Unit_ptr candidate) override
    {
        return promoted<EpUnitOfMeasureService::Angular>(*known(candidate), Refinement::Angular);
    }

    EpUnitOfMeasureService::Linear_ptr promoteLinear(Unit_ptr candidate) override
    {
        return promoted<EpUnitOfMeasureService::Linear>(*known(candidate), Refinement::Linear);
    }

    // A division by zero, or any result beyond the doubles, is a failed
    // conversion: the caller must not receive an infinity as a value.
    CORBA::Double expressedAs(CORBA::Double value, Unit_ptr sourceUnit, Unit_ptr targetUnit) override
    {
        note("value", text(value));
        UnitPointer source = argument(testbed_, sourceUnit, "source");
        UnitPointer target = argument(testbed_, targetUnit, "target");
        if (!source)
            throw EpUnitOfMeasureService::ConversionException(missingUnit("source", sourceUnit).c_str());
        if (!target)
            throw EpUnitOfMeasureService::ConversionException(missingUnit("target", targetUnit).c_str());
        const Coefficients f = conversionBetween(*source, *target);
        const std::string what = "Cannot express " + text(value) + " " + source->acronym + " in " + target->acronym;
        const double denominator = f.c + f.d * value;
        if (denominator == 0.0)
            throw EpUnitOfMeasureService::ConversionException((what + ": the conversion divides by zero.").c_str());
        const double result = (f.a + f.b * value) / denominator;
        if (!std::isfinite(result))
            throw EpUnitOfMeasureService::ConversionException((what + ": the result is not a finite number.").c_str());
        return result;
    }

private:
    UnitPointer find(const char *acronym)
    {
        note("acronym", acronym);
        return requireAcronym(acronym);
    }

    UnitPointer known(Unit_ptr candidate)
    {
        UnitPointer unit = argument(testbed_, candidate, "candidate");
        if (!unit)
            throw EpUnitOfMeasureService::PromotionException(missingUnit("candidate", candidate).c_str(), Unit::_nil());
        return unit;
    }

    template <class Interface>
    typename Interface::_ptr_type promoted(const UnitData &unit, Refinement wanted)
    {
        if (unit.refinement != wanted) {
            Unit_var measure = servedUnchecked<Unit>(testbed_, unit.object);
            throw EpUnitOfMeasureService::PromotionException(
                (unit.acronym + (wanted == Refinement::Angular ? " is not an angular unit." : " is not a linear unit."))
                    .c_str(),
                measure.in());
        }
        return servedUnchecked<Interface>(testbed_, unit.object);
    }

    Testbed &testbed_;
};

class Declaration : public qvl_defaults::EpUnitOfMeasureService_Declaration {
public:
    Declaration(Testbed &testbed, std::string object) : testbed_(testbed), object_(std::move(object)) {}

    Unit_ptr declareUnit(const char *unitAcronym, const char *unitName, const char *unitDescription, CORBA::Double a,
                         CORBA::Double b, CORBA::Double c, CORBA::Double d, Unit_ptr existing) override
    {
        record(unitAcronym, unitName, unitDescription, a, b, c, d);
        UnitPointer base = argument(testbed_, existing, "existing");
        const std::string acronym = unitAcronym;
        if (acronym.empty())
            throw EpTypes::BadArgumentsException("The acronym is empty.");
        if (!base)
            throw EpTypes::BadArgumentsException(missingUnit("existing", existing).c_str());
        const Coefficients f{a, b, c, d};
        if (!convertible(f))
            throw EpTypes::BadArgumentsException("The coefficients map every value to one result.");

        auto unit = std::make_shared<UnitData>();
        unit->object = object_ + "/" + acronym + "/" + std::to_string(++declarations_);
        unit->acronym = acronym;
        unit->name = unitName;
        unit->description = unitDescription;
        unit->definition = base->acronym;
        unit->quantity = base->quantity;
        unit->refinement = base->refinement;
        unit->base = base;
        unit->conversion = f;
        unit->declared = true;
        {
            // Checked and added under one lock, so that two declarations of one
            // acronym cannot both succeed.
            Directory &all = directory();
            std::lock_guard<std::mutex> lock(all.mutex);
            for (const UnitPointer &other : all.units) {
                if (other->acronym == acronym)
                    throw EpTypes::BadArgumentsException(
                        ("A unit with the acronym '" + acronym + "' exists already.").c_str());
            }
            testbed_.serve(unit->object, makeServant(testbed_, unit));
            all.units.push_back(unit);
        }
        return servedUnchecked<Unit>(testbed_, unit->object);
    }

    void removeUnit(const char *unitAcronym, const char *unitName, const char *unitDescription, CORBA::Double a,
                    CORBA::Double b, CORBA::Double c, CORBA::Double d, Unit_ptr existing) override
    {
        record(unitAcronym, unitName, unitDescription, a, b, c, d);
        argument(testbed_, existing, "existing");
        const std::string acronym = unitAcronym;
        UnitPointer removed;
        {
            Directory &all = directory();
            std::lock_guard<std::mutex> lock(all.mutex);
            auto found = all.units.end();
            for (auto unit = all.units.begin(); unit != all.units.end(); ++unit) {
                if ((*unit)->acronym == acronym)
                    found = unit;
            }
            if (found == all.units.end())
                throw EpTypes::BadArgumentsException(("No unit has the acronym '" + acronym + "'.").c_str());
            if (!(*found)->declared)
                throw EpTypes::BadArgumentsException(
                    ("The unit " + acronym + " was not declared through this service.").c_str());
            for (const UnitPointer &other : all.units) {
                if (other->base == *found)
                    throw EpTypes::BadArgumentsException(("Other units are defined from " + acronym + ".").c_str());
            }
            removed = *found;
            all.units.erase(found);
        }
        testbed_.kill(removed->object);
    }

private:
    static void record(const char *acronym, const char *name, const char *description, double a, double b, double c,
                       double d)
    {
        note("acronym", acronym);
        note("name", name);
        note("description", description);
        note("a", text(a));
        note("b", text(b));
        note("c", text(c));
        note("d", text(d));
    }

    Testbed &testbed_;
    const std::string object_;
    std::atomic<unsigned> declarations_{0};
};

const bool unitServantsRegistered[] = {
    registerKind("Unit", unitKind(Refinement::None)),
    registerKind("AngularUnit", unitKind(Refinement::Angular)),
    registerKind("LinearUnit", unitKind(Refinement::Linear)),
    registerKind<Finder>("UnitFinder"),
    registerKind("UnitDeclaration",
                 [](const nlohmann::json &entry, FixtureContext &context) {
                     return new Declaration(context.testbed(), context.text(entry, "name"));
                 }),
};

} // namespace
} // namespace qvl_testbed
