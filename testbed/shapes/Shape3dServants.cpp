// Kinds "SplitNodeGrid3d" and "QuadMesh", and what a split-node grid hands
// out: geometry accessor factories (unnamed, labelled
// "<grid>/factory/<n>", argument "factory"), their planar, line-set and
// point-set accessors and the property accessors (labelled
// "<grid>/accessor/<n>", argument "accessor"; destroy ends them).
//
// SplitNodeGrid3d, besides the fields of every shape (ShapeModels.h):
//   dimensions: [ni, nj, nk] cells (default [2, 2, 2]); nodes are
//     numbered 0..ni and so on, node (i, j, k) lying at origin + (i·dx,
//     j·dy, k·dz)
//   origin: [x, y, z] (default 0), spacing: [dx, dy, dz] (default
//     [10, 10, 5])
//   splitNodesInK (boolean), nullGeometry (default -999.25),
//   assignmentTypes: the supported kinds (default ["PAT3D_CELL",
//     "PAT3D_NODE"])
//   a property's "values": one per cell, i fastest, then j, then k
// A corner node is a cell and a corner byte whose bits 0, 1 and 2 step to
// the cell's far node along i, j and k. getGeometryAccessorFactory knows
// the kinds "planar", "lineSet" and "pointSet"; the default planes of the
// planar factory span the whole grid across the first node of their axis.
//
// QuadMesh, besides the fields of every shape:
//   nodes: [[x, y, z], ...], faces: [[n0, n1, n2, n3], ...] (node indices)
//   a property's "values": one per face ("assignmentType" "PAT3D_FACE",
//     the default) or one per node ("PAT3D_NODE")
#include "ShapeServants.h"

namespace qvl_testbed {
namespace shape {
namespace {

// Reads an optional three-number fixture field such as "origin" or "spacing". An empty array gives
// the fallback unchanged. Anything else must be exactly three numbers, or context.fail reports the
// entry. For example, "spacing": [10, 10, 2.5] yields {10, 10, 2.5}.
std::vector<double> triple(const nlohmann::json &entry, const char *field, std::vector<double> fallback,
                           const FixtureContext &context)
{
    const nlohmann::json &values = array(entry, field, context);
    if (values.empty())
        return fallback;
    // The size check comes first, so indexing values[0..2] in the same condition only happens on a
    // three-element array.
    if (values.size() != 3 || !values[0].is_number() || !values[1].is_number() || !values[2].is_number())
        context.fail(entry, std::string("'") + field + "' must be three numbers");
    return {values[0].get<double>(), values[1].get<double>(), values[2].get<double>()};
}

// The grid's geometry and property values, built once from the fixture entry. The grid servant and
// every factory and accessor it hands out hold it through one shared_ptr. They read and write it
// under its mutex.
class SplitNodeModel : public ShapeModel {
public:
    SplitNodeModel(const nlohmann::json &entry, FixtureContext &context) : ShapeModel(entry, context, "SplitNodeGrid3d")
    {
        // Counts arrive as doubles from the fixture and are cast to unsigned cell counts below.
        const std::vector<double> dimensions = triple(entry, "dimensions", {2, 2, 2}, context);
        for (int a = 0; a < 3; ++a) {
            // The condition is written negated so that NaN also fails. The 1..64 bound keeps
            // cellCount at most 64·64·64 = 262144.
            if (!(dimensions[a] >= 1 && dimensions[a] <= 64))
                context.fail(entry, "'dimensions' must be three counts from 1 to 64");
            cells[a] = static_cast<CORBA::ULong>(dimensions[a]);
        }
        origin = triple(entry, "origin", {0, 0, 0}, context);
        spacing = triple(entry, "spacing", {10, 10, 5}, context);
        splitInK = flag(entry, "splitNodesInK", false, context);
        nullGeometry = qvl_testbed::number(entry, "nullGeometry", -999.25, context);
        // Each name maps to its position in `names`, cast straight to the enumeration. The cast
        // therefore relies on `names` keeping the order of Grid3dPropertyAssignmentType. Duplicate
        // names are kept as given.
        for (const std::string &kind : texts(entry, "assignmentTypes", context)) {
            const char *const names[] = {"PAT3D_CELL", "PAT3D_NODE", "PAT3D_FACE", "PAT3D_INTER_FACE"};
            auto found = std::find_if(std::begin(names), std::end(names), [&](const char *n) { return kind == n; });
            if (found == std::end(names))
                context.fail(entry, "'assignmentTypes' names no assignment type: '" + kind + "'");
            supported.push_back(static_cast<EpShape::Grid3dPropertyAssignmentType>(found - std::begin(names)));
        }
        // Covers both a missing and an empty "assignmentTypes" field.
        if (supported.empty())
            supported = {EpShape::PAT3D_CELL, EpShape::PAT3D_NODE};
        // Properties without values get one null value per cell. Properties with values must match
        // the cell count exactly. For example, dimensions [2, 3, 4] need 24 values.
        for (Property &property : properties) {
            if (property.values.empty())
                fill(property);
            else if (property.values.size() != cellCount())
                context.fail(entry, "property '" + property.name + "' needs one value per cell");
        }
    }

    // Every cell starts at the property's own null value, so reads never see uninitialised
    // storage.
    void fill(Property &property) override { property.values.assign(cellCount(), property.nullValue); }

    // The multiplication is done in size_t, so the product of the three 32-bit counts cannot wrap.
    std::size_t cellCount() const { return static_cast<std::size_t>(cells[0]) * cells[1] * cells[2]; }
    // Linear position in Property::values, with i fastest, then j, then k. For cells [2, 3, 4],
    // cell (1, 2, 3) maps to 1 + 2·(2 + 3·3) = 23, the last of 24.
    std::size_t cellIndex(const EpShape::Grid3dNode &cell) const
    {
        return cell.i + static_cast<std::size_t>(cells[0]) * (cell.j + static_cast<std::size_t>(cells[1]) * cell.k);
    }
    // Cells run 0..cells-1 on each axis, while nodes run one further.
    bool isCell(const EpShape::Grid3dNode &cell) const
    {
        return cell.i < cells[0] && cell.j < cells[1] && cell.k < cells[2];
    }
    // Indexes `cells` by the Axis value, so this code treats I, J and K as 0, 1 and 2. Every axis
    // has one more node than cells.
    CORBA::ULong nodes(EpTypes::Axis axis) const { return cells[axis] + 1; }

    // Nodes sit on a regular lattice and no node is ever split or null. With origin 0 and spacing
    // [10, 10, 5], node (1, 2, 3) lies at (10, 20, 15).
    EpTypes::Point point(CORBA::ULong i, CORBA::ULong j, CORBA::ULong k) const
    {
        return EpTypes::Point{origin[0] + i * spacing[0], origin[1] + j * spacing[1], origin[2] + k * spacing[2]};
    }

    // The node of a corner node, or BadArgumentsException.
    EpShape::Grid3dNode cornerOf(const EpShape::Grid3dCornerNode &corner) const
    {
        // The cell must exist and the corner must fit in three bits. Other bits are not masked
        // away.
        if (!isCell(corner.index) || corner.corner > 7)
            throw EpTypes::BadArgumentsException("A corner node lies outside the grid.");
        // Corner 6 (binary 110) of cell (1, 0, 1) steps along j and k, giving node (1, 1, 2).
        return EpShape::Grid3dNode{corner.index.i + (corner.corner & 1u), corner.index.j + ((corner.corner >> 1) & 1u),
                                   corner.index.k + ((corner.corner >> 2) & 1u)};
    }

