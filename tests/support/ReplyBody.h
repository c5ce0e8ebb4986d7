// Reply bodies to inject into the testbed for operations with out
// parameters: the result (if any) and the out values travel one after the
// other, which is how a struct of those members is marshalled, so a struct
// any of them is the whole body.
#ifndef QVL_TESTS_SUPPORT_REPLYBODY_H
#define QVL_TESTS_SUPPORT_REPLYBODY_H

#include "TestbedClient.h"
#include "tests/support/InAny.h"

#include <omniORB4/CORBA.h>
#include <omniORB4/anyStream.h>

#include <vector>

namespace qvl_test {

/// `value` in an any, by the insertion operator of its own type wherever
/// its stub's header comes (tests/support/InAny.h).
template <class T>
CORBA::Any held(const T &value)
{
    return inAny(value);
}

/// One reply body of `parts` in order (each any's type and value): the
/// return value first, if the operation has one, then the out values.
inline CORBA::Any replyBody(const std::vector<CORBA::Any> &parts)
{
    CORBA::ORB_ptr orb = qvl_testbed_client::orb();
    CORBA::StructMemberSeq members;
    members.length(static_cast<CORBA::ULong>(parts.size()));
    for (CORBA::ULong i = 0; i < members.length(); ++i) {
        const std::string name = "part" + std::to_string(i);
        members[i].name = name.c_str();
        members[i].type = parts[i].type();
    }
    CORBA::TypeCode_var type = orb->create_struct_tc("IDL:qvl.org/Tests/ReplyBody:1.0", "ReplyBody", members);
    CORBA::Object_var made = orb->resolve_initial_references("DynAnyFactory");
    DynamicAny::DynAnyFactory_var dynamic = DynamicAny::DynAnyFactory::_narrow(made.in());
    DynamicAny::DynAny_var reply = dynamic->create_dyn_any_from_type_code(type.in());
    for (CORBA::ULong i = 0; i < members.length(); ++i) {
        reply->seek(static_cast<CORBA::Long>(i));
        DynamicAny::DynAny_var part = reply->current_component();
        part->from_any(parts[i]);
    }
    CORBA::Any_var body = reply->to_any();
    reply->destroy();
    return body.in();
}

/// An any typed as `Value` whose value is the bytes `write` writes into its
/// stream, as they are: nothing checks them before they are sent (the ORB
/// that sends them walks them by the type, so they must decode as one).
template <class Value, class Write>
CORBA::Any bytesAs(Write write)
{
    CORBA::Any any;
    any <<= Value();
    write(any.PR_streamToWrite());
    return any;
}

} // namespace qvl_test

#endif
