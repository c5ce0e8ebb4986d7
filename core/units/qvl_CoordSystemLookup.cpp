// The members of qvl_CoordSystem that reach the coordinate service rather
// than one system: lookups, the common systems, the factory's lists, a
// system's parameters, new systems and transforms.
#include <qvl/qvl_CoordSystem.h>

#include "core/units/CoordParameters.h"
#include "core/wire/IdlText.h"
#include "core/wire/PointValues.h"
#include "foundation/Failure.h"
#include "foundation/Orb.h"
#include "foundation/RemoteAccess.h"
#include "util/ServiceLookup.h"

#include <qvl/qvl_CoordSystemParameter.h>
#include <qvl/qvl_Coordinate.h>
#include <qvl/qvl_CoordinateArray.h>

#include <EpCoordinateService.hh>

namespace {

using Factory = EpCoordinateService::Factory;

// Callers pass .in() of a _var they keep, so the reference stays owned by the caller.
qvl_CoordSystem wrapped(EpCoordinateService::System_ptr system)
{
    return qvl_CoordSystem(qvl_RemoteAccess::stubOf(system), true);
}

// The process-wide coordinate factory; its lookup failure
// (EpTypes::FailedOperationException) passes to the caller's chain.
Factory::_var_type coordinateFactory(const char *missing)
{
    Factory::_var_type factory = qvl_util::getCoordinateFactory();
    // A nil factory fails with the caller's `missing` text, so each member words this failure its
    // own way.
    qvl_failure::nonNil(factory.in(), missing);
    return factory;
}

// Copies each string of an IDL string sequence in order; an empty sequence gives an empty array.
template <class Sequence>
qvl_Array<qvl_cppUtil::String> texts(const Sequence &sequence)
{
    qvl_Array<qvl_cppUtil::String> result;
    for (CORBA::ULong i = 0; i < sequence.length(); ++i)
        result.addElement(qvl_cppUtil::String(sequence[i].in()));
    return result;
}

// "Caught a EpTypes::FailedOperationException exception in the " + the
// location + its reason: the factory-list members' own wording.
auto factoryFailure()
{
    return QVL_AS_SYSTEM_TEXT(EpTypes::FailedOperationException,
                              [](const EpTypes::FailedOperationException &e, const qvl_failure::Site &site) {
                                  return qvl_failure::locationText("Caught a EpTypes::FailedOperationException "
                                                                   "exception in the ",
                                                                   site, e.reason.in());
                              });
}

// What a named getter makes of the common-system failure: a user failure
// leaves as a system failure with the same texts, an unknown one as
// `unknown`.
qvl_CoordSystem commonSystem(qvl_CoordSystem (*get)(), const char *unknown)
{
    // The named getters use this, so an unknown name (a user failure from NoSuchNameException)
    // reaches them as a system failure with the same message and trace. System failures pass
    // unchanged, and anything else gets the `unknown` text.
    try {
        return get();
    } catch (const qvl_UserException &e) {
        throw qvl_SystemException(e.message, e.trace);
    } catch (const qvl_SystemException &) {
        throw;
    } catch (...) {
        throw qvl_SystemException(unknown);
    }
}

// Fails, as the user's failure, a result with points out of the domain.
void checkResult(EpCoordinateService::Result_t result)
{
    // Any other result passes. Partial and total out-of-domain results both throw, so the
    // transform members never return a set in which some points could not be mapped.
    if (result == EpCoordinateService::subsetOutOfDomain)
        throw qvl_UserException("Apply transformation returned subsetOutOfDomain. ");
    if (result == EpCoordinateService::allOutOfDomain)
        throw qvl_UserException("Apply transformation returned allOutOfDomain. ");
}

// The transform from `source` to `target`, asked of the source.
EpCoordinateService::Transform_ptr transformBetween(const qvl_CoordSystem &source, const qvl_CoordSystem &target)
{
    EpCoordinateService::System_ptr from = qvl_RemoteAccess::reference<EpCoordinateService::System>(source);
    EpCoordinateService::System_ptr to = qvl_RemoteAccess::reference<EpCoordinateService::System>(target);
    // The source system is asked for the transform to the target; the transform members report a
    // NoKnownTransformException from here as a user failure.
    EpCoordinateService::Transform_var transform = from->get(to);
    qvl_failure::nonNil(transform.in(), "The EpCoordinateService::Transform came back NULL. ");
    // _retn hands the reference to the caller, whose Transform_var then releases it.
    return transform._retn();
}

} // namespace

