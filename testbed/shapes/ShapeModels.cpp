/*
 * Reads fixture JSON into shape models: shared shape fields and properties in ShapeModel, node
 * values in GridModel, vertex lists in PolylineModel. It also converts between doubles and the
 * EpTypes DataValue and DataSequence unions, and resolves unit conversions straight from the unit
 * servant. Two process-wide tables share one mutex and are emptied on every testbed reload. One
 * holds tamperings keyed by (grid, operation), and each lookup counts a call. The other counts
 * accessors created and destroyed per shape.
 */
#include "ShapeModels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qvl_testbed {
namespace shape {
namespace {

// A name's position is used as the enumerator value, so each table must follow the declaration
// order of its enum, and dataTypeName indexes the first table the same way.
const char *const dataTypeNames[] = {"BYTE_TYPE", "SHORT_TYPE", "LONG_TYPE", "FLOAT_TYPE", "DOUBLE_TYPE", "UBYTE_TYPE"};
const char *const assignmentNames[] = {"PAT3D_CELL", "PAT3D_NODE", "PAT3D_FACE", "PAT3D_INTER_FACE"};
const char *const orderNames[] = {"ROW_COLUMN", "COLUMN_ROW"};

// An empty or missing field gives the fallback, and a matching name gives its index, for example
// "LONG_TYPE" gives 2. Any other text is reported through context.fail.
template <std::size_t N>
CORBA::ULong enumerator(const nlohmann::json &entry, const char *field, const char *const (&names)[N],
                        CORBA::ULong fallback, const FixtureContext &context)
{
    const std::string text = context.text(entry, field);
    if (text.empty())
        return fallback;
    for (std::size_t i = 0; i < N; ++i) {
        if (text == names[i])
            return static_cast<CORBA::ULong>(i);
    }
    context.fail(entry, std::string("'") + field + "' names no enumerator: '" + text + "'");
}

// Every element must be a number, for example [1, 2.5] gives {1.0, 2.5}, and integers are widened
// to double.
std::vector<double> numberList(const nlohmann::json &entry, const char *field, const FixtureContext &context)
{
    std::vector<double> result;
    for (const nlohmann::json &value : array(entry, field, context)) {
        if (!value.is_number())
            context.fail(entry, std::string("'") + field + "' must be an array of numbers");
        result.push_back(value.get<double>());
    }
    return result;
}

// A null field gives an empty list, and otherwise each element must be exactly three numbers.
std::vector<EpTypes::Point> pointList(const nlohmann::json &entry, const nlohmann::json &points, const char *field,
                                      const FixtureContext &context)
{
    std::vector<EpTypes::Point> result;
    if (points.is_null())
        return result;
    if (!points.is_array())
        context.fail(entry, std::string("'") + field + "' must be an array of [x, y, z] numbers");
    for (const nlohmann::json &point : points) {
        if (!point.is_array() || point.size() != 3 || !point[0].is_number() || !point[1].is_number() ||
            !point[2].is_number())
            context.fail(entry, std::string("'") + field + "' must be an array of [x, y, z] numbers");
        result.push_back(EpTypes::Point{point[0].get<double>(), point[1].get<double>(), point[2].get<double>()});
    }
    return result;
}

// Failures are reported against object, the enclosing shape entry, while fields are read from
// entry, the single property.
Property readProperty(const nlohmann::json &object, const nlohmann::json &entry, FixtureContext &context)
{
    if (!entry.is_object())
        context.fail(object, "every property must be an object");
    Property property;
    property.name = context.text(entry, "name");
    if (property.name.empty())
        context.fail(object, "every property needs a 'name'");
    property.type = context.text(entry, "type");
    property.dataType =
        static_cast<EpTypes::DataType>(enumerator(entry, "dataType", dataTypeNames, EpTypes::DOUBLE_TYPE, context));
    property.unit = LazyReference<EpUnitOfMeasureService::Unit>(context.reference(entry, "unit"));
    property.nullValue = qvl_testbed::number(entry, "nullValue", -999.25, context);
    const std::vector<double> color = numberList(entry, "color", context);
    // A color, when given, must have exactly three numbers, each truncated to an unsigned short.
    if (!color.empty()) {
        if (color.size() != 3)
            context.fail(object, "a property's 'color' is [red, green, blue]");
        property.color = EpTypes::Color{static_cast<CORBA::UShort>(color[0]), static_cast<CORBA::UShort>(color[1]),
                                        static_cast<CORBA::UShort>(color[2])};
    }
    property.date = context.text(entry, "date");
    for (const auto &note : member(entry, "notes", context).items()) {
        if (!note.value().is_string())
            context.fail(object, "a property's 'notes' are { tag: text }");
        property.notes[note.key()] = note.value().get<std::string>();
    }
    // The alias defaults to the property's own name.
    property.alias = context.text(entry, "alias", property.name);
    property.assignment = static_cast<EpShape::Grid3dPropertyAssignmentType>(
        enumerator(entry, "assignmentType", assignmentNames, EpShape::PAT3D_CELL, context));
    property.values = numberList(entry, "values", context);
    property.formula = numberList(entry, "formula", context);
    // A formula is either absent or exactly three coefficients, which GridModel::fill evaluates
    // per node.
    if (!property.formula.empty() && property.formula.size() != 3)
        context.fail(object, "a property's 'formula' is [a, b, c]: a + b·row + c·column");
    // Each null node must be two unsigned integers. Their range against the grid is checked later
    // by GridModel.
    for (const nlohmann::json &node : array(entry, "nulls", context)) {
        if (!node.is_array() || node.size() != 2 || !node[0].is_number_unsigned() || !node[1].is_number_unsigned())
            context.fail(object, "a property's 'nulls' are [[row, column], ...]");
        property.nulls.emplace_back(node[0].get<CORBA::ULong>(), node[1].get<CORBA::ULong>());
    }
    return property;
}

// Tampering and accessor counts outlive no reload.
std::mutex controlMutex;
// The table lives inside a function so it exists on first use, whatever order translation units
// initialize in. Callers must hold controlMutex.
std::map<std::pair<std::string, std::string>, Tampering> &tamperings()
{
    static std::map<std::pair<std::string, std::string>, Tampering> table;
    return table;
}
std::map<std::string, AccessorCount> &accessorCounts()
{
    static std::map<std::string, AccessorCount> table;
    return table;
}

// The hook is registered during static initialization and empties both tables under the mutex on
// each reload.
const bool controlClears = Testbed::onReload([] {
    std::lock_guard<std::mutex> lock(controlMutex);
    tamperings().clear();
    accessorCounts().clear();
});

} // namespace

const char *dataTypeName(EpTypes::DataType type)
{
    // Any value of 6 or more yields "?" instead of reading past the table.
    return static_cast<unsigned>(type) < 6 ? dataTypeNames[type] : "?";
}

const char *orderName(EpShape::Grid2dDataOrder order)
{
    // Every value other than ROW_COLUMN reads as COLUMN_ROW.
    return order == EpShape::ROW_COLUMN ? "ROW_COLUMN" : "COLUMN_ROW";
}

EpTypes::DataSequence dataSequence(EpTypes::DataType type, const std::vector<double> &values)
{
    EpTypes::DataSequence result;
    // fillDataSequence receives the type and length and a callback that feeds each value through
    // put.
    fillDataSequence(result, type, static_cast<CORBA::ULong>(values.size()), [&](auto put) {
        for (double value : values)
            put(value);
    });
    return result;
}

std::vector<double> numbers(const EpTypes::DataSequence &values)
{
    std::vector<double> result;
    // The index passed to the callback is ignored, and values keep the sequence's order.
    forEachNumber(values, [&](CORBA::ULong, double value) { result.push_back(value); });
    return result;
}

CORBA::ULong lengthOf(const EpTypes::DataSequence &values)
{
    switch (values._d()) {
    case EpTypes::BYTE_TYPE:
        return values.byteValues().length();
    case EpTypes::SHORT_TYPE:
        return values.shortValues().length();
    case EpTypes::LONG_TYPE:
        return values.longValues().length();
    case EpTypes::FLOAT_TYPE:
        return values.floatValues().length();
    case EpTypes::DOUBLE_TYPE:
        return values.doubleValues().length();
    // UBYTE_TYPE, and any discriminator not listed, fall to the ubyte branch.
    default:
        return values.ubyteValues().length();
    }
}

// Each conversion truncates toward zero. A byte takes double to int to signed char to Octet, so
// -3.7 becomes -3, stored as octet 253, which number() reads back as -3.
EpTypes::DataValue dataValue(EpTypes::DataType type, double value)
{
    EpTypes::DataValue result;
    switch (type) {
    case EpTypes::BYTE_TYPE:
        result.byteValue(static_cast<CORBA::Octet>(static_cast<signed char>(static_cast<int>(value))));
        break;
    case EpTypes::SHORT_TYPE:
        result.shortValue(static_cast<CORBA::Short>(value));
        break;
    case EpTypes::LONG_TYPE:
        result.longValue(static_cast<CORBA::Long>(value));
        break;
    case EpTypes::FLOAT_TYPE:
        result.floatValue(static_cast<CORBA::Float>(value));
        break;
    case EpTypes::DOUBLE_TYPE:
        result.doubleValue(value);
        break;
    default:
        result.ubyteValue(static_cast<CORBA::Char>(static_cast<unsigned char>(value)));
        break;
    }
    return result;
}

// The inverse of dataValue: a byte is read as signed and a ubyte as unsigned before widening to
// double.
double number(const EpTypes::DataValue &value)
{
    switch (value._d()) {
    case EpTypes::BYTE_TYPE:
        return static_cast<signed char>(value.byteValue());
    case EpTypes::SHORT_TYPE:
        return value.shortValue();
    case EpTypes::LONG_TYPE:
        return value.longValue();
    case EpTypes::FLOAT_TYPE:
        return value.floatValue();
    case EpTypes::DOUBLE_TYPE:
        return value.doubleValue();
    default:
        return static_cast<unsigned char>(value.ubyteValue());
    }
}

Conversion unitConversion(Testbed &testbed, EpUnitOfMeasureService::Unit_ptr from, EpUnitOfMeasureService::Unit_ptr to)
{
    // A nil unit or two equivalent units give a default-constructed Conversion.
    if (CORBA::is_nil(from) || CORBA::is_nil(to) || from->_is_equivalent(to))
        return Conversion{};
    // The unit servant answers as it would a request, without one showing
    // in the journal.
    PortableServer::POA_var root = rootPoa(testbed);
    // Passing false to find_POA does not create the POA when it is missing.
    PortableServer::POA_var objects = root->find_POA("qvlTestbed", false);
    PortableServer::ServantBase *servant = nullptr;
    try {
        servant = objects->reference_to_servant(from);
    } catch (const CORBA::UserException &) {
        throw EpUnitOfMeasureService::ConversionException("The unit is not known to this service.");
    }
    // reference_to_servant hands over a servant reference, which this var releases whenever the
    // function leaves.
    PortableServer::ServantBase_var owner = servant;
    auto unit = dynamic_cast<POA_EpUnitOfMeasureService::Unit *>(servant);
    if (!unit)
        throw EpUnitOfMeasureService::ConversionException("The unit is not known to this service.");
    const EpUnitOfMeasureService::Unit::Conversion f = unit->conversionTo(to);
    return Conversion{f.a, f.b, f.c, f.d};
}

// The note under role is "nil" for a nil request, "own" when it is equivalent to the shape's
// system, and "other" otherwise. A set request against a nil own system counts as "other". Only
// "other" throws.
void checkSystem(EpCoordinateService::System_ptr asked, EpCoordinateService::System_ptr own, const char *role)
{
    std::string text = "nil";
    if (!CORBA::is_nil(asked))
        text = !CORBA::is_nil(own) && asked->_is_equivalent(own) ? "own" : "other";
    note(role, text);
    if (text == "other")
        throw EpCoordinateService::NoKnownTransformException(
            "No known transformation into the requested coordinate system.");
}

std::string presence(CORBA::Object_ptr reference)
{
    return CORBA::is_nil(reference) ? "nil" : "set";
}

// ---- Shapes ----

ShapeModel::ShapeModel(const nlohmann::json &entry, FixtureContext &context, const char *type) : shapeType(type)
{
    // shapeName falls back to the entry's name.
    name = context.text(entry, "shapeName", context.text(entry, "name"));
    system = context.reference(entry, "coordinateSystem");
    // Without an extent field extent_ stays empty, and GridModel::extent then derives one from the
    // nodes.
    const nlohmann::json *extent = context.field(entry, "extent");
    if (extent)
        extent_ = pointList(entry, *extent, "extent", context);
    for (const nlohmann::json &property : array(entry, "properties", context)) {
        properties.push_back(readProperty(entry, property, context));
        // Each newly added property is counted against all kept so far, and a second property with
        // the same name fails the entry.
        if (std::count_if(properties.begin(), properties.end(),
                          [&](const Property &p) { return p.name == properties.back().name; }) > 1)
            context.fail(entry, "property '" + properties.back().name + "' appears twice");
    }
}

std::vector<Property>::iterator ShapeModel::find(const std::string &wanted)
{
    return std::find_if(properties.begin(), properties.end(), [&](const Property &p) { return p.name == wanted; });
}

// A missing name raises BadArgumentsException with the name in its message.
Property &ShapeModel::property(const std::string &wanted)
{
    auto found = find(wanted);
    if (found == properties.end())
        throw EpTypes::BadArgumentsException(("The shape has no property '" + wanted + "'.").c_str());
    return *found;
}

EpShape::ShapeProperty ShapeModel::record(Testbed &testbed, Property &property, EpShape::BaseShape_ptr shape)
{
    EpShape::ShapeProperty result;
    result.name = property.name.c_str();
    result.type = property.type.c_str();
    // The unit reference is resolved lazily through the testbed when the record is built.
    result.dataUnit = property.unit.get(testbed);
    result.nullValue = dataValue(property.dataType, property.nullValue);
    // The shape is duplicated because the record's reference member releases its own copy.
    result.shape = EpShape::BaseShape::_duplicate(shape);
    result.color = property.color;
    return result;
}

GridModel::GridModel(const nlohmann::json &entry, FixtureContext &context) : ShapeModel(entry, context, "Grid2d")
{
    // Rows and columns each lie in 0..16777216. Their product is taken in 64 bits so it cannot
    // wrap, for example 4096 by 4096 passes and 4097 by 4096 fails.
    rows = static_cast<CORBA::ULong>(context.integer(entry, "rows", 0, 0, 1 << 24));
    columns = static_cast<CORBA::ULong>(context.integer(entry, "columns", 0, 0, 1 << 24));
    if (static_cast<unsigned long long>(rows) * columns > (1ull << 24))
        context.fail(entry, "a grid holds at most 16777216 nodes");
    order = static_cast<EpShape::Grid2dDataOrder>(enumerator(entry, "order", orderNames, EpShape::ROW_COLUMN, context));
    primaryZ = context.text(entry, "primaryZProperty");
    const std::vector<double> origin = numberList(entry, "origin", context);
    const std::vector<double> spacing = numberList(entry, "spacing", context);
    // Origin and spacing are each either omitted or exactly [x, y], and an omitted one keeps the
    // model's defaults.
    if ((!origin.empty() && origin.size() != 2) || (!spacing.empty() && spacing.size() != 2))
        context.fail(entry, "a grid's 'origin' and 'spacing' are [x, y]");
    if (!origin.empty()) {
        originX = origin[0];
        originY = origin[1];
    }
    if (!spacing.empty()) {
        dx = spacing[0];
        dy = spacing[1];
    }
    // Null nodes are range-checked before fill, because fill writes them at row·columns+column
    // without checking.
    for (Property &property : properties) {
        for (const auto &node : property.nulls) {
            if (node.first >= rows || node.second >= columns)
                context.fail(entry, "a null node lies outside the grid");
        }
        fill(property);
    }
}

// Any 'values' read from the fixture are replaced with rows·columns copies of nullValue. A formula
// then overwrites every node in row-major order whatever the data order, for example [10, 1, 0.5]
// puts 14 at row 2, column 4. Null nodes are written last, so they win over the formula.
void GridModel::fill(Property &property)
{
    // One pass, whatever the size: large grids have no data file.
    property.values.assign(static_cast<std::size_t>(rows) * columns, property.nullValue);
    if (property.formula.size() == 3) {
        const double a = property.formula[0], b = property.formula[1], c = property.formula[2];
        double *value = property.values.data();
        for (CORBA::ULong r = 0; r < rows; ++r) {
            for (CORBA::ULong col = 0; col < columns; ++col)
                *value++ = a + b * r + c * col;
        }
    }
    for (const auto &node : property.nulls)
        property.values[static_cast<std::size_t>(node.first) * columns + node.second] = property.nullValue;
}

std::vector<EpTypes::Point> GridModel::extent()
{
    // An explicit extent is returned as given, and an empty grid gives an empty extent.
    if (!extent_.empty() || rows == 0 || columns == 0)
        return extent_;
    // Corners are taken at the first and last nodes, and min and max keep low before high even
    // with negative spacing.
    const EpTypes::Point2d first = location(0, 0), last = location(rows - 1, columns - 1);
    return {EpTypes::Point{std::min(first.x, last.x), std::min(first.y, last.y), 0.0},
            EpTypes::Point{std::max(first.x, last.x), std::max(first.y, last.y), 0.0}};
}

// Nodes whose value equals nullValue exactly are skipped. x and y come from node locations and z
// from the values. A grid with only nulls gives an empty list.
std::vector<EpTypes::Point> GridModel::dataExtent(const Property &property)
{
    bool any = false;
    EpTypes::Point low{0, 0, 0}, high{0, 0, 0};
    for (CORBA::ULong r = 0; r < rows; ++r) {
        for (CORBA::ULong c = 0; c < columns; ++c) {
            const double value = property.values[static_cast<std::size_t>(r) * columns + c];
            if (value == property.nullValue)
                continue;
            const EpTypes::Point2d at = location(r, c);
            if (!any) {
                low = high = EpTypes::Point{at.x, at.y, value};
                any = true;
                continue;
            }
            low = EpTypes::Point{std::min(low.x, at.x), std::min(low.y, at.y), std::min(low.z, value)};
            high = EpTypes::Point{std::max(high.x, at.x), std::max(high.y, at.y), std::max(high.z, value)};
        }
    }
    if (!any)
        return {};
    return {low, high};
}

PolylineModel::PolylineModel(const nlohmann::json &entry, FixtureContext &context, const char *type)
    : ShapeModel(entry, context, type)
{
    // The prefix defaults to the model's own initial idPrefix.
    idPrefix = context.text(entry, "idPrefix", idPrefix);
    for (const nlohmann::json &vertices : array(entry, "polylines", context))
        polylines.push_back(Polyline{nextId(), pointList(entry, vertices, "polylines", context)});
    curveTypes = texts(entry, "curveTypes", context);
    refusedCurveType = context.text(entry, "refusedCurveType");
}

std::vector<Polyline>::iterator PolylineModel::find(const std::string &id)
{
    return std::find_if(polylines.begin(), polylines.end(), [&](const Polyline &p) { return p.id == id; });
}

// ---- Control ----

void tamper(const std::string &grid, const std::string &operation, const Tampering &tampering)
{
    // A new tampering replaces any earlier one for the same grid and operation.
    std::lock_guard<std::mutex> lock(controlMutex);
    tamperings()[{grid, operation}] = tampering;
}

void clearTampering()
{
    std::lock_guard<std::mutex> lock(controlMutex);
    tamperings().clear();
}

// Each lookup raises seen. A call of 0 fires on every lookup, and otherwise only the call-th one
// fires, for example call 3 fires on the third lookup alone. Firing copies the error and returns
// how, while an empty string means nothing to apply.
std::string tamperingOf(const std::string &grid, const std::string &operation, CORBA::Any &error)
{
    std::lock_guard<std::mutex> lock(controlMutex);
    auto found = tamperings().find({grid, operation});
    if (found == tamperings().end())
        return std::string();
    Tampering &tampering = found->second;
    ++tampering.seen;
    if (tampering.call != 0 && tampering.seen != tampering.call)
        return std::string();
    error = tampering.error;
    return tampering.how;
}

void accessorCreated(const std::string &shape)
{
    std::lock_guard<std::mutex> lock(controlMutex);
    // operator[] starts an unseen shape at zero counts.
    ++accessorCounts()[shape].created;
}

void accessorDestroyed(const std::string &shape)
{
    std::lock_guard<std::mutex> lock(controlMutex);
    ++accessorCounts()[shape].destroyed;
}

// An unknown shape gives zero counts, and the result is a copy taken under the lock.
AccessorCount accessorCount(const std::string &shape)
{
    std::lock_guard<std::mutex> lock(controlMutex);
    auto found = accessorCounts().find(shape);
    return found == accessorCounts().end() ? AccessorCount{} : found->second;
}

} // namespace shape
} // namespace qvl_testbed