    // This default is overwritten by the constructor, which always validates and stores three
    // counts.
    CORBA::ULong cells[3] = {2, 2, 2};
    std::vector<double> origin, spacing;
    bool splitInK = false;
    double nullGeometry = -999.25;
    std::vector<EpShape::Grid3dPropertyAssignmentType> supported;
};

// (i, j, k) from the coordinates along a plane's u, v and w axes.
EpShape::Grid3dNode ijk(EpTypes::Axis u, CORBA::ULong uIndex, EpTypes::Axis v, CORBA::ULong vIndex, EpTypes::Axis w,
                        CORBA::ULong wIndex)
{
    // Each index lands in the slot of its axis. If two axes were equal, the later write would win.
    CORBA::ULong index[3] = {0, 0, 0};
    index[u] = uIndex;
    index[v] = vIndex;
    index[w] = wIndex;
    return EpShape::Grid3dNode{index[0], index[1], index[2]};
}

// The remaining axis of three. It relies on the axes being 0, 1 and 2 and on u and v differing.
// For example, third(I, K) = 3 - 0 - 2 = 1, which is J.
EpTypes::Axis third(EpTypes::Axis u, EpTypes::Axis v)
{
    return static_cast<EpTypes::Axis>(3 - u - v);
}

// What every object a split-node grid hands out shares.
class Handed : public TransientObject {
public:
    // `role` is either "accessor" or "factory". It becomes both the object's role and part of its
    // transient label under the grid's name.
    Handed(const char *role, Testbed &testbed, std::string grid, std::shared_ptr<SplitNodeModel> model)
        : TransientObject(role, transientLabel(grid, role)), testbed_(testbed), grid_(std::move(grid)),
          model_(std::move(model))
    {
    }

protected:
    // Every data-serving call records its label and then locks the shared model mutex that this
    // returns. Calls on different accessors of the same grid, and on the grid itself, are
    // therefore serialised against one another.
    std::mutex &start()
    {
        noteLabel();
        return model_->mutex;
    }
    // Compares the caller's coordinate system with the one named by the model's "system" field.
    void checkOwnSystem(EpCoordinateService::System_ptr cs)
    {
        EpCoordinateService::System_var own = servedUnchecked<EpCoordinateService::System>(testbed_, model_->system);
        checkSystem(cs, own.in());
    }
    // A reference to the grid servant registered under the grid's name, which is what shape()
    // answers.
    EpShape::BaseShape_ptr shapeReference() { return servedUnchecked<EpShape::BaseShape>(testbed_, grid_); }
    // Ends the object and then decrements the grid's accessor count. This pairs with
    // accessorCreated in handOut. Only accessors call it, from destroy.
    void ended()
    {
        end();
        accessorDestroyed(grid_);
    }

    Testbed &testbed_;
    const std::string grid_;
    const std::shared_ptr<SplitNodeModel> model_;
};

// Creates a servant for a grid and activates it as a transient object. Its label is recorded under
// "accessor" or "factory", matching the argument name the shapes document. Only accessors are
// counted with accessorCreated; factories are not. The note and count happen before activation, so
// they are recorded even if activation throws.
template <class Interface, class Servant, class... Arguments>
typename Interface::_ptr_type handOut(const std::string &grid, bool accessor, Arguments &&...arguments)
{
    auto servant = new Servant(std::forward<Arguments>(arguments)...);
    note(accessor ? "accessor" : "factory", servant->label());
    if (accessor)
        accessorCreated(grid);
    return activateTransient<Interface>(servant);
}

// Serves one plane orientation: a node range along u, a node range along v, and the plane axis.
// The planeIndex of each call picks which plane of nodes along that axis is read.
class PlanarAccessor : public qvl_defaults::EpShape_PlanarSNGrid3dAccessor, public Handed {
public:
    PlanarAccessor(Testbed &testbed, const std::string &grid, std::shared_ptr<SplitNodeModel> model,
                   EpTypes::GridAxisRange u, EpTypes::GridAxisRange v, EpTypes::Axis plane)
        : Handed("accessor", testbed, grid, std::move(model)), u_(u), v_(v), plane_(plane)
    {
    }

    EpShape::BaseShape_ptr shape() override
    {
        noteLabel();
        return shapeReference();
    }
    void destroy() override { ended(); }
    EpTypes::Axis planeAxis() override
    {
        noteLabel();
        return plane_;
    }
    EpTypes::GridAxisRange uAxis() override
    {
        noteLabel();
        return u_;
    }
    EpTypes::GridAxisRange vAxis() override
    {
        noteLabel();
        return v_;
    }

    EpShape::NodeGeometryGrid *getLocations(CORBA::ULong planeIndex, EpShape::Grid2dDataOrder order,
                                            EpCoordinateService::System_ptr cs) override
    {
        // The lock is held across geometry, which records the call and builds the grid from the
        // shared model.
        std::lock_guard<std::mutex> lock(start());
        return geometry(planeIndex, order, cs);
    }

    // Builds the full node geometry and then keeps only z. Rows, columns, corner flags and order
    // therefore stay identical to getLocations for the same arguments.
    EpShape::NodeZValuesGrid *getZValues(CORBA::ULong planeIndex, EpShape::Grid2dDataOrder order,
                                         EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(start());
        // The _var frees the temporary geometry when the method returns.
        EpShape::NodeGeometryGrid_var nodes = geometry(planeIndex, order, cs);
        auto result = new EpShape::NodeZValuesGrid;
        result->numRows = nodes->numRows;
        result->numColumns = nodes->numColumns;
        result->grid.length(nodes->grid.length());
        for (CORBA::ULong i = 0; i < nodes->grid.length(); ++i)
            result->grid[i] = nodes->grid[i].z;
        result->cornerFlags = nodes->cornerFlags;
        result->order = order;
        return result;
    }

    // Cell slices are numbered by cells along the plane axis, so they run one short of the node
    // planes.
    EpShape::NodeGeometryGrid *getCellGeometrySlice(CORBA::ULong cellSliceIndex, EpShape::CellFace face,
                                                    EpShape::Grid2dDataOrder order,
                                                    EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(start());
        note("face", std::to_string(face));
        if (cellSliceIndex >= model_->cells[plane_])
            throw EpTypes::BadArgumentsException("The cell slice lies outside the grid.");
        // The far face of a cell lies on the next plane of nodes.
        const bool far = face == EpShape::CF_IJ_2 || face == EpShape::CF_IK_2 || face == EpShape::CF_JK_2;
        return geometry(cellSliceIndex + (far ? 1 : 0), order, cs);
    }

