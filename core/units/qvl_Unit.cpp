/*
 * Wraps a remote unit of measure together with local copies of its acronym, name and description,
 * and converts values and quantities between units. Units are found by acronym, through
 * qvl_UnitCaches first and the remote finder second, and a newly fetched unit is added to the
 * cache. declareUnit registers a new unit remotely against a base unit. Equality, ordering,
 * isUnitless and the same-unit shortcuts in transform all look only at the acronym. The two calls
 * that reach remote unit objects go through qvl_units::retryingGoneUnits, using sent() forms of
 * the units involved.
 */
#include <qvl/qvl_Quantity.h>
#include <qvl/qvl_Unit.h>

#include "core/units/LiveUnits.h"
#include "core/units/UnitCaches.h"
#include "foundation/Failure.h"
#include "foundation/RemoteAccess.h"
#include "util/UnitService.h"

#include <EpUnitOfMeasureService.hh>

// Explicit instantiation, so qvl_Array<qvl_Unit> is compiled once, here, for all users.
template class qvl_Array<qvl_Unit>;

namespace {

using qvl_failure::Site;

// Message prefixes for the two service exceptions, each combined by prefixed with
// qvl_failure::Reason().
const auto caughtBadArguments =
    qvl_failure::prefixed("Caught an EpTypes::BadArgumentsException in the ", qvl_failure::Reason());
const auto caughtFailedOperation =
    qvl_failure::prefixed("Caught an EpTypes::FailedOperationException in the ", qvl_failure::Reason());

// Handler argument for qvl_failure::run. It reports EpTypes::BadArgumentsException as a user
// failure, using the prefix above.
#define QVL_UNIT_BAD_ARGUMENTS_AS_USER QVL_AS_USER_TEXT(EpTypes::BadArgumentsException, caughtBadArguments)

} // namespace

// The acronym that isUnitless compares against. It is also the acronym looked up when every slot
// of a measure set is made unitless.
const qvl_cppUtil::String qvl_Unit::unitless("unitless");

// The common members of a remote class, written out because a unit's copies
// also carry its three texts.
struct qvl_Unit::Remote {
    // A plain _ptr, which under CORBA rules carries no count of its own. It stays valid only while
    // the qvl_Unit it came from holds its reference.
    EpUnitOfMeasureService::Unit_ptr reference;
    EpUnitOfMeasureService::Unit_ptr operator->() const { return reference; }
    EpUnitOfMeasureService::Unit_ptr in() const { return reference; }
};

qvl_Unit::qvl_Unit() = default;

// nonNull rejects a null stub before the base is built. With duplicate set, the unit takes its own
// count on the reference; otherwise it adopts the count the caller passed in.
qvl_Unit::qvl_Unit(const qvl_RemoteStub &stub, bool duplicate)
    : qvl_RemoteObject(qvl_RemoteAccess::nonNull(stub, "Trying to instantiate an qvl_Unit object using a NULL pointer"),
                       qvl_RemoteAccess::internal())
{
    if (duplicate)
        qvl_RemoteAccess::duplicate(*this);
}

// Delegates the null check and the count to the stub constructor, then stores the three texts. The
// getters later return these texts without asking the service.
qvl_Unit::qvl_Unit(const qvl_cppUtil::String &acronym, const qvl_cppUtil::String &name,
                   const qvl_cppUtil::String &description, const qvl_RemoteStub &stub, bool duplicate)
    : qvl_Unit(stub, duplicate)
{
    _acronym = acronym;
    _name = name;
    _description = description;
}

// Sets only the acronym and passes no stub to the base. The acronym alone drives equality,
// ordering and the factor lookups in transform.
qvl_Unit::qvl_Unit(const qvl_cppUtil::String &acronym) : _acronym(acronym) {}

// A copy always takes its own count.
qvl_Unit::qvl_Unit(const qvl_Unit &other) : qvl_Unit(other, true) {}

qvl_Unit::qvl_Unit(const qvl_Unit &other, bool duplicate)
    : qvl_RemoteObject(other, qvl_RemoteAccess::internal()), _acronym(other._acronym), _name(other._name),
      _description(other._description)
{
    // The base has copied other's reference without a count. takeReference adds one when duplicate
    // is set.
    takeReference(other, duplicate);
}