// Parses the stringified reference with the connection ORB and narrows it to a System. The failure
// location includes the given text, so it appears in any failure.
qvl_CoordSystem qvl_CoordSystem::getFromString(const qvl_cppUtil::String &ior)
{
    const qvl_cppUtil::String location = qvl_cppUtil::String("qvl_CoordSystem::getFromString method for: ") + ior;
    return qvl_failure::run(
        qvl_failure::Site{"Couldn't create an object from given stringified Coordinate System. ", location.value()},
        [&] {
            CORBA::Object_var object = qvl_util::connectionOrb()->string_to_object(ior.value());
            EpCoordinateService::System_var system = EpCoordinateService::System::_narrow(object.in());
            // A reference that does not narrow to a System is the user's failure, not a system
            // failure.
            qvl_failure::nonNil(system.in(), "Nil reference in getFromString. ", nullptr, qvl_failure::Kind::User);
            return wrapped(system.in());
        });
}

// Asks the factory for the system of `key`; the key is part of the failure location.
qvl_CoordSystem qvl_CoordSystem::getFromKey(const qvl_cppUtil::String &key)
{
    const qvl_cppUtil::String location = qvl_cppUtil::String("qvl_CoordSystem::getFromKey method for: ") + key;
    return qvl_failure::run(qvl_failure::Site{"Couldn't create an object from given key. ", location.value()}, [&] {
        Factory::_var_type factory = coordinateFactory("Couldn find a coordinate factory. ");
        EpCoordinateService::System_var system = factory->getSystem(key.value());
        return wrapped(system.in());
    });
}

// Each of the eight names in the table is resolved through the factory attribute for it, and any
// other name through getCommonSystem. A NoSuchNameException becomes a user failure quoting the
// operation and the bad name, and a failed operation becomes a system failure in the wording
// shared with the factory lists.
qvl_CoordSystem qvl_CoordSystem::getCommonCoordSystem(qvl_cppUtil::String name)
{
    return qvl_failure::run(
        QVL_SITE(qvl_CoordSystem, getCommonCoordSystem, "Could not return the common coordinate system. "),
        [&] {
            Factory::_var_type factory = coordinateFactory("Couldn't find a coordinate factory. ");
            // A static table searched in order; the first entry whose name compares equal is
            // called through its member pointer on the factory's object reference.
            static const struct {
                const char *name;
                EpCoordinateService::GeographicalSystem_ptr (EpCoordinateService::_objref_Factory::*attribute)();
            } common[] = {
                {"AGD84", &EpCoordinateService::_objref_Factory::AGD84},
                {"ED50", &EpCoordinateService::_objref_Factory::ED50},
                {"ED87", &EpCoordinateService::_objref_Factory::ED87},
                {"ID74", &EpCoordinateService::_objref_Factory::ID74},
                {"NAD27", &EpCoordinateService::_objref_Factory::NAD27},
                {"NAD83", &EpCoordinateService::_objref_Factory::NAD83},
                {"SAD69", &EpCoordinateService::_objref_Factory::SAD69},
                {"WGS84", &EpCoordinateService::_objref_Factory::WGS84},
            };
            EpCoordinateService::System_var system;
            bool named = false;
            for (const auto &entry : common) {
                if (name == entry.name) {
                    system = (factory.in()->*entry.attribute)();
                    named = true;
                    break;
                }
            }
            // A name outside the table is not refused here; it goes to getCommonSystem.
            if (!named)
                system = factory->getCommonSystem(name.value());
            // A nil answer from either path is a system failure rather than an empty wrapper.
            qvl_failure::nonNil(system.in(), "Couldn't find the requested coordinate system. ");
            return wrapped(system.in());
        },
        QVL_AS_USER_TEXT(Factory::NoSuchNameException,
                         [](const Factory::NoSuchNameException &e, const qvl_failure::Site &) {
                             qvl_cppUtil::String text("Caught a EpCoordinateService::Factory::NoSuchNameException "
                                                      "exception in the  qvl_CoordSystem::getCommonCoordSystem "
                                                      "method. operation = ");
                             text += e.operation.in();
                             text += " badName = ";
                             text += e.badName.in();
                             return text;
                         }),
        factoryFailure());
}

// Each named getter supplies its name and rewords failures through commonSystem; the seven below
// follow the same pattern.
qvl_CoordSystem qvl_CoordSystem::getAGD84()
{
    return commonSystem([] { return getCommonCoordSystem("AGD84"); },
                        "Unknown exception when returning the ADG84 coord system.");
}

