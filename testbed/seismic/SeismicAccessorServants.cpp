// The seismic accessors and their factories over the sample engine
// (SeismicSampleEngine.h): the four bin-grid and the four grid-index kinds
// of a volume, one engine for both (a grid-index position is a node
// index, a bin-grid one snaps to the nearest node), and the four
// two-dimensional kinds of a line dataset.
//
// Creating. Every create variant records the dataset, its region (a range
// as "INLINE 100..120", an axis by name, the order), its settings
// ("dataType", "converter" present or nil, "scaling" "a,b",
// "clipShiftScale" "min,max,shift,scale,TYPE"), "write" and the new
// accessor's label, in that order. createDefault and the named planes
// deliver the dataset's own data type; accessors of the
// PostStack2dAccessorFactory, which takes no write flag, may write. Ranges
// take the nearest nodes of their ends (a range whose end lies beyond the
// dataset, or two directions on one axis, is BadArgumentsException).
//
// Transfers. Every transfer records the accessor's label, its position,
// ranges or point count, and the size of the values sent or received. A
// write through an accessor made without write access, in another data
// type, or with a number of values that does not match the region, the
// lines, the traces or the points, is BadArgumentsException, as are
// positions without a node. Z windows and point Z values may come in any
// unit that converts into the dataset's Z unit (nil: that unit). The
// control's shapeAccessors counts the accessors of each dataset, by the
// dataset's name.
#include "SeismicAccessorServants.h"
#include "SeismicGeometryModels.h"

#include "Answer.h"
#include "ServantSupport.h"
#include "shapes/ShapeModels.h"

#include <EpiSeismicDefaults.hh>

#include <EpGeometry.hh>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <utility>

namespace qvl_testbed {
namespace seismic {

namespace {

// The journal's name of a bin-grid axis. Any value other than INLINE or CROSSLINE yields
// "SAMPLES".
const char *axisName(EpiTypes::BinGridAxis axis)
{
    switch (axis) {
    case EpiTypes::INLINE:
        return "INLINE";
    case EpiTypes::CROSSLINE:
        return "CROSSLINE";
    default:
        return "SAMPLES";
    }
}

using qvl_testbed::axisName;

// Both kinds number their axes I (inline), J (crossline), K (samples).
int gridAxis(EpiTypes::BinGridAxis axis)
{
    // The enumerator's value is used directly as the index into DatasetModel::axes and
    // Region::fixed. The code therefore relies on INLINE and I_AXIS being 0, up to SAMPLES and
    // K_AXIS being 2.
    return static_cast<int>(axis);
}
int gridAxis(EpTypes::Axis axis)
{
    return static_cast<int>(axis);
}

template <class Range>
std::string rangeText(const Range &range)
{
    // For example, an inline range from 100 to 120 becomes "INLINE 100..120", the form shown in
    // the journal.
    return std::string(axisName(range.axis)) + " " + floatText(range.firstNode) + ".." + floatText(range.lastNode);
}

[[noreturn]] void refuse(const char *reason)
{
    // Every check in this file refuses through here, so a refused request reaches the client as
    // BadArgumentsException carrying the reason text.
    throw EpTypes::BadArgumentsException(reason);
}

// The nodes a range covers on its axis.
Region::Direction direction(const DatasetModel &model, const EpiTypes::BinGridAxisRange &range)
{
    // The axis turns the two positions into the node indices between their nearest nodes. It
    // returns false when an end lies beyond the dataset.
    Region::Direction result;
    result.axis = gridAxis(range.axis);
    if (!model.axes[static_cast<std::size_t>(result.axis)].nodes(range.firstNode, range.lastNode, result.nodes))
        refuse("The range leaves the dataset.");
    return result;
}

// The nodes of a range of node indices, either way.
Region::Direction direction(const DatasetModel &model, const EpTypes::GridAxisRange &range)
{
    Region::Direction result;
    result.axis = gridAxis(range.axis);
    // Both ends are checked before the walk, so the loop below never passes the axis.
    const std::uint32_t count = model.axes[static_cast<std::size_t>(result.axis)].count;
    if (range.firstNode >= count || range.lastNode >= count)
        refuse("The range leaves the dataset.");
    // Steps from firstNode toward lastNode and includes both ends; 5..2 gives 5, 4, 3, 2 and 3..3
    // gives 3. The break comes before the step, so reaching lastNode 0 never computes 0 - 1.
    for (CORBA::ULong n = range.firstNode;; n = range.firstNode < range.lastNode ? n + 1 : n - 1) {
        result.nodes.push_back(n);
        if (n == range.lastNode)
            break;
    }
    return result;
}

// The node of a position on an axis.
std::uint32_t nodeOf(const DatasetModel &model, int axis, double position, const char *reason)
{
    // The axis snaps the position to its nearest node. False means there is no node for it, and
    // the caller's reason is thrown.
    std::uint32_t n = 0;
    if (!model.axes[static_cast<std::size_t>(axis)].node(position, n))
        refuse(reason);
    return n;
}

// Each index is 0, 1 or 2, as gridAxis yields. For example, {0, 2, 0} is refused on its third
// entry.
void distinct(std::initializer_list<int> axes)
{
    bool seen[3] = {false, false, false};
    for (int axis : axes) {
        if (seen[axis])
            refuse("Two directions lie on one axis.");
        seen[axis] = true;
    }
}

// From the first node's position to the last node's, so the range covers the whole axis in its own
// units.
EpiTypes::BinGridAxisRange whole(const DatasetModel &model, EpiTypes::BinGridAxis axis)
{
    const Axis &on = model.axes[static_cast<std::size_t>(gridAxis(axis))];
    EpiTypes::BinGridAxisRange range;
    range.axis = axis;
    range.firstNode = on.position(0);
    range.lastNode = on.position(on.count - 1);
    return range;
}

// Node indices 0 to count - 1, the whole axis.
EpTypes::GridAxisRange whole(const DatasetModel &model, EpTypes::Axis axis)
{
    EpTypes::GridAxisRange range;
    range.axis = axis;
    range.firstNode = 0;
    range.lastNode = model.axes[static_cast<std::size_t>(gridAxis(axis))].count - 1;
    return range;
}

// A grid-index position is the node itself.
std::uint32_t nodeOf(const DatasetModel &model, int axis, CORBA::Long index, const char *reason)
{
    // The sign is checked before the cast, because casting -1 to unsigned would yield a huge index
    // that the count check might not treat as negative.
    if (index < 0 || static_cast<std::uint32_t>(index) >= model.axes[static_cast<std::size_t>(axis)].count)
        refuse(reason);
    return static_cast<std::uint32_t>(index);
}
std::uint32_t nodeOf(const DatasetModel &model, int axis, CORBA::ULong index, const char *reason)
{
    // An unsigned index needs only the upper check.
    if (index >= model.axes[static_cast<std::size_t>(axis)].count)
        refuse(reason);
    return index;
}

// The settings an accessor keeps for its life.
struct Settings {
    // The sample type values are delivered in and accepted in. Float holds until a factory sets
    // it.
    SampleType type = SampleType::Float;
    Conversion conversion;
    bool write = false;
    // Owns a reference; nil when the create variant takes no converter.
    EpTypesService::DataTypeConverter_var converter;
};

// Indexed by the Grid3dAccessOrder value, the same index as order3Directions, and written to the
// journal as the order.
const char *const order3Names[] = {"UVW", "UWV", "VUW", "VWU", "WUV", "WVU"};
// The directions U (0), V (1), W (2) of each 3D access order, outermost first.
const int order3Directions[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};

// ---- Accessors ----

template <class Default>
class AccessorServant : public Default, public TransientObject {
public:
    // Each accessor is counted for its dataset's name as it is built. destroy takes the count back
    // down, which is what shapeAccessors reports.
    AccessorServant(Testbed &testbed, std::shared_ptr<DatasetModel> model, Settings settings, std::string label,
                    const char *kind)
        : TransientObject("accessor", std::move(label)), testbed_(testbed), model_(std::move(model)),
          settings_(std::move(settings)), kind_(kind)
    {
        shape::accessorCreated(model_->name);
    }

