/*
 * Wraps a remote map system reached over CORBA as a qvl_CoordSystem subtype. Instances come from
 * narrowing an existing coordinate system or from looking a key up in the coordinate factory. Both
 * paths narrow the remote object to a MapSystem and wrap its stub. Comparisons use the remote id
 * string. The unit and reference getters call the remote object and turn what comes back into
 * local wrappers, rewording failures with the member's name.
 */
#include <qvl/qvl_MapSystem.h>

#include "core/wire/IdlText.h"
#include "foundation/Failure.h"
#include "foundation/RemoteAccess.h"
#include "util/ServiceLookup.h"

#include <qvl/qvl_Unit.h>

#include <EpCoordinateService.hh>
#include <EpUnitOfMeasureService.hh>

QVL_DEFINE_REMOTE_CLASS(qvl_MapSystem, qvl_CoordSystem, EpCoordinateService::MapSystem,
                        "Trying to instantiate an qvl_MapSystem using a NULL pointer.")

namespace {

// Builds the local wrapper around the remote map system's stub, passing true as the wrapper's
// second constructor argument.
qvl_MapSystem wrapped(EpCoordinateService::MapSystem_ptr system)
{
    return qvl_MapSystem(qvl_RemoteAccess::stubOf(system), true);
}

// A unit the map system hands out, as the server specifies it; `failure`
// and `location` word the member's failures: a system failure inside it
// chained under "<location>:  ", CORBA and other failures under
// "<location>  ", a user failure unchanged.
template <class Read>
qvl_Unit specifiedUnit(Read read, const char *failure, const char *location)
{
    const qvl_cppUtil::String place(location);
    try {
        EpUnitOfMeasureService::Unit_var unit = read();
        // The unit is checked for nil before specify() is called on it. Its acronym, name and
        // description are then copied into the local unit along with its stub.
        qvl_failure::nonNil(unit.in(), "The EpUnitOfMeasureService::Unit came back null. ");
        EpUnitOfMeasureService::Unit::Specification_var described = unit->specify();
        return qvl_Unit(described->acronym.in(), described->name.in(), described->description.in(),
                        qvl_RemoteAccess::stubOf(unit.in()), true);
    } catch (const qvl_UserException &) {
        throw;
    } catch (const qvl_SystemException &e) {
        throw qvl_SystemException(failure, "Caught an qvl_SystemException exception in the " + place + ":  ", e);
    } catch (const CORBA::Exception &) {
        throw qvl_SystemException(failure, "Caught a CORBA::Exception exception in the " + place + "  ");
    } catch (...) {
        throw qvl_SystemException(failure, "Caught an Unknown Exception in the " + place + "  ");
    }
}

} // namespace

bool qvl_MapSystem::operator==(const qvl_MapSystem &other) const
{
    // Two map systems are equal exactly when their ids match, and they are ordered by id.
    const qvl_cppUtil::String theirs = other.getId();
    return getId() == theirs;
}

bool qvl_MapSystem::operator<(const qvl_MapSystem &other) const
{
    const qvl_cppUtil::String theirs = other.getId();
    return getId() < theirs;
}

// A nil input, or a remote object that is not a map system, yields a default qvl_MapSystem rather
// than a failure; only a nil remote object behind a non-nil system throws.
qvl_MapSystem qvl_MapSystem::narrow(const qvl_CoordSystem &system)
{
    const qvl_failure::Site site{"Error narrowing qvl_CoordSystem to an qvl_MapSystem",
                                 "qvl_MapSystem::narrow method. "};
    try {
        if (system.isNil())
            return qvl_MapSystem();
        CORBA::Object_ptr object = qvl_RemoteAccess::object(system);
        if (CORBA::is_nil(object))
            throw qvl_SystemException("Error narrowing qvl_CoordSystem to an qvl_MapSystem",
                                      "The EpCoordinateService::System came back from the input qvl_CoordSystem "
                                      "object is null.");
        EpCoordinateService::MapSystem_var map = EpCoordinateService::MapSystem::_narrow(object);
        if (CORBA::is_nil(map.in()))
            return qvl_MapSystem();
        return wrapped(map.in());
    } catch (const qvl_Exception &) {
        qvl_failure::rethrowCurrent(site);
    } catch (const CORBA::Exception &) {
        qvl_failure::rethrowCurrent(site);
    } catch (...) {
        // Anything else is placed at the bare member name.
        qvl_failure::rethrowCurrent(qvl_failure::Site{site.failure, "narrow method. "});
    }
}

// Unlike narrow, a key that finds nothing, or finds a plain coordinate system, fails as a user
// failure. The key is included in the location text so the message says which lookup failed.
qvl_MapSystem qvl_MapSystem::getFromKey(const qvl_cppUtil::String &key)
{
    const qvl_cppUtil::String location = qvl_cppUtil::String("qvl_MapSystem::getFromKey method for: ") + key;
    return qvl_failure::run(qvl_failure::Site{"Couldn't create an object from given key. ", location.value()}, [&] {
        EpCoordinateService::Factory_var factory = qvl_util::getCoordinateFactory();
        qvl_failure::nonNil(factory.in(), "Couldn find a coordinate factory. ");
        EpCoordinateService::System_var system = factory->getSystem(key.value());
        qvl_failure::nonNil(system.in(), "Key does not identify a coordinate or map system.", nullptr,
                            qvl_failure::Kind::User);
        EpCoordinateService::MapSystem_var map = EpCoordinateService::MapSystem::_narrow(system.in());
        qvl_failure::nonNil(map.in(), "Key identifies a coordinate system rather than a map system.", nullptr,
                            qvl_failure::Kind::User);
        return wrapped(map.in());
    });
}

qvl_CoordSystem qvl_MapSystem::reference() const
{
    EpCoordinateService::GeographicalSystem_var system = remote()->reference();
    return wrapOrNil<qvl_CoordSystem>(system.in());
}

// The location string names horizontalUnit, so failures read as coming from that member;
// getVerticalUnit does the same with verticalUnit.
qvl_Unit qvl_MapSystem::getHorizontalUnit() const
{
    return specifiedUnit([&]() -> EpUnitOfMeasureService::Unit_ptr { return remote()->horizontalUnit(); },
                         "Could not return horizontalUnit for this qvl_MapSystem. ", "qvl_MapSystem::horizontalUnit");
}

qvl_Unit qvl_MapSystem::getVerticalUnit() const
{
    return specifiedUnit([&]() -> EpUnitOfMeasureService::Unit_ptr { return remote()->verticalUnit(); },
                         "Could not return verticalUnit for this qvl_MapSystem. ", "qvl_MapSystem::verticalUnit");
}
