#include "Control.h"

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

void Control::injectException(const char *target, const char *operation, const CORBA::Any &error, CORBA::ULong times)
{
    CORBA::TypeCode_var type = error.type();
    if (type->kind() != CORBA::tk_except)
        throw CORBA::BAD_PARAM(0, CORBA::COMPLETED_NO);
    testbed_.inject(target, operation, Injection{Injection::Kind::Exception, error, times});
}

void Control::injectReply(const char *target, const char *operation, const CORBA::Any &result, CORBA::ULong times)
{
    testbed_.inject(target, operation, Injection{Injection::Kind::Reply, result, times});
}

void Control::clearInjections()
{
    testbed_.clearInjections();
}

void Control::killObject(const char *name)
{
    testbed_.kill(name);
}

void Control::restartObject(const char *name)
{
    testbed_.restart(name);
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

} // namespace qvl_testbed
