// The plain models behind the shape servants (ShapeServants.h): a shape
// with its named properties, a two-dimensional grid whose property values
// are laid out row after row, and a set of polylines with server-given ids.
// Servants of any interface derived from EpShape::BaseShape, EpShape::Grid2d
// or EpShape::PolylineSet share them, so the interpretation module's
// representations reuse the same state and fixture fields.
//
// Fixture fields of every shape:
//   shapeName: what getName answers (default the object's name)
//   coordinateSystem: the system the shape is stored in (an object)
//   extent: [[x, y, z], ...], what getExtent answers (computed for grids)
//   properties: [{ "name", "type", "dataType" ("FLOAT_TYPE"...; default
//     "DOUBLE_TYPE"), "unit" (an object), "nullValue" (default -999.25),
//     "color": [r, g, b], "date" (the last-modified text), "notes":
//     { tag: text }, "alias" (default the name), "assignmentType"
//     ("PAT3D_CELL"...), "values": [numbers] (shapes other than grids),
//     "formula": [a, b, c] (grids: a + b·row + c·column), "nulls":
//     [[row, column], ...] (grids: nodes holding the null value) }]
// Grids add: rows, columns, order ("ROW_COLUMN" or "COLUMN_ROW"),
//   primaryZProperty, origin [x, y], spacing [dx, dy] (node (r, c) lies at
//   x + c·dx, y + r·dy).
// Polyline sets add: polylines ([[[x, y, z], ...], ...], given the ids
//   <idPrefix>1, <idPrefix>2... in order; idPrefix default "pl-"),
//   curveTypes (supportedPolylineTypes; the first is every polyline's),
//   refusedCurveType (the curve type transformTo refuses).
#ifndef QVL_TESTBED_SHAPEMODELS_H
#define QVL_TESTBED_SHAPEMODELS_H

#include "ServantSupport.h"

#include <EpCoordinateService.hh>
#include <EpShape.hh>
#include <EpTypes.hh>
#include <EpUnitOfMeasureService.hh>

#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qvl_testbed {
namespace shape {

// ---- Values ----

// "FLOAT_TYPE"... as the journal and the fixture write data types.
const char *dataTypeName(EpTypes::DataType type);
const char *orderName(EpShape::Grid2dDataOrder order);

// The values as a sequence of `type`; InvalidDataTypeException when one of
// them does not fit it (a null value always does: it is the property's).
EpTypes::DataSequence dataSequence(EpTypes::DataType type, const std::vector<double> &values);
std::vector<double> numbers(const EpTypes::DataSequence &values);

// The same filled in place, in one pass, for replies of millions of values:
// `data` gets a member of `type` with `count` elements, and `fill(put)`
// calls put(value) once for each, in order.
template <class Fill>
void fillDataSequence(EpTypes::DataSequence &data, EpTypes::DataType type, CORBA::ULong count, Fill fill);
// Calls `use(i, value)` for each value of `values`, in order, read in place.
template <class Use>
void forEachNumber(const EpTypes::DataSequence &values, Use use);
EpTypes::DataValue dataValue(EpTypes::DataType type, double value);
double number(const EpTypes::DataValue &value);
CORBA::ULong lengthOf(const EpTypes::DataSequence &values);

// y = (a + b·x) / (c + d·x): the unit service's form of a conversion.
struct Conversion {
    double a = 0.0, b = 1.0, c = 1.0, d = 0.0;
    double operator()(double x) const { return (a + b * x) / (c + d * x); }
    bool identity() const { return a == 0.0 && b == 1.0 && c == 1.0 && d == 0.0; }
};

// Records the unit argument as `role` ("nil", the unit's fixture name or
// "other") and returns the conversion from `from` into `to`, asked of the
// unit service's servant (no request). A nil unit on either side is the
// property's own unit; a unit the service cannot convert gives
// ConversionException.
Conversion unitConversion(Testbed &testbed, EpUnitOfMeasureService::Unit_ptr from, EpUnitOfMeasureService::Unit_ptr to);

// Records the system asked for as "cs" ("nil", "own" or "other") and
// refuses another system than the shape's own with
// NoKnownTransformException.
void checkSystem(EpCoordinateService::System_ptr asked, EpCoordinateService::System_ptr own, const char *role = "cs");

// "nil" for a nil reference, "set" otherwise: the journal's word for the
// references the testbed does not look into (converters).
std::string presence(CORBA::Object_ptr reference);

// ---- Shapes and their properties ----

struct Property {
    std::string name;
    std::string type;
    EpTypes::DataType dataType = EpTypes::DOUBLE_TYPE;
    LazyReference<EpUnitOfMeasureService::Unit> unit;
    double nullValue = -999.25;
    EpTypes::Color color{0, 0, 0};
    std::string date;
    std::map<std::string, std::string> notes;
    std::string alias;
    EpShape::Grid3dPropertyAssignmentType assignment = EpShape::PAT3D_CELL;
    std::vector<double> formula; // a, b, c
    std::vector<std::pair<CORBA::ULong, CORBA::ULong>> nulls;
    std::vector<double> values; // of a grid: one per node, row after row
};

class ShapeModel {
public:
    ShapeModel(const nlohmann::json &entry, FixtureContext &context, const char *shapeType);
    virtual ~ShapeModel() = default;
    ShapeModel(const ShapeModel &) = delete;
    ShapeModel &operator=(const ShapeModel &) = delete;