qvl_CoordSystem qvl_CoordSystem::getED50()
{
    return commonSystem([] { return getCommonCoordSystem("ED50"); },
                        "Unknown exception when returning the ED50 coord system.");
}

qvl_CoordSystem qvl_CoordSystem::getED87()
{
    return commonSystem([] { return getCommonCoordSystem("ED87"); },
                        "Unknown exception when returning the ED87 coord system.");
}

qvl_CoordSystem qvl_CoordSystem::getID74()
{
    return commonSystem([] { return getCommonCoordSystem("ID74"); },
                        "Unknown exception when returning the ID74 coord system.");
}

qvl_CoordSystem qvl_CoordSystem::getNAD27()
{
    return commonSystem([] { return getCommonCoordSystem("NAD27"); },
                        "Unknown exception when returning the NAD27 coord system.");
}

qvl_CoordSystem qvl_CoordSystem::getNAD83()
{
    return commonSystem([] { return getCommonCoordSystem("NAD83"); },
                        "Unknown exception when returning the NAD83 coord system.");
}

qvl_CoordSystem qvl_CoordSystem::getSAD69()
{
    return commonSystem([] { return getCommonCoordSystem("SAD69"); },
                        "Unknown exception when returning the SAD69 coord system.");
}

qvl_CoordSystem qvl_CoordSystem::getWGS84()
{
    return commonSystem([] { return getCommonCoordSystem("WGS84"); },
                        "Unknown exception when returning the WGS84 coord system.");
}

// A plain alias that bypasses commonSystem, so an unknown name stays a user failure here.
qvl_CoordSystem qvl_CoordSystem::getCoordinateSystemByCommonName(const qvl_cppUtil::String &name)
{
    return getCommonCoordSystem(name);
}

// Both factory lists share factoryFailure's wording for a failed operation.
qvl_Array<qvl_cppUtil::String> qvl_CoordSystem::getCommonSystemNames()
{
    return qvl_failure::run(
        QVL_SITE(qvl_CoordSystem, getCommonSystemNames, "Could not return the common coordinate system names"),
        [&] {
            Factory::_var_type factory = coordinateFactory("Couldn't find a coordinate factory. ");
            DosTypes::StringSeq_var names = factory->getCommonSystemNames();
            return texts(names.in());
        },
        factoryFailure());
}

qvl_Array<qvl_cppUtil::String> qvl_CoordSystem::getAllParameterNames()
{
    return qvl_failure::run(
        QVL_SITE(qvl_CoordSystem, getAllParameterNames, "Could not return all parameter names"),
        [&] {
            Factory::_var_type factory = coordinateFactory("Couldn't find a coordinate factory. ");
            EpCoordinateService::ParameterNameSeq_var names = factory->getAllParameterNames();
            return texts(names.in());
        },
        factoryFailure());
}

// The result is sized to the sequence length and filled by index. The first parameter that
// qvl_coord::fromIdl cannot convert fails the whole call, naming that parameter.
qvl_Array<qvl_CoordSystemParameter> qvl_CoordSystem::getParameters() const
{
    static const char *const failure = "Error retrieving parameters for the coordinate system";
    // The location is spelled so in every branch.
    return qvl_failure::run(qvl_failure::Site{failure, "qvl_CorodSystem::getParameters method. "}, [&] {
        // The held reference as a system, by the same checked conversion as
        // remote() (which is defined with the class's readers).
        EpCoordinateService::ParameterSeq_var parameters =
            qvl_RemoteAccess::reference<EpCoordinateService::System>(*this)->parameters();
        const CORBA::ULong n = parameters->length();
        qvl_Array<qvl_CoordSystemParameter> result(n);
        for (CORBA::ULong i = 0; i < n; ++i) {
            qvl_CoordSystemParameter parameter;
            if (!qvl_coord::fromIdl(parameters[i], parameter))
                throw qvl_SystemException(failure, qvl_cppUtil::String("Unexpected datatype for parameter ") +
                                                       parameters[i].name.in());
            result.set(i, parameter);
        }
        return result;
    });
}