    // Answers injected for "<dataset>/accessor" get the first chance at every request. When one
    // answers, the normal operation is not run, so nothing of it is journaled.
    CORBA::Boolean _dispatch(omniCallHandle &handle) override
    {
        return answerInjected(testbed_, model_->name + "/accessor", *this, handle) || Default::_dispatch(handle);
    }

    char *theAccessorType() override
    {
        // Every operation records the accessor's label first, so the journal line of each request
        // starts with which accessor it was.
        noteLabel();
        return CORBA::string_dup(kind_);
    }
    CORBA::Boolean writeAccess() override
    {
        noteLabel();
        return settings_.write;
    }
    EpTypes::DataType dataType() override
    {
        noteLabel();
        return seismic::dataType(settings_.type);
    }
    EpTypesService::DataTypeConverter_ptr converter() override
    {
        noteLabel();
        // The caller gets its own reference, and settings_ keeps the one it holds.
        return EpTypesService::DataTypeConverter::_duplicate(settings_.converter.in());
    }
    // Records, ends the transient object, then lowers the dataset's accessor count. The count
    // drops only through an explicit destroy.
    void destroy() override
    {
        noteLabel();
        end();
        shape::accessorDestroyed(model_->name);
    }

protected:
    // Returns a newly made sequence. The _out parameter that receives it takes ownership, as the
    // CORBA mapping requires.
    EpTypes::DataSequence *read(const Region &region) const
    {
        return deliver(*model_, region, settings_.type, settings_.conversion);
    }
    EpTypes::DataSequenceSeq *readEach(const LineSet &lines) const
    {
        return deliverEach(*model_, lines, settings_.type, settings_.conversion);
    }
    // The size is recorded before the write-access check, so a refused write still shows in the
    // journal with its size.
    void write(const Region &region, const EpTypes::DataSequence &values)
    {
        note("values", sizeText(values));
        writable();
        storeOne(*model_, region, values, settings_.type);
    }
    // The pointers refer into values, which outlives this call; storeEach gets the sequences
    // without copies.
    void writeEach(const LineSet &lines, const EpTypes::DataSequenceSeq &values)
    {
        note("sequences", std::to_string(values.length()));
        writable();
        std::vector<const EpTypes::DataSequence *> each;
        for (CORBA::ULong i = 0; i < values.length(); ++i)
            each.push_back(&values[i]);
        storeEach(*model_, lines, each, settings_.type);
    }
    void noteSent(const EpTypes::DataSequence &values) const { note("sent", sizeText(values)); }

    // Looked up anew on each call from the dataset's zUnit; the caller owns the returned
    // reference.
    EpUnitOfMeasureService::Unit_ptr zUnitReference() const
    {
        return served<EpUnitOfMeasureService::Unit>(testbed_, model_->zUnit);
    }
    // Z values in `unit` into the dataset's own Z unit (nil means that one);
    // a unit that does not convert into it is refused.
    shape::Conversion intoOwnZUnit(EpUnitOfMeasureService::Unit_ptr unit) const
    {
        // The dataset's own unit is the conversion's target, so values come out in the unit the Z
        // axis positions use.
        EpUnitOfMeasureService::Unit_var own = zUnitReference();
        try {
            return shape::unitConversion(testbed_, unit, own.in());
        } catch (const EpUnitOfMeasureService::ConversionException &) {
            refuse("The Z values are in a unit that does not convert into the dataset's Z unit.");
        }
    }

    Testbed &testbed_;
    // Shared with the factory and every other accessor of the dataset. A write through one
    // accessor is therefore seen by reads through the others.
    const std::shared_ptr<DatasetModel> model_;
    const Settings settings_;

private:
    void writable() const
    {
        if (!settings_.write)
            refuse("The accessor was made without write access.");
    }

    // Points to a string literal passed by each concrete kind, so it lives as long as the program.
    const char *const kind_;
};

// A grid-index position is the node itself; a bin-grid one is snapped.
std::uint32_t first(const EpiTypes::BinGrid2dPoint &p, const DatasetModel &m, int axis)
{
    // BinGrid2dPoint coordinates are doubles snapped to the nearest node, while Grid2dPoint ones
    // go through the index overloads and must be exact node indices.
    return nodeOf(m, axis, p.x, "A line lies outside the dataset.");
}
std::uint32_t second(const EpiTypes::BinGrid2dPoint &p, const DatasetModel &m, int axis)
{
    return nodeOf(m, axis, p.y, "A line lies outside the dataset.");
}
std::uint32_t first(const EpGeometry::Grid2dPoint &p, const DatasetModel &m, int axis)
{
    return nodeOf(m, axis, p.i, "A line lies outside the dataset.");
}
std::uint32_t second(const EpGeometry::Grid2dPoint &p, const DatasetModel &m, int axis)
{
    return nodeOf(m, axis, p.j, "A line lies outside the dataset.");
}
// x, y and z go to inline, crossline and samples. A point off any axis refuses the whole request.
std::array<std::uint32_t, 3> node(const EpiTypes::BinGrid3dPoint &p, const DatasetModel &m)
{
    const char *reason = "A point lies outside the dataset.";
    return {{nodeOf(m, 0, p.x, reason), nodeOf(m, 1, p.y, reason), nodeOf(m, 2, p.z, reason)}};
}
std::array<std::uint32_t, 3> node(const EpGeometry::Grid3dPoint &p, const DatasetModel &m)
{
    const char *reason = "A point lies outside the dataset.";
    return {{nodeOf(m, 0, p.i, reason), nodeOf(m, 1, p.j, reason), nodeOf(m, 2, p.k, reason)}};
}

// Planes of both kinds: U and V ranges, the W axis across, an order.
template <class Default, class Range, class AxisType>
class PlaneServant : public AccessorServant<Default> {
public:
    // The model is copied into the base rather than moved, because the node lists initialised
    // after it still read it. A range beyond the dataset throws here, after the factory has
    // recorded the accessor's label.
    PlaneServant(Testbed &testbed, std::shared_ptr<DatasetModel> model, Settings settings, std::string label,
                 const char *kind, const Range &u, const Range &v, AxisType w, EpTypes::Grid2dAccessOrder order)
        : AccessorServant<Default>(testbed, model, std::move(settings), std::move(label), kind), u_(u), v_(v), w_(w),
          order_(order), uNodes_(direction(*model, u)), vNodes_(direction(*model, v))
    {
    }

    // The comma operator records the label, then yields the value.
    AxisType wAxis() override { return (this->noteLabel(), w_); }
    EpTypes::Grid2dAccessOrder order() override { return (this->noteLabel(), order_); }

protected:
    template <class Position>
    void get(Position position, EpTypes::DataSequence_out values)
    {
        this->noteLabel();
        note("position", floatText(position));
        values = this->read(plane(position));
        this->noteSent(*values.ptr());
    }
    template <class Position>
    void set(Position position, const EpTypes::DataSequence &values)
    {
        this->noteLabel();
        note("position", floatText(position));
        this->write(plane(position), values);
    }
    // The number of nodes the range covered when the accessor was made, not the span of its ends.
    CORBA::ULong count(const Region::Direction &direction)
    {
        this->noteLabel();
        return static_cast<CORBA::ULong>(direction.nodes.size());
    }