    // Returns a single block that covers the accessor's whole u and v range, with the node planes
    // below and above the slice as lower and upper grids.
    EpShape::CellBlockSet *getCellSliceByBlocks(CORBA::ULong cellSliceIndex, EpShape::Grid2dDataOrder order,
                                                EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(start());
        if (cellSliceIndex >= model_->cells[plane_])
            throw EpTypes::BadArgumentsException("The cell slice lies outside the grid.");
        // Both planes go through geometry, so the system check, range check and "plane"/"order"
        // notes happen twice. The range check cannot fail here, because cellSliceIndex + 1 is at
        // most cells, which is below nodes.
        EpShape::NodeGeometryGrid_var lower = geometry(cellSliceIndex, order, cs);
        EpShape::NodeGeometryGrid_var upper = geometry(cellSliceIndex + 1, order, cs);
        auto result = new EpShape::CellBlockSet;
        result->uAxis = u_.axis;
        result->vAxis = v_.axis;
        result->cellSliceIndex = cellSliceIndex;
        result->cellBlocks.length(1);
        // Cell ranges end one before the last node. Node range 0..2 covers cells 0..1.
        result->cellBlocks[0].uAxisRange = EpTypes::ULongRange{u_.firstNode, u_.lastNode - 1};
        result->cellBlocks[0].vAxisRange = EpTypes::ULongRange{v_.firstNode, v_.lastNode - 1};
        result->cellBlocks[0].lowerGrid = lower->grid;
        result->cellBlocks[0].upperGrid = upper->grid;
        // ROW_COLUMN is reported as VU and any other order as UV. The same order value was used
        // for both grids above.
        result->order = order == EpShape::ROW_COLUMN ? EpTypes::VU : EpTypes::UV;
        return result;
    }

    // Returns one segment: the row of nodes along u at the first v node, on the node plane
    // numbered like the cell slice. `flag` is only recorded.
    EpShape::GeometrySegmentSet *getCellSliceBySegments(CORBA::ULong cellSliceIndex, CORBA::Boolean flag,
                                                        EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(start());
        note("flag", flag ? "true" : "false");
        checkOwnSystem(cs);
        if (cellSliceIndex >= model_->cells[plane_])
            throw EpTypes::BadArgumentsException("The cell slice lies outside the grid.");
        auto result = new EpShape::GeometrySegmentSet;
        result->sliceAxis = plane_;
        result->sliceNodeIndex = cellSliceIndex;
        result->indexAxis = u_.axis;
        result->segments.length(1);
        EpShape::GeometrySegment &segment = result->segments[0];
        // One point per node in the u range. For example, u 0..2 gives three points, with
        // startIndex 0 and endIndex 2.
        segment.connectedPoints.length(u_.lastNode - u_.firstNode + 1);
        for (CORBA::ULong n = u_.firstNode; n <= u_.lastNode; ++n) {
            const EpShape::Grid3dNode node = ijk(u_.axis, n, v_.axis, v_.firstNode, plane_, cellSliceIndex);
            segment.connectedPoints[n - u_.firstNode] = model_->point(node.i, node.j, node.k);
        }
        segment.cellMask = 1;
        segment.startIndex = u_.firstNode;
        segment.endIndex = u_.lastNode;
        return result;
    }

private:
    // The nodes of one plane, v rows of u columns.
    EpShape::NodeGeometryGrid *geometry(CORBA::ULong planeIndex, EpShape::Grid2dDataOrder order,
                                        EpCoordinateService::System_ptr cs)
    {
        // The checks run in this order: notes, then the coordinate system, then the plane range. A
        // wrong system is reported even for a plane outside the grid.
        note("plane", std::to_string(planeIndex));
        note("order", orderName(order));
        checkOwnSystem(cs);
        if (planeIndex >= model_->nodes(plane_))
            throw EpTypes::BadArgumentsException("The plane lies outside the grid.");
        // Both ranges are inclusive. They were checked in PlanarFactory, so lastNode ≥ firstNode
        // and the counts are at least 1.
        const CORBA::ULong rows = v_.lastNode - v_.firstNode + 1, columns = u_.lastNode - u_.firstNode + 1;
        auto result = new EpShape::NodeGeometryGrid;
        result->numRows = rows;
        result->numColumns = columns;
        result->grid.length(rows * columns);
        result->cornerFlags.length(rows * columns);
        CORBA::ULong i = 0;
        // ROW_COLUMN walks rows (v) outermost, so u varies fastest; any other order walks columns
        // outermost. For u 0..2 and v 0..1, ROW_COLUMN yields (u0,v0), (u1,v0), (u2,v0), (u0,v1),
        // ..., while the other order yields (u0,v0), (u0,v1), (u1,v0), ...
        for (CORBA::ULong outer = 0; outer < (order == EpShape::ROW_COLUMN ? rows : columns); ++outer) {
            for (CORBA::ULong inner = 0; inner < (order == EpShape::ROW_COLUMN ? columns : rows); ++inner) {
                const CORBA::ULong r = order == EpShape::ROW_COLUMN ? outer : inner;
                const CORBA::ULong c = order == EpShape::ROW_COLUMN ? inner : outer;
                const EpShape::Grid3dNode node =
                    ijk(u_.axis, u_.firstNode + c, v_.axis, v_.firstNode + r, plane_, planeIndex);
                result->grid[i] = model_->point(node.i, node.j, node.k);
                // Every node gets flag 0, because the model has no null or split corners.
                result->cornerFlags[i++] = 0;
            }
        }
        result->order = order;
        return result;
    }

    // These are either validated by PlanarFactory::createAccessor or built full-range by
    // PlanarFactory::plane.
    const EpTypes::GridAxisRange u_;
    const EpTypes::GridAxisRange v_;
    const EpTypes::Axis plane_;
};

// Lines run along the axis that is neither u nor v. Each requested line is named by its node index
// on u and on v.
class LineSetAccessor : public qvl_defaults::EpShape_LineSetSNGrid3dAccessor, public Handed {
public:
    LineSetAccessor(Testbed &testbed, const std::string &grid, std::shared_ptr<SplitNodeModel> model, EpTypes::Axis u,
                    EpTypes::Axis v)
        : Handed("accessor", testbed, grid, std::move(model)), u_(u), v_(v)
    {
    }

    EpShape::BaseShape_ptr shape() override
    {
        noteLabel();
        return shapeReference();
    }
    void destroy() override { ended(); }
    EpTypes::Axis uAxis() override
    {
        noteLabel();
        return u_;
    }
    EpTypes::Axis vAxis() override
    {
        noteLabel();
        return v_;
    }

    EpShape::LineGeometrySeq *getLocations(const EpShape::Node2dSeq &lines, EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(start());
        note("lines", std::to_string(lines.length()));
        checkOwnSystem(cs);
        auto result = new EpShape::LineGeometrySeq;
        result->length(lines.length());
        for (CORBA::ULong l = 0; l < lines.length(); ++l) {
            EpShape::LineGeometry &line = (*result)[l];
            line.uAxis = u_;
            line.vAxis = v_;
            line.lineId = lines[l];
            // The raw result is passed in so that along can free it before throwing on a bad line;
            // nothing else owns it yet.
            const std::vector<EpTypes::Point> points = along(lines[l], result);
            line.points.length(static_cast<CORBA::ULong>(points.size()));
            for (CORBA::ULong w = 0; w < line.points.length(); ++w)
                line.points[w] = EpShape::LineNodeGeometry{w, points[w], 0};
        }
        return result;
    }

