// qvl_GridSelectionEvent and its listener: a regular grid of z values the
// user selected, packed for the wire and put back together on receipt.
#ifndef QVL_GRIDSELECTIONEVENT_H
#define QVL_GRIDSELECTIONEVENT_H

#include <qvl/Export.h>
#include <qvl/cppUtil/DataArray2d.h>
#include <qvl/cppUtil/Mutex.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_CoordPoint.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Event.h>
#include <qvl/qvl_EventListenerOf.h>
#include <qvl/qvl_Unit.h>

#include <memory>

class qvl_EventChannel;
class qvl_Session;

/// A selected grid, sent as "GRID_SELECTION": its name, four corners, their
/// coordinate system, the z values (first axis columns, second axis rows)
/// with their unit, and the value that marks a missing sample.
///
/// `send` runs missing samples together (a run becomes the null value and
/// its length) when that saves a tenth or more, and splits a stream longer
/// than 1,048,576 values into a group of events that a
/// qvl_GridSelectionEventListener puts back together. A copy holds its own
/// system and unit references and shares the z values (copy-on-write).
class QVL_API qvl_GridSelectionEvent : public qvl_Event {
public:
    typedef qvl_cppUtil_DataArray2dTypeOf<float> FloatArray2d;

    /// No name, corners (0, 0, 0), nil system and unit, 0 x 0 z values,
    /// null value 0.
    qvl_GridSelectionEvent();
    /// Copies every field, the place in a group included; shares the z
    /// values.
    qvl_GridSelectionEvent(const qvl_GridSelectionEvent &other);
    ~qvl_GridSelectionEvent() override;
    /// As the copy. Throws qvl_SystemException "Could not copy the Grid
    /// Selection Event object. " when the copy fails.
    qvl_GridSelectionEvent &operator=(const qvl_GridSelectionEvent &other);

    qvl_cppUtil::String getGridName() const;
    void setGridName(qvl_cppUtil::String gridName);
    qvl_CoordPoint getCorner1() const;
    qvl_CoordPoint getCorner2() const;
    qvl_CoordPoint getCorner3() const;
    qvl_CoordPoint getCorner4() const;
    void setCorner1(qvl_CoordPoint corner);
    void setCorner2(qvl_CoordPoint corner);
    void setCorner3(qvl_CoordPoint corner);
    void setCorner4(qvl_CoordPoint corner);
    /// Corners 1 to 4.
    void getExtent(qvl_CoordPoint &c1, qvl_CoordPoint &c2, qvl_CoordPoint &c3, qvl_CoordPoint &c4) const;
    void setExtent(qvl_CoordPoint c1, qvl_CoordPoint c2, qvl_CoordPoint c3, qvl_CoordPoint c4);
    /// A copy holding its own reference (nil when none is set).
    qvl_CoordSystem getCoordinateSystem() const;
    void setCoordinateSystem(qvl_CoordSystem system);
    /// A copy of the unit (nil when none is set).
    qvl_Unit getZUnit() const;
    void setZUnit(qvl_Unit unit);
    /// Shares the samples with the event.
    FloatArray2d getZValues() const;
    /// Shares `values`; the number of columns becomes its first-axis length,
    /// the number of rows its second-axis length.
    void setZValues(const FloatArray2d &values);
    unsigned int getNumRows() const;
    unsigned int getNumCols() const;
    float getNullValue() const;
    void setNullValue(float nullValue);

    /// Publishes the grid on `channel` with a new group id, run-length
    /// encoded when that makes the stream shorter than 0.9 of the sample
    /// count, and in events of at most 1,048,576 counted values each. The
    /// samples are read in place (copy-on-write is switched off on this
    /// event's array and stays off) and encoded into one buffer that the
    /// events of the group share. The event keeps the group id, the
    /// compression flag and the last value start index of this send.
    /// Throws what qvl_EventChannel::send throws (events sent before stay
    /// sent), and qvl_SystemException "Could not send an Quorvel Event. "
    /// for a grid of more than 2^31 - 1 samples, which no event can index.
    virtual void send(qvl_EventChannel &channel);
    /// The base's const send publishes the event in one piece, unsplit and
    /// unencoded.
    using qvl_Event::send;

protected:
    /// Decodes a received structured event, its properties in any order;
    /// unknown properties are skipped and missing ones leave their
    /// defaults. Throws qvl_SystemException
    /// "Could not construct an Grid Selection Event object. " when a value
    /// has another type than its property's, the unit is unknown or the z
    /// values cannot form the array.
    explicit qvl_GridSelectionEvent(void *structuredEvent);
    /// The twelve properties of the grid. The body's z values read this
    /// event's samples in place (no copy): drop the body before the event
    /// or its samples change. Throws "Could not construct Filterable Data
    /// for this Grid Selection Event. ".
    void *createFilterableData() const override;

private:
    friend class qvl_GridSelectionEventListener;