    const Range u_, v_;
    const AxisType w_;
    const EpTypes::Grid2dAccessOrder order_;
    const Region::Direction uNodes_, vNodes_;

private:
    template <class Position>
    Region plane(Position position) const
    {
        Region region;
        region.directions = order_ == EpTypes::UV ? std::vector<Region::Direction>{uNodes_, vNodes_}
                                                  : std::vector<Region::Direction>{vNodes_, uNodes_};
        region.fixed[static_cast<std::size_t>(gridAxis(w_))] =
            nodeOf(*this->model_, gridAxis(w_), position, "The plane lies outside the dataset.");
        return region;
    }
};

// Its planes are placed by a double position snapped to the nearest W node.
class BinGridPlanarAccessor : public PlaneServant<qvl_defaults::EpiSeismic_BinGridPlanarAccessor,
                                                  EpiTypes::BinGridAxisRange, EpiTypes::BinGridAxis> {
public:
    BinGridPlanarAccessor(Testbed &testbed, std::shared_ptr<DatasetModel> model, Settings settings, std::string label,
                          const EpiTypes::BinGridAxisRange &u, const EpiTypes::BinGridAxisRange &v,
                          EpiTypes::BinGridAxis w, EpTypes::Grid2dAccessOrder order)
        : PlaneServant(testbed, std::move(model), std::move(settings), std::move(label), "BinGridPlanarAccessor", u, v,
                       w, order)
    {
    }

    EpiTypes::BinGridAxisRange uBinGridAxis() override { return (noteLabel(), u_); }
    // numU times numV is the number of values each getPlane delivers.
    CORBA::ULong numU() override { return count(uNodes_); }
    EpiTypes::BinGridAxisRange vBinGridAxis() override { return (noteLabel(), v_); }
    CORBA::ULong numV() override { return count(vNodes_); }
    EpUnitOfMeasureService::Unit_ptr zUnit() override { return (noteLabel(), zUnitReference()); }
    void getPlane(CORBA::Double position, EpTypes::DataSequence_out values) override { get(position, values); }
    void setPlane(CORBA::Double position, const EpTypes::DataSequence &values) override { set(position, values); }
};

// Its planes are placed by a node index on W, which must lie within the axis.
class PlanarAccessor
    : public PlaneServant<qvl_defaults::EpiSeismic_PlanarAccessor, EpTypes::GridAxisRange, EpTypes::Axis> {
public:
    PlanarAccessor(Testbed &testbed, std::shared_ptr<DatasetModel> model, Settings settings, std::string label,
                   const EpTypes::GridAxisRange &u, const EpTypes::GridAxisRange &v, EpTypes::Axis w,
                   EpTypes::Grid2dAccessOrder order)
        : PlaneServant(testbed, std::move(model), std::move(settings), std::move(label), "PlanarAccessor", u, v, w,
                       order)
    {
    }

    EpTypes::GridAxisRange uGridAxis() override { return (noteLabel(), u_); }
    EpTypes::GridAxisRange vGridAxis() override { return (noteLabel(), v_); }
    void getPlane(CORBA::Long index, EpTypes::DataSequence_out values) override { get(index, values); }
    void setPlane(CORBA::Long index, const EpTypes::DataSequence &values) override { set(index, values); }
};

// Boxes of both kinds: three ranges and an order, or three ranges per call
// on the axes of the accessor's.
template <class Default, class Range>
class BoxServant : public AccessorServant<Default> {
public:
    // box uses this->model_, because the model parameter has already been moved into the base. The
    // fixed box is resolved once, so each later getSubVolume reuses it.
    BoxServant(Testbed &testbed, std::shared_ptr<DatasetModel> model, Settings settings, std::string label,
               const char *kind, const Range &u, const Range &v, const Range &w, EpTypes::Grid3dAccessOrder order)
        : AccessorServant<Default>(testbed, std::move(model), std::move(settings), std::move(label), kind),
          ranges_{{u, v, w}}, order_(order), box_(box(u, v, w))
    {
    }

    EpTypes::Grid3dAccessOrder order() override { return (this->noteLabel(), order_); }

    void getSubVolume(EpTypes::DataSequence_out values) override
    {
        this->noteLabel();
        values = this->read(box_);
        this->noteSent(*values.ptr());
    }
    // The three ranges may differ from the accessor's but must bind the same axes in the same
    // slots. The creation order is kept.
    void getSubVolumeWithRanges(const Range &u, const Range &v, const Range &w,
                                EpTypes::DataSequence_out values) override
    {
        this->noteLabel();
        values = this->read(ranged(u, v, w));
        this->noteSent(*values.ptr());
    }
    void setSubVolume(const EpTypes::DataSequence &values) override
    {
        this->noteLabel();
        this->write(box_, values);
    }
    void setSubVolumeWithRanges(const Range &u, const Range &v, const Range &w,
                                const EpTypes::DataSequence &values) override
    {
        this->noteLabel();
        this->write(ranged(u, v, w), values);
    }

protected:
    // Slot 0, 1, 2 holds the u, v, w range as given at creation.
    Range range(int direction)
    {
        this->noteLabel();
        return ranges_[static_cast<std::size_t>(direction)];
    }
    // box_ lists its directions in access order, not u, v, w order, so the direction is found by
    // its axis.
    CORBA::ULong count(int direction)
    {
        this->noteLabel();
        for (const Region::Direction &d : box_.directions) {
            if (d.axis == gridAxis(ranges_[static_cast<std::size_t>(direction)].axis))
                return static_cast<CORBA::ULong>(d.nodes.size());
        }
        return 0;
    }

private:
    // All three ranges are resolved before ordering. For example, order WUV (index 4) maps to {2,
    // 0, 1}, giving directions w, u, v, outermost first.
    Region box(const Range &u, const Range &v, const Range &w) const
    {
        const Region::Direction uvw[3] = {direction(*this->model_, u), direction(*this->model_, v),
                                          direction(*this->model_, w)};
        Region region;
        for (int d : order3Directions[order_])
            region.directions.push_back(uvw[d]);
        return region;
    }

    Region ranged(const Range &u, const Range &v, const Range &w) const
    {
        // The ranges are recorded before the axis check, so a refused call still shows what was
        // asked.
        note("u", rangeText(u));
        note("v", rangeText(v));
        note("w", rangeText(w));
        if (u.axis != ranges_[0].axis || v.axis != ranges_[1].axis || w.axis != ranges_[2].axis)
            refuse("The ranges bind other axes than the accessor's.");
        return box(u, v, w);
    }

    // Needed to check later ranges against and to answer the range attributes.
    const std::array<Range, 3> ranges_;
    const EpTypes::Grid3dAccessOrder order_;
    const Region box_;
};

class BinGridSubVolumeAccessor
    : public BoxServant<qvl_defaults::EpiSeismic_BinGridSubVolumeAccessor, EpiTypes::BinGridAxisRange> {
public:
    BinGridSubVolumeAccessor(Testbed &testbed, std::shared_ptr<DatasetModel> model, Settings settings,
                             std::string label, const EpiTypes::BinGridAxisRange &u,
                             const EpiTypes::BinGridAxisRange &v, const EpiTypes::BinGridAxisRange &w,
                             EpTypes::Grid3dAccessOrder order)
        : BoxServant(testbed, std::move(model), std::move(settings), std::move(label), "BinGridSubVolumeAccessor", u, v,
                     w, order)
    {
    }

    EpiTypes::BinGridAxisRange uBinGridAxis() override { return range(0); }
    CORBA::ULong numU() override { return count(0); }
    EpiTypes::BinGridAxisRange vBinGridAxis() override { return range(1); }
    CORBA::ULong numV() override { return count(1); }
    EpiTypes::BinGridAxisRange wBinGridAxis() override { return range(2); }
    CORBA::ULong numW() override { return count(2); }
    EpUnitOfMeasureService::Unit_ptr zUnit() override { return (noteLabel(), zUnitReference()); }
};

class SubVolumeAccessor : public BoxServant<qvl_defaults::EpiSeismic_SubVolumeAccessor, EpTypes::GridAxisRange> {
public:
    SubVolumeAccessor(Testbed &testbed, std::shared_ptr<DatasetModel> model, Settings settings, std::string label,
                      const EpTypes::GridAxisRange &u, const EpTypes::GridAxisRange &v, const EpTypes::GridAxisRange &w,
                      EpTypes::Grid3dAccessOrder order)
        : BoxServant(testbed, std::move(model), std::move(settings), std::move(label), "SubVolumeAccessor", u, v, w,
                     order)
    {
    }