    // Same walk as getLocations, keeping only z for each node.
    EpShape::LineZValuesSeq *getZValues(const EpShape::Node2dSeq &lines, EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(start());
        note("lines", std::to_string(lines.length()));
        checkOwnSystem(cs);
        auto result = new EpShape::LineZValuesSeq;
        result->length(lines.length());
        for (CORBA::ULong l = 0; l < lines.length(); ++l) {
            EpShape::LineZValues &line = (*result)[l];
            line.uAxis = u_;
            line.vAxis = v_;
            line.lineId = lines[l];
            const std::vector<EpTypes::Point> points = along(lines[l], result);
            line.values.length(static_cast<CORBA::ULong>(points.size()));
            for (CORBA::ULong w = 0; w < line.values.length(); ++w)
                line.values[w] = EpShape::LineNodeZValue{w, points[w].z, 0};
        }
        return result;
    }

private:
    // The nodes of one line, or BadArgumentsException (freeing `partial`).
    template <class Partial>
    std::vector<EpTypes::Point> along(const EpShape::Node2d &line, Partial *partial)
    {
        // On a line outside the grid, the partly filled result is deleted here. The caller still
        // holds only a raw pointer to it, which would otherwise never be freed.
        if (line.u >= model_->nodes(u_) || line.v >= model_->nodes(v_)) {
            delete partial;
            throw EpTypes::BadArgumentsException("A line lies outside the grid.");
        }
        // u_ and v_ differ because LineSetFactory rejects equal axes, so the third axis is well
        // defined.
        const EpTypes::Axis w = third(u_, v_);
        std::vector<EpTypes::Point> points;
        for (CORBA::ULong n = 0; n < model_->nodes(w); ++n) {
            const EpShape::Grid3dNode node = ijk(u_, line.u, v_, line.v, w, n);
            points.push_back(model_->point(node.i, node.j, node.k));
        }
        return points;
    }

    const EpTypes::Axis u_;
    const EpTypes::Axis v_;
};

// Answers point queries by corner node or by (i, j, z) position. It has no configuration beyond
// the shared model.
class PointSetAccessor : public qvl_defaults::EpShape_PointSetSNGrid3dAccessor, public Handed {
public:
    PointSetAccessor(Testbed &testbed, const std::string &grid, std::shared_ptr<SplitNodeModel> model)
        : Handed("accessor", testbed, grid, std::move(model))
    {
    }

    EpShape::BaseShape_ptr shape() override
    {
        noteLabel();
        return shapeReference();
    }
    void destroy() override { ended(); }

    EpTypes::PointSeq *getLocationsByCornerNodes(const EpShape::Grid3dCornerNodeSeq &cornerNodes,
                                                 EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(start());
        // An invalid corner node throws from corners before any result sequence exists.
        return sequenceOf<EpTypes::PointSeq>(corners(cornerNodes, cs));
    }

    // Takes x and y from node (i, j, 0) and z from the request, so k plays no part. With origin 0
    // and spacing 10, position (1, 2, z = -30) yields (10, 20, -30).
    EpTypes::PointSeq *getLocationsByIJZ(const EpShape::IJZIndexSeq &positions,
                                         EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(start());
        note("positions", std::to_string(positions.length()));
        checkOwnSystem(cs);
        std::vector<EpTypes::Point> points;
        for (CORBA::ULong i = 0; i < positions.length(); ++i) {
            // The check stops at the first bad position. Points gathered so far live in a local
            // vector, so nothing is left allocated.
            if (positions[i].i >= model_->nodes(EpTypes::I_AXIS) || positions[i].j >= model_->nodes(EpTypes::J_AXIS))
                throw EpTypes::BadArgumentsException("A position lies outside the grid.");
            EpTypes::Point point = model_->point(positions[i].i, positions[i].j, 0);
            point.z = positions[i].z;
            points.push_back(point);
        }
        return sequenceOf<EpTypes::PointSeq>(points);
    }

    // Same corner resolution as getLocationsByCornerNodes, keeping only each point's z.
    DosTypes::DoubleSeq *getZValuesByCornerNodes(const EpShape::Grid3dCornerNodeSeq &cornerNodes,
                                                 EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(start());
        std::vector<double> z;
        for (const EpTypes::Point &point : corners(cornerNodes, cs))
            z.push_back(point.z);
        return sequenceOf<DosTypes::DoubleSeq>(z);
    }

private:
    // Shared by both corner-node queries. It records the count and checks the system, then
    // resolves each corner through cornerOf, which throws for a bad cell or corner.
    std::vector<EpTypes::Point> corners(const EpShape::Grid3dCornerNodeSeq &cornerNodes,
                                        EpCoordinateService::System_ptr cs)
    {
        note("cornerNodes", std::to_string(cornerNodes.length()));
        checkOwnSystem(cs);
        std::vector<EpTypes::Point> points;
        for (CORBA::ULong i = 0; i < cornerNodes.length(); ++i) {
            const EpShape::Grid3dNode node = model_->cornerOf(cornerNodes[i]);
            points.push_back(model_->point(node.i, node.j, node.k));
        }
        return points;
    }
};

// Hands out planar accessors: three full-grid defaults, one per plane axis, and custom ones with
// chosen ranges.
class PlanarFactory : public qvl_defaults::EpShape_PlanarSNGrid3dAccessorFactory, public Handed {
public:
    PlanarFactory(Testbed &testbed, const std::string &grid, std::shared_ptr<SplitNodeModel> model)
        : Handed("factory", testbed, grid, std::move(model))
    {
    }

    EpShape::PlanarSNGrid3dAccessor_ptr createDefaultIPlane() override { return plane(EpTypes::I_AXIS); }
    EpShape::PlanarSNGrid3dAccessor_ptr createDefaultJPlane() override { return plane(EpTypes::J_AXIS); }
    EpShape::PlanarSNGrid3dAccessor_ptr createDefaultKPlane() override { return plane(EpTypes::K_AXIS); }

    // The axes and ranges are recorded before validation, so rejected requests still show what was
    // asked.
    EpShape::PlanarSNGrid3dAccessor_ptr createAccessor(const EpTypes::GridAxisRange &uAxis,
                                                       const EpTypes::GridAxisRange &vAxis,
                                                       EpTypes::Axis planeAxis) override
    {
        noteLabel();
        note("u", std::string(axisName(uAxis.axis)) + " " + std::to_string(uAxis.firstNode) + ".." +
                      std::to_string(uAxis.lastNode));
        note("v", std::string(axisName(vAxis.axis)) + " " + std::to_string(vAxis.firstNode) + ".." +
                      std::to_string(vAxis.lastNode));
        note("planeAxis", axisName(planeAxis));
        if (uAxis.axis == vAxis.axis || uAxis.axis == planeAxis || vAxis.axis == planeAxis)
            throw EpTypes::BadArgumentsException("The three axes must differ.");
        for (const EpTypes::GridAxisRange &range : {uAxis, vAxis}) {
            // Ranges are inclusive node indices. With 2 cells there are 3 nodes, so 0..2 is
            // accepted and 1..3 is rejected.
            if (range.firstNode > range.lastNode || range.lastNode >= model_->nodes(range.axis))
                throw EpTypes::BadArgumentsException("A node range lies outside the grid.");
        }
        return handOut<EpShape::PlanarSNGrid3dAccessor, PlanarAccessor>(grid_, true, testbed_, grid_, model_, uAxis,
                                                                        vAxis, planeAxis);
    }

private:
    EpShape::PlanarSNGrid3dAccessor_ptr plane(EpTypes::Axis across)
    {
        noteLabel();
        const EpTypes::Axis u = across == EpTypes::I_AXIS ? EpTypes::J_AXIS : EpTypes::I_AXIS;
        const EpTypes::Axis v = across == EpTypes::K_AXIS ? EpTypes::J_AXIS : EpTypes::K_AXIS;
        return handOut<EpShape::PlanarSNGrid3dAccessor, PlanarAccessor>(
            grid_, true, testbed_, grid_, model_, EpTypes::GridAxisRange{u, 0, model_->nodes(u) - 1},
            EpTypes::GridAxisRange{v, 0, model_->nodes(v) - 1}, across);
    }
};

// Makes line-set accessors for any two differing axes. The lines then run along the remaining
// axis.
class LineSetFactory : public qvl_defaults::EpShape_LineSetSplitNodeGrid3dAccessorFactory, public Handed {
public:
    LineSetFactory(Testbed &testbed, const std::string &grid, std::shared_ptr<SplitNodeModel> model)
        : Handed("factory", testbed, grid, std::move(model))
    {
    }

