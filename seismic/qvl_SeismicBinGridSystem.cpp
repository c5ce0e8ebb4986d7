/*
 * Wraps a remote EpCoordinateService::SeismicBinGridSystem so callers can read its grid values,
 * units and map reference, and can create new grids through the coordinate factory. Each read runs
 * its remote request inside qvl_failure::run, whose site gives the failure text and the locations
 * at which library, ORB and other failures are reported. Both creators go through created. It
 * refuses an empty survey name, runs a check specific to the creator, finds the factory, calls it
 * and wraps the answer, so bad input never reaches the factory. Wrappers compare and order by
 * getId alone.
 */
#include <qvl/qvl_SeismicBinGridSystem.h>

#include "seismic/SeismicSites.h"
#include "seismic/SeismicUnits.h"

#include "core/wire/qvl_EnumConverter.h"
#include "foundation/Failure.h"
#include "foundation/RemoteAccess.h"
#include "util/ServiceLookup.h"

#include <EpCoordinateService.hh>
#include <EpDataStore.hh>
#include <EpTypes.hh>
#include <EpUnitOfMeasureService.hh>

#include <iostream>
#include <limits>

// A null stub is refused as every coordinate system refuses one.
QVL_DEFINE_REMOTE_CLASS(qvl_SeismicBinGridSystem, qvl_CoordSystem, EpCoordinateService::SeismicBinGridSystem,
                        "Trying to instantiate an qvl_CoordSystem using a NULL pointer.")

namespace {

namespace ecs = EpCoordinateService;

// getFromKey and both creators build their result here, so every system this file obtains from the
// factory is wrapped the same way.
qvl_SeismicBinGridSystem wrapped(ecs::SeismicBinGridSystem_ptr system)
{
    return qvl_SeismicBinGridSystem(qvl_RemoteAccess::stubOf(system), true);
}

// A unit the grid hands out, as the server specifies it. The library's own
// failures are placed at "<member>:  ", the ORB's and any other at
// "<member>  ".
template <class Read>
qvl_Unit specifiedUnit(Read read, const char *failure, const char *remoteLocation, const char *libraryLocation)
{
    // The read lambda runs inside the run, so a failing remote read or a nil unit is reported with
    // the caller's failure text and locations.
    return qvl_failure::run(
        qvl_failure::Site{failure, remoteLocation,
                          qvl_failure::standardClauses.locatedAt(qvl_failure::Library, libraryLocation)},
        [&] {
            EpUnitOfMeasureService::Unit_var unit = read();
            // A nil unit is refused with this text before unitFromReference sees it.
            qvl_failure::nonNil(unit.in(), "The EpUnitOfMeasureService::Unit came back null. ");
            return qvl_seismic::unitFromReference(unit.in());
        });
}

// The creators' common steps: the name check, the factory, the answer.
template <class Check, class Create>
qvl_SeismicBinGridSystem created(const qvl_failure::Site &site, const qvl_cppUtil::String &surveyName, Check check,
                                 Create create)
{
    // The order matters: the survey name is checked before the caller's check, and both come
    // before the factory lookup. An empty name is reported even when the counts are also bad, and
    // invalid input causes no remote call. FailedOperationException is reported as a system
    // failure, its reason prefixed with the given text.
    return qvl_failure::run(
        site,
        [&] {
            // An empty name is printed to standard output and then thrown as a user exception
            // carrying the site's failure text.
            if (surveyName.length() == 0) {
                std::cout << "Survey name is invalid, " << std::endl;
                throw qvl_UserException(site.failure, "Input Survey name is Null. ");
            }
            check();
            ecs::Factory_var factory = qvl_util::getCoordinateFactory();
            // Without a factory there is nothing to call, so this is a system failure rather than
            // a user one.
            if (CORBA::is_nil(factory.in()))
                throw qvl_SystemException(site.failure, "Could not find the EpCoordinateService::Factory. ");
            ecs::SeismicBinGridSystem_var made = create(factory.in());
            // A factory that answers nil instead of raising an exception is still refused, so
            // wrapped never sees a nil reference.
            if (CORBA::is_nil(made.in()))
                throw qvl_SystemException(site.failure, "SeismicBinGridSystem was NOT created");
            return wrapped(made.in());
        },
        qvl_seismic::badArgumentsAfterMessage(), qvl_seismic::storeA(),
        QVL_AS_SYSTEM_TEXT(EpTypes::FailedOperationException,
                           qvl_failure::prefixed("Caught EpTypes::FailedOperationException exception in the ",
                                                 qvl_failure::Reason())));
}

// The reference the factory takes for a map system: nil for a nil one or
// for a system that is no map system.
ecs::MapSystem_ptr mapReference(const qvl_MapSystem &reference)
{
    // A nil qvl_MapSystem becomes a nil reference rather than being narrowed. _narrow also yields
    // nil for an object that is not a MapSystem, so the factory receives nil in both cases.
    if (reference.isNil())
        return ecs::MapSystem::_nil();
    return ecs::MapSystem::_narrow(qvl_RemoteAccess::object(reference));
}

// Copies only x and y into the wire struct.
EpTypes::Point2d point(const qvl_Point2d &p)
{
    EpTypes::Point2d result;
    result.x = p.x;
    result.y = p.y;
    return result;
}

} // namespace

