#include <qvl/qvl_GridSelectionEvent.h>

#include "core/wire/DataArrayUtils.h"
#include "core/wire/NilReference.h"
#include "core/events/EventKinds.h"
#include "core/wire/qvl_Converter.h"
#include "foundation/RemoteAccess.h"
#include "util/Uuid.h"

#include <qvl/qvl_EventChannel.h>
#include <qvl/qvl_Session.h>

#include <DosTypes.hh>
#include <EpCoordinateService.hh>
#include <EpTypes.hh>
#include <omniORB4/anyStream.h>
#include <omniORB4/cdrStream.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

using qvl_cppUtil::String;
using namespace qvl_eventkinds;
typedef qvl_GridSelectionEvent::FloatArray2d FloatArray2d;

namespace {

const char *const typeName = "GRID_SELECTION";
const char *const invalidBody = "An Invalid Grid Selection Event was received. ";

// The most values one event counts; a stream buffer holds one more, for a
// run's length that falls just behind them.
constexpr std::uint64_t eventValues = 0x100000;
// The largest grid a listener puts together: 2^28 samples (1 GiB of
// floats). A part announcing more is dropped rather than allocated. The
// grids a listener waits for hold no more than that together either.
constexpr std::uint64_t largestPendingGrid = std::uint64_t(1) << 28;
// The longest run one length stands for: 2^24, the last count a float
// holds exactly. A longer run goes out as several.
constexpr std::uint64_t longestRun = std::uint64_t(1) << 24;
// The most groups a listener waits for at once.
constexpr std::size_t mostPendingGroups = 16;

const qvl_Debug consumerDebug("qvl_ConsumerEventChannel", true);

// The floats of a sequence<float> held in an any, read from the any's
// marshalled form straight into an array: one copy, where extracting the
// sequence and then copying it into the array would make two. An any that
// holds the sequence itself (built in this process) is marshalled first,
// as extraction would.
class FloatReader {
public:
    explicit FloatReader(const CORBA::Any &value)
    {
        CORBA::TypeCode_var type = value.type();
        if (!type->equivalent(DosTypes::_tc_FloatSeq))
            return;
        // A reading copy shares the any's bytes and leaves its position
        // alone: the any may be read again, by another copy too.
        stream_.reset(new cdrAnyMemoryStream(value.PR_streamToRead(), true));
        length_ <<= *stream_;
        // A length the any's bytes cannot hold is no sequence.
        if (length_ > 0x7fffffff / sizeof(CORBA::Float) ||
            !stream_->checkInputOverrun(sizeof(CORBA::Float), length_, omni::ALIGN_4))
            throw CORBA::MARSHAL();
    }

    bool isFloats() const { return stream_ != nullptr; }
    CORBA::ULong length() const { return length_; }