    EpShape::LineSetSNGrid3dAccessor_ptr create(EpTypes::Axis uAxis, EpTypes::Axis vAxis) override
    {
        noteLabel();
        note("u", axisName(uAxis));
        note("v", axisName(vAxis));
        if (uAxis == vAxis)
            throw EpTypes::BadArgumentsException("The two axes must differ.");
        return handOut<EpShape::LineSetSNGrid3dAccessor, LineSetAccessor>(grid_, true, testbed_, grid_, model_, uAxis,
                                                                          vAxis);
    }
};

// Each create call hands out a new point-set accessor over the same grid.
class PointSetFactory : public qvl_defaults::EpShape_PointSetSplitNodeGrid3dAccessorFactory, public Handed {
public:
    PointSetFactory(Testbed &testbed, const std::string &grid, std::shared_ptr<SplitNodeModel> model)
        : Handed("factory", testbed, grid, std::move(model))
    {
    }

    EpShape::PointSetSNGrid3dAccessor_ptr create() override
    {
        noteLabel();
        return handOut<EpShape::PointSetSNGrid3dAccessor, PointSetAccessor>(grid_, true, testbed_, grid_, model_);
    }
};

// Serves non-cell assignment types. It overrides only shape, destroy and assignmentType, so any
// value query falls through to the generated default servant.
class PropertyAccessor : public qvl_defaults::EpShape_Grid3dPropertyAccessor, public Handed {
public:
    PropertyAccessor(Testbed &testbed, const std::string &grid, std::shared_ptr<SplitNodeModel> model,
                     EpShape::Grid3dPropertyAssignmentType type)
        : Handed("accessor", testbed, grid, std::move(model)), type_(type)
    {
    }

    EpShape::BaseShape_ptr shape() override
    {
        noteLabel();
        return shapeReference();
    }
    void destroy() override { ended(); }
    EpShape::Grid3dPropertyAssignmentType assignmentType() override
    {
        noteLabel();
        return type_;
    }

private:
    const EpShape::Grid3dPropertyAssignmentType type_;
};

// Reads and writes cell properties in the shared model. Every call locks the model mutex, resolves
// the property, and maps the given cells or plane onto Property::values through cellIndex.
class CellPropertyAccessor : public qvl_defaults::EpShape_Grid3dCellPropertyAccessor, public Handed {
public:
    CellPropertyAccessor(Testbed &testbed, const std::string &grid, std::shared_ptr<SplitNodeModel> model)
        : Handed("accessor", testbed, grid, std::move(model))
    {
    }

    EpShape::BaseShape_ptr shape() override
    {
        noteLabel();
        return shapeReference();
    }
    void destroy() override { ended(); }
    EpShape::Grid3dPropertyAssignmentType assignmentType() override
    {
        noteLabel();
        return EpShape::PAT3D_CELL;
    }

    EpShape::Grid2dValues *getPropertyValuesByPlane(const char *propertyName, EpTypes::Axis axis,
                                                    CORBA::ULong planeIndex, EpShape::Grid2dDataOrder order,
                                                    EpUnitOfMeasureService::Unit_ptr unit, EpTypes::DataType dataType,
                                                    EpTypesService::DataTypeConverter_ptr converter) override
    {
        std::lock_guard<std::mutex> lock(start());
        // The property is resolved and the call recorded before the plane is checked, so an
        // unknown property is reported first.
        Property &property = named(propertyName, unit, converter);
        note("order", orderName(order));
        note("dataType", dataTypeName(dataType));
        const std::vector<EpShape::Grid3dNode> cells = plane(axis, planeIndex, order);
        std::vector<double> values;
        for (const EpShape::Grid3dNode &cell : cells)
            values.push_back(property.values[model_->cellIndex(cell)]);
        EpShape::Grid2dValues_var result = new EpShape::Grid2dValues;
        result->order = order;
        // Rows run along the second in-plane axis and columns along the first. This matches the
        // order in which plane() listed the cells.
        result->numRows = model_->cells[second(axis)];
        result->numColumns = model_->cells[first(axis)];
        // Values are converted to the requested data type. The _var frees the result if a
        // conversion throws, and _retn hands it over otherwise.
        result->data = dataSequence(dataType, values);
        result->nullValue = dataValue(dataType, property.nullValue);
        return result._retn();
    }

    void setPropertyValuesByPlane(const char *propertyName, EpTypes::Axis axis, CORBA::ULong planeIndex,
                                  const EpShape::Grid2dValues &values, EpUnitOfMeasureService::Unit_ptr unit,
                                  EpTypesService::DataTypeConverter_ptr converter) override
    {
        std::lock_guard<std::mutex> lock(start());
        Property &property = named(propertyName, unit, converter);
        // The cells are listed in the caller's order, so the data is read the same way it is
        // written by getPropertyValuesByPlane.
        const std::vector<EpShape::Grid3dNode> cells = plane(axis, planeIndex, values.order);
        // This dimension check runs after plane(), so a bad plane index is reported before a shape
        // mismatch. store still checks that the number of values matches.
        if (values.numRows != model_->cells[second(axis)] || values.numColumns != model_->cells[first(axis)])
            throw EpTypes::BadArgumentsException("The values' dimensions are not the plane's.");
        store(property, cells, values.data);
    }

    EpTypes::DataSequence *getPropertyValuesByCells(const char *propertyName, const EpShape::Grid3dNodeSeq &cells,
                                                    EpUnitOfMeasureService::Unit_ptr unit, EpTypes::DataType dataType,
                                                    EpTypesService::DataTypeConverter_ptr converter) override
    {
        std::lock_guard<std::mutex> lock(start());
        Property &property = named(propertyName, unit, converter);
        note("dataType", dataTypeName(dataType));
        std::vector<double> values;
        // checked validates every cell before any value is read, so one bad cell fails the whole
        // request.
        for (const EpShape::Grid3dNode &cell : checked(cells))
            values.push_back(property.values[model_->cellIndex(cell)]);
        return new EpTypes::DataSequence(dataSequence(dataType, values));
    }

    void setPropertyValuesByCells(const char *propertyName, const EpShape::Grid3dNodeSeq &cells,
                                  const EpTypes::DataSequence &values, EpUnitOfMeasureService::Unit_ptr unit,
                                  EpTypesService::DataTypeConverter_ptr converter) override
    {
        std::lock_guard<std::mutex> lock(start());
        Property &property = named(propertyName, unit, converter);
        // Both checked and store validate before writing. A bad cell or a wrong value count leaves
        // the property unchanged.
        store(property, checked(cells), values);
    }

