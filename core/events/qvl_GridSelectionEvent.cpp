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
#include <cstring>
#include <map>
#include <memory>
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
// floats). A part announcing more is dropped. The parts a listener waits
// with hold no more values than that together either: a waiting group
// holds what its senders sent, and its grid is made only once it is
// complete.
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
    // The values are shaped by the rows and columns, which may come after
    // them: read last, once every other property is known.
    std::unique_ptr<FloatReader> zValues;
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
            // Negative counts stay recognisable (above 2^31 - 1): the
            // listener refuses them.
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
            zValues.reset(new FloatReader(value));
            if (!zValues->isFloats())
                rejectValue(at, name.c_str());
        }
    }
    if (zValues) {
        // Values of another number than the grid's samples keep their
        // number, as (values) x 1, so that the listener sees what came.
        const std::uint64_t samples = std::uint64_t(_numRows) * _numCols;
        if (zValues->length() == samples) {
            _zValues = samples == 0 ? FloatArray2d(0, 0) : zValues->array(_numCols, _numRows);
        } else if (zValues->length() > 0) {
            _zValues = zValues->array(zValues->length(), 1);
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
    // A part as it came: its values stay as received until the group is
    // complete, so a waiting group holds no more than its senders sent.
    struct Part {
        std::uint64_t start = 0;
        std::uint64_t count = 0;
        FloatArray2d values;
    };
    struct Group {
        unsigned int rows = 0;
        unsigned int cols = 0;
        int compression = 0;
        float nullValue = 0;
        int expected = 0;                    // 0 until the group's last part arrived
        std::map<std::uint64_t, Part> parts; // by start index
        std::uint64_t values = 0;            // the parts' values together
        std::uint64_t created = 0;           // order of creation, for dropping the oldest
    };
    std::unordered_map<std::string, std::unique_ptr<Group>> groups;
    std::uint64_t created = 0;
    std::uint64_t values = 0; // of every waiting part together

    void drop(std::unordered_map<std::string, std::unique_ptr<Group>>::iterator group)
    {
        values -= group->second->values;
        groups.erase(group);
    }
};

template class qvl_EventListenerOf<qvl_GridSelectionEvent>;

namespace {

// The most parts a group of `samples` samples can have: a part counts
// eventValues values but the last, and a compressed stream is shorter than
// the samples it stands for. One more, for a last part that carries none.
std::uint64_t mostParts(std::uint64_t samples)
{
    return samples / eventValues + 2;
}

// Why `event`, taken by itself, cannot be (part of) a grid; null when it
// can. Every received event passes these checks, a lone one as much as a
// part of a group, before any receiver sees it.
const char *malformedPart(int lastEventCount, int compression, int start, int count, unsigned int rows,
                          unsigned int cols, std::uint64_t carried)
{
    if (compression != 0 && compression != 1)
        return "its compression flag is neither 0 nor 1.";
    if (rows > 0x7fffffff || cols > 0x7fffffff)
        return "its rows or columns are negative.";
    const std::uint64_t total = std::uint64_t(rows) * cols;
    if (total > largestPendingGrid)
        return "its grid has more than 2^28 samples.";
    if (lastEventCount < 0 || std::uint64_t(lastEventCount) > mostParts(total))
        return "its last event count is negative or more than its grid can have.";
    if (start < 0 || std::uint64_t(start) > total)
        return "its value start index lies outside its grid.";
    if (count < 0 || std::uint64_t(count) > carried)
        return "its value count exceeds the values it carries.";
    if (compression == 0 && lastEventCount == 1 && carried != total)
        return "it carries another number of values than its rows times its columns.";
    if (compression == 0 && std::uint64_t(start) + std::uint64_t(count) > total)
        return "its values run past its grid's end.";
    return nullptr;
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Writes the samples that the first `count` of `values` stand for into
// `grid` (of `total` samples) from `start` on.
void unpack(const FloatArray2d &values, std::uint64_t start, std::uint64_t count, int compression, float null,
            float *grid, std::uint64_t total)
{
    const float *source = values.typedStorage();
    const std::uint64_t carried = values.size();
    std::uint64_t i = start;
    if (compression == 0) {
        std::copy_n(source, std::min(count, total - i), grid + i);
        return;
    }
    std::uint64_t j = 0;
    while (j < count && i < total) {
        if (source[j] == null) {
            if (j + 1 >= carried)
                break; // a run without its length: nothing to rebuild
            const std::uint64_t n = runLength(source[j + 1], total - i);
            std::fill_n(grid + i, n, null);
            i += n;
            j += 2;
        } else {
            grid[i++] = source[j++];
        }
    }
}

} // namespace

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
        return true; // whole, and checked to be so

    const std::uint64_t total = std::uint64_t(event._numRows) * event._numCols;
    const std::uint64_t carried = event._zValues.size();
    qvl_cppUtil::MutexLock lock(_mutex);
    const std::string id = event._groupId.value();
    auto found = _pending->groups.find(id);
    if (found == _pending->groups.end()) {
        std::unique_ptr<Pending::Group> group(new Pending::Group);
        group->rows = event._numRows;
        group->cols = event._numCols;
        group->compression = event._compression;
        group->nullValue = event._nullValue;
        group->created = ++_pending->created;
        found = _pending->groups.emplace(id, std::move(group)).first;
    }
    Pending::Group &group = *found->second;
    const char *disagrees = nullptr;
    if (group.rows != event._numRows || group.cols != event._numCols || group.compression != event._compression ||
        !sameBits(group.nullValue, event._nullValue))
        disagrees = "its rows, columns, compression or null value differ from its group's.";
    else if (group.parts.count(std::uint64_t(event._valueStartIndex)) > 0)
        disagrees = "a part with its value start index already arrived.";
    else if (event._lastEventCount != 0 && group.expected != 0 && group.expected != event._lastEventCount)
        disagrees = "its last event count differs from its group's.";
    else if (group.parts.size() >= mostParts(total))
        disagrees = "its group has more parts than its grid can have.";
    if (disagrees != nullptr) {
        dropPart(event._groupId, disagrees);
        if (group.parts.empty())
            _pending->drop(found);
        return false;
    }

    // Room for the part's values: the oldest other groups go first.
    while (_pending->values + carried > largestPendingGrid ||
           (group.parts.empty() && _pending->groups.size() > mostPendingGroups)) {
        auto oldest = _pending->groups.end();
        for (auto it = _pending->groups.begin(); it != _pending->groups.end(); ++it)
            if (it != found && (oldest == _pending->groups.end() || it->second->created < oldest->second->created))
                oldest = it;
        if (oldest == _pending->groups.end())
            break;
        dropPart(String(oldest->first.c_str()), "too many groups or values are waiting; the oldest goes.");
        _pending->drop(oldest);
    }

    Pending::Part &arrived = group.parts[std::uint64_t(event._valueStartIndex)];
    arrived.start = std::uint64_t(event._valueStartIndex);
    arrived.count = std::uint64_t(event._valueCount);
    arrived.values = event._zValues;
    group.values += carried;
    _pending->values += carried;
    if (event._lastEventCount != 0)
        group.expected = event._lastEventCount;
    if (group.expected == 0 || std::uint64_t(group.expected) != group.parts.size())
        return false;

    // Complete: the grid is made now, from what arrived.
    FloatArray2d grid(group.cols, group.rows);
    float *samples = grid.typedStorage();
    // Samples no part stands for read as missing.
    std::fill_n(samples, total, group.nullValue);
    for (const auto &entry : group.parts) {
        const Pending::Part &part = entry.second;
        unpack(part.values, part.start, part.count, group.compression, group.nullValue, samples, total);
    }
    _pending->drop(found);
    event.setZValues(grid);
    return true;
}

void qvl_GridSelectionEventListener::handleEvent(void *structuredEvent)
{
    dispatch<qvl_GridSelectionEvent>(
        QVL_SITE(qvl_GridSelectionEventListener, handleEvent,
                 "Could not dispatch the received Quorvel Grid Selection Event. "),
        [&] {
            std::unique_ptr<qvl_GridSelectionEvent> event(new qvl_GridSelectionEvent(structuredEvent));
            const qvl_GridSelectionEvent &e = *event;
            if (const char *why = malformedPart(e._lastEventCount, e._compression, e._valueStartIndex, e._valueCount,
                                                e._numRows, e._numCols, e._zValues.size())) {
                dropPart(e._groupId, why);
                event.reset();
            }
            return event;
        },
        currentCallBack(),
        [&](qvl_GridSelectionEvent &event) {
            // The callback has seen the event as it came; the handler sees
            // whole grids only.
            if (reassemble(event))
                handleGridSelectionEvent(event);
        });
}
