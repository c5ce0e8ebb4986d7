// qvl_DataSelectionEvent and its listener: the data items the user selected,
// as key texts.
#ifndef QVL_DATASELECTIONEVENT_H
#define QVL_DATASELECTIONEVENT_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Event.h>
#include <qvl/qvl_EventListenerOf.h>

class qvl_EventChannel;
class qvl_Session;

/// The keys of the selected data items (each the text of a
/// qvl_cppUtil::Key), sent as "DATA_SELECTION". Copies share the key array
/// until one side changes (copy-on-write).
class QVL_API qvl_DataSelectionEvent : public qvl_Event {
public:
    /// No keys.
    qvl_DataSelectionEvent();
    qvl_DataSelectionEvent(const qvl_Array<qvl_cppUtil::String> &dataKeys, const qvl_cppUtil::String &senderName);
    qvl_DataSelectionEvent(const qvl_DataSelectionEvent &other);
    ~qvl_DataSelectionEvent() override;
    /// Throws qvl_SystemException "Could not copy the Data Selection Event
    /// object. " when the copy fails.
    qvl_DataSelectionEvent &operator=(const qvl_DataSelectionEvent &other);
    /// Keys and event parts equal.
    bool operator==(const qvl_DataSelectionEvent &other) const;
    /// Fewer keys and event part less.
    bool operator<(const qvl_DataSelectionEvent &other) const;

    void setDataKeys(const qvl_Array<qvl_cppUtil::String> &dataKeys);
    /// All keys, in order.
    qvl_Array<qvl_cppUtil::String> getDataKeys() const;
    /// The keys of `entityType` ("EpiWell::WellBore"), in order; texts that
    /// are not keys are left out.
    qvl_Array<qvl_cppUtil::String> getDataKeys(const qvl_cppUtil::String &entityType) const;

protected:
    /// Decodes a received structured event: the strings of a first
    /// "DataSelection" value, no keys otherwise. Throws qvl_SystemException
    /// "Could not construct an Data Selection Event object. " when the event
    /// cannot be read.
    explicit qvl_DataSelectionEvent(void *structuredEvent);
    /// One value, "DataSelection". Throws "Could not construct Filterable
    /// Data for this Data Selection Event. ".
    void *createFilterableData() const override;

private:
    friend class qvl_DataSelectionEventListener;
    qvl_Array<qvl_cppUtil::String> _dataKeys;
};

extern template class QVL_API qvl_EventListenerOf<qvl_DataSelectionEvent>;

/// Receives data-selection events: the callback first (when set), then
/// handleDataSelectionEvent. With entity types set, only the keys of those
/// types are handed on, and an event left without keys is not handed on at
/// all; with none, every event is handed on unchanged. Its constructors
/// without entity types (none then set), its copies (which copy the entity
/// types too) and setCallBack are qvl_EventListenerOf's.
class QVL_API qvl_DataSelectionEventListener : public qvl_EventListenerOf<qvl_DataSelectionEvent> {
public:
    using qvl_EventListenerOf::qvl_EventListenerOf;
    qvl_DataSelectionEventListener(const qvl_EventChannel &channel, const qvl_Array<qvl_cppUtil::String> &entityTypes);
    /// Listens on the session's event channel; throws what
    /// qvl_Session::getEventChannel throws.
    qvl_DataSelectionEventListener(const qvl_Session &session, const qvl_Array<qvl_cppUtil::String> &entityTypes);
    ~qvl_DataSelectionEventListener() override;

    void setEntityTypes(qvl_Array<qvl_cppUtil::String> entityTypes);
    /// Appends `entityType` as given (twice when given twice).
    void addEntityType(qvl_cppUtil::String entityType);
    qvl_Array<qvl_cppUtil::String> getEntityTypes() const;
    /// "DATA_SELECTION".
    qvl_cppUtil::String getEventType() const override;
    /// Does nothing; override it to receive events.
    virtual void handleDataSelectionEvent(const qvl_DataSelectionEvent &event);

protected:
    /// Decodes, filters and hands on; any failure leaves as "Could not
    /// dispatch the received Quorvel Data Selection Event. ".
    void handleEvent(void *structuredEvent) override;

private:
    qvl_Array<qvl_cppUtil::String> _entityTypes;
};

#endif