    void setConstantPropertyValueByPlane(const char *propertyName, EpTypes::Axis axis, CORBA::ULong planeIndex,
                                         const EpTypes::DataValue &value, EpUnitOfMeasureService::Unit_ptr unit,
                                         EpTypesService::DataTypeConverter_ptr converter) override
    {
        std::lock_guard<std::mutex> lock(start());
        Property &property = named(propertyName, unit, converter);
        // The order does not matter for a constant, so ROW_COLUMN is passed only to satisfy
        // plane().
        for (const EpShape::Grid3dNode &cell : plane(axis, planeIndex, EpShape::ROW_COLUMN))
            property.values[model_->cellIndex(cell)] = shape::number(value);
    }

    // Returns each cell of a cell plane as a quad face on the node plane numbered like the cell
    // plane. Each face gets its own four locations, so nodes shared by neighbouring cells are
    // repeated and the indices simply count 0, 1, 2, ...
    EpShape::QuadMeshFaceData *getPropertyMeshByPlane(const char *propertyName, EpTypes::Axis axis,
                                                      CORBA::ULong planeIndex, EpUnitOfMeasureService::Unit_ptr unit,
                                                      EpCoordinateService::System_ptr cs, EpTypes::DataType dataType,
                                                      EpTypesService::DataTypeConverter_ptr converter) override
    {
        std::lock_guard<std::mutex> lock(start());
        Property &property = named(propertyName, unit, converter);
        note("dataType", dataTypeName(dataType));
        checkOwnSystem(cs);
        const std::vector<EpShape::Grid3dNode> cells = plane(axis, planeIndex, EpShape::ROW_COLUMN);
        // Each cell's face on the plane: its four nodes, in u-v order.
        const EpTypes::Axis u = first(axis), v = second(axis);
        std::vector<EpTypes::Point> locations;
        std::vector<CORBA::ULong> indices;
        std::vector<double> values;
        for (const EpShape::Grid3dNode &cell : cells) {
            // Copies the cell into an array so that its index along u and v can be picked by axis.
            const CORBA::ULong index[3] = {cell.i, cell.j, cell.k};
            // Corners go round the face: 0 at (u, v), 1 at (u+1, v), 2 at (u+1, v+1) and 3 at (u,
            // v+1). For cells [2, 2, 2] and K plane 0, the 4 cells give 16 locations, 16 indices
            // and 4 values.
            for (int corner = 0; corner < 4; ++corner) {
                const EpShape::Grid3dNode node = ijk(u, index[u] + (corner == 1 || corner == 2 ? 1 : 0), v,
                                                     index[v] + (corner >= 2 ? 1 : 0), axis, planeIndex);
                indices.push_back(static_cast<CORBA::ULong>(locations.size()));
                locations.push_back(model_->point(node.i, node.j, node.k));
            }
            values.push_back(property.values[model_->cellIndex(cell)]);
        }
        EpShape::QuadMeshFaceData_var result = new EpShape::QuadMeshFaceData;
        // sequenceOf returns a newly allocated sequence. The unique_ptr frees it once it has been
        // copied into the result.
        result->locations = *std::unique_ptr<EpTypes::PointSeq>(sequenceOf<EpTypes::PointSeq>(locations));
        result->indices = *std::unique_ptr<DosTypes::ULongSeq>(sequenceOf<DosTypes::ULongSeq>(indices));
        result->values = dataSequence(dataType, values);
        result->nullValue = dataValue(dataType, property.nullValue);
        return result._retn();
    }

private:
    static EpTypes::Axis first(EpTypes::Axis across)
    {
        return across == EpTypes::I_AXIS ? EpTypes::J_AXIS : EpTypes::I_AXIS;
    }
    // Across K gives J, and across anything else gives K.
    static EpTypes::Axis second(EpTypes::Axis across)
    {
        return across == EpTypes::K_AXIS ? EpTypes::J_AXIS : EpTypes::K_AXIS;
    }

    // Records the unit and whether a converter was passed, but only the name selects the property.
    // The unit and converter affect no value here.
    Property &named(const char *propertyName, EpUnitOfMeasureService::Unit_ptr unit, CORBA::Object_ptr converter)
    {
        note("property", propertyName);
        note("unit", describe(testbed_, unit));
        note("converter", presence(converter));
        return model_->property(propertyName);
    }

    // The cells of one plane of cells, rows along the second in-plane axis.
    std::vector<EpShape::Grid3dNode> plane(EpTypes::Axis axis, CORBA::ULong planeIndex, EpShape::Grid2dDataOrder order)
    {
        note("axis", axisName(axis));
        note("plane", std::to_string(planeIndex));
        // Planes are counted in cells along the axis, not in nodes. rows counts cells along the
        // second axis and columns along the first.
        if (planeIndex >= model_->cells[axis])
            throw EpTypes::BadArgumentsException("The plane lies outside the grid.");
        const EpTypes::Axis u = first(axis), v = second(axis);
        const CORBA::ULong rows = model_->cells[v], columns = model_->cells[u];
        std::vector<EpShape::Grid3dNode> cells;
        // ROW_COLUMN makes the first in-plane axis fastest, and any other order makes the second
        // fastest. Both walks list the same cells, so reads and writes in either order stay
        // consistent.
        for (CORBA::ULong outer = 0; outer < (order == EpShape::ROW_COLUMN ? rows : columns); ++outer) {
            for (CORBA::ULong inner = 0; inner < (order == EpShape::ROW_COLUMN ? columns : rows); ++inner) {
                const CORBA::ULong r = order == EpShape::ROW_COLUMN ? outer : inner;
                const CORBA::ULong c = order == EpShape::ROW_COLUMN ? inner : outer;
                cells.push_back(ijk(u, c, v, r, axis, planeIndex));
            }
        }
        return cells;
    }

    // Validates every cell before returning any. Duplicates are kept and repeat in the result.
    std::vector<EpShape::Grid3dNode> checked(const EpShape::Grid3dNodeSeq &cells)
    {
        note("cells", std::to_string(cells.length()));
        std::vector<EpShape::Grid3dNode> result;
        for (CORBA::ULong i = 0; i < cells.length(); ++i) {
            if (!model_->isCell(cells[i]))
                throw EpTypes::BadArgumentsException("A cell lies outside the grid.");
            result.push_back(cells[i]);
        }
        return result;
    }

    void store(Property &property, const std::vector<EpShape::Grid3dNode> &cells, const EpTypes::DataSequence &values)
    {
        // numbers converts the sequence to doubles. The count check runs before any write. If a
        // cell appears twice, the later value wins.
        const std::vector<double> given = numbers(values);
        if (given.size() != cells.size())
            throw EpTypes::BadArgumentsException("One value per cell, please.");
        for (std::size_t i = 0; i < cells.size(); ++i)
            property.values[model_->cellIndex(cells[i])] = given[i];
    }
};

using SplitNodeBase = BaseShapeServant<qvl_defaults::EpShape_SplitNodeGrid3d>;

// The split-node grid shape. It answers dimension and property queries itself, hands out geometry
// accessor factories and property accessors that share its model, and locks the model mutex for
// property changes.
class SplitNodeGrid3d : public SplitNodeBase {
public:
    // Delegates so that one model instance reaches the base (as a ShapeModel) and grid_ (as a
    // SplitNodeModel). The accessors it hands out share that same instance.
    SplitNodeGrid3d(const nlohmann::json &entry, FixtureContext &context)
        : SplitNodeGrid3d(context.testbed(), context.text(entry, "name"),
                          std::make_shared<SplitNodeModel>(entry, context))
    {
    }