    EpTypes::GridAxisRange uGridAxis() override { return range(0); }
    EpTypes::GridAxisRange vGridAxis() override { return range(1); }
    EpTypes::GridAxisRange wGridAxis() override { return range(2); }
};

// Line sets of both kinds: every line runs along U over its range, placed
// by its first coordinate on the one of V and W that comes first in I, J,
// K (inline, crossline, samples), by its second on the other.
template <class Default, class Range, class AxisType, class Positions>
class LinesServant : public AccessorServant<Default> {
public:
    // The model is copied into the base, not moved, because uNodes_ still reads it. U's range is
    // resolved once, and every line runs over those nodes.
    LinesServant(Testbed &testbed, std::shared_ptr<DatasetModel> model, Settings settings, std::string label,
                 const char *kind, const Range &u, AxisType v, AxisType w)
        : AccessorServant<Default>(testbed, model, std::move(settings), std::move(label), kind), u_(u), v_(v), w_(w),
          uNodes_(direction(*model, u))
    {
    }

    AxisType vAxis() override { return (this->noteLabel(), v_); }
    AxisType wAxis() override { return (this->noteLabel(), w_); }

    // Each position yields one line, and one sequence per line comes back, in the positions'
    // order.
    void getLineSet(const Positions &positions, EpTypes::DataSequenceSeq_out values) override
    {
        this->noteLabel();
        values = this->readEach(lines(positions));
    }
    void setLineSet(const Positions &positions, const EpTypes::DataSequenceSeq &values) override
    {
        this->noteLabel();
        this->writeEach(lines(positions), values);
    }

protected:
    const Range u_;
    const AxisType v_, w_;
    const Region::Direction uNodes_;

private:
    LineSet lines(const Positions &positions) const
    {
        note("lines", std::to_string(positions.length()));
        // one is the lower of V's and W's axis indices. For example, with v SAMPLES (2) and w
        // INLINE (0), a position's first coordinate picks the inline node and its second the
        // sample node, whatever the order of v and w.
        const int one = std::min(gridAxis(v_), gridAxis(w_));
        const int other = std::max(gridAxis(v_), gridAxis(w_));
        // Every line starts with all three fixed slots at 0. Only the V and W slots are set below.
        LineSet result{uNodes_, std::vector<std::array<std::uint32_t, 3>>(positions.length(), {{0, 0, 0}})};
        for (CORBA::ULong n = 0; n < positions.length(); ++n) {
            result.at[n][static_cast<std::size_t>(one)] = first(positions[n], *this->model_, one);
            result.at[n][static_cast<std::size_t>(other)] = second(positions[n], *this->model_, other);
        }
        return result;
    }
};

class BinGridLineSetAccessor
    : public LinesServant<qvl_defaults::EpiSeismic_BinGridLineSetAccessor, EpiTypes::BinGridAxisRange,
                          EpiTypes::BinGridAxis, EpiTypes::BinGrid2dPointSeq> {
public:
    BinGridLineSetAccessor(Testbed &testbed, std::shared_ptr<DatasetModel> model, Settings settings, std::string label,
                           const EpiTypes::BinGridAxisRange &u, EpiTypes::BinGridAxis v, EpiTypes::BinGridAxis w)
        : LinesServant(testbed, std::move(model), std::move(settings), std::move(label), "BinGridLineSetAccessor", u, v,
                       w)
    {
    }

    EpiTypes::BinGridAxisRange uBinGridAxis() override { return (noteLabel(), u_); }
    CORBA::ULong numU() override { return (noteLabel(), static_cast<CORBA::ULong>(uNodes_.nodes.size())); }
    EpUnitOfMeasureService::Unit_ptr zUnit() override { return (noteLabel(), zUnitReference()); }
};

class LineSetAccessor : public LinesServant<qvl_defaults::EpiSeismic_LineSetAccessor, EpTypes::GridAxisRange,
                                            EpTypes::Axis, EpGeometry::Grid2dPointSeq> {
public:
    LineSetAccessor(Testbed &testbed, std::shared_ptr<DatasetModel> model, Settings settings, std::string label,
                    const EpTypes::GridAxisRange &u, EpTypes::Axis v, EpTypes::Axis w)
        : LinesServant(testbed, std::move(model), std::move(settings), std::move(label), "LineSetAccessor", u, v, w)
    {
    }

    EpTypes::GridAxisRange uGridAxis() override { return (noteLabel(), u_); }
};

// Point sets of both kinds: one value per point, in the points' order.
template <class Default, class Points>
class PointsServant : public AccessorServant<Default> {
public:
    PointsServant(Testbed &testbed, std::shared_ptr<DatasetModel> model, Settings settings, std::string label,
                  const char *kind)
        : AccessorServant<Default>(testbed, std::move(model), std::move(settings), std::move(label), kind)
    {
    }