// Self-assignment returns early, before any count is taken.
qvl_Unit &qvl_Unit::operator=(const qvl_Unit &other)
{
    if (&other == this)
        return *this;
    return qvl_failure::run(QVL_SITE(qvl_Unit, operator=, "Could not copy the provided unit object. "),
                            [&]() -> qvl_Unit & {
                                // The base assignment shares other's reference. assignment then
                                // takes a count and copies the texts, and a failure in either step
                                // is reported against this site.
                                qvl_RemoteObject::operator=(other);
                                assignment(other, true);
                                return *this;
                            });
}

qvl_Unit::~qvl_Unit() = default;

qvl_Unit::qvl_Unit(const qvl_RemoteStub &stub, const qvl_Internal &internal) : qvl_RemoteObject(stub, internal) {}

qvl_Unit::qvl_Unit(const qvl_RemoteObject &other, const qvl_Internal &internal) : qvl_RemoteObject(other, internal) {}

void *qvl_Unit::getBaseObject() const
{
    return qvl_RemoteAccess::object(*this);
}

qvl_cppUtil::String qvl_Unit::getClassName() const
{
    return "qvl_Unit";
}

qvl_Unit::Remote qvl_Unit::remote() const
{
    // Reads the reference, typed as EpUnitOfMeasureService::Unit, from the base. Each call returns
    // a new Remote that holds no count.
    return Remote{qvl_RemoteAccess::reference<EpUnitOfMeasureService::Unit>(*this)};
}

void qvl_Unit::assignment(const qvl_Unit &other, bool duplicate)
{
    takeReference(other, duplicate);
    _acronym = other._acronym;
    _name = other._name;
    _description = other._description;
}

void qvl_Unit::takeReference(const qvl_Unit &other, bool duplicate)
{
    // The caller has made this unit a view of `other`'s reference; with
    // `duplicate` it takes a count of its own. A unit's reference entered it
    // as an EpUnitOfMeasureService::Unit (stubOf of a typed reference), so
    // the narrowing the copy stands for is a count on the same reference.
    if (duplicate && !other.isNil()) {
        // Skipped when other is nil, since then there is no reference to count.
        qvl_failure::run(
            ::qvl_failure::Site{"Could not narrow the provided unit object. ", "qvl_Unit::assignment method. "},
            [&] { qvl_RemoteAccess::takeCount(*this); });
    }
}

qvl_cppUtil::String qvl_Unit::getAcronym() const
{
    return _acronym;
}

qvl_cppUtil::String qvl_Unit::getName() const
{
    return _name;
}

qvl_cppUtil::String qvl_Unit::getDescription() const
{
    return _description;
}

// Only the acronym decides equality, so two units with the same acronym but different references
// or names are equal.
bool qvl_Unit::operator==(const qvl_Unit &other) const
{
    return _acronym == other._acronym;
}

bool qvl_Unit::operator<(const qvl_Unit &other) const
{
    return _acronym < other._acronym;
}

bool qvl_Unit::isUnitless() const
{
    return _acronym == unitless;
}

// Runs the remote isEquivalent call under retryingGoneUnits as a read. A BadArgumentsException
// becomes a user failure.
bool qvl_Unit::isConvertableTo(const qvl_Unit &other) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Unit, isConvertableTo,
                 "Could not determine if values relative to this Unit can be converted "
                 "into values relative the supplied units. "),
        [&] {
            if (other.isNil())
                throw qvl_SystemException("The provided unit is nil. ");
            return qvl_units::retryingGoneUnits(qvl_units::Effect::Reads, [&] {
                // Both references are taken inside the retried lambda, so each attempt reads them
                // afresh.
                EpUnitOfMeasureService::Unit_ptr mine = qvl_units::sent(*this).remote().in();
                EpUnitOfMeasureService::Unit_ptr theirs = qvl_units::sent(other).remote().in();
                return static_cast<bool>(mine->isEquivalent(theirs));
            });
        },
        QVL_UNIT_BAD_ARGUMENTS_AS_USER);
}