    // Reports cell counts, not node counts. The default grid answers 2, 2, 2.
    void getDimension(CORBA::ULong &numI, CORBA::ULong &numJ, CORBA::ULong &numK) override
    {
        numI = grid_->cells[0];
        numJ = grid_->cells[1];
        numK = grid_->cells[2];
    }

    CORBA::Boolean containsSplitNodesInK() override { return grid_->splitInK; }
    CORBA::Double getNullGeometryRepresentation() override { return grid_->nullGeometry; }

    // Answers the configured list, or [PAT3D_CELL, PAT3D_NODE] when the fixture named none.
    EpShape::Grid3dPropertyAssignmentTypeSeq *getSupportedAssigmentType() override
    {
        return sequenceOf<EpShape::Grid3dPropertyAssignmentTypeSeq>(grid_->supported);
    }

    EpShape::ShapeProperty *
    createShapePropertyWithAssignmentType(const char *name, const char *type, const EpTypes::DataValue &nullValue,
                                          EpUnitOfMeasureService::Unit_ptr dataUnit,
                                          EpShape::Grid3dPropertyAssignmentType assignmentType) override
    {
        std::lock_guard<std::mutex> lock(start());
        note("assignmentType", std::to_string(assignmentType));
        // The type must be supported before anything is created, so a rejected call adds no
        // property.
        if (std::find(grid_->supported.begin(), grid_->supported.end(), assignmentType) == grid_->supported.end())
            throw EpTypes::BadArgumentsException("The grid does not support that assignment type.");
        Property &property = create(name, type, nullValue, dataUnit);
        // The assignment is set after the base creates the property. The property is then recorded
        // and returned with that assignment.
        property.assignment = assignmentType;
        return new EpShape::ShapeProperty(record(property));
    }

    // Answers one type per name, in the order of the names. Repeated names give repeated entries.
    EpShape::Grid3dPropertyAssignmentTypeSeq *getAssignmentType(const DosTypes::StringSeq &propertyNames) override
    {
        std::lock_guard<std::mutex> lock(start());
        note("names", joined(propertyNames));
        std::vector<EpShape::Grid3dPropertyAssignmentType> types;
        for (CORBA::ULong i = 0; i < propertyNames.length(); ++i)
            types.push_back(grid_->property(propertyNames[i].in()).assignment);
        return sequenceOf<EpShape::Grid3dPropertyAssignmentTypeSeq>(types);
    }

    // The cells around each corner node's node.
    EpShape::Grid3dNodeSeqSeq *getCornerNodeTopology(const EpShape::Grid3dCornerNodeSeq &cornerNodes) override
    {
        // The loop below needs no lock, because it reads only the cell counts, which never change
        // after construction.
        note("cornerNodes", std::to_string(cornerNodes.length()));
        // The result is held by unique_ptr so that a throw from cornerOf on a later corner frees
        // what has been built.
        auto result = std::make_unique<EpShape::Grid3dNodeSeqSeq>();
        result->length(cornerNodes.length());
        for (CORBA::ULong n = 0; n < cornerNodes.length(); ++n) {
            const EpShape::Grid3dNode node = grid_->cornerOf(cornerNodes[n]);
            std::vector<EpShape::Grid3dNode> around;
            // Tries cells node-1 and node on each axis, clamped at 0 here and at the far end by
            // isCell. With dimensions [2, 2, 2], node (1, 1, 1) gets 8 cells, node (0, 0, 0) gets
            // 1, and node (2, 2, 2) gets only cell (1, 1, 1). The cells come with i fastest, then
            // j, then k.
            for (CORBA::ULong k = node.k == 0 ? 0 : node.k - 1; k <= node.k; ++k)
                for (CORBA::ULong j = node.j == 0 ? 0 : node.j - 1; j <= node.j; ++j)
                    for (CORBA::ULong i = node.i == 0 ? 0 : node.i - 1; i <= node.i; ++i) {
                        if (grid_->isCell(EpShape::Grid3dNode{i, j, k}))
                            around.push_back(EpShape::Grid3dNode{i, j, k});
                    }
            (*result)[n] = *std::unique_ptr<EpShape::Grid3dNodeSeq>(sequenceOf<EpShape::Grid3dNodeSeq>(around));
        }
        return result.release();
    }

    EpShape::SplitNodeGrid3dAccessorFactory_ptr getGeometryAccessorFactory(const char *kind) override
    {
        note("kind", kind);
        const std::string wanted = kind;
        // Each call hands out a new factory, without counting it as an accessor. Kind names are
        // matched exactly and case-sensitively.
        if (wanted == "planar")
            return handOut<EpShape::SplitNodeGrid3dAccessorFactory, PlanarFactory>(object_, false, testbed_, object_,
                                                                                   grid_);
        if (wanted == "lineSet")
            return handOut<EpShape::SplitNodeGrid3dAccessorFactory, LineSetFactory>(object_, false, testbed_, object_,
                                                                                    grid_);
        if (wanted == "pointSet")
            return handOut<EpShape::SplitNodeGrid3dAccessorFactory, PointSetFactory>(object_, false, testbed_, object_,
                                                                                     grid_);
        throw EpTypes::BadArgumentsException(("No geometry accessor factory of the kind '" + wanted + "'.").c_str());
    }

    EpShape::Grid3dPropertyAccessor_ptr
    getPropertyAccessor(EpShape::Grid3dPropertyAssignmentType assignmentType) override
    {
        note("assignmentType", std::to_string(assignmentType));
        // Cell requests are always answered with the full cell accessor, even when PAT3D_CELL is
        // missing from the supported list.
        if (assignmentType == EpShape::PAT3D_CELL)
            return handOut<EpShape::Grid3dPropertyAccessor, CellPropertyAccessor>(object_, true, testbed_, object_,
                                                                                  grid_);
        // Other types must be supported. They get the plain accessor, which reports the type but
        // serves no values.
        if (std::find(grid_->supported.begin(), grid_->supported.end(), assignmentType) == grid_->supported.end())
            throw EpTypes::BadArgumentsException("The grid does not support that assignment type.");
        return handOut<EpShape::Grid3dPropertyAccessor, PropertyAccessor>(object_, true, testbed_, object_, grid_,
                                                                          assignmentType);
    }

    // Does no supported-type check, unlike getPropertyAccessor.
    EpShape::Grid3dCellPropertyAccessor_ptr getCellPropertyAccessor() override
    {
        return handOut<EpShape::Grid3dCellPropertyAccessor, CellPropertyAccessor>(object_, true, testbed_, object_,
                                                                                  grid_);
    }

private:
    SplitNodeGrid3d(Testbed &testbed, std::string name, std::shared_ptr<SplitNodeModel> model)
        : SplitNodeBase(testbed, std::move(name), model), grid_(std::move(model))
    {
    }

