// qvl_PointOfInterestEvent and its listener: a point the user picked.
#ifndef QVL_POINTOFINTERESTEVENT_H
#define QVL_POINTOFINTERESTEVENT_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Coordinate.h>
#include <qvl/qvl_Event.h>
#include <qvl/qvl_EventListenerOf.h>

class qvl_EventChannel;
class qvl_Session;

/// The mouse buttons and modifier keys down when a point was picked; mirrors
/// EpEventService::MouseButtonPressed member for member.
struct QVL_API qvl_MouseButtonPressed {
    bool isButton1 = false;
    bool isButton2 = false;
    bool isButton3 = false;
    bool isControlDown = false;
    bool isShiftDown = false;
};

/// A picked position in a coordinate system, the buttons down and the labels
/// of the axes, sent as "POINT_OF_INTEREST" on the session's ordinary event
/// channel. Copies hold their own system reference; the labels share their
/// array until one side changes (copy-on-write).
class QVL_API qvl_PointOfInterestEvent : public qvl_Event {
public:
    /// Nil system, point (0, 0, 0), no labels.
    qvl_PointOfInterestEvent();
    qvl_PointOfInterestEvent(const qvl_Coordinate &location, const qvl_MouseButtonPressed &buttons,
                             const qvl_Array<qvl_cppUtil::String> &axisLabels, const qvl_cppUtil::String &senderName);
    qvl_PointOfInterestEvent(const qvl_PointOfInterestEvent &other);
    ~qvl_PointOfInterestEvent() override;
    /// Throws qvl_SystemException "Could not copy a Point of Interest
    /// Event object. " when the copy fails.
    qvl_PointOfInterestEvent &operator=(const qvl_PointOfInterestEvent &other);
    /// Locations, labels, the five flags and event parts equal. Comparing
    /// locations asks the systems' servers and throws as
    /// qvl_Coordinate::operator== does.
    bool operator==(const qvl_PointOfInterestEvent &other) const;
    /// Location less, fewer labels, each flag less (false before true) and
    /// event part less: all must hold.
    bool operator<(const qvl_PointOfInterestEvent &other) const;

    qvl_Coordinate getCursorLocation() const;
    void setCursorLocation(const qvl_Coordinate &location);
    qvl_MouseButtonPressed getMouseButtonPressed() const;
    void setMouseButtonPressed(const qvl_MouseButtonPressed &buttons);
    qvl_Array<qvl_cppUtil::String> getAxisLabels() const;
    void setAxisLabels(const qvl_Array<qvl_cppUtil::String> &axisLabels);

protected:
    /// Decodes a received structured event. Throws qvl_SystemException
    /// "Could not construct a Point of Interest Event object. " when the
    /// body holds fewer than two values, does not start with "Location" or
    /// cannot be read.
    explicit qvl_PointOfInterestEvent(void *structuredEvent);
    /// "Location", "MouseButton", then "AxisLabels" when there are labels.
    /// Throws "Could not construct Filterable Data for this Point of
    /// Interest Event. ".
    void *createFilterableData() const override;

private:
    friend class qvl_PointOfInterestEventListener;
    qvl_Coordinate _location;
    qvl_MouseButtonPressed _buttons;
    qvl_Array<qvl_cppUtil::String> _axisLabels;
};

extern template class QVL_API qvl_EventListenerOf<qvl_PointOfInterestEvent>;

/// Receives point-of-interest events: the callback first (when set), then
/// handlePointOfInterestEvent. Its constructors, its copies and setCallBack
/// are qvl_EventListenerOf's.
class QVL_API qvl_PointOfInterestEventListener : public qvl_EventListenerOf<qvl_PointOfInterestEvent> {
public:
    using qvl_EventListenerOf::qvl_EventListenerOf;
    ~qvl_PointOfInterestEventListener() override;

    /// "POINT_OF_INTEREST".
    qvl_cppUtil::String getEventType() const override;
    /// Does nothing; override it to receive events.
    virtual void handlePointOfInterestEvent(const qvl_PointOfInterestEvent &event);

protected:
    /// Decodes and hands on; any failure leaves as "Could not dispatch the
    /// received Quorvel Point of Interest Event. ".
    void handleEvent(void *structuredEvent) override;
};

#endif