    // The floats as a new `length1` x `length2` array (whose size is the
    // length); read once only.
    FloatArray2d array(unsigned int length1, unsigned int length2)
    {
        FloatArray2d array(length1, length2);
        if (length_ > 0)
            stream_->unmarshalArrayFloat(array.typedStorage(), static_cast<int>(length_));
        return array;
    }

private:
    std::unique_ptr<cdrAnyMemoryStream> stream_;
    CORBA::ULong length_ = 0;
};

[[noreturn]] void rejectValue(CORBA::ULong at, const char *name)
{
    throw qvl_SystemException(
        invalidBody, String(("body[" + std::to_string(at) + "].name = " + name + " holds another type.").c_str()));
}

// How many nulls a run's length stands for: truncated towards zero, none
// for NaN or anything below 1, and never more than `room`.
std::uint64_t runLength(float length, std::uint64_t room)
{
    if (!(length >= 1.0f))
        return 0;
    if (static_cast<double>(length) >= static_cast<double>(room))
        return room;
    return static_cast<std::uint64_t>(length);
}

// The length of the encoded stream of `samples`: one value per sample that
// is not `null`, two per run of nulls, and a new run after every longestRun
// nulls of one run.
std::uint64_t encodedLength(const float *samples, std::uint64_t total, float null)
{
    // Branch-free, in blocks counted in 32 bits, so that the compiler
    // vectorises the common case: a null starts a run when the sample
    // before it is no null.
    if (total == 0)
        return 0;
    std::uint64_t nulls = samples[0] == null;
    std::uint64_t starts = nulls;
    constexpr std::uint64_t block = 0x10000;
    for (std::uint64_t at = 1; at < total;) {
        const std::uint64_t end = total - at > block ? at + block : total;
        std::uint32_t blockNulls = 0;
        std::uint32_t blockStarts = 0;
        for (std::uint64_t k = at; k < end; ++k) {
            const std::uint32_t isNull = samples[k] == null;
            blockNulls += isNull;
            blockStarts += isNull & std::uint32_t(samples[k - 1] != null);
        }
        nulls += blockNulls;
        starts += blockStarts;
        at = end;
    }
    if (nulls < longestRun)
        return (total - nulls) + 2 * starts;
    // Runs may be long enough to split.
    std::uint64_t encoded = 0;
    std::uint64_t runSoFar = 0;
    for (std::uint64_t k = 0; k < total; ++k) {
        if (samples[k] != null) {
            ++encoded;
            runSoFar = 0;
        } else {
            if (runSoFar % longestRun == 0)
                encoded += 2;
            ++runSoFar;
        }
    }
    return encoded;
}

void dropPart(const String &groupId, const char *why)
{
    if (consumerDebug.isTurnedOn())
        consumerDebug.print(
            ("A Grid Selection Event of group '" + std::string(groupId.value()) + "' was dropped: " + why + "\n")
                .c_str());
}

} // namespace

qvl_GridSelectionEvent::qvl_GridSelectionEvent() : qvl_Event(typeName), _zValues(0, 0) {}

qvl_GridSelectionEvent::qvl_GridSelectionEvent(const qvl_GridSelectionEvent &other)
    : qvl_Event(other), _gridName(other._gridName), _corner1(other._corner1), _corner2(other._corner2),
      _corner3(other._corner3), _corner4(other._corner4), _coordSystem(other._coordSystem), _zValues(other._zValues),
      _zUnit(other._zUnit), _numRows(other._numRows), _numCols(other._numCols), _nullValue(other._nullValue),
      _groupId(other._groupId), _lastEventCount(other._lastEventCount), _valueStartIndex(other._valueStartIndex),
      _valueCount(other._valueCount), _compression(other._compression)
{
}

