// qvl_CursorLocationEvent and its listener: where the user's cursor is.
#ifndef QVL_CURSORLOCATIONEVENT_H
#define QVL_CURSORLOCATIONEVENT_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Coordinate.h>
#include <qvl/qvl_Event.h>
#include <qvl/qvl_EventListenerOf.h>

class qvl_EventChannel;
class qvl_Session;

/// A position in a coordinate system with the labels of its axes, sent as
/// "CURSOR_LOCATION". Copies hold their own system reference; the labels
/// share their array until one side changes (copy-on-write).
class QVL_API qvl_CursorLocationEvent : public qvl_Event {
public:
    /// Nil system, point (0, 0, 0), no labels.
    qvl_CursorLocationEvent();
    qvl_CursorLocationEvent(const qvl_Coordinate &location, const qvl_Array<qvl_cppUtil::String> &axisLabels,
                            const qvl_cppUtil::String &senderName);
    qvl_CursorLocationEvent(const qvl_CursorLocationEvent &other);
    ~qvl_CursorLocationEvent() override;
    /// Throws qvl_SystemException "Could not copy a Cursor Location Event
    /// object. " when the copy fails.
    qvl_CursorLocationEvent &operator=(const qvl_CursorLocationEvent &other);
    /// Locations, labels and event parts equal. Comparing locations asks the
    /// systems' servers and throws as qvl_Coordinate::operator== does.
    bool operator==(const qvl_CursorLocationEvent &other) const;
    /// Location less, fewer labels and event part less: all must hold.
    bool operator<(const qvl_CursorLocationEvent &other) const;

    qvl_Coordinate getCursorLocation() const;
    void setCursorLocation(const qvl_Coordinate &location);
    qvl_Array<qvl_cppUtil::String> getAxisLabels() const;
    void setAxisLabels(const qvl_Array<qvl_cppUtil::String> &axisLabels);

protected:
    /// Decodes a received structured event. Throws qvl_SystemException
    /// "Could not construct a Cursor Location Event object. " when the body
    /// does not start with "Location" or cannot be read.
    explicit qvl_CursorLocationEvent(void *structuredEvent);
    /// "Location", then "AxisLabels" when there are labels. Throws
    /// "Could not construct Filterable Data for this Cursor Location Event. ".
    void *createFilterableData() const override;

private:
    friend class qvl_CursorLocationEventListener;
    qvl_Coordinate _location;
    qvl_Array<qvl_cppUtil::String> _axisLabels;
};

extern template class QVL_API qvl_EventListenerOf<qvl_CursorLocationEvent>;

/// Receives cursor-location events: the callback first (when set), then
/// handleCursorEvent. A listener built from a session listens on the
/// session's cursor event channel. Its other constructors, its copies and
/// setCallBack are qvl_EventListenerOf's.
class QVL_API qvl_CursorLocationEventListener : public qvl_EventListenerOf<qvl_CursorLocationEvent> {
public:
    using qvl_EventListenerOf::qvl_EventListenerOf;
    /// Throws what qvl_Session::getCursorEventChannel throws.
    explicit qvl_CursorLocationEventListener(const qvl_Session &session);
    ~qvl_CursorLocationEventListener() override;

    using qvl_EventListener::attach;
    /// Moves the listener to the session's cursor event channel.
    void attach(const qvl_Session &session);

    /// "CURSOR_LOCATION".
    qvl_cppUtil::String getEventType() const override;
    /// Does nothing; override it to receive events.
    virtual void handleCursorEvent(const qvl_CursorLocationEvent &event);

protected:
    /// Decodes and hands on; any failure leaves as "Could not dispatch the
    /// received Quorvel Cursor Location Event. ".
    void handleEvent(void *structuredEvent) override;
};

#endif
