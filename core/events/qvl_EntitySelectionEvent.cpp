/*
 * Builds and reads the selection event kind: an entity event whose filterable body carries an
 * entry named Selection holding a sequence of remote entity objects. createFilterableData turns
 * the entity array into that sequence for sending, and the structured event constructor reads it
 * back, dropping nil entities. The listener receives structured events in handleEvent, which
 * builds the event through dispatch and passes it to the current callback and to
 * handleEntitySelectionEvent.
 */
#include <qvl/qvl_EntitySelectionEvent.h>

#include "core/events/EventKinds.h"

#include "foundation/RemoteAccess.h"

#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_Session.h>

#include <DosTypes.hh>
#include <EpEntity.hh>

using qvl_cppUtil::String;
using namespace qvl_eventkinds;

namespace {

// One type name shared by the event and its listener, so the getEventType of both gives the same
// text.
const char *const typeName = "OBJECT_SELECTION";

} // namespace

qvl_EntitySelectionEvent::qvl_EntitySelectionEvent() : qvl_EntityEvent(typeName) {}

qvl_EntitySelectionEvent::qvl_EntitySelectionEvent(const qvl_Array<qvl_Entity> &entities, const String &senderName)
    : qvl_EntityEvent(entities, typeName, senderName)
{
}

qvl_EntitySelectionEvent::qvl_EntitySelectionEvent(const qvl_EntitySelectionEvent &other) : qvl_EntityEvent(other) {}

// Function try block: failures from the base constructor as well as from the body are rethrown
// through rethrowCurrent with this site.
qvl_EntitySelectionEvent::qvl_EntitySelectionEvent(void *structuredEvent, qvl_Array<String>)
try : qvl_EntityEvent(structuredEvent) {
    // The body must begin with the Selection entry. Its first value is then extracted as an object
    // sequence, and the Any keeps ownership of the extracted pointer.
    const Body &body = structured(structuredEvent).filterable_data;
    if (!startsWith(body, "Selection"))
        throw qvl_SystemException("An Invalid Entity Selection Event was received. ");
    const DosTypes::ObjectSeq *objects = nullptr;
    if (!(body[0].value >>= objects))
        throw qvl_SystemException("An Invalid Entity Selection Event was received. ");
    qvl_Array<qvl_Entity> entities;
    // Nil entities are skipped, so the array can be shorter than the wire sequence.
    for (CORBA::ULong i = 0; i < objects->length(); ++i) {
        qvl_Entity entity = entityOf((*objects)[i].in());
        if (!entity.isNil())
            entities.addElement(entity);
    }
    setEntityArray(entities);
} catch (...) {
    qvl_failure::rethrowCurrent(QVL_SITE(qvl_EntitySelectionEvent, qvl_EntitySelectionEvent,
                                         "Could not construct an Entity Selection Event object. "));
}

qvl_EntitySelectionEvent::~qvl_EntitySelectionEvent() = default;

qvl_EntitySelectionEvent &qvl_EntitySelectionEvent::operator=(const qvl_EntitySelectionEvent &other)
{
    if (&other == this)
        return *this;
    qvl_failure::run(
        QVL_SITE(qvl_EntitySelectionEvent, operator=, "Could not copy the Entity Selection Event object. "),
        [&] { qvl_EntityEvent::operator=(other); });
    return *this;
}

bool qvl_EntitySelectionEvent::operator==(const qvl_EntitySelectionEvent &other) const
{
    return qvl_EntityEvent::operator==(other);
}

bool qvl_EntitySelectionEvent::operator<(const qvl_EntitySelectionEvent &other) const
{
    return qvl_EntityEvent::operator<(other);
}

void *qvl_EntitySelectionEvent::createFilterableData() const
{
    // The returned body is on the heap and owned by the caller; unique_ptr frees it if any step
    // throws.
    return qvl_failure::run(QVL_SITE(qvl_EntitySelectionEvent, createFilterableData,
                                     "Could not construct Filterable Data for this Entity Selection Event. "),
                            [&] {
                                const qvl_Array<qvl_Entity> entities = getEntityArray();
                                std::unique_ptr<Body> body = newBody();
                                DosTypes::ObjectSeq selection;
                                selection.length(entities.size());
                                for (unsigned int i = 0; i < entities.size(); ++i) {
                                    EpEntity::Entity_var entity = EpEntity::Entity::_nil();
                                    if (!entities[i].isNil())
                                        entity = EpEntity::Entity::_narrow(qvl_RemoteAccess::object(entities[i]));
                                    // A nil or non-entity object fails the whole body instead of
                                    // leaving a nil in the sequence, whereas the reading side
                                    // skips nils.
                                    if (CORBA::is_nil(entity.in()))
                                        throw qvl_SystemException("An EpEntity::Entity came back NULL");
                                    // _duplicate gives the sequence element its own reference,
                                    // because entity releases its reference at the end of each
                                    // iteration.
                                    selection[i] = CORBA::Object::_duplicate(entity.in());
                                }
                                CORBA::Any value;
                                value <<= selection;
                                append(*body, "Selection", value);
                                return static_cast<void *>(body.release());
                            });
}

// Explicit instantiation of the listener template for this event kind.
template class qvl_EventListenerOf<qvl_EntitySelectionEvent, qvl_EntityEventListener>;

qvl_EntitySelectionEventListener::~qvl_EntitySelectionEventListener()
{
    leaveChannel(); // before this listener's own part goes
}

String qvl_EntitySelectionEventListener::getEventType() const
{
    return typeName;
}

void qvl_EntitySelectionEventListener::handleEntitySelectionEvent(const qvl_EntitySelectionEvent &) {}

void qvl_EntitySelectionEventListener::handleEvent(void *structuredEvent)
{
    // The listener's entity names are passed to the event constructor.
    dispatch<qvl_EntitySelectionEvent>(
        QVL_SITE(qvl_EntitySelectionEventListener, handleEvent,
                 "Could not dispatch the received Quorvel Entity Selection Event. "),
        [&] {
            return std::unique_ptr<qvl_EntitySelectionEvent>(
                new qvl_EntitySelectionEvent(structuredEvent, getEntities()));
        },
        currentCallBack(), [&](const qvl_EntitySelectionEvent &event) { handleEntitySelectionEvent(event); });
}