qvl_GridSelectionEvent::qvl_GridSelectionEvent(void *structuredEvent)
try : qvl_Event(structuredEvent), _zValues(0, 0) {
    const Body &body = structured(structuredEvent).filterable_data;
    for (CORBA::ULong at = 0; at < body.length(); ++at) {
        const std::string name = body[at].name.in();
        const CORBA::Any &value = body[at].value;
        CORBA::Long number = 0;
        const bool isLong = (value >>= number);
        if (name == "GridGroupID") {
            _groupId = qvl_Converter::convertAnyToString(value);
        } else if (name == "GridName") {
            _gridName = qvl_Converter::convertAnyToString(value);
        } else if (name == "GridLastEventCount" || name == "GridValueStartIndex" || name == "GridValueCount" ||
                   name == "GridCompression") {
            if (!isLong)
                rejectValue(at, name.c_str());
            int &field = name == "GridLastEventCount"    ? _lastEventCount
                         : name == "GridValueStartIndex" ? _valueStartIndex
                         : name == "GridValueCount"      ? _valueCount
                                                         : _compression;
            field = number;
        } else if (name == "GridCorners") {
            const EpTypes::PointSeq *points = nullptr;
            if (!(value >>= points))
                rejectValue(at, name.c_str());
            // A shorter list sets the corners it has; the others stay.
            qvl_CoordPoint *corners[] = {&_corner1, &_corner2, &_corner3, &_corner4};
            for (CORBA::ULong i = 0; i < points->length() && i < 4; ++i)
                *corners[i] = qvl_CoordPoint((*points)[i].x, (*points)[i].y, (*points)[i].z);
        } else if (name == "GridRowColRange") {
            const EpTypes::LongRange *range = nullptr;
            if (!(value >>= range))
                rejectValue(at, name.c_str());
            _numRows = static_cast<unsigned int>(range->min);
            _numCols = static_cast<unsigned int>(range->max);
        } else if (name == "GridCoordSystem") {
            EpCoordinateService::System_ptr system = EpCoordinateService::System::_nil();
            if (value >>= system) {
                if (!CORBA::is_nil(system))
                    _coordSystem = qvl_CoordSystem(qvl_RemoteAccess::stubOf(system), true);
            } else {
                // omniORB refuses to extract a nil reference: under the
                // system's type that is the nil system.
                CORBA::TypeCode_var type = value.type();
                if (!type->equivalent(EpCoordinateService::_tc_System))
                    rejectValue(at, name.c_str());
            }
        } else if (name == "GridZUnit") {
            const String acronym = qvl_Converter::convertAnyToString(value);
            if (acronym.length() > 0)
                _zUnit = qvl_Unit::getUnit(acronym);
        } else if (name == "GridNullValue") {
            CORBA::Float nullValue = 0;
            if (!(value >>= nullValue))
                rejectValue(at, name.c_str());
            _nullValue = nullValue;
        } else if (name == "GridZValues") {
            FloatReader values(value);
            if (!values.isFloats())
                rejectValue(at, name.c_str());
            const std::uint64_t samples = std::uint64_t(_numRows) * _numCols;
            if (samples == 0) {
                _zValues = FloatArray2d(0, 0);
            } else if (values.length() == samples) {
                _zValues = values.array(_numCols, _numRows);
            } else if (values.length() > 0) {
                _zValues = values.array(values.length(), 1);
            } else {
                // No values for a grid that has samples: the conversion's
                // own refusal of an empty first axis says why.
                EpTypes::DataSequence none;
                none.floatValues(DosTypes::FloatSeq());
                FloatArray2d array;
                dataSeqToDataArray(0, 1, none, array);
                _zValues = array;
            }
        }
    }
} catch (...) {
    qvl_failure::rethrowCurrent(QVL_SITE(qvl_GridSelectionEvent, qvl_GridSelectionEvent,
                                         "Could not construct an Grid Selection Event object. "));
}

qvl_GridSelectionEvent::~qvl_GridSelectionEvent() = default;

qvl_GridSelectionEvent &qvl_GridSelectionEvent::operator=(const qvl_GridSelectionEvent &other)
{
    if (&other == this)
        return *this;
    qvl_failure::run(QVL_SITE(qvl_GridSelectionEvent, operator=, "Could not copy the Grid Selection Event object. "),
                     [&] {
                         qvl_Event::operator=(other);
                         _gridName = other._gridName;
                         _corner1 = other._corner1;
                         _corner2 = other._corner2;
                         _corner3 = other._corner3;
                         _corner4 = other._corner4;
                         _coordSystem = other._coordSystem;
                         _zValues = other._zValues;
                         _zUnit = other._zUnit;
                         _numRows = other._numRows;
                         _numCols = other._numCols;
                         _nullValue = other._nullValue;
                         _groupId = other._groupId;
                         _lastEventCount = other._lastEventCount;
                         _valueStartIndex = other._valueStartIndex;
                         _valueCount = other._valueCount;
                         _compression = other._compression;
                     });
    return *this;
}

String qvl_GridSelectionEvent::getGridName() const
{
    return _gridName;
}

void qvl_GridSelectionEvent::setGridName(String gridName)
{
    _gridName = gridName;
}