bool qvl_Unit::unitExist(const qvl_cppUtil::String &acronym)
{
    return qvl_failure::run(
        QVL_SITE(qvl_Unit, unitExist, "Could not find out if the unit exists. "),
        [&] {
            // A null acronym text is sent as the empty string. A BadArgumentsException from the
            // finder means there is no such unit, while a FailedOperationException becomes a
            // system failure.
            EpUnitOfMeasureService::Finder_var finder = EpUnitOfMeasure::getFinder();
            try {
                EpUnitOfMeasureService::Unit_var unit = finder->findUnit(acronym.value() ? acronym.value() : "");
                return !CORBA::is_nil(unit.in());
            } catch (const EpTypes::BadArgumentsException &) {
                return false;
            }
        },
        QVL_AS_SYSTEM_TEXT(EpTypes::FailedOperationException, caughtFailedOperation));
}

qvl_Unit qvl_Unit::getUnit(const qvl_cppUtil::String &acronym)
{
    // The location names the acronym, so it is written only when something
    // failed: a cached unit costs one lookup and one copy.
    auto report = [&acronym]() {
        qvl_cppUtil::String location("qvl_Unit::getUnit method for acronym:  ");
        location += acronym;
        location += " .";
        const Site site{"Could not return a unit for this acronym. ", location.value()};
        // Runs only from the catch below, where the exception being handled is there to be
        // rethrown. A BadArgumentsException is turned into a user failure.
        qvl_failure::rethrowMatching(site, QVL_UNIT_BAD_ARGUMENTS_AS_USER);
    };
    try {
        // One named result, so that a cached unit is copied once.
        qvl_Unit unit = qvl_UnitCaches::cachedUnit(acronym);
        // On a cache miss, the unit is found remotely and its specification supplies the three
        // texts. The new unit is cached before it is returned, so the next call with this acronym
        // hits the cache.
        if (unit.isNil()) {
            // nonNil turns a null result into a failure with this message. A null acronym text is
            // sent as the empty string.
            EpUnitOfMeasureService::Unit_var found =
                qvl_failure::nonNil(EpUnitOfMeasure::findUnit(acronym.value() ? acronym.value() : ""),
                                    "The EpUnitOfMeasureService::Unit came back null. ");
            EpUnitOfMeasureService::Unit::Specification_var described = found->specify();
            unit = qvl_Unit(described->acronym.in(), described->name.in(), described->description.in(),
                            qvl_RemoteAccess::stubOf(found.in()), true);
            qvl_UnitCaches::addUnit(unit);
        }
        return unit;
    } catch (...) {
        report();
    }
    return qvl_Unit(); // not reached: report() always throws
}

qvl_Unit qvl_Unit::declareUnit(const qvl_cppUtil::String &acronym, const qvl_cppUtil::String &name,
                               const qvl_cppUtil::String &description, const qvl_UnitFactors &factors,
                               const qvl_Unit &baseUnit)
{
    return qvl_failure::run(
        QVL_SITE(qvl_Unit, declareUnit, "Could not declare the unit within Quorvel. "),
        [&] {
            // A nil base is a user error, raised before any remote call is made.
            if (baseUnit.isNil())
                throw qvl_UserException("The provided unit reference is nil. ");
            baseUnit.remote(); // a base that is no unit fails before the lookup
            EpUnitOfMeasureService::Declaration_var declaration = qvl_failure::nonNil(
                EpUnitOfMeasure::getDeclaration(), "The EpUnitOfMeasureService::Declaration came back null");
            // Maps a null String value to the empty string, since the service takes C strings.
            auto text = [](const qvl_cppUtil::String &s) { return s.value() ? s.value() : ""; };
            // The declare call runs as a change under retryingGoneUnits, and a null result is
            // reported as a user failure.
            EpUnitOfMeasureService::Unit_var declared = qvl_failure::nonNil(
                qvl_units::retryingGoneUnits(
                    qvl_units::Effect::Changes,
                    [&] {
                        EpUnitOfMeasureService::Unit_ptr base = qvl_units::sent(baseUnit).remote().in();
                        return declaration->declareUnit(text(acronym), text(name), text(description), factors._a,
                                                        factors._b, factors._c, factors._d, base);
                    }),
                "The declared unit came back null", nullptr, qvl_failure::Kind::User);
            // The returned unit keeps the caller's texts rather than asking the service for them.
            return qvl_Unit(acronym, name, description, qvl_RemoteAccess::stubOf(declared.in()), true);
        },
        QVL_UNIT_BAD_ARGUMENTS_AS_USER);
}

