/*
 * Wraps a remote coordinate-system collection. A static factory asks the coordinate service for a
 * collection that matches a parameter list, and the instance methods call through remote() to
 * refine it, to list the values of one parameter, or to list its systems. Each call converts qvl
 * parameters to their IDL sequence on the way out and wraps the results in qvl objects on the way
 * back. All of this runs inside qvl_failure::run, with a site built by QVL_COLLECTION_SITE.
 */
#include <qvl/qvl_SystemCollection.h>

#include "core/units/CoordParameters.h"
#include "foundation/Failure.h"
#include "foundation/RemoteAccess.h"
#include "util/ServiceLookup.h"

#include <EpCoordinateService.hh>

// Ties qvl_SystemCollection to the IDL SystemCollection type, under qvl_RemoteObject. The text is
// the message used when the remote object has not been set.
QVL_DEFINE_REMOTE_CLASS(qvl_SystemCollection, qvl_RemoteObject, EpCoordinateService::SystemCollection,
                        "qvl_SystemCollection has not been initialized in qvl_RemoteObject::getRemoteObject.")

// The collection's locations run into "method. " without a blank.
#define QVL_COLLECTION_SITE(method, failureText)                                                                       \
    (::qvl_failure::Site{failureText, "qvl_SystemCollection::" #method "method. "})

qvl_SystemCollection qvl_SystemCollection::getSystemCollection(qvl_Array<qvl_CoordSystemParameter> parameters)
{
    // The factory reference is fetched again on each call. The returned wrapper gets the duplicate
    // flag because collection's _var releases its own reference when it leaves scope.
    return qvl_failure::run(QVL_COLLECTION_SITE(getSystemCollection, "Unable to refine context."), [&] {
        EpCoordinateService::ParameterSeq_var sequence = qvl_coord::toIdl(parameters);
        EpCoordinateService::Factory_var factory = qvl_util::getCoordinateFactory();
        EpCoordinateService::SystemCollection_var collection = factory->getSystemCollection(sequence.in());
        return qvl_SystemCollection(qvl_RemoteAccess::stubOf(collection.in()), true);
    });
}

long qvl_SystemCollection::refineContext(const qvl_Array<qvl_CoordSystemParameter> &parameters) const
{
    return qvl_failure::run(QVL_COLLECTION_SITE(refineContext, "Unable to refine context."), [&] {
        EpCoordinateService::ParameterSeq_var sequence = qvl_coord::toIdl(parameters);
        // Returns the service's result narrowed to long.
        return static_cast<long>(remote()->refineContext(sequence.in()));
    });
}

qvl_Array<qvl_CoordSystemParameter> qvl_SystemCollection::getUniqueValues(qvl_cppUtil::String name, long &count) const
{
    return qvl_failure::run(QVL_COLLECTION_SITE(getUniqueValues, "Unable to get unique values."), [&] {
        // The service's count goes to the out parameter as given. It is not checked against the
        // length of the returned sequence.
        CORBA::Long valueCount = 0;
        EpCoordinateService::ParameterSeq_var values = remote()->getUniqueValues(name.value(), valueCount);
        count = valueCount;
        const CORBA::ULong n = values->length();
        qvl_Array<qvl_CoordSystemParameter> result(n);
        for (CORBA::ULong i = 0; i < n; ++i) {
            qvl_CoordSystemParameter parameter;
            // A value of a kind the library does not know stays a default
            // parameter at its place.
            if (qvl_coord::fromIdl(values[i], parameter))
                result.set(i, parameter);
        }
        return result;
    });
}

qvl_Array<qvl_CoordSystem> qvl_SystemCollection::getSystems() const
{
    return qvl_failure::run(QVL_COLLECTION_SITE(getSystems, "Unable to retrieve coordinate systems."), [&] {
        EpCoordinateService::SystemSeq_var systems = remote()->getSystems();
        const CORBA::ULong n = systems->length();
        qvl_Array<qvl_CoordSystem> result(n);
        // Each element is wrapped with the duplicate flag, so the wrappers keep their references
        // after systems releases the sequence at scope end.
        for (CORBA::ULong i = 0; i < n; ++i)
            result.set(i, qvl_CoordSystem(qvl_RemoteAccess::stubOf(systems[i].in()), true));
        return result;
    });
}