qvl_CoordPoint qvl_GridSelectionEvent::getCorner1() const
{
    return _corner1;
}

qvl_CoordPoint qvl_GridSelectionEvent::getCorner2() const
{
    return _corner2;
}

qvl_CoordPoint qvl_GridSelectionEvent::getCorner3() const
{
    return _corner3;
}

qvl_CoordPoint qvl_GridSelectionEvent::getCorner4() const
{
    return _corner4;
}

void qvl_GridSelectionEvent::setCorner1(qvl_CoordPoint corner)
{
    _corner1 = corner;
}

void qvl_GridSelectionEvent::setCorner2(qvl_CoordPoint corner)
{
    _corner2 = corner;
}

void qvl_GridSelectionEvent::setCorner3(qvl_CoordPoint corner)
{
    _corner3 = corner;
}

void qvl_GridSelectionEvent::setCorner4(qvl_CoordPoint corner)
{
    _corner4 = corner;
}

void qvl_GridSelectionEvent::getExtent(qvl_CoordPoint &c1, qvl_CoordPoint &c2, qvl_CoordPoint &c3,
                                       qvl_CoordPoint &c4) const
{
    c1 = _corner1;
    c2 = _corner2;
    c3 = _corner3;
    c4 = _corner4;
}

void qvl_GridSelectionEvent::setExtent(qvl_CoordPoint c1, qvl_CoordPoint c2, qvl_CoordPoint c3, qvl_CoordPoint c4)
{
    _corner1 = c1;
    _corner2 = c2;
    _corner3 = c3;
    _corner4 = c4;
}

qvl_CoordSystem qvl_GridSelectionEvent::getCoordinateSystem() const
{
    return _coordSystem;
}

void qvl_GridSelectionEvent::setCoordinateSystem(qvl_CoordSystem system)
{
    _coordSystem = system;
}

qvl_Unit qvl_GridSelectionEvent::getZUnit() const
{
    return _zUnit;
}

void qvl_GridSelectionEvent::setZUnit(qvl_Unit unit)
{
    _zUnit = unit;
}

FloatArray2d qvl_GridSelectionEvent::getZValues() const
{
    return _zValues;
}

void qvl_GridSelectionEvent::setZValues(const FloatArray2d &values)
{
    _zValues = values;
    _numCols = values.numAxis1();
    _numRows = values.numAxis2();
}

unsigned int qvl_GridSelectionEvent::getNumRows() const
{
    return _numRows;
}

unsigned int qvl_GridSelectionEvent::getNumCols() const
{
    return _numCols;
}

float qvl_GridSelectionEvent::getNullValue() const
{
    return _nullValue;
}

void qvl_GridSelectionEvent::setNullValue(float nullValue)
{
    _nullValue = nullValue;
}

