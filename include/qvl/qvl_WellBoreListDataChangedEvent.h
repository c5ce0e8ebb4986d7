// qvl_WellBoreListDataChangedEvent and its listener: a bore joined or left
// a bore list.
#ifndef QVL_WELLBORELISTDATACHANGEDEVENT_H
#define QVL_WELLBORELISTDATACHANGEDEVENT_H

#include <qvl/Export.h>
#include <qvl/qvl_DataChangedEvent.h>
#include <qvl/qvl_EventListenerOf.h>
#include <qvl/qvl_WellBore.h>
#include <qvl/qvl_WellBoreList.h>

class qvl_Session;

/// A received announcement that a bore was added to (change type 0) or
/// removed from (1) a bore list: a data-changed event (the list as its
/// entity) that also carries the bore. Received only; copies hold their own
/// bore references.
class QVL_API qvl_WellBoreListDataChangedEvent : public qvl_DataChangedEvent {
public:
    /// Change type 0, nil bore, change {0, nil bore}.
    qvl_WellBoreListDataChangedEvent();
    qvl_WellBoreListDataChangedEvent(const qvl_WellBoreListDataChangedEvent &other);
    ~qvl_WellBoreListDataChangedEvent() override;
    /// Throws qvl_SystemException "Could not copy the Well Bore List Data
    /// Changed Event object. " when the copy fails.
    qvl_WellBoreListDataChangedEvent &operator=(const qvl_WellBoreListDataChangedEvent &other);
    /// Change types, bores (compared by their servers, so nil bores throw
    /// as qvl_WellBore::operator== does), changes and data-changed parts
    /// equal, in that order.
    bool operator==(const qvl_WellBoreListDataChangedEvent &other) const;
    /// Every one of those less: all must hold.
    bool operator<(const qvl_WellBoreListDataChangedEvent &other) const;

    /// 0 a bore was added, 1 removed.
    int getChangeType() const;
    /// The bore added or removed (a reference of its own); nil when the
    /// event named none.
    qvl_WellBore getBore() const;
    /// The same change as a value.
    qvl_WellBoreList::WellBoreListChange getWellBoreListChange() const;

protected:
    /// Decodes a received structured event, writing the line
    /// "qvl_WellBoreListDataChangedEvent" to the standard output. Throws as
    /// qvl_DataChangedEvent's decoding does.
    explicit qvl_WellBoreListDataChangedEvent(void *structuredEvent);

private:
    friend class qvl_WellBoreListDataChangedEventListener;
    int _changeType = 0;
    qvl_WellBore _bore;
    qvl_WellBoreList::WellBoreListChange _change;
    // A "ChangedData" that holds no bore-list change: the listener drops
    // the event.
    bool _unreadable = false;
};

extern template class QVL_API qvl_EventListenerOf<qvl_WellBoreListDataChangedEvent, qvl_DataChangedEventListener>;

/// Receives the changes of bore lists ("EpiWell::WellBoreList::DATA_CHANGED"):
/// the callback first (when set), then
/// handleWellBoreListDataChangedEvent; never handleDataChangedEvent nor the
/// data-changed callback. An event whose "ChangedData" holds no bore-list
/// change is dropped. Its constructors, copies and setCallBack are
/// qvl_EventListenerOf's; its destructor leaves the channel first.
class QVL_API qvl_WellBoreListDataChangedEventListener
    : public qvl_EventListenerOf<qvl_WellBoreListDataChangedEvent, qvl_DataChangedEventListener> {
public:
    /// No channel, no callback; listens for the bore-list entity type.
    qvl_WellBoreListDataChangedEventListener();
    /// Listens on the session's event channel for the bore-list entity
    /// type; throws what qvl_Session::getEventChannel throws.
    explicit qvl_WellBoreListDataChangedEventListener(const qvl_Session &session);
    ~qvl_WellBoreListDataChangedEventListener() override;

    /// Does nothing; override it to receive events.
    virtual void handleWellBoreListDataChangedEvent(const qvl_WellBoreListDataChangedEvent &event);

protected:
    /// Decodes and hands on; any failure, a throwing callback or handler
    /// included, leaves as "Could not dispatch the received Quorvel Data
    /// Changed Event. ".
    void handleEvent(void *structuredEvent) override;
};

#endif