    qvl_cppUtil::String _gridName;
    qvl_CoordPoint _corner1;
    qvl_CoordPoint _corner2;
    qvl_CoordPoint _corner3;
    qvl_CoordPoint _corner4;
    qvl_CoordSystem _coordSystem;
    FloatArray2d _zValues;
    qvl_Unit _zUnit;
    unsigned int _numRows = 0;
    unsigned int _numCols = 0;
    float _nullValue = 0;
    // The event's place in a group: set by send and by decoding.
    qvl_cppUtil::String _groupId;
    int _lastEventCount = 1;
    int _valueStartIndex = 0;
    int _valueCount = 0;
    int _compression = 0;
};

extern template class QVL_API qvl_EventListenerOf<qvl_GridSelectionEvent>;

/// Receives grid-selection events: the callback first (when set) with each
/// event as it arrives, whole or one part of a group; then, once a group is
/// complete, handleGridSelectionEvent with the whole grid. The parts of a
/// group may arrive in any order.
///
/// Received events are not trusted. Every event, alone or part of a group,
/// is checked before any receiver sees it, and dropped (with a line on the
/// "qvl_ConsumerEventChannel" diagnostic channel) when its rows or columns
/// are negative or make more than 2^28 samples, when its start index, value
/// count, last event count or compression flag is out of range for its
/// grid, or when an event that is whole by itself (last event count 1,
/// uncompressed) carries another number of values than rows times columns.
/// The properties may come in any order. A part that passed is still
/// dropped, after the callback, when its rows, columns, compression or null
/// value disagree with its group's earlier parts, when its start index
/// already arrived for its group (a repeated part), or when its group has
/// more parts than its grid can have.
///
/// A waiting group keeps its parts as they came and makes its grid only
/// when the last one arrives, so that what waits is bounded by what was
/// received: at most 16 groups, holding 2^28 values together, wait at
/// once; a part that would pass either bound drops the oldest waiting
/// groups. Run lengths stop at the grid's end; a stream that ends in the
/// null value without a length ignores that value; samples no part stands
/// for read as the null value.
///
/// A copy, or an assigned listener, keeps waiting groups of its own: none
/// are copied, taken over or shared. setCallBack is qvl_EventListenerOf's.
class QVL_API qvl_GridSelectionEventListener : public qvl_EventListenerOf<qvl_GridSelectionEvent> {
public:
    qvl_GridSelectionEventListener();
    explicit qvl_GridSelectionEventListener(const qvl_EventChannel &channel);
    /// Listens on the session's event channel; throws what
    /// qvl_Session::getEventChannel throws.
    explicit qvl_GridSelectionEventListener(const qvl_Session &session);
    /// The other's channel, callback and user data; no waiting groups.
    qvl_GridSelectionEventListener(const qvl_GridSelectionEventListener &other);
    /// Leaves the channel, then discards the waiting groups.
    ~qvl_GridSelectionEventListener() override;
    /// Takes the other's callback and user data only when it has a
    /// callback, then assigns the listener part; this listener's waiting
    /// groups stay its own.
    qvl_GridSelectionEventListener &operator=(const qvl_GridSelectionEventListener &other);

    /// "GRID_SELECTION".
    qvl_cppUtil::String getEventType() const override;
    /// Does nothing; override it to receive whole grids.
    virtual void handleGridSelectionEvent(const qvl_GridSelectionEvent &event);

protected:
    /// Decodes, calls the callback, puts groups together and hands whole
    /// grids on; any failure leaves as "Could not dispatch the received
    /// Quorvel Grid Selection Event. ".
    void handleEvent(void *structuredEvent) override;

private:
    struct Pending;

    // True when `event` is whole now (alone, or the part that completed
    // its group, its z values then the whole grid).
    bool reassemble(qvl_GridSelectionEvent &event);

    qvl_cppUtil::Mutex _mutex;
    // The groups still waiting for parts, guarded by _mutex.
    std::unique_ptr<Pending> _pending;
};

#endif
