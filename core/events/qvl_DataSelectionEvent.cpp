/*
 * Carries a selection of data keys as a "DataSelection" string list in the body. Received events
 * are decoded by the void* constructor. A listener built with entity types narrows each decoded
 * event to the keys whose parsed entity is one of those types. If no key remains, it drops the
 * event before handleDataSelectionEvent sees it. getDataKeys(entityType) gives callers a similar
 * narrowing through the key library's filter.
 */
#include <qvl/qvl_DataSelectionEvent.h>

#include "core/events/EventKinds.h"

#include <qvl/cppUtil/Array.h>
#include <qvl/cppUtil/Key.h>
#include <qvl/cppUtil/KeyParser.h>
#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_Session.h>

using qvl_cppUtil::String;
using namespace qvl_eventkinds;

namespace {

const char *const typeName = "DATA_SELECTION";

// The keys of `keys` whose entity is one of `entityTypes` (the first match
// is enough), in their order; texts that are not keys are dropped.
qvl_Array<String> keysOfTypes(const qvl_Array<String> &keys, const qvl_Array<String> &entityTypes)
{
    qvl_cppUtil::KeyParser parser;
    qvl_Array<String> kept;
    // Keys are checked in order, and the kept list keeps that order; for keys {A,B,C}, where only
    // B and C parse to a listed entity, the result is {B,C}.
    for (unsigned int i = 0; i < keys.size(); ++i) {
        qvl_cppUtil::Key key(1, "", "");
        // Texts the parser rejects are skipped silently rather than reported.
        if (!parser.parseKey(keys[i], key))
            continue;
        for (unsigned int t = 0; t < entityTypes.size(); ++t) {
            if (key.entity() == entityTypes[t]) {
                kept.addElement(keys[i]);
                // The loop stops at the first matching type, so a key is kept once even when
                // entityTypes holds duplicates.
                break;
            }
        }
    }
    return kept;
}

} // namespace

qvl_DataSelectionEvent::qvl_DataSelectionEvent() : qvl_Event(typeName) {}

qvl_DataSelectionEvent::qvl_DataSelectionEvent(const qvl_Array<String> &dataKeys, const String &senderName)
    : qvl_Event(typeName, senderName), _dataKeys(dataKeys)
{
}

qvl_DataSelectionEvent::qvl_DataSelectionEvent(const qvl_DataSelectionEvent &other)
    : qvl_Event(other), _dataKeys(other._dataKeys)
{
}

qvl_DataSelectionEvent::qvl_DataSelectionEvent(void *structuredEvent)
try : qvl_Event(structuredEvent) {
    const Body &body = structured(structuredEvent).filterable_data;
    // A body without the selection is an empty selection, not a fault.
    if (startsWith(body, "DataSelection"))
        _dataKeys = strings(body[0].value, "An Invalid Data Selection Event was received. ");
} catch (...) {
    qvl_failure::rethrowCurrent(QVL_SITE(qvl_DataSelectionEvent, qvl_DataSelectionEvent,
                                         "Could not construct an Data Selection Event object. "));
}

qvl_DataSelectionEvent::~qvl_DataSelectionEvent() = default;

qvl_DataSelectionEvent &qvl_DataSelectionEvent::operator=(const qvl_DataSelectionEvent &other)
{
    if (&other == this)
        return *this;
    qvl_failure::run(QVL_SITE(qvl_DataSelectionEvent, operator=, "Could not copy the Data Selection Event object. "),
                     [&] {
                         qvl_Event::operator=(other);
                         _dataKeys = other._dataKeys;
                     });
    return *this;
}

bool qvl_DataSelectionEvent::operator==(const qvl_DataSelectionEvent &other) const
{
    return _dataKeys == other._dataKeys && qvl_Event::operator==(other);
}

bool qvl_DataSelectionEvent::operator<(const qvl_DataSelectionEvent &other) const
{
    return _dataKeys < other._dataKeys && qvl_Event::operator<(other);
}

void qvl_DataSelectionEvent::setDataKeys(const qvl_Array<String> &dataKeys)
{
    _dataKeys = dataKeys;
}

