/*
 * Implements the control servant tests use: most requests are passed straight to the Testbed it
 * holds, and a few reach the shape and adapter modules. The four inject methods check their input
 * and then go through place, which stores an injection either on one exact target or on the group
 * of an object a served object hands out. The "At" variants turn a call number counted from 1 into
 * one firing plus call - 1. The shape and login helpers first look their name up in the testbed,
 * so an unknown name fails before any shape or adapter state is touched.
 */
#include "Control.h"

#include "adapters/AdapterServants.h"
#include "seismic/SeismicAccessorServants.h"
#include "shapes/ShapeModels.h"
#include "wells/WellModels.h"

#include <set>
#include <string>

namespace qvl_testbed {

QvlTestbed::RequestSeq *Control::journal()
{
    return testbed_.journal();
}

void Control::clearJournal()
{
    testbed_.clearJournal();
}

CORBA::ULong Control::requestCount(const char *target, const char *operation)
{
    return testbed_.count(target, operation);
}

namespace {

// Only an exception can be raised in place of a reply.
void requireException(const CORBA::Any &error)
{
    CORBA::TypeCode_var type = error.type();
    if (type->kind() != CORBA::tk_except)
        throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
}

} // namespace

// What a served object hands out is reached through its group's target: a
// seismic dataset's accessors and factories ("<dataset>/accessor",
// "<dataset>/factory"), a bore's paths ("<bore>/path"); every other target
// is a fixture object.
void Control::place(const std::string &target, const std::string &operation, const Injection &injection)
{
    // An empty owner means neither the seismic nor the well helper reads the target as a
    // handed-out group name.
    std::string owner = seismic::handedOutDataset(target);
    if (owner.empty())
        owner = well::pathsOwner(target);
    // A per-target injection is used when the target is no group name, when a fixture object of
    // exactly that name exists (it wins over the group reading), or when the owner is not served.
    // Example: "wellA/path" with "wellA" served and no object named "wellA/path" goes to
    // injectGroup.
    if (owner.empty() || testbed_.has(target) || !testbed_.has(owner))
        testbed_.inject(target, operation, injection);
    else
        testbed_.injectGroup(target, operation, injection);
}

void Control::injectException(const char *target, const char *operation, const CORBA::Any &error, CORBA::ULong times)
{
    // Checked before placing, so an any that holds no exception is refused with BAD_PARAM and
    // nothing is stored.
    requireException(error);
    place(target, operation, Injection{Injection::Kind::Exception, error, times});
}

void Control::injectReply(const char *target, const char *operation, const CORBA::Any &result, CORBA::ULong times)
{
    place(target, operation, Injection{Injection::Kind::Reply, result, times});
}

void Control::injectExceptionAt(const char *target, const char *operation, const CORBA::Any &error, CORBA::ULong call)
{
    requireException(error);
    // Zero is refused: call - 1 on a ULong of 0 would wrap to its largest value.
    if (call == 0)
        throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
    // One firing, and call - 1 as the fourth field; call 3 gives 2.
    place(target, operation, Injection{Injection::Kind::Exception, error, 1, call - 1});
}

void Control::injectReplyAt(const char *target, const char *operation, const CORBA::Any &result, CORBA::ULong call)
{
    if (call == 0)
        throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
    place(target, operation, Injection{Injection::Kind::Reply, result, 1, call - 1});
}

void Control::clearInjections()
{
    testbed_.clearInjections();
    // Grid tampering is kept by the shape module, not by the testbed, so it has to be reset on its
    // own here.
    shape::clearTampering();
}

void Control::killObject(const char *name)
{
    testbed_.kill(name);
}

void Control::restartObject(const char *name)
{
    testbed_.restart(name);
}

void Control::restartObjectAnew(const char *name)
{
    testbed_.restartAnew(name);
}

void Control::reloadFixture()
{
    testbed_.reload();
}

CORBA::Object_ptr Control::objectNamed(const char *name)
{
    return testbed_.reference(name);
}

DosTypes::StringSeq *Control::objectNames()
{
    const std::vector<std::string> names = testbed_.names();
    // The length is set first and then every element is filled; each string element takes a copy
    // of the name.
    auto result = new DosTypes::StringSeq;
    result->length(static_cast<CORBA::ULong>(names.size()));
    for (CORBA::ULong i = 0; i < result->length(); ++i)
        (*result)[i] = names[i].c_str();
    return result;
}

void Control::pushEvent(const char *source, const CORBA::Any &event)
{
    testbed_.pushEvent(source, event);
}

CORBA::Any *Control::echoAny(const CORBA::Any &value)
{
    return new CORBA::Any(value);
}

void Control::shapeAccessors(const char *shape, CORBA::ULong &created, CORBA::ULong &destroyed, CORBA::ULong &alive)
{
    // The reference is fetched only so that an unknown name fails before any counter is read; it
    // is released unused.
    CORBA::Object_var known = testbed_.reference(shape); // UnknownObject
    const shape::AccessorCount count = shape::accessorCount(shape);
    created = count.created;
    destroyed = count.destroyed;
    // Derived from the two counters, e.g. 5 created and 2 destroyed gives 3 alive.
    alive = count.created - count.destroyed;
}

void Control::tamperGrid(const char *grid, const char *operation, const char *how, CORBA::ULong call,
                         const CORBA::Any &error)
{
    CORBA::Object_var known = testbed_.reference(grid); // UnknownObject
    static const std::set<std::string> operations = {"getValues", "setValues"};
    static const std::set<std::string> ways = {"short", "long", "dimensions", "dataType", "fail"};
    // Only getValues and setValues can be tampered with, and setValues only by "fail"; setValues
    // with "short", for example, is a BAD_PARAM.
    if (!operations.count(operation) || !ways.count(how) ||
        (std::string(operation) == "setValues" && std::string(how) != "fail"))
        throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
    // Only "fail" uses the error, and it must hold an exception, the same rule requireException
    // applies; the other ways ignore it.
    if (std::string(how) == "fail") {
        CORBA::TypeCode_var type = error.type();
        if (type->kind() != CORBA::tk_except)
            throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
    }
    shape::Tampering tampering;
    tampering.how = how;
    tampering.call = call;
    tampering.error = error;
    // Unlike the "At" injections, call is passed on as given, zero included.
    shape::tamper(grid, operation, tampering);
}

void Control::acceptLogin(const char *store, const char *login, const char *password)
{
    CORBA::Object_var known = testbed_.reference(store); // UnknownObject
    adapter::acceptLogin(store, login, password);
}

} // namespace qvl_testbed
