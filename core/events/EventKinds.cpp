/*
 * Reads and writes the parts of structured notification events: named body properties, string
 * sequences and coordinates held in anys, and the sender in the variable header. Each decoder
 * throws qvl_SystemException with a text its caller supplies when the data is not in the expected
 * form. References that should be entities are wrapped as qvl_Entity, and a nil entity is given
 * for anything that is not one. Bodies come from newBody, which makes sure the ORB exists before
 * anys holding texts are built.
 */
#include "core/events/EventKinds.h"

#include "foundation/RemoteAccess.h"

#include <EpEntity.hh>
#include <omniORB4/proxyFactory.h>

#include <string>

namespace qvl_eventkinds {

const Structured &structured(const void *event)
{
    if (event == nullptr)
        throw qvl_SystemException("No structured event was received. ");
    return *static_cast<const Structured *>(event);
}

std::unique_ptr<Body> newBody()
{
    qvl_util::prepareAnyCopies();
    return std::unique_ptr<Body>(new Body());
}

void append(Body &body, const char *name, const CORBA::Any &value)
{
    // at is the old length, so the new property goes at the end: a body of 2 puts it at index 2
    // and becomes 3 long.
    const CORBA::ULong at = body.length();
    body.length(at + 1);
    // string_dup gives the body its own copy of the name, and the Any assignment copies the value.
    body[at].name = CORBA::string_dup(name);
    body[at].value = value;
}

bool startsWith(const Body &body, const char *name, CORBA::ULong least)
{
    // The length > 0 test keeps body[0] in range when least is 0; with least 1 or more it adds
    // nothing.
    return body.length() >= least && body.length() > 0 && std::string(body[0].name.in()) == name;
}

qvl_cppUtil::String bodyDetail(const Body &body)
{
    std::string text = "body.length() = " + std::to_string(body.length());
    if (body.length() > 0) {
        text += ". body[0].name = ";
        text += body[0].name.in();
    }
    return qvl_cppUtil::String(text.c_str());
}

void rejectBody(const char *message, const Body &body)
{
    throw qvl_SystemException(message, bodyDetail(body));
}

qvl_Array<qvl_cppUtil::String> strings(const CORBA::Any &value, const char *failure)
{
    const CORBA::StringSeq *texts = nullptr;
    // Extracting to a const pointer leaves the sequence owned by the any, so it is read in place
    // and not freed here.
    if (!(value >>= texts))
        throw qvl_SystemException(failure);
    qvl_Array<qvl_cppUtil::String> result;
    for (CORBA::ULong i = 0; i < texts->length(); ++i)
        result.addElement(qvl_cppUtil::String((*texts)[i].in()));
    return result;
}

void putStrings(CORBA::Any &value, const qvl_Array<qvl_cppUtil::String> &texts)
{
    CORBA::StringSeq sequence;
    sequence.length(texts.size());
    for (unsigned int i = 0; i < texts.size(); ++i)
        sequence[i] = CORBA::string_dup(texts[i]);
    value <<= sequence;
}

qvl_Coordinate coordinate(const CORBA::Any &value, const char *failure)
{
    const EpCoordinateService::Coordinate *received = nullptr;
    if (!(value >>= received))
        throw qvl_SystemException(failure);
    qvl_CoordSystem system;
    // A nil system reference keeps the default-constructed system.
    if (!CORBA::is_nil(received->cs.in()))
        system = qvl_CoordSystem(qvl_RemoteAccess::stubOf(received->cs.in()), true);
    return qvl_Coordinate(system, received->point.x, received->point.y, received->point.z);
}

void putCoordinate(CORBA::Any &value, const qvl_Coordinate &location)
{
    EpCoordinateService::Coordinate sent;
    if (!location.cs.isNil())
        sent.cs = EpCoordinateService::System::_duplicate(
            qvl_RemoteAccess::reference<EpCoordinateService::System>(location.cs));
    sent.point.x = location.point.x;
    sent.point.y = location.point.y;
    sent.point.z = location.point.z;
    value <<= sent;
}

qvl_Entity entityOf(CORBA::Object_ptr object)
{
    if (CORBA::is_nil(object) || !object->_is_a(EpEntity::Entity::_PD_repoId))
        return qvl_Entity();
    EpEntity::Entity_var entity = EpEntity::Entity::_narrow(object);
    if (CORBA::is_nil(entity.in()))
        return qvl_Entity();
    return qvl_Entity(qvl_RemoteAccess::stubOf(entity.in()), true);
}

bool mayBeOf(CORBA::Object_ptr reference, const char *repoId)
{
    if (CORBA::is_nil(reference))
        return true;
    const char *named = reference->_PR_getobj()->_mostDerivedRepoId();
    // A reference that names no type cannot be checked locally, so it is accepted.
    if (named == nullptr || *named == '\0')
        return true;
    // A proxy factory exists only for interfaces compiled into this process; its is_a answers from
    // their hierarchy. So a known unrelated type gives false, and an unknown one gives true.
    const omni::proxyObjectFactory *known = omni::proxyObjectFactory::lookup(named);
    return known == nullptr || known->is_a(repoId);
}

qvl_Entity senderEntity(const Structured &event, const char *invalidText)
{
    const CosNotification::OptionalHeaderFields &header = event.header.variable_header;
    // The sender must be the first entry exactly; a "Sender" at a later index is refused.
    if (header.length() == 0 || std::string(header[0].name.in()) != "Sender") {
        std::string text = invalidText;
        text += "The first element of the variable header property does not contain the sender object.";
        text += "event->header.variable_header[0].name: ";
        // The found name is added only when an entry exists, so for an empty header the text ends
        // at the label.
        if (header.length() > 0)
            text += header[0].name.in();
        throw qvl_SystemException(text.c_str());
    }
    CORBA::Object_var sender;
    // omniORB refuses to extract a nil reference; that is the nil sender.
    if (!(header[0].value >>= CORBA::Any::to_object(sender.out())) || CORBA::is_nil(sender.in()))
        throw qvl_SystemException((std::string(invalidText) + "The sender object is nil.").c_str());
    return entityOf(sender.in());
}

} // namespace qvl_eventkinds