void qvl_GridSelectionEvent::send(qvl_EventChannel &channel)
{
    const std::uint64_t total = _zValues.size();
    if (total > 0x7fffffff)
        throw qvl_SystemException("Could not send an Quorvel Event. ",
                                  "The grid holds more samples than an event can index.");
    qvl_util::String id;
    qvl_util::Uuid(true).toString(id);
    _groupId = id.c_str();
    _valueStartIndex = 0;

    // Read in place: no handle of ours ever copies the samples.
    _zValues.setCopyOnWriteEnabled(false);
    const float *samples = static_cast<const FloatArray2d &>(_zValues).typedStorage();
    const float null = _nullValue;

    std::uint64_t encoded = encodedLength(samples, total, null);
    // For an empty grid the quotient is NaN and the test fails.
    _compression = static_cast<double>(encoded) / static_cast<double>(total) < 0.9 ? 1 : 0;
    if (_compression == 0)
        encoded = total;

    if (_compression == 0 && total <= eventValues) {
        qvl_GridSelectionEvent whole(*this);
        // Whatever group this event came from, it goes out alone.
        whole._lastEventCount = 1;
        whole._valueCount = static_cast<int>(total);
        channel.send(whole);
        return;
    }

    const std::uint64_t held = std::min(encoded, eventValues);
    FloatArray2d stream(static_cast<unsigned int>(held + 1), 1);
    stream.setCopyOnWriteEnabled(false); // the parts share it; we rewrite it
    float *out = stream.typedStorage();
    // Values no part counts travel too: never as stale heap bytes.
    std::fill_n(out, held + 1, 0.0f);
    std::uint64_t p = 0;
    std::uint64_t run = 0;
    int sent = 0;
    const auto publish = [&](int lastEventCount) {
        qvl_GridSelectionEvent part(*this);
        part._zValues = stream;
        part._lastEventCount = lastEventCount;
        part._valueCount = static_cast<int>(p);
        channel.send(part);
    };
    for (std::uint64_t k = 0; k < total; ++k) {
        const float v = samples[k];
        if (_compression == 0) {
            out[p++] = v;
        } else if (v != null) {
            if (run > 0) {
                ++p; // past the open run's length
                run = 0;
            }
            out[p++] = v;
        } else if (run == 0) {
            out[p] = null;
            out[p + 1] = 1;
            ++p; // at the run's length
            run = 1;
        } else {
            run += 1;
            out[p] = static_cast<float>(run);
            if (run == longestRun) {
                ++p; // a float counts no further exactly: the next null starts a new run
                run = 0;
            }
        }
        if (p >= eventValues) {
            publish(0);
            _valueStartIndex = static_cast<int>(k + 1);
            ++sent;
            p = 0;
            run = 0;
        }
    }
    if (run > 0)
        ++p;
    publish(sent + 1);
}

void *qvl_GridSelectionEvent::createFilterableData() const
{
    return qvl_failure::run(QVL_SITE(qvl_GridSelectionEvent, createFilterableData,
                                     "Could not construct Filterable Data for this Grid Selection Event. "),
                            [&] {
                                std::unique_ptr<Body> body = newBody();
                                // Sized once and filled in place: growing the list, or
                                // copying a value into it, would copy the samples again.
                                body->length(12);
                                CORBA::ULong at = 0;
                                CORBA::Any value;
                                const auto put = [&](const char *name) {
                                    (*body)[at].name = CORBA::string_dup(name);
                                    (*body)[at].value.NP_swap(value);
                                    value = CORBA::Any();
                                    ++at;
                                };
                                value <<= _groupId.value();
                                put("GridGroupID");
                                value <<= CORBA::Long(_lastEventCount);
                                put("GridLastEventCount");
                                value <<= CORBA::Long(_valueStartIndex);
                                put("GridValueStartIndex");
                                value <<= CORBA::Long(_valueCount);
                                put("GridValueCount");
                                value <<= CORBA::Long(_compression);
                                put("GridCompression");
                                value <<= _gridName.value();
                                put("GridName");
                                EpTypes::PointSeq corners;
                                corners.length(4);
                                const qvl_CoordPoint *points[] = {&_corner1, &_corner2, &_corner3, &_corner4};
                                for (CORBA::ULong i = 0; i < 4; ++i) {
                                    corners[i].x = points[i]->x;
                                    corners[i].y = points[i]->y;
                                    corners[i].z = points[i]->z;
                                }
                                value <<= corners;
                                put("GridCorners");
                                EpTypes::LongRange range;
                                range.min = static_cast<CORBA::Long>(_numRows);
                                range.max = static_cast<CORBA::Long>(_numCols);
                                value <<= range;
                                put("GridRowColRange");
                                if (_coordSystem.isNil())
                                    qvl_idl::putNil<EpCoordinateService::System>(value);
                                else
                                    value <<= qvl_RemoteAccess::reference<EpCoordinateService::System>(_coordSystem);
                                put("GridCoordSystem");
                                value <<= _zUnit.isNil() ? "" : _zUnit.getAcronym().value();
                                put("GridZUnit");
                                // No copy of the samples: the sequence reads the event's own
                                // storage, which lives as long as the event. The producer
                                // marshals the body while it holds the event and drops the
                                // body before it lets the event go.
                                const FloatArray2d &zValues = _zValues;
                                const CORBA::ULong length = static_cast<CORBA::ULong>(zValues.size());
                                if (length == 0) {
                                    value <<= DosTypes::FloatSeq();
                                } else if (zValues.dataBuffer()->size() < length) {
                                    // Storage shrunk under a shared array: the conversion
                                    // refuses it with its own text.
                                    EpTypes::DataSequence refused;
                                    dataArrayToDataSeq(zValues, refused);
                                } else {
                                    value <<= new DosTypes::FloatSeq(
                                        length, length, const_cast<CORBA::Float *>(zValues.typedStorage()), false);
                                }
                                put("GridZValues");
                                value <<= CORBA::Float(_nullValue);
                                put("GridNullValue");
                                return static_cast<void *>(body.release());
                            });
}