    // Where the values of a new property come from (a grid fills one value
    // per node).
    virtual void fill(Property &) {}
    // The extent of the shape, or of the nodes that hold values of the
    // property.
    virtual std::vector<EpTypes::Point> extent() { return extent_; }
    virtual std::vector<EpTypes::Point> dataExtent(const Property &) { return extent_; }

    // The property of that name, or BadArgumentsException; call under the
    // lock.
    Property &property(const std::string &name);
    std::vector<Property>::iterator find(const std::string &name);

    EpShape::ShapeProperty record(Testbed &testbed, Property &property, EpShape::BaseShape_ptr shape);

    std::mutex mutex;
    const std::string shapeType;
    std::string name;
    std::string system;
    std::vector<Property> properties;

protected:
    std::vector<EpTypes::Point> extent_;
};

// A grid of rows × columns nodes; the values of every property are kept
// row after row (index r × columns + c), whatever order the grid reports.
class GridModel : public ShapeModel {
public:
    GridModel(const nlohmann::json &entry, FixtureContext &context);

    void fill(Property &property) override;
    std::vector<EpTypes::Point> extent() override;
    std::vector<EpTypes::Point> dataExtent(const Property &property) override;

    EpTypes::Point2d location(CORBA::ULong row, CORBA::ULong column) const
    {
        return EpTypes::Point2d{originX + column * dx, originY + row * dy};
    }

    CORBA::ULong rows = 0;
    CORBA::ULong columns = 0;
    EpShape::Grid2dDataOrder order = EpShape::ROW_COLUMN;
    std::string primaryZ;
    double originX = 0.0, originY = 0.0, dx = 1.0, dy = 1.0;
};

struct Polyline {
    std::string id;
    std::vector<EpTypes::Point> vertices;
};

class PolylineModel : public ShapeModel {
public:
    PolylineModel(const nlohmann::json &entry, FixtureContext &context, const char *shapeType);

    std::string nextId() { return idPrefix + std::to_string(++lastId); }
    std::vector<Polyline>::iterator find(const std::string &id);