// Two wrappers are equal when their ids match, whatever stubs they hold.
bool qvl_SeismicBinGridSystem::operator==(const qvl_SeismicBinGridSystem &other) const
{
    const qvl_cppUtil::String theirs = other.getId();
    return getId() == theirs;
}

// Orders by the same id as operator==, so equal wrappers are never less than one another.
bool qvl_SeismicBinGridSystem::operator<(const qvl_SeismicBinGridSystem &other) const
{
    const qvl_cppUtil::String theirs = other.getId();
    return getId() < theirs;
}

// A grid value: a nil system is refused before the request with the
// wrapper's own text; a failed request is worded as the units' CORBA
// failures are.
#define QVL_BIN_GRID_VALUE(Type, member, attribute, convert)                                                           \
    Type qvl_SeismicBinGridSystem::member() const                                                                      \
    {                                                                                                                  \
        const Remote grid = remote();                                                                                  \
        return qvl_failure::run(qvl_failure::Site{"Could not return " #member " for this qvl_SeismicBinGridSystem. ",  \
                                                  "qvl_SeismicBinGridSystem::" #member "  "},                          \
                                [&] { return convert(grid->attribute()); });                                           \
    }

namespace {
double asDouble(CORBA::Double value)
{
    return value;
}
// A CORBA::Boolean may carry any nonzero value for true; comparing with zero maps every such value
// to true.
bool asBool(CORBA::Boolean value)
{
    return value != 0;
}
} // namespace

// Each line defines a const member that returns the named remote attribute. height reads the
// remote attribute hgt0.
QVL_BIN_GRID_VALUE(double, firstX, firstX, asDouble)
QVL_BIN_GRID_VALUE(double, firstY, firstY, asDouble)
QVL_BIN_GRID_VALUE(double, incX, incX, asDouble)
QVL_BIN_GRID_VALUE(double, incY, incY, asDouble)
QVL_BIN_GRID_VALUE(double, est0, est0, asDouble)
QVL_BIN_GRID_VALUE(double, nrt0, nrt0, asDouble)
QVL_BIN_GRID_VALUE(double, height, hgt0, asDouble)
QVL_BIN_GRID_VALUE(double, azimuth, azimuth, asDouble)
QVL_BIN_GRID_VALUE(double, deltaX, deltaX, asDouble)
QVL_BIN_GRID_VALUE(double, deltaY, deltaY, asDouble)
QVL_BIN_GRID_VALUE(bool, zPositiveUp, zPositiveUp, asBool)

qvl_MapSystem qvl_SeismicBinGridSystem::reference() const
{
    // As with the grid values, a nil system is refused here, outside the run.
    const Remote grid = remote();
    return qvl_failure::run(qvl_failure::Site{"Could not return reference for this qvl_SeismicBinGridSystem. ",
                                              "qvl_SeismicBinGridSystem::reference  "},
                            [&] {
                                ecs::MapSystem_var map = grid->reference();
                                // A grid with no map reference gives a default qvl_MapSystem
                                // instead of a failure.
                                if (CORBA::is_nil(map.in()))
                                    return qvl_MapSystem();
                                return qvl_MapSystem(qvl_RemoteAccess::stubOf(map.in()), true);
                            });
}

qvl_Unit qvl_SeismicBinGridSystem::horizontalUnit() const
{
    // Here remote() is called inside the lambda, so a nil system is refused within specifiedUnit's
    // run and worded by its site, unlike the grid values.
    return specifiedUnit([&] { return remote()->horizontalUnit(); },
                         "Could not return horizontalUnit for this qvl_SeismicBinGridSystem. ",
                         "qvl_SeismicBinGridSystem::horizontalUnit  ", "qvl_SeismicBinGridSystem::horizontalUnit:  ");
}

qvl_Unit qvl_SeismicBinGridSystem::verticalUnit() const
{
    return specifiedUnit([&] { return remote()->verticalUnit(); },
                         "Could not return verticalUnit for this qvl_SeismicBinGridSystem. ",
                         "qvl_SeismicBinGridSystem::verticalUnit  ", "qvl_SeismicBinGridSystem::verticalUnit:  ");
}

qvl_SeismicBinGridSystem qvl_SeismicBinGridSystem::getFromKey(const qvl_cppUtil::String &key)
{
    // The key is appended to the location, so a failure names the key that was asked for.
    const qvl_cppUtil::String location = qvl_cppUtil::String("qvl_SeismicBinGridSystem::getFromKey method for: ") + key;
    return qvl_failure::run(qvl_failure::Site{"Couldn't create an object from given key. ", location.value()}, [&] {
        ecs::Factory_var factory = qvl_util::getCoordinateFactory();
        qvl_failure::nonNil(factory.in(), "Couldn find a coordinate factory. ");
        // The factory answers a generic System, which is then narrowed to the bin-grid kind.
        ecs::System_var system = factory->getSystem(key.value());
        // A system of another kind, or none, is refused as a wrapper
        // refuses a null stub.
        ecs::SeismicBinGridSystem_var grid = ecs::SeismicBinGridSystem::_narrow(system.in());
        qvl_failure::nonNil(grid.in(), "Trying to instantiate an qvl_CoordSystem using a NULL pointer.");
        return wrapped(grid.in());
    });
}

// Needs no check beyond the survey name, so created receives a lambda that does nothing.
qvl_SeismicBinGridSystem
qvl_SeismicBinGridSystem::newSeismicBinGridSystem(double deltaX, double deltaY, double firstX, double firstY,
                                                  double incX, double incY, double est0, double nrt0, double hgt0,
                                                  double azimuth, const qvl_Unit &verticalUnit, bool zPositiveUp,
                                                  const qvl_MapSystem &reference, const qvl_cppUtil::String &surveyName)
{
    const qvl_failure::Site site{"Could not create new SeismicBinGridSystem . ",
                                 "SeismicBinGridSystem::newSeismicBinGridSystem method. "};
    return created(
        site, surveyName, [] {},
        [&](ecs::Factory_ptr factory) {
            // The map and unit references are held in _var objects for the duration of the factory
            // call.
            ecs::MapSystem_var map = mapReference(reference);
            EpUnitOfMeasureService::Unit_var unit = qvl_EnumConverter::makeEpUnit(verticalUnit);
            return factory->newSeismicBinGridSystem(deltaX, deltaY, firstX, firstY, incX, incY, est0, nrt0, hgt0,
                                                    azimuth, unit.in(), zPositiveUp, map.in(), surveyName.value());
        });
}

// Builds a grid from six points and two counts; the counts are checked before any remote work.
qvl_SeismicBinGridSystem qvl_SeismicBinGridSystem::newSeismicBinGridSystemUsing3Points(
    const qvl_Point2d &p1, const qvl_Point2d &p2, const qvl_Point2d &p3, const qvl_Point2d &p4, const qvl_Point2d &p5,
    const qvl_Point2d &p6, unsigned int count1, unsigned int count2, double value, const qvl_Unit &verticalUnit,
    bool zPositiveUp, const qvl_MapSystem &reference, const qvl_cppUtil::String &surveyName)
{
    const qvl_failure::Site site{"qvl_SeismicBinGridSystem::newSeismicBinGridSystemUsing3Points failed . ",
                                 "SeismicBinGridSystem::newSeismicBinGridSystemUsing3Points method. "};
    // The counts travel as IDL longs: a larger one would reach the service
    // as a negative count.
    const auto checkCounts = [&] {
        // IDL long is 32 bits, so longMax is 2147483647. A count1 of 3000000000 is refused here;
        // 2147483647 passes.
        const unsigned int longMax = std::numeric_limits<CORBA::Long>::max();
        if (count1 > longMax || count2 > longMax)
            throw qvl_UserException(site.failure, "Invalid count input parameter. ");
    };
    return created(site, surveyName, checkCounts, [&](ecs::Factory_ptr factory) {
        ecs::MapSystem_var map = mapReference(reference);
        EpUnitOfMeasureService::Unit_var unit = qvl_EnumConverter::makeEpUnit(verticalUnit);
        // After checkCounts, each cast keeps the count's value unchanged.
        return factory->newSeismicBinGridSystemUsing3Points(
            point(p1), point(p2), point(p3), point(p4), point(p5), point(p6), static_cast<CORBA::Long>(count1),
            static_cast<CORBA::Long>(count2), value, unit.in(), zPositiveUp, map.in(), surveyName.value());
    });
}