// ---- The listener ----

struct qvl_GridSelectionEventListener::Pending {
    struct Grid {
        FloatArray2d samples; // columns x rows
        unsigned int rows = 0;
        unsigned int cols = 0;
        int compression = 0;
        int expected = 0;          // 0 until the group's last part arrived
        std::set<int> starts;      // the start index of every part taken
        std::uint64_t created = 0; // order of creation, for dropping the oldest
    };
    std::unordered_map<std::string, std::unique_ptr<Grid>> groups;
    std::uint64_t created = 0;
    std::uint64_t samples = 0; // of every waiting grid together
};

template class qvl_EventListenerOf<qvl_GridSelectionEvent>;

qvl_GridSelectionEventListener::qvl_GridSelectionEventListener() : _pending(new Pending) {}

qvl_GridSelectionEventListener::qvl_GridSelectionEventListener(const qvl_EventChannel &channel)
    : qvl_EventListenerOf(channel), _pending(new Pending)
{
}

qvl_GridSelectionEventListener::qvl_GridSelectionEventListener(const qvl_Session &session)
    : qvl_EventListenerOf(session), _pending(new Pending)
{
}

qvl_GridSelectionEventListener::qvl_GridSelectionEventListener(const qvl_GridSelectionEventListener &other)
    : qvl_EventListenerOf(other), _pending(new Pending)
{
}

qvl_GridSelectionEventListener::~qvl_GridSelectionEventListener()
{
    leaveChannel(); // before this listener's own part goes
}

qvl_GridSelectionEventListener &qvl_GridSelectionEventListener::operator=(const qvl_GridSelectionEventListener &other)
{
    qvl_EventListenerOf::operator=(other);
    return *this;
}

String qvl_GridSelectionEventListener::getEventType() const
{
    return typeName;
}

void qvl_GridSelectionEventListener::handleGridSelectionEvent(const qvl_GridSelectionEvent &) {}