    void getPointSet(const Points &points, EpTypes::DataSequence_out values) override
    {
        this->noteLabel();
        values = this->read(at(points));
        this->noteSent(*values.ptr());
    }
    void setPointSet(const Points &points, const EpTypes::DataSequence &values) override
    {
        this->noteLabel();
        this->write(at(points), values);
    }

private:
    // Each point is resolved before any value moves, so one point outside the dataset refuses the
    // whole request.
    Region at(const Points &points) const
    {
        note("points", std::to_string(points.length()));
        Region region;
        // Marks the region as a list of single points, one value each, rather than a box built
        // from directions.
        region.listed = true;
        region.points.reserve(points.length());
        for (CORBA::ULong n = 0; n < points.length(); ++n)
            region.points.push_back(node(points[n], *this->model_));
        return region;
    }
};

class BinGridPointSetAccessor
    : public PointsServant<qvl_defaults::EpiSeismic_BinGridPointSetAccessor, EpiTypes::BinGrid3dPointSeq> {
public:
    BinGridPointSetAccessor(Testbed &testbed, std::shared_ptr<DatasetModel> model, Settings settings, std::string label)
        : PointsServant(testbed, std::move(model), std::move(settings), std::move(label), "BinGridPointSetAccessor")
    {
    }

    EpUnitOfMeasureService::Unit_ptr zUnit() override { return (noteLabel(), zUnitReference()); }
};

class PointSetAccessor : public PointsServant<qvl_defaults::EpiSeismic_PointSetAccessor, EpGeometry::Grid3dPointSeq> {
public:
    PointSetAccessor(Testbed &testbed, std::shared_ptr<DatasetModel> model, Settings settings, std::string label)
        : PointsServant(testbed, std::move(model), std::move(settings), std::move(label), "PointSetAccessor")
    {
    }
};

// ---- Two-dimensional accessors ----

// The traces, Z windows and points of a line dataset, for the four kinds.
template <class Default>
class Accessor2d : public AccessorServant<Default> {
public:
    using AccessorServant<Default>::AccessorServant;

protected:
    // Both ends are converted into the dataset's Z unit before nodes are taken. For example,
    // 0.5..1.0 in seconds on a dataset in milliseconds becomes 500..1000.
    Region::Direction window(const EpiSeismic::ZRange &z) const
    {
        note("z", floatText(z.minZ) + ".." + floatText(z.maxZ));
        const shape::Conversion own = this->intoOwnZUnit(z.unit.in());
        Region::Direction result;
        // In a line dataset axis 1 numbers the traces and axis 2 the samples; axis 0 is not used.
        result.axis = 2;
        if (!this->model_->axes[2].nodes(own(z.minZ), own(z.maxZ), result.nodes))
            refuse("The Z window leaves the dataset.");
        return result;
    }
    // The trace ends are snapped like positions. Traces form the outer direction, so the values
    // come trace by trace, each with its window's samples.
    Region traceRange(CORBA::ULong first, CORBA::ULong last, const EpiSeismic::ZRange &z) const
    {
        note("traces", std::to_string(first) + ".." + std::to_string(last));
        Region region;
        Region::Direction traces;
        traces.axis = 1;
        if (!this->model_->axes[1].nodes(first, last, traces.nodes))
            refuse("The trace range leaves the dataset.");
        region.directions = {traces, window(z)};
        return region;
    }
    // The Z window becomes the U direction of every line, so each listed trace yields one sequence
    // of the window's samples.
    template <class Positions>
    LineSet traceList(const Positions &positions, const EpiSeismic::ZRange &z) const
    {
        note("traces", std::to_string(positions.length()));
        LineSet result{window(z), std::vector<std::array<std::uint32_t, 3>>(positions.length(), {{0, 0, 0}})};
        for (CORBA::ULong n = 0; n < positions.length(); ++n)
            result.at[n][1] = trace(static_cast<double>(positions[n]));
        return result;
    }
    Region points(const DosTypes::ULongSeq &traces, const DosTypes::FloatSeq &z,
                  EpUnitOfMeasureService::Unit_ptr unit) const
    {
        // The unit is converted before the length check, so a unit that does not convert is
        // refused even when the lengths also differ.
        note("points", std::to_string(traces.length()));
        const shape::Conversion own = this->intoOwnZUnit(unit);
        if (traces.length() != z.length())
            refuse("One Z value per trace position is expected.");
        Region region;
        region.listed = true;
        for (CORBA::ULong n = 0; n < traces.length(); ++n)
            region.points.push_back(
                {{0, trace(traces[n]), nodeOf(*this->model_, 2, own(z[n]), "A point lies outside the dataset.")}});
        return region;
    }
    // The last direction is the Z window in the regions traceRange builds. For example, 4 traces
    // of 251 samples deliver 1004 values and report samples 251.
    CORBA::ULong samplesOf(const Region &range) const
    {
        return static_cast<CORBA::ULong>(range.directions.back().nodes.size());
    }

private:
    std::uint32_t trace(double position) const
    {
        return nodeOf(*this->model_, 1, position, "The trace lies outside the dataset.");
    }
};

class PostStack2dAccessor : public Accessor2d<qvl_defaults::EpiSeismic_PostStack2dAccessor> {
public:
    PostStack2dAccessor(Testbed &testbed, std::shared_ptr<DatasetModel> model, Settings settings, std::string label)
        : Accessor2d(testbed, std::move(model), std::move(settings), std::move(label), "PostStack2dAccessor")
    {
    }

    void getTraceRange(CORBA::ULong first, CORBA::ULong last, const EpiSeismic::ZRange &z,
                       EpTypes::DataSequence_out values, CORBA::ULong &samples) override
    {
        noteLabel();
        const Region range = traceRange(first, last, z);
        values = read(range);
        // samples tells the caller where one trace ends in the flat sequence.
        samples = samplesOf(range);
        noteSent(*values.ptr());
    }
    void setTraceRange(CORBA::ULong first, CORBA::ULong last, const EpiSeismic::ZRange &z,
                       const EpTypes::DataSequence &values) override
    {
        noteLabel();
        write(traceRange(first, last, z), values);
    }
    void getTraces(const DosTypes::ULongSeq &traces, const EpiSeismic::ZRange &z,
                   EpTypes::DataSequenceSeq_out values) override
    {
        noteLabel();
        values = readEach(traceList(traces, z));
    }
    void setTraces(const DosTypes::ULongSeq &traces, const EpiSeismic::ZRange &z,
                   const EpTypes::DataSequenceSeq &values) override
    {
        noteLabel();
        writeEach(traceList(traces, z), values);
    }
    void getPointSet(const DosTypes::ULongSeq &traces, const DosTypes::FloatSeq &z,
                     EpUnitOfMeasureService::Unit_ptr unit, EpTypes::DataSequence_out values) override
    {
        noteLabel();
        values = read(points(traces, z, unit));
        noteSent(*values.ptr());
    }
    void setPointSet(const DosTypes::ULongSeq &traces, const DosTypes::FloatSeq &z,
                     EpUnitOfMeasureService::Unit_ptr unit, const EpTypes::DataSequence &values) override
    {
        noteLabel();
        write(points(traces, z, unit), values);
    }
};

class Line2dAccessor : public Accessor2d<qvl_defaults::EpiSeismic_Line2dAccessor> {
public:
    Line2dAccessor(Testbed &testbed, std::shared_ptr<DatasetModel> model, Settings settings, std::string label)
        : Accessor2d(testbed, std::move(model), std::move(settings), std::move(label), "Line2dAccessor")
    {
    }

    void getTraces(CORBA::ULong first, CORBA::ULong last, const EpiSeismic::ZRange &z, EpTypes::DataSequence_out values,
                   CORBA::ULong &samples) override
    {
        noteLabel();
        const Region range = traceRange(first, last, z);
        values = read(range);
        samples = samplesOf(range);
        noteSent(*values.ptr());
    }
    void setTraces(CORBA::ULong first, CORBA::ULong last, const EpiSeismic::ZRange &z,
                   const EpTypes::DataSequence &values) override
    {
        noteLabel();
        write(traceRange(first, last, z), values);
    }
};

class TraceSet2dAccessor : public Accessor2d<qvl_defaults::EpiSeismic_TraceSet2dAccessor> {
public:
    TraceSet2dAccessor(Testbed &testbed, std::shared_ptr<DatasetModel> model, Settings settings, std::string label)
        : Accessor2d(testbed, std::move(model), std::move(settings), std::move(label), "TraceSet2dAccessor")
    {
    }

    // Signed trace numbers, where PostStack2dAccessor takes unsigned ones. Both reach the same
    // snapping through traceList.
    void getTraces(const DosTypes::LongSeq &traces, const EpiSeismic::ZRange &z,
                   EpTypes::DataSequenceSeq_out values) override
    {
        noteLabel();
        values = readEach(traceList(traces, z));
    }
    void setTraces(const DosTypes::LongSeq &traces, const EpiSeismic::ZRange &z,
                   const EpTypes::DataSequenceSeq &values) override
    {
        noteLabel();
        writeEach(traceList(traces, z), values);
    }
};

class PointSet2dAccessor : public Accessor2d<qvl_defaults::EpiSeismic_PointSet2dAccessor> {
public:
    PointSet2dAccessor(Testbed &testbed, std::shared_ptr<DatasetModel> model, Settings settings, std::string label)
        : Accessor2d(testbed, std::move(model), std::move(settings), std::move(label), "PointSet2dAccessor")
    {
    }

    void getPointSet(const DosTypes::ULongSeq &traces, const DosTypes::FloatSeq &z,
                     EpUnitOfMeasureService::Unit_ptr unit, EpTypes::DataSequence_out values) override
    {
        noteLabel();
        values = read(points(traces, z, unit));
        noteSent(*values.ptr());
    }
    void setPointSet(const DosTypes::ULongSeq &traces, const DosTypes::FloatSeq &z,
                     EpUnitOfMeasureService::Unit_ptr unit, const EpTypes::DataSequence &values) override
    {
        noteLabel();
        write(points(traces, z, unit), values);
    }
};

// ---- Factories ----

template <class Default>
class FactoryServant : public Default, public TransientObject {
public:
    // The factory's label is the prefix of the labels of the accessors it makes.
    FactoryServant(Testbed &testbed, std::shared_ptr<DatasetModel> model, std::string label)
        : TransientObject("factory", std::move(label)), testbed_(testbed), model_(std::move(model))
    {
    }