    std::vector<Polyline> polylines;
    std::string idPrefix = "pl-";
    unsigned long lastId = 0;
    std::vector<std::string> curveTypes;
    std::string refusedCurveType;
};

// ---- What the control interface steers ----

// A tampered answer of the grid `grid` (or of an accessor of it) to
// `operation`: "short", "long", "dimensions", "dataType" or "fail".
struct Tampering {
    std::string how;
    CORBA::ULong call = 0; // from 1; 0: every call
    CORBA::ULong seen = 0;
    CORBA::Any error;
};

void tamper(const std::string &grid, const std::string &operation, const Tampering &tampering);
void clearTampering();
// Counts one call of `operation` on the grid and says how to tamper with
// its answer; empty when it is answered as it is.
std::string tamperingOf(const std::string &grid, const std::string &operation, CORBA::Any &error);

// Accessors handed out per shape, for the control interface.
struct AccessorCount {
    CORBA::ULong created = 0;
    CORBA::ULong destroyed = 0;
};
void accessorCreated(const std::string &shape);
void accessorDestroyed(const std::string &shape);
AccessorCount accessorCount(const std::string &shape);

// ---- In place ----

namespace detail {

// Fills a member of `count` elements; integral elements refuse a value
// beyond their range (a signed octet for BYTE_TYPE, 0..255 for UBYTE_TYPE).
template <class Element, class Sequence, class Fill>
void fillMember(Sequence &sequence, CORBA::ULong count, EpTypes::DataType type, Fill &fill)
{
    sequence.length(count);
    Element *out = sequence.get_buffer();
    CORBA::ULong i = 0;
    fill([&](double value) {
        if constexpr (std::is_same_v<Element, CORBA::Octet> || std::is_same_v<Element, CORBA::Char>) {
            const bool signedByte = std::is_same_v<Element, CORBA::Octet>;
            if (!(value >= (signedByte ? -128.0 : 0.0) && value <= (signedByte ? 127.0 : 255.0)))
                throw EpTypes::InvalidDataTypeException(
                    type, (std::string("A value does not fit ") + dataTypeName(type) + ".").c_str());
            out[i++] = signedByte ? static_cast<Element>(static_cast<signed char>(static_cast<int>(value)))
                                  : static_cast<Element>(static_cast<unsigned char>(value));
        } else {
            if constexpr (std::is_integral_v<Element>) {
                if (!(value >= static_cast<double>(std::numeric_limits<Element>::min()) &&
                      value <= static_cast<double>(std::numeric_limits<Element>::max())))
                    throw EpTypes::InvalidDataTypeException(
                        type,
                        ("The value " + std::to_string(value) + " does not fit " + dataTypeName(type) + ".").c_str());
            }
            out[i++] = static_cast<Element>(value);
        }
    });
}

} // namespace detail

template <class Fill>
void fillDataSequence(EpTypes::DataSequence &data, EpTypes::DataType type, CORBA::ULong count, Fill fill)
{
    switch (type) {
    case EpTypes::BYTE_TYPE:
        data.byteValues(DosTypes::ByteSeq());
        return detail::fillMember<CORBA::Octet>(data.byteValues(), count, type, fill);
    case EpTypes::SHORT_TYPE:
        data.shortValues(DosTypes::ShortSeq());
        return detail::fillMember<CORBA::Short>(data.shortValues(), count, type, fill);
    case EpTypes::LONG_TYPE:
        data.longValues(DosTypes::LongSeq());
        return detail::fillMember<CORBA::Long>(data.longValues(), count, type, fill);
    case EpTypes::FLOAT_TYPE:
        data.floatValues(DosTypes::FloatSeq());
        return detail::fillMember<CORBA::Float>(data.floatValues(), count, type, fill);
    case EpTypes::DOUBLE_TYPE:
        data.doubleValues(DosTypes::DoubleSeq());
        return detail::fillMember<CORBA::Double>(data.doubleValues(), count, type, fill);
    default:
        data.ubyteValues(EpTypes::UByteSeq());
        return detail::fillMember<CORBA::Char>(data.ubyteValues(), count, EpTypes::UBYTE_TYPE, fill);
    }
}

template <class Use>
void forEachNumber(const EpTypes::DataSequence &values, Use use)
{
    const auto each = [&](const auto &sequence, auto number) {
        const auto *elements = sequence.get_buffer();
        for (CORBA::ULong i = 0; i < sequence.length(); ++i)
            use(i, number(elements[i]));
    };
    switch (values._d()) {
    case EpTypes::BYTE_TYPE:
        return each(values.byteValues(), [](CORBA::Octet v) { return double(static_cast<signed char>(v)); });
    case EpTypes::SHORT_TYPE:
        return each(values.shortValues(), [](CORBA::Short v) { return double(v); });
    case EpTypes::LONG_TYPE:
        return each(values.longValues(), [](CORBA::Long v) { return double(v); });
    case EpTypes::FLOAT_TYPE:
        return each(values.floatValues(), [](CORBA::Float v) { return double(v); });
    case EpTypes::DOUBLE_TYPE:
        return each(values.doubleValues(), [](CORBA::Double v) { return v; });
    default:
        return each(values.ubyteValues(), [](CORBA::Char v) { return double(static_cast<unsigned char>(v)); });
    }
}

} // namespace shape
} // namespace qvl_testbed

#endif
