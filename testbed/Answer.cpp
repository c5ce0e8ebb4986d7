// An injected answer goes out through the ORB's request object itself: a
// typed skeleton would turn an exception its operation does not declare
// into UNKNOWN, and a dynamic servant cannot skip the arguments of an
// operation it knows nothing of. The client then meets exactly the reply
// it has to cope with. This leans on omniORB's own server-side request
// interface (omniORB4/internal/GIOP_S.h), which this ORB version ships.
#include "Answer.h"

#include "ServantSupport.h"

#include <omniORB4/internal/giopStrand.h>
#include <omniORB4/internal/giopStream.h>
#include <omniORB4/internal/GIOP_S.h>

#include <cstring>
#include <memory>

namespace qvl_testbed {
namespace {

// A user exception known only by the any that holds it.
class HeldUserException : public CORBA::UserException {
public:
    explicit HeldUserException(const CORBA::Any &value) : value_(value), type_(value.type()) {}
    HeldUserException(const HeldUserException &other)
        : CORBA::UserException(other), value_(other.value_), type_(CORBA::TypeCode::_duplicate(other.type_.in()))
    {
    }
    HeldUserException &operator=(const HeldUserException &) = delete;

    void _raise() const override { throw *this; }
    const char *_NP_repoId(int *size) const override
    {
        const char *id = type_->id();
        *size = static_cast<int>(std::strlen(id) + 1);
        return id;
    }
    void _NP_marshal(cdrStream &stream) const override { value_.NP_marshalDataOnly(stream); }

private:
    CORBA::Exception *_NP_duplicate() const override { return new HeldUserException(*this); }
    const char *_NP_typeId() const override { return "Exception/UserException/qvl_testbed::HeldUserException"; }

    CORBA::Any value_;
    CORBA::TypeCode_var type_;
};

// The system exception an any holds, as its own class; null for any other
// value.
std::unique_ptr<CORBA::Exception> systemException(const CORBA::Any &value)
{
#define QVL_TESTBED_EXTRACT(name)                                                                                      \
    {                                                                                                                  \
        const CORBA::name *held = nullptr;                                                                             \
        if (value >>= held)                                                                                            \
            return std::unique_ptr<CORBA::Exception>(new CORBA::name(*held));                                          \
    }
    OMNIORB_FOR_EACH_SYS_EXCEPTION(QVL_TESTBED_EXTRACT)
#undef QVL_TESTBED_EXTRACT
    return nullptr;
}

// Marshals a held value as the reply's result.
class HeldReply : public omniCallDescriptor {
public:
    HeldReply(const char *operation, const CORBA::Any &result)
        : omniCallDescriptor(nullptr, operation, std::strlen(operation) + 1, false, nullptr, 0, true), result_(result)
    {
    }

    void marshalReturnedValues(cdrStream &stream) override
    {
        CORBA::TypeCode_var type = result_.type();
        if (type->kind() != CORBA::tk_null && type->kind() != CORBA::tk_void)
            result_.NP_marshalDataOnly(stream);
    }

private:
    const CORBA::Any &result_;
};

} // namespace

bool answer(omniCallHandle &handle, const Injection &injection)
{
    auto request = dynamic_cast<omni::GIOP_S *>(handle.iop_s());
    if (!request)
        return false;

    handle.SkipRequestBody();
    if (!request->response_expected())
        return true;

    if (injection.kind == Injection::Kind::Exception) {
        std::unique_ptr<CORBA::Exception> system = systemException(injection.value);
        if (system) {
            request->SendException(system.get());
        } else {
            HeldUserException user(injection.value);
            request->SendException(&user);
        }
        return true;
    }

    HeldReply reply(handle.operation_name(), injection.value);
    request->calldescriptor(&reply);
    request->SendReply();
    request->calldescriptor(nullptr);
    return true;
}

bool answerInjected(Testbed &testbed, const std::string &group, const TransientObject &object, omniCallHandle &handle)
{
    const char *operation = handle.operation_name();
    Injection injection;
    if (!testbed.take(group, operation, injection))
        return false;
    testbed.record(std::string(), operation);
    object.noteLabel();
    return answer(handle, injection);
}

} // namespace qvl_testbed