    CORBA::Boolean _dispatch(omniCallHandle &handle) override
    {
        // Injected answers for "<dataset>/factory" come first. An answered create makes no
        // accessor.
        return answerInjected(testbed_, model_->name + "/factory", *this, handle) || Default::_dispatch(handle);
    }

protected:
    // Records the dataset and begins a create.
    void begin() const
    {
        // Opens every create's journal entry, before any region or setting.
        noteLabel();
        note("dataset", model_->name);
    }

    // Conversion keeps its default, so values are only converted to the requested type.
    Settings typed(EpTypes::DataType type) const
    {
        note("dataType", sampleTypeName(sampleType(type)));
        Settings settings;
        settings.type = sampleType(type);
        return settings;
    }
    Settings converted(EpTypes::DataType type, EpTypesService::DataTypeConverter_ptr converter) const
    {
        // The converter is a borrowed in-parameter, so it is duplicated before Settings keeps it.
        Settings settings = typed(type);
        note("converter", shape::presence(converter));
        settings.converter = EpTypesService::DataTypeConverter::_duplicate(converter);
        return settings;
    }
    // The dataset's own sample type, passed through its interface type, so the journal shows it
    // like any other requested type.
    Settings byDefault() const { return typed(seismic::dataType(model_->type)); }
    Settings scaled(EpTypes::DataType type, double factor, double addend) const
    {
        Settings settings = typed(type);
        note("scaling", floatText(factor) + "," + floatText(addend));
        settings.conversion.kind = Conversion::Kind::Scaling;
        settings.conversion.factor = factor;
        settings.conversion.addend = addend;
        return settings;
    }
    // All five values are recorded before the check, so a refused clip still shows in the journal.
    // A minimum equal to the maximum is accepted.
    Settings clipped(const EpiSeismic::ClipShiftScaleAttributes &attributes) const
    {
        note("clipShiftScale", floatText(attributes.minClip) + "," + floatText(attributes.maxClip) + "," +
                                   floatText(attributes.shift) + "," + floatText(attributes.scale) + "," +
                                   sampleTypeName(sampleType(attributes.outputDataType)));
        if (attributes.minClip > attributes.maxClip)
            refuse("The clip minimum lies above the maximum.");
        Settings settings;
        // The output type is taken from the attributes, so no separate "dataType" is recorded for
        // this variant.
        settings.type = sampleType(attributes.outputDataType);
        settings.conversion.kind = Conversion::Kind::ClipShiftScale;
        settings.conversion.minClip = attributes.minClip;
        settings.conversion.maxClip = attributes.maxClip;
        settings.conversion.shift = attributes.shift;
        settings.conversion.scale = attributes.scale;
        return settings;
    }
    // Recorded last among the settings, just before the accessor's label, matching the order of
    // every create's journal entry.
    static Settings writing(Settings settings, bool write)
    {
        note("write", write ? "true" : "false");
        settings.write = write;
        return settings;
    }

    // A new accessor with the settings, after the arguments that make its
    // region.
    template <class Interface, class Accessor, class... Region>
    typename Interface::_ptr_type make(Settings settings, const Region &...region)
    {
        // The label is recorded before the accessor is built. A range the constructor refuses
        // therefore still leaves the label it would have had in the journal.
        const std::string accessor = transientLabel(label(), "accessor");
        note("accessor", accessor);
        return activateTransient<Interface>(new Accessor(testbed_, model_, std::move(settings), accessor, region...));
    }

    Testbed &testbed_;
    const std::shared_ptr<DatasetModel> model_;
};

// Plane factories of both kinds: the five variants with the plane's
// region in front; each kind adds its four named planes.
template <class Default, class Interface, class Accessor, class Range, class AxisType>
class PlaneFactory : public FactoryServant<Default> {
public:
    using FactoryServant<Default>::FactoryServant;
    using Result = typename Interface::_ptr_type;
    using Order = EpTypes::Grid2dAccessOrder;

    Result create(const Range &u, const Range &v, AxisType w, Order order, EpTypes::DataType type,
                  EpTypesService::DataTypeConverter_ptr converter, CORBA::Boolean write) override
    {
        // The region is recorded and checked before the settings. Two directions on one axis are
        // refused before any setting is recorded.
        region(u, v, w, order);
        return made(this->writing(this->converted(type, converter), write), u, v, w, order);
    }
    Result createDefault(const Range &u, const Range &v, AxisType w, Order order, CORBA::Boolean write) override
    {
        region(u, v, w, order);
        return made(this->writing(this->byDefault(), write), u, v, w, order);
    }
    Result createType(const Range &u, const Range &v, AxisType w, Order order, EpTypes::DataType type,
                      CORBA::Boolean write) override
    {
        region(u, v, w, order);
        return made(this->writing(this->typed(type), write), u, v, w, order);
    }
    Result createScaling(const Range &u, const Range &v, AxisType w, Order order, EpTypes::DataType type,
                         CORBA::Double factor, CORBA::Double addend, CORBA::Boolean write) override
    {
        region(u, v, w, order);
        return made(this->writing(this->scaled(type, factor, addend), write), u, v, w, order);
    }
    Result createClipShiftScale(const Range &u, const Range &v, AxisType w, Order order,
                                const EpiSeismic::ClipShiftScaleAttributes &attributes, CORBA::Boolean write) override
    {
        region(u, v, w, order);
        return made(this->writing(this->clipped(attributes), write), u, v, w, order);
    }

protected:
    // A plane over the whole of U and V, in UV order and the dataset's type.
    Result named(AxisType u, AxisType v, AxisType w, CORBA::Boolean write)
    {
        // The dataset's first to last node on U and V, in UV order, with the dataset's own type
        // and only the write flag from the caller.
        const Range uRange = whole(*this->model_, u), vRange = whole(*this->model_, v);
        region(uRange, vRange, w, EpTypes::UV);
        return made(this->writing(this->byDefault(), write), uRange, vRange, w, EpTypes::UV);
    }

private:
    void region(const Range &u, const Range &v, AxisType w, Order order) const
    {
        this->begin();
        note("u", rangeText(u));
        note("v", rangeText(v));
        note("w", axisName(w));
        note("order", order == EpTypes::UV ? "UV" : "VU");
        // U, V and W must name three different axes. For example, u INLINE, v INLINE, w SAMPLES is
        // refused.
        distinct({gridAxis(u.axis), gridAxis(v.axis), gridAxis(w)});
    }
    Result made(Settings settings, const Range &u, const Range &v, AxisType w, Order order)
    {
        return this->template make<Interface, Accessor>(std::move(settings), u, v, w, order);
    }
};

class BinGridPlanarAccessorFactory
    : public PlaneFactory<qvl_defaults::EpiSeismic_BinGridPlanarAccessorFactory, EpiSeismic::BinGridPlanarAccessor,
                          BinGridPlanarAccessor, EpiTypes::BinGridAxisRange, EpiTypes::BinGridAxis> {
public:
    using PlaneFactory::PlaneFactory;

    Result createCrosslineSamplesPlane(CORBA::Boolean write) override
    {
        // Each named plane fixes the axis not named: this one has inline as W, so getPlane takes
        // an inline position.
        return named(EpiTypes::CROSSLINE, EpiTypes::SAMPLES, EpiTypes::INLINE, write);
    }
    Result createInlineSamplesPlane(CORBA::Boolean write) override
    {
        return named(EpiTypes::INLINE, EpiTypes::SAMPLES, EpiTypes::CROSSLINE, write);
    }
    Result createInlineCrosslinePlane(CORBA::Boolean write) override
    {
        return named(EpiTypes::INLINE, EpiTypes::CROSSLINE, EpiTypes::SAMPLES, write);
    }
    Result createCrosslineInlinePlane(CORBA::Boolean write) override
    {
        return named(EpiTypes::CROSSLINE, EpiTypes::INLINE, EpiTypes::SAMPLES, write);
    }
};

class PlanarAccessorFactory
    : public PlaneFactory<qvl_defaults::EpiSeismic_PlanarAccessorFactory, EpiSeismic::PlanarAccessor, PlanarAccessor,
                          EpTypes::GridAxisRange, EpTypes::Axis> {
public:
    using PlaneFactory::PlaneFactory;

    // The same four planes by node index: JK fixes I, IK fixes J, and IJ and JI fix K in both U
    // and V orders.
    Result createJKPlane(CORBA::Boolean write) override
    {
        return named(EpTypes::J_AXIS, EpTypes::K_AXIS, EpTypes::I_AXIS, write);
    }
    Result createIKPlane(CORBA::Boolean write) override
    {
        return named(EpTypes::I_AXIS, EpTypes::K_AXIS, EpTypes::J_AXIS, write);
    }
    Result createIJPlane(CORBA::Boolean write) override
    {
        return named(EpTypes::I_AXIS, EpTypes::J_AXIS, EpTypes::K_AXIS, write);
    }
    Result createJIPlane(CORBA::Boolean write) override
    {
        return named(EpTypes::J_AXIS, EpTypes::I_AXIS, EpTypes::K_AXIS, write);
    }
};

template <class Default, class Interface, class Accessor, class Range>
class BoxFactory : public FactoryServant<Default> {
public:
    using FactoryServant<Default>::FactoryServant;
    using Order = EpTypes::Grid3dAccessOrder;
    using Result = typename Interface::_ptr_type;