qvl_Array<String> qvl_DataSelectionEvent::getDataKeys() const
{
    return _dataKeys;
}

qvl_Array<String> qvl_DataSelectionEvent::getDataKeys(const String &entityType) const
{
    // A key with only its entity set serves as the filter that filterKeys matches the keys
    // against.
    qvl_cppUtil::Key filter(1, "", "");
    filter.entity(entityType);
    // The keys are copied into the key library's array type, which is the type filterKeys takes.
    qvl_cppUtil::StringArray keys(_dataKeys.size());
    for (unsigned int i = 0; i < _dataKeys.size(); ++i)
        keys[i] = _dataKeys[i];
    const qvl_cppUtil::StringArray passed = qvl_cppUtil::Key::filterKeys(keys, filter);
    qvl_Array<String> result;
    // The keys that pass are copied back into a qvl_Array in the order filterKeys returned them.
    for (unsigned int i = 0; i < passed.size(); ++i)
        result.addElement(passed[i]);
    return result;
}

void *qvl_DataSelectionEvent::createFilterableData() const
{
    return qvl_failure::run(QVL_SITE(qvl_DataSelectionEvent, createFilterableData,
                                     "Could not construct Filterable Data for this Data Selection Event. "),
                            [&] {
                                std::unique_ptr<Body> body = newBody();
                                CORBA::Any keys;
                                putStrings(keys, _dataKeys);
                                // The DataSelection entry is written even for an empty selection,
                                // and a receiver decodes it to no keys.
                                append(*body, "DataSelection", keys);
                                return static_cast<void *>(body.release());
                            });
}

template class qvl_EventListenerOf<qvl_DataSelectionEvent>;

// An empty entityTypes list means no narrowing: every decoded event is passed on unchanged.
qvl_DataSelectionEventListener::qvl_DataSelectionEventListener(const qvl_EventChannel &channel,
                                                               const qvl_Array<String> &entityTypes)
    : qvl_EventListenerOf(channel), _entityTypes(entityTypes)
{
}

qvl_DataSelectionEventListener::qvl_DataSelectionEventListener(const qvl_Session &session,
                                                               const qvl_Array<String> &entityTypes)
    : qvl_EventListenerOf(session), _entityTypes(entityTypes)
{
}

qvl_DataSelectionEventListener::~qvl_DataSelectionEventListener()
{
    leaveChannel(); // before this listener's own part goes
}

void qvl_DataSelectionEventListener::setEntityTypes(qvl_Array<String> entityTypes)
{
    _entityTypes = entityTypes;
}

void qvl_DataSelectionEventListener::addEntityType(String entityType)
{
    // Duplicates are allowed; keysOfTypes still keeps each key only once.
    _entityTypes.addElement(entityType);
}

qvl_Array<String> qvl_DataSelectionEventListener::getEntityTypes() const
{
    return _entityTypes;
}

String qvl_DataSelectionEventListener::getEventType() const
{
    return typeName;
}

void qvl_DataSelectionEventListener::handleDataSelectionEvent(const qvl_DataSelectionEvent &) {}

void qvl_DataSelectionEventListener::handleEvent(void *structuredEvent)
{
    dispatch<qvl_DataSelectionEvent>(
        QVL_SITE(qvl_DataSelectionEventListener, handleEvent,
                 "Could not dispatch the received Quorvel Data Selection Event. "),
        [&] {
            std::unique_ptr<qvl_DataSelectionEvent> event(new qvl_DataSelectionEvent(structuredEvent));
            // Narrowing happens only when entity types are set; with none, the event is passed on
            // as decoded.
            if (_entityTypes.size() > 0) {
                const qvl_Array<String> kept = keysOfTypes(event->_dataKeys, _entityTypes);
                // If no key survives, the event is reset, and a null pointer is returned to
                // dispatch instead of an event.
                if (kept.size() == 0)
                    event.reset();
                else
                    event->_dataKeys = kept;
            }
            return event;
        },
        currentCallBack(), [&](const qvl_DataSelectionEvent &event) { handleDataSelectionEvent(event); });
}