bool qvl_GridSelectionEventListener::reassemble(qvl_GridSelectionEvent &event)
{
    if (event._lastEventCount == 1 && event._compression == 0)
        return true;

    const std::uint64_t total = std::uint64_t(event._numRows) * event._numCols;
    const std::uint64_t carried = event._zValues.size();
    const char *malformed = nullptr;
    if (event._compression != 0 && event._compression != 1)
        malformed = "its compression flag is neither 0 nor 1.";
    else if (event._lastEventCount < 0)
        malformed = "its last event count is negative.";
    else if (total > largestPendingGrid)
        malformed = "its grid has more than 2^28 samples.";
    else if (event._valueStartIndex < 0 || std::uint64_t(event._valueStartIndex) > total)
        malformed = "its value start index lies outside its grid.";
    else if (event._valueCount < 0 || std::uint64_t(event._valueCount) > carried)
        malformed = "its value count exceeds the values it carries.";
    if (malformed != nullptr) {
        dropPart(event._groupId, malformed);
        return false;
    }

    qvl_cppUtil::MutexLock lock(_mutex);
    const std::string id = event._groupId.value();
    auto found = _pending->groups.find(id);
    if (found == _pending->groups.end()) {
        while (!_pending->groups.empty() &&
               (_pending->groups.size() >= mostPendingGroups || _pending->samples + total > largestPendingGrid)) {
            auto oldest =
                std::min_element(_pending->groups.begin(), _pending->groups.end(),
                                 [](const auto &a, const auto &b) { return a.second->created < b.second->created; });
            dropPart(String(oldest->first.c_str()), "too many groups or samples are waiting; the oldest goes.");
            _pending->samples -= oldest->second->samples.size();
            _pending->groups.erase(oldest);
        }
        std::unique_ptr<Pending::Grid> grid(new Pending::Grid);
        grid->samples = FloatArray2d(event._numCols, event._numRows);
        // Samples of parts that never arrive read as missing.
        std::fill_n(grid->samples.typedStorage(), total, event._nullValue);
        grid->rows = event._numRows;
        grid->cols = event._numCols;
        grid->compression = event._compression;
        grid->created = ++_pending->created;
        _pending->samples += total;
        found = _pending->groups.emplace(id, std::move(grid)).first;
    }
    Pending::Grid &grid = *found->second;
    const char *disagrees = nullptr;
    if (grid.rows != event._numRows || grid.cols != event._numCols || grid.compression != event._compression)
        disagrees = "its rows, columns or compression differ from its group's.";
    else if (grid.starts.count(event._valueStartIndex) > 0)
        disagrees = "a part with its value start index already arrived.";
    else if (event._lastEventCount != 0 && grid.expected != 0 && grid.expected != event._lastEventCount)
        disagrees = "its last event count differs from its group's.";
    if (disagrees != nullptr) {
        dropPart(event._groupId, disagrees);
        return false;
    }

    const float *source = static_cast<const FloatArray2d &>(event._zValues).typedStorage();
    float *target = grid.samples.typedStorage();
    const float null = event._nullValue;
    const std::uint64_t count = std::uint64_t(event._valueCount);
    std::uint64_t i = std::uint64_t(event._valueStartIndex);
    if (grid.compression == 0) {
        const std::uint64_t n = std::min(count, total - i);
        std::copy_n(source, n, target + i);
    } else {
        std::uint64_t j = 0;
        while (j < count && i < total) {
            if (source[j] == null) {
                if (j + 1 >= carried)
                    break; // a run without its length: nothing to rebuild
                const std::uint64_t n = runLength(source[j + 1], total - i);
                std::fill_n(target + i, n, null);
                i += n;
                j += 2;
            } else {
                target[i++] = source[j++];
            }
        }
    }
    grid.starts.insert(event._valueStartIndex);
    if (event._lastEventCount != 0)
        grid.expected = event._lastEventCount;
    if (grid.expected == 0 || std::uint64_t(grid.expected) != grid.starts.size())
        return false;
    event.setZValues(grid.samples);
    _pending->samples -= total;
    _pending->groups.erase(found);
    return true;
}

void qvl_GridSelectionEventListener::handleEvent(void *structuredEvent)
{
    dispatch<qvl_GridSelectionEvent>(
        QVL_SITE(qvl_GridSelectionEventListener, handleEvent,
                 "Could not dispatch the received Quorvel Grid Selection Event. "),
        [&] { return std::unique_ptr<qvl_GridSelectionEvent>(new qvl_GridSelectionEvent(structuredEvent)); },
        currentCallBack(),
        [&](qvl_GridSelectionEvent &event) {
            // The callback has seen the event as it came; the handler sees
            // whole grids only.
            if (reassemble(event))
                handleGridSelectionEvent(event);
        });
}