qvl_CoordSystem qvl_CoordSystem::newSystem(const qvl_Array<qvl_CoordSystemParameter> &parameters)
{
    static const char *const failure = "Cannot create a new coordinate system from parameters";
    static const char *const location = "qvl_CoordSystem::newSystem method. ";
    // This member words its failures its own way: the library's own
    // failures inside it are "unknown" too.
    try {
        // The parameters are converted before the factory is looked up, so a conversion failure
        // ends the call before any request.
        EpCoordinateService::ParameterSeq_var sequence = qvl_coord::toIdl(parameters);
        Factory::_var_type factory =
            coordinateFactory("Couldn't find a coordinate factory in qvl_CoordSystem::newSystem method. ");
        EpCoordinateService::System_var system = factory->newSystem(sequence.in());
        return wrapped(system.in());
    } catch (const EpTypes::FailedOperationException &e) {
        throw qvl_SystemException(
            failure, qvl_failure::caughtText("EpTypes::FailedOperationException", location, e.reason.in()));
    } catch (const Factory::BadParametersException &e) {
        // Lists the missing and bad parameter names, each followed by two spaces, as one user
        // failure: missing "a" and bad "b" give "...Missing parameters:  a  Bad parameters:  b  ".
        qvl_cppUtil::String text("Caught a BadParametersException exception in the ");
        text += location;
        text += "Missing parameters:  ";
        for (CORBA::ULong i = 0; i < e.missing.length(); ++i) {
            text += e.missing[i].name.in();
            text += "  ";
        }
        text += "Bad parameters:  ";
        for (CORBA::ULong i = 0; i < e.bad.length(); ++i) {
            text += e.bad[i].name.in();
            text += "  ";
        }
        throw qvl_UserException(failure, text);
    } catch (const CORBA::Exception &) {
        // The service's exceptions caught above derive from CORBA::Exception, so they must come
        // before this clause or it would take them as well.
        throw qvl_SystemException(failure, "Caught a CORBA::Exception exception in the "
                                           "qvl_CoordSystem::newSystem method.");
    } catch (...) {
        // A nil factory also ends here, under this constant text and with no failure chain.
        throw qvl_SystemException("qvl_CoordSystem::newSystem:  unknown exception");
    }
}

// A coordinate already in this system (equal UUIDs, two requests) comes back as an unchanged copy.
// Otherwise the coordinate's system is asked for a transform to this one, which is applied to the
// single point. A nil source system fails before any request.
qvl_Coordinate qvl_CoordSystem::transform(const qvl_Coordinate &coordinate) const
{
    return qvl_failure::run(
        qvl_failure::Site{"Couldn't convert the provided coordinate to data relative to this coordinate system. ",
                          "qvl_CoordSystem::transform method. "},
        [&] {
            if (coordinate.cs.isNil())
                throw qvl_SystemException("The provided coordinate's coordinate system is NULL. ");
            if (coordinate.cs == *this)
                return qvl_Coordinate(coordinate);
            EpCoordinateService::Transform_var transform = transformBetween(coordinate.cs, *this);
            const EpTypes::Point in{coordinate.point.x, coordinate.point.y, coordinate.point.z};
            EpTypes::Point out{0.0, 0.0, 0.0};
            // out starts zeroed and is used only after checkResult has let the result through.
            checkResult(transform->applyToPoint(in, out));
            return qvl_Coordinate(*this, out.x, out.y, out.z);
        },
        QVL_AS_USER(EpCoordinateService::NoKnownTransformException));
}

// Sends all points in one applyToSet request. The same-system shortcut and the kinds of failure
// match the single-point form.
qvl_CoordinateArray qvl_CoordSystem::transform(const qvl_CoordinateArray &coordinates) const
{
    return qvl_failure::run(
        qvl_failure::Site{"Couldn't convert the provided coordinates to data relative to this coordinate system. ",
                          "qvl_CoordSystem::transform method. "},
        [&] {
            if (coordinates.cs.isNil())
                throw qvl_SystemException("The provided coordinates' coordinate system is NULL. ");
            if (coordinates.cs == *this)
                return qvl_CoordinateArray(coordinates);
            EpCoordinateService::Transform_var transform = transformBetween(coordinates.cs, *this);
            EpTypes::PointSeq in;
            qvl_points::toIdl(coordinates.points, in);
            EpTypes::PointSeq_var out;
            checkResult(transform->applyToSet(in, out.out()));
            // One answer per point sent, or none is taken.
            if (out->length() != in.length())
                throw qvl_SystemException("The EpCoordinateService::Transform answered a number of points other "
                                          "than it was sent. ");
            // The answer is wrapped with this system, each output point matching the input point
            // at the same index.
            return qvl_CoordinateArray(*this, qvl_points::fromIdl(out.in()));
        },
        QVL_AS_USER(EpCoordinateService::NoKnownTransformException));
}