// Factors come from the cache, keyed by the source acronym and then by this unit's acronym, so
// they convert from source to this unit.
qvl_UnitFactors qvl_Unit::transformToFactors(const qvl_Unit &source) const
{
    return qvl_failure::run(QVL_SITE(qvl_Unit, transformToFactors, "Could not find any unit transform factors. "),
                            [&] { return qvl_UnitCaches::unitFactors(source._acronym, _acronym); });
}

// Does the same lookup as transformToFactors, under its own site name.
qvl_UnitFactors qvl_Unit::tranformToFactors(const qvl_Unit &source) const
{
    return qvl_failure::run(QVL_SITE(qvl_Unit, tranformToFactors, "Could not find any unit transform factors. "),
                            [&] { return qvl_UnitCaches::unitFactors(source._acronym, _acronym); });
}

// When the acronyms match, the value is returned untouched, with no cache lookup. Otherwise it is
// converted with the factors from source to this unit.
float qvl_Unit::transform(float value, const qvl_Unit &source) const
{
    if (_acronym == source._acronym)
        return value;
    return qvl_failure::run(
        QVL_SITE(qvl_Unit, transform, "Could not transform the supplied value (float) to a value of this Unit. "),
        [&] { return transform(value, transformToFactors(source)); });
}

double qvl_Unit::transform(double value, const qvl_Unit &source) const
{
    if (_acronym == source._acronym)
        return value;
    return qvl_failure::run(
        QVL_SITE(qvl_Unit, transform, "Could not transform the supplied value (double) to a value of this Unit. "),
        [&] { return transform(value, transformToFactors(source)); });
}

// Here the acronym check sits inside run, unlike in the scalar forms. When the acronyms match, the
// quantity is returned as it is, still carrying its own unit object.
qvl_FloatQuantity qvl_Unit::transform(const qvl_FloatQuantity &quantity) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Unit, transform,
                 "Could not transform the supplied values (qvl_FloatQuantity) to values of this Unit. "),
        [&] {
            if (_acronym == quantity.unit._acronym)
                return quantity;
            return qvl_FloatQuantity(*this, transform(quantity.value, transformToFactors(quantity.unit)));
        });
}

qvl_DoubleQuantity qvl_Unit::transform(const qvl_DoubleQuantity &quantity) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Unit, transform,
                 "Could not transform the supplied values (qvl_DoubleQuantity) to values of this Unit. "),
        [&] {
            if (_acronym == quantity.unit._acronym)
                return quantity;
            return qvl_DoubleQuantity(*this, transform(quantity.value, transformToFactors(quantity.unit)));
        });
}

// The whole array is converted with a single factor lookup.
qvl_FloatQuantities qvl_Unit::transform(const qvl_FloatQuantities &quantities) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Unit, transform,
                 "Could not transform the supplied values (qvl_FloatQuantities) to values of this Unit. "),
        [&] {
            if (_acronym == quantities.unit._acronym)
                return quantities;
            return qvl_FloatQuantities(*this, transform(quantities.values, transformToFactors(quantities.unit)));
        });
}

qvl_DoubleQuantities qvl_Unit::transform(const qvl_DoubleQuantities &quantities) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Unit, transform,
                 "Could not transform the supplied values (qvl_DoubleQuantities) to values of this Unit. "),
        [&] {
            if (_acronym == quantities.unit._acronym)
                return quantities;
            return qvl_DoubleQuantities(*this, transform(quantities.values, transformToFactors(quantities.unit)));
        });
}