    Result create(const Range &u, const Range &v, const Range &w, Order order, EpTypes::DataType type,
                  EpTypesService::DataTypeConverter_ptr converter, CORBA::Boolean write) override
    {
        region(u, v, w, order);
        return made(this->writing(this->converted(type, converter), write), u, v, w, order);
    }
    Result createDefault(const Range &u, const Range &v, const Range &w, Order order, CORBA::Boolean write) override
    {
        region(u, v, w, order);
        return made(this->writing(this->byDefault(), write), u, v, w, order);
    }
    Result createType(const Range &u, const Range &v, const Range &w, Order order, EpTypes::DataType type,
                      CORBA::Boolean write) override
    {
        region(u, v, w, order);
        return made(this->writing(this->typed(type), write), u, v, w, order);
    }
    Result createScaling(const Range &u, const Range &v, const Range &w, Order order, EpTypes::DataType type,
                         CORBA::Double factor, CORBA::Double addend, CORBA::Boolean write) override
    {
        region(u, v, w, order);
        return made(this->writing(this->scaled(type, factor, addend), write), u, v, w, order);
    }
    Result createClipShiftScale(const Range &u, const Range &v, const Range &w, Order order,
                                const EpiSeismic::ClipShiftScaleAttributes &attributes, CORBA::Boolean write) override
    {
        region(u, v, w, order);
        return made(this->writing(this->clipped(attributes), write), u, v, w, order);
    }

private:
    void region(const Range &u, const Range &v, const Range &w, Order order) const
    {
        this->begin();
        note("u", rangeText(u));
        note("v", rangeText(v));
        note("w", rangeText(w));
        // The order's value indexes order3Names.
        note("order", order3Names[order]);
        distinct({gridAxis(u.axis), gridAxis(v.axis), gridAxis(w.axis)});
    }
    Result made(Settings settings, const Range &u, const Range &v, const Range &w, Order order)
    {
        return this->template make<Interface, Accessor>(std::move(settings), u, v, w, order);
    }
};

using BinGridSubVolumeAccessorFactory =
    BoxFactory<qvl_defaults::EpiSeismic_BinGridSubVolumeAccessorFactory, EpiSeismic::BinGridSubVolumeAccessor,
               BinGridSubVolumeAccessor, EpiTypes::BinGridAxisRange>;
using SubVolumeAccessorFactory = BoxFactory<qvl_defaults::EpiSeismic_SubVolumeAccessorFactory,
                                            EpiSeismic::SubVolumeAccessor, SubVolumeAccessor, EpTypes::GridAxisRange>;

template <class Default, class Interface, class Accessor, class Range, class AxisType>
class LinesFactory : public FactoryServant<Default> {
public:
    using FactoryServant<Default>::FactoryServant;
    using Result = typename Interface::_ptr_type;

    Result create(const Range &u, AxisType v, AxisType w, EpTypes::DataType type,
                  EpTypesService::DataTypeConverter_ptr converter, CORBA::Boolean write) override
    {
        region(u, v, w);
        return made(this->writing(this->converted(type, converter), write), u, v, w);
    }
    Result createDefault(const Range &u, AxisType v, AxisType w, CORBA::Boolean write) override
    {
        region(u, v, w);
        return made(this->writing(this->byDefault(), write), u, v, w);
    }
    Result createType(const Range &u, AxisType v, AxisType w, EpTypes::DataType type, CORBA::Boolean write) override
    {
        region(u, v, w);
        return made(this->writing(this->typed(type), write), u, v, w);
    }
    Result createScaling(const Range &u, AxisType v, AxisType w, EpTypes::DataType type, CORBA::Double factor,
                         CORBA::Double addend, CORBA::Boolean write) override
    {
        region(u, v, w);
        return made(this->writing(this->scaled(type, factor, addend), write), u, v, w);
    }
    Result createClipShiftScale(const Range &u, AxisType v, AxisType w,
                                const EpiSeismic::ClipShiftScaleAttributes &attributes, CORBA::Boolean write) override
    {
        region(u, v, w);
        return made(this->writing(this->clipped(attributes), write), u, v, w);
    }

private:
    void region(const Range &u, AxisType v, AxisType w) const
    {
        this->begin();
        note("u", rangeText(u));
        note("v", axisName(v));
        note("w", axisName(w));
        // The line's own axis U and the two axes that place lines must all differ.
        distinct({gridAxis(u.axis), gridAxis(v), gridAxis(w)});
    }
    Result made(Settings settings, const Range &u, AxisType v, AxisType w)
    {
        return this->template make<Interface, Accessor>(std::move(settings), u, v, w);
    }
};

using BinGridLineSetAccessorFactory =
    LinesFactory<qvl_defaults::EpiSeismic_BinGridLineSetAccessorFactory, EpiSeismic::BinGridLineSetAccessor,
                 BinGridLineSetAccessor, EpiTypes::BinGridAxisRange, EpiTypes::BinGridAxis>;
using LineSetAccessorFactory =
    LinesFactory<qvl_defaults::EpiSeismic_LineSetAccessorFactory, EpiSeismic::LineSetAccessor, LineSetAccessor,
                 EpTypes::GridAxisRange, EpTypes::Axis>;

// Factories whose creates take the settings and the write flag only: the
// point-set kinds, and the line, trace-set and point-set kinds in 2-D,
// which have no clip, shift and scale.
template <class Default, class Interface, class Accessor>
class FlagFactory : public FactoryServant<Default> {
public:
    using FactoryServant<Default>::FactoryServant;
    using Result = typename Interface::_ptr_type;