    // Keeps the typed model, so cells, supported types and corner logic are reachable without
    // casting the base's model.
    const std::shared_ptr<SplitNodeModel> grid_;
};

// A mesh of free-standing nodes and quad faces. indices holds four node indices per face, back to
// back. For example, 4 nodes and faces [[0, 1, 2, 3]] give 4 indices and one face.
class QuadMeshModel : public ShapeModel {
public:
    QuadMeshModel(const nlohmann::json &entry, FixtureContext &context) : ShapeModel(entry, context, "QuadMesh")
    {
        for (const nlohmann::json &node : array(entry, "nodes", context)) {
            if (!node.is_array() || node.size() != 3 || !node[0].is_number() || !node[1].is_number() ||
                !node[2].is_number())
                context.fail(entry, "'nodes' must be an array of [x, y, z] numbers");
            nodes.push_back(EpTypes::Point{node[0].get<double>(), node[1].get<double>(), node[2].get<double>()});
        }
        for (const nlohmann::json &face : array(entry, "faces", context)) {
            if (!face.is_array() || face.size() != 4)
                context.fail(entry, "'faces' must be an array of four node indices each");
            for (const nlohmann::json &index : face) {
                // is_number_unsigned rejects negative and fractional entries. The bound check
                // guarantees every face index names an existing node.
                if (!index.is_number_unsigned() || index.get<std::size_t>() >= nodes.size())
                    context.fail(entry, "'faces' must be an array of four node indices each");
                indices.push_back(index.get<CORBA::ULong>());
            }
        }
        for (Property &property : properties) {
            // Any assignment other than PAT3D_NODE, including a cell assignment, is turned into
            // PAT3D_FACE. Properties therefore hold values on faces or on nodes only.
            if (property.assignment != EpShape::PAT3D_NODE)
                property.assignment = EpShape::PAT3D_FACE;
            if (property.values.empty())
                fill(property);
            else if (property.values.size() != count(property))
                context.fail(entry, "property '" + property.name + "' needs one value per face or node");
        }
    }

    void fill(Property &property) override
    {
        // Applies the same coercion as the constructor, so filled properties also end up on faces
        // or nodes.
        if (property.assignment != EpShape::PAT3D_NODE)
            property.assignment = EpShape::PAT3D_FACE;
        property.values.assign(count(property), property.nullValue);
    }

    // Node properties need one value per node and face properties one per face. For example, 6
    // nodes and 2 faces give 6 and 2.
    std::size_t count(const Property &property) const
    {
        return property.assignment == EpShape::PAT3D_NODE ? nodes.size() : indices.size() / 4;
    }

    std::vector<EpTypes::Point> nodes;
    std::vector<CORBA::ULong> indices;
};

using QuadMeshBase = BaseShapeServant<qvl_defaults::EpShape_QuadMesh>;

// The quad-mesh shape. It serves its whole geometry in one call and a property's values on faces
// or on nodes, depending on how the property is assigned.
class QuadMesh : public QuadMeshBase {
public:
    QuadMesh(const nlohmann::json &entry, FixtureContext &context)
        : QuadMesh(context.testbed(), context.text(entry, "name"), std::make_shared<QuadMeshModel>(entry, context))
    {
    }

    EpShape::GeometryQuadMeshData *getLocations(EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(start());
        checkOwnSystem(cs);
        auto result = new EpShape::GeometryQuadMeshData;
        result->locations = *std::unique_ptr<EpTypes::PointSeq>(sequenceOf<EpTypes::PointSeq>(mesh_->nodes));
        result->indices = *std::unique_ptr<DosTypes::ULongSeq>(sequenceOf<DosTypes::ULongSeq>(mesh_->indices));
        // numFaces is derived from the flat index list, four indices per face.
        result->numFaces = static_cast<CORBA::ULong>(mesh_->indices.size() / 4);
        return result;
    }

    EpShape::QuadMeshFaceData *getPropertyValuesOnFaces(const char *propertyName, EpUnitOfMeasureService::Unit_ptr unit,
                                                        EpTypes::DataType dataType,
                                                        EpTypesService::DataTypeConverter_ptr converter) override
    {
        std::lock_guard<std::mutex> lock(start());
        // on throws unless the property holds face values. The values go out as stored, one per
        // face.
        const Property &property = on(propertyName, EpShape::PAT3D_FACE, unit, dataType, converter);
        EpShape::QuadMeshFaceData_var result = new EpShape::QuadMeshFaceData;
        result->locations = *std::unique_ptr<EpTypes::PointSeq>(sequenceOf<EpTypes::PointSeq>(mesh_->nodes));
        result->indices = *std::unique_ptr<DosTypes::ULongSeq>(sequenceOf<DosTypes::ULongSeq>(mesh_->indices));
        result->values = dataSequence(dataType, property.values);
        result->nullValue = dataValue(dataType, property.nullValue);
        return result._retn();
    }

    EpShape::QuadMeshNodeData *getPropertyValuesOnNodes(const char *propertyName, EpUnitOfMeasureService::Unit_ptr unit,
                                                        EpTypes::DataType dataType,
                                                        EpTypesService::DataTypeConverter_ptr converter) override
    {
        std::lock_guard<std::mutex> lock(start());
        // Node values are returned with the face indices but without node locations, which
        // getLocations provides.
        const Property &property = on(propertyName, EpShape::PAT3D_NODE, unit, dataType, converter);
        EpShape::QuadMeshNodeData_var result = new EpShape::QuadMeshNodeData;
        result->indices = *std::unique_ptr<DosTypes::ULongSeq>(sequenceOf<DosTypes::ULongSeq>(mesh_->indices));
        result->values = dataSequence(dataType, property.values);
        result->nullValue = dataValue(dataType, property.nullValue);
        return result._retn();
    }

private:
    QuadMesh(Testbed &testbed, std::string name, std::shared_ptr<QuadMeshModel> model)
        : QuadMeshBase(testbed, std::move(name), model), mesh_(std::move(model))
    {
    }

    // Compares against the shape's own coordinate system, as answered by the base servant.
    void checkOwnSystem(EpCoordinateService::System_ptr cs)
    {
        EpCoordinateService::System_var own = ownSystem();
        checkSystem(cs, own.in());
    }

    const Property &on(const char *propertyName, EpShape::Grid3dPropertyAssignmentType where,
                       EpUnitOfMeasureService::Unit_ptr unit, EpTypes::DataType dataType, CORBA::Object_ptr converter)
    {
        // The request is recorded before the assignment check, so calls on the wrong side are
        // still recorded.
        Property &property = named(propertyName);
        note("unit", describe(testbed_, unit));
        note("dataType", dataTypeName(dataType));
        note("converter", presence(converter));
        // A face request on node values, or the reverse, is rejected, and the message says where
        // the property's values are.
        if (property.assignment != where)
            throw EpTypes::BadArgumentsException(
                ("The property '" + property.name + "' holds its values " +
                 (property.assignment == EpShape::PAT3D_NODE ? "on nodes." : "on faces."))
                    .c_str());
        return property;
    }

    const std::shared_ptr<QuadMeshModel> mesh_;
};

// Registers both kinds during static initialisation. Because of &&, QuadMesh is registered only if
// the SplitNodeGrid3d registration returns true.
const bool shape3dServantsRegistered =
    registerKind<SplitNodeGrid3d>("SplitNodeGrid3d") && registerKind<QuadMesh>("QuadMesh");

} // namespace
} // namespace shape
} // namespace qvl_testbed
