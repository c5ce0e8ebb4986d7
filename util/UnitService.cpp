/*
 * Provides the unit-of-measure Finder and Declaration services from one process-wide cache per
 * interface. cachedService asks that cache for a live service. It gives the cache a probe for a
 * kept service and lookUp to fetch a new one through the shared server's factory finder, and
 * throws EpTypes::FailedOperationException with the service's text when the result is nil.
 * findUnit takes the kept Finder unprobed and falls back to getFinder through onKept.
 * transformValues maps each value through a ratio of two linear terms.
 */
#include "util/UnitService.h"

#include "util/Bootstrap.h"
#include "util/ProbedCache.h"
#include "util/ServiceLookup.h"

#include <qvl/qvl_Debug.h>

namespace EpUnitOfMeasure {

namespace {

const qvl_Debug &unitServiceDebug()
{
    static const qvl_Debug channel("EpUnitOfMeasure", true);
    return channel;
}

template <class Interface>
qvl_util::ProbedCache<Interface> &cacheOf()
{
    // Each Interface instantiation gets its own cache, allocated once and never destroyed.
    static auto *cache = new qvl_util::ProbedCache<Interface>;
    return *cache;
}

// The service of `Interface` through the shared server's factory finder, or
// nil: why a lookup failed is not reported by itself, the caller's
// "cannot resolve" text says what is missing.
template <class Interface>
typename Interface::_ptr_type lookUp()
{
    try {
        EpServer::Server_var server = qvl_util::getSharedServer();
        CORBA::Object_var factory = qvl_util::findFactory(server.in(), Interface::_PD_repoId);
        // A factory of another kind also narrows to nil.
        return Interface::_narrow(factory.in());
    } catch (...) {
        return Interface::_nil();
    }
}

template <class Interface, class Probe>
typename Interface::_ptr_type cachedService(Probe probe, const char *failure)
{
    typename Interface::_var_type service = cacheOf<Interface>().get(
        probe, [] { return lookUp<Interface>(); },
        [] { unitServiceDebug().printf("A cached %s did not answer; looking it up again.\n", Interface::_PD_repoId); });
    if (CORBA::is_nil(service.in()))
        throw EpTypes::FailedOperationException(failure);
    return service._retn();
}

} // namespace

EpUnitOfMeasureService::Finder_ptr getFinder()
{
    return cachedService<EpUnitOfMeasureService::Finder>(
        [](EpUnitOfMeasureService::Finder_ptr finder) {
            // The probe is a real query for the unit "m"; its answer is released at once by the
            // _var.
            EpUnitOfMeasureService::Unit_var probe = finder->findUnit("m");
        },
        "EpUnitOfMeasure::getFinder() cannot resolve EpUnitOfMeasureService::Finder.\n");
}

EpUnitOfMeasureService::Declaration_ptr getDeclaration()
{
    return cachedService<EpUnitOfMeasureService::Declaration>(
        [](EpUnitOfMeasureService::Declaration_ptr declaration) { qvl_util::probeExistence(declaration); },
        "EpUnitOfMeasure::getDeclaration() cannot resolve EpUnitOfMeasureService::Declaration.\n");
}

EpUnitOfMeasureService::Unit_ptr findUnit(const char *acronym)
{
    // The kept Finder is used unprobed: one whose service was restarted or
    // stopped is found gone here, dropped, and looked up once more.
    qvl_util::ProbedCache<EpUnitOfMeasureService::Finder> &cache = cacheOf<EpUnitOfMeasureService::Finder>();
    return qvl_util::onKept(
        EpUnitOfMeasureService::Finder_var(cache.trusted()),
        [&](EpUnitOfMeasureService::Finder_ptr gone) {
            cache.drop(gone);
            unitServiceDebug().printf("A cached %s is gone; it is dropped.\n",
                                      EpUnitOfMeasureService::Finder::_PD_repoId);
        },
        [] { return getFinder(); },
        [&](EpUnitOfMeasureService::Finder_ptr finder) { return finder->findUnit(acronym); });
}

DosTypes::DoubleSeq transformValues(DosTypes::DoubleSeq values, double a, double b, double c, double d)
{
    const CORBA::ULong n = values.length();
    DosTypes::DoubleSeq result;
    // The result is sized first so the loop writes straight into its buffer.
    result.length(n);
    const CORBA::Double *from = values.get_buffer();
    CORBA::Double *to = result.get_buffer();
    for (CORBA::ULong i = 0; i < n; ++i)
        to[i] = (a + b * from[i]) / (c + d * from[i]);
    return result;
}

} // namespace EpUnitOfMeasure