    Result create(EpTypes::DataType type, EpTypesService::DataTypeConverter_ptr converter,
                  CORBA::Boolean write) override
    {
        // These kinds have no region at creation, so a create records only the dataset and then
        // the settings.
        this->begin();
        return made(this->writing(this->converted(type, converter), write));
    }
    Result createDefault(CORBA::Boolean write) override
    {
        this->begin();
        return made(this->writing(this->byDefault(), write));
    }
    Result createType(EpTypes::DataType type, CORBA::Boolean write) override
    {
        this->begin();
        return made(this->writing(this->typed(type), write));
    }
    Result createScaling(EpTypes::DataType type, CORBA::Double factor, CORBA::Double addend,
                         CORBA::Boolean write) override
    {
        this->begin();
        return made(this->writing(this->scaled(type, factor, addend), write));
    }

protected:
    Result made(Settings settings) { return this->template make<Interface, Accessor>(std::move(settings)); }
};

template <class Default, class Interface, class Accessor>
class PointsFactory : public FlagFactory<Default, Interface, Accessor> {
public:
    using FlagFactory<Default, Interface, Accessor>::FlagFactory;

    // Adds the clip variant, which only the point-set kinds among these have.
    typename Interface::_ptr_type createClipShiftScale(const EpiSeismic::ClipShiftScaleAttributes &attributes,
                                                       CORBA::Boolean write) override
    {
        this->begin();
        return this->made(this->writing(this->clipped(attributes), write));
    }
};

using BinGridPointSetAccessorFactory = PointsFactory<qvl_defaults::EpiSeismic_BinGridPointSetAccessorFactory,
                                                     EpiSeismic::BinGridPointSetAccessor, BinGridPointSetAccessor>;
using PointSetAccessorFactory =
    PointsFactory<qvl_defaults::EpiSeismic_PointSetAccessorFactory, EpiSeismic::PointSetAccessor, PointSetAccessor>;

// Its creates take no write flag, so writing is never called and no "write" is recorded.
class PostStack2dAccessorFactory : public FactoryServant<qvl_defaults::EpiSeismic_PostStack2dAccessorFactory> {
public:
    using FactoryServant::FactoryServant;
    using Result = EpiSeismic::PostStack2dAccessor_ptr;

    Result create(EpTypes::DataType type, EpTypesService::DataTypeConverter_ptr converter) override
    {
        begin();
        return made(converted(type, converter));
    }
    Result createDefault() override
    {
        begin();
        return made(byDefault());
    }
    Result createType(EpTypes::DataType type) override
    {
        begin();
        return made(typed(type));
    }
    Result createClipShiftScale(const EpiSeismic::ClipShiftScaleAttributes &attributes) override
    {
        begin();
        return made(clipped(attributes));
    }

private:
    // No write flag: these accessors may write.
    Result made(Settings settings)
    {
        // Set without going through writing, so write access holds for every accessor this factory
        // makes.
        settings.write = true;
        return make<EpiSeismic::PostStack2dAccessor, PostStack2dAccessor>(std::move(settings));
    }
};

using Line2dAccessorFactory =
    FlagFactory<qvl_defaults::EpiSeismic_Line2dAccessorFactory, EpiSeismic::Line2dAccessor, Line2dAccessor>;
using TraceSet2dAccessorFactory =
    FlagFactory<qvl_defaults::EpiSeismic_TraceSet2dAccessorFactory, EpiSeismic::TraceSet2dAccessor, TraceSet2dAccessor>;
using PointSet2dAccessorFactory =
    FlagFactory<qvl_defaults::EpiSeismic_PointSet2dAccessorFactory, EpiSeismic::PointSet2dAccessor, PointSet2dAccessor>;

template <class Interface, class Servant>
CORBA::Object_ptr newFactory(Testbed &testbed, const std::shared_ptr<DatasetModel> &model, const char *kind)
{
    // The factory's label joins the dataset's name with the kind's type-code name.
    return activateTransient<Interface>(new Servant(testbed, model, transientLabel(model->name, kind)));
}

} // namespace

// One factory per kind per dataset. It is made on the first request and cached in the model, and
// every later request for that kind returns another reference to it.
CORBA::Object_ptr accessorFactory(Testbed &testbed, const std::shared_ptr<DatasetModel> &model,
                                  const std::string &repositoryId)
{
    using Maker = CORBA::Object_ptr (*)(Testbed &, const std::shared_ptr<DatasetModel> &, const char *);
    struct Kind {
        CORBA::TypeCode_ptr type;
        bool twoDimensional;
        Maker make;
    };
    const Kind kinds[] = {
        {EpiSeismic::_tc_BinGridPlanarAccessorFactory, false,
         newFactory<EpiSeismic::BinGridPlanarAccessorFactory, BinGridPlanarAccessorFactory>},
        {EpiSeismic::_tc_BinGridSubVolumeAccessorFactory, false,
         newFactory<EpiSeismic::BinGridSubVolumeAccessorFactory, BinGridSubVolumeAccessorFactory>},
        {EpiSeismic::_tc_BinGridLineSetAccessorFactory, false,
         newFactory<EpiSeismic::BinGridLineSetAccessorFactory, BinGridLineSetAccessorFactory>},
        {EpiSeismic::_tc_BinGridPointSetAccessorFactory, false,
         newFactory<EpiSeismic::BinGridPointSetAccessorFactory, BinGridPointSetAccessorFactory>},
        {EpiSeismic::_tc_PlanarAccessorFactory, false,
         newFactory<EpiSeismic::PlanarAccessorFactory, PlanarAccessorFactory>},
        {EpiSeismic::_tc_SubVolumeAccessorFactory, false,
         newFactory<EpiSeismic::SubVolumeAccessorFactory, SubVolumeAccessorFactory>},
        {EpiSeismic::_tc_LineSetAccessorFactory, false,
         newFactory<EpiSeismic::LineSetAccessorFactory, LineSetAccessorFactory>},
        {EpiSeismic::_tc_PointSetAccessorFactory, false,
         newFactory<EpiSeismic::PointSetAccessorFactory, PointSetAccessorFactory>},
        {EpiSeismic::_tc_PostStack2dAccessorFactory, true,
         newFactory<EpiSeismic::PostStack2dAccessorFactory, PostStack2dAccessorFactory>},
        {EpiSeismic::_tc_Line2dAccessorFactory, true,
         newFactory<EpiSeismic::Line2dAccessorFactory, Line2dAccessorFactory>},
        {EpiSeismic::_tc_TraceSet2dAccessorFactory, true,
         newFactory<EpiSeismic::TraceSet2dAccessorFactory, TraceSet2dAccessorFactory>},
        {EpiSeismic::_tc_PointSet2dAccessorFactory, true,
         newFactory<EpiSeismic::PointSet2dAccessorFactory, PointSet2dAccessorFactory>},
    };
    for (const Kind &kind : kinds) {
        const std::string id = kind.type->id();
        // The kind must match both the repository id and whether the dataset is two-dimensional.
        // Asking a line dataset for a volume factory, or the reverse, falls through to nil.
        if (id != repositoryId || kind.twoDimensional != model->twoDimensional)
            continue;
        // Held across the lookup and the make, so two concurrent first requests cannot create two
        // factories for one kind.
        std::lock_guard<std::mutex> lock(model->mutex);
        // operator[] inserts an empty, nil entry the first time, which the check below fills.
        CORBA::Object_var &factory = model->factories[id];
        if (CORBA::is_nil(factory.in()))
            factory = kind.make(testbed, model, kind.type->name());
        // The cache keeps its own reference; the caller gets a duplicate.
        return CORBA::Object::_duplicate(factory.in());
    }
    // An id that names none of the twelve kinds, or a kind of the other dimensionality, yields
    // nil.
    return CORBA::Object::_nil();
}

std::string handedOutDataset(const std::string &target)
{
    // Pairs with the group names the servants pass to answerInjected, "<dataset>/accessor" and
    // "<dataset>/factory", which carry these suffixes after the dataset's name.
    return groupOwner(target, {"/accessor", "/factory"});
}

} // namespace seismic
} // namespace qvl_testbed
