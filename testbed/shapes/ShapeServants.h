// Mix-ins for the servants of shapes, over the generated default servant of
// the most derived interface: BaseShapeServant (EpShape::BaseShape),
// Grid2dServant (EpShape::Grid2d, on a window of a GridModel: the whole
// grid, or a subset accessor's rows and columns) and PolylineSetServant
// (EpShape::PolylineSet). The interpretation module's representations
// stack them on their own defaults:
//
//   using HorizonGridBase = shape::Grid2dServant<qvl_defaults::EpiInterpretation_HorizonGrid2d>;
//
// State lives in the models of ShapeModels.h, shared by a grid and its
// accessors. What each request received shows in the journal under these
// argument names: property, type, name, order, dataType, unit (the unit's
// object, "nil" or "other"), converter ("nil" or "set"), cs ("nil", "own"
// or "other"), nullType (a null value's data type), dimensions ("RxC"),
// rows and columns ("min..max"), rowFactor, columnFactor, axis, index,
// nodes (count), ids ("a,b"), tag, snap, accessor (an accessor's label).
#ifndef QVL_TESTBED_SHAPESERVANTS_H
#define QVL_TESTBED_SHAPESERVANTS_H

#include "Answer.h"
#include "ShapeModels.h"

#include <EpShapeDefaults.hh>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qvl_testbed {
namespace shape {

// Raises the exception an any holds, where the operation declares it (the
// grids' reading and writing operations) or a system exception; anything
// else is sent as UNKNOWN.
[[noreturn]] void raise(const CORBA::Any &error);

// Shared part of every shape servant. Each operation first runs begin(), through start() when it
// needs the model. It then journals its arguments with note and reads or changes the ShapeModel
// under the model's mutex, so a grid and all its accessors see the same properties. Property
// lookups go through named(), which journals the name before the lookup can throw
// BadArgumentsException.
template <class Base>
class BaseShapeServant : public Base {
public:
    // `object` is the fixture name of the shape (of its grid, for an
    // accessor).
    BaseShapeServant(Testbed &testbed, std::string object, std::shared_ptr<ShapeModel> model)
        : testbed_(testbed), object_(std::move(object)), model_(std::move(model))
    {
    }

    // Needs no lock: shapeType is a const member of the model, fixed when the model is built.
    char *shapeType() override
    {
        begin();
        return CORBA::string_dup(model_->shapeType.c_str());
    }

    // Locks because setName may change the name at any time, from this servant or from an accessor
    // sharing the model.
    char *getName() override
    {
        std::lock_guard<std::mutex> lock(start());
        return CORBA::string_dup(model_->name.c_str());
    }

    // The new name is journalled before it is stored. Every servant over the same model answers it
    // from then on, whether the grid itself or any of its accessors.
    void setName(const char *name) override
    {
        std::lock_guard<std::mutex> lock(start());
        note("name", name);
        model_->name = name;
    }

    // The reference comes from ownSystem(), looked up by the model's system name, and goes to the
    // ORB as the result.
    EpCoordinateService::System_ptr getCoordinateSystem() override
    {
        begin();
        return ownSystem();
    }

    // The system is checked before the lock is taken, so a refused system
    // (NoKnownTransformException) never waits on the model. The extent is then read under the
    // lock, because a grid computes it from its current fields.
    EpTypes::PointSeq *getExtent(EpCoordinateService::System_ptr cs) override
    {
        begin();
        EpCoordinateService::System_var own = ownSystem();
        checkSystem(cs, own.in());
        std::lock_guard<std::mutex> lock(model_->mutex);
        return sequenceOf<EpTypes::PointSeq>(model_->extent());
    }

    // named() runs before the system check. An unknown property therefore gives
    // BadArgumentsException even when the system would also be refused, and the property is
    // journalled either way.
    EpTypes::PointSeq *getDataExtent(const char *propertyName, EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(start());
        Property &property = named(propertyName);
        EpCoordinateService::System_var own = ownSystem();
        checkSystem(cs, own.in());
        return sequenceOf<EpTypes::PointSeq>(model_->dataExtent(property));
    }

    // The property's current data type, which createShapeProperty and updateShapeProperty take
    // from the null value's discriminator.
    EpTypes::DataType getDataType(const char *propertyName) override
    {
        std::lock_guard<std::mutex> lock(start());
        return named(propertyName).dataType;
    }

    // record() fills the reply from the model and adds a reference to the fixture object named
    // object_, so an accessor answers with its grid's reference.
    EpShape::ShapeProperty *getShapeProperty(const char *propertyName) override
    {
        std::lock_guard<std::mutex> lock(start());
        return new EpShape::ShapeProperty(record(named(propertyName)));
    }

    // Every property matches, and they come in the model's order.
    EpShape::ShapePropertySeq *getAllShapeProperties() override
    {
        std::lock_guard<std::mutex> lock(start());
        return records([](const Property &) { return true; });
    }

    // Distinct types in the order they first appear: properties of types "A", "B", "A" give ["A",
    // "B"]. A shape with no properties answers an empty sequence.
    DosTypes::StringSeq *getShapePropertyTypes() override
    {
        std::lock_guard<std::mutex> lock(start());
        std::vector<std::string> types;
        for (const Property &property : model_->properties) {
            if (std::find(types.begin(), types.end(), property.type) == types.end())
                types.push_back(property.type);
        }
        return stringSeq(types);
    }

    // Matching is by exact string. An unknown type gives an empty sequence, not an exception.
    EpShape::ShapePropertySeq *getShapeProperties(const char *type) override
    {
        std::lock_guard<std::mutex> lock(start());
        note("type", type);
        const std::string wanted = type;
        return records([&](const Property &property) { return property.type == wanted; });
    }

    // create() refuses a duplicate name, fills the values through the model and appends the
    // property. The reference it returns is used by record() before the lock is released.
    EpShape::ShapeProperty *createShapeProperty(const char *name, const char *type, const EpTypes::DataValue &nullValue,
                                                EpUnitOfMeasureService::Unit_ptr dataUnit) override
    {
        std::lock_guard<std::mutex> lock(start());
        return new EpShape::ShapeProperty(record(create(name, type, nullValue, dataUnit)));
    }

    // Every field of the definition is journalled first. A rename onto another existing name is
    // then refused before anything changes, so a refused update leaves the property as it was.
    EpShape::ShapeProperty *updateShapeProperty(const char *propertyName,
                                                const EpShape::ShapeProperty &definition) override
    {
        std::lock_guard<std::mutex> lock(start());
        Property &property = named(propertyName);
        note("name", definition.name.in());
        note("type", definition.type.in());
        note("unit", describe(testbed_, definition.dataUnit.in()));
        note("nullType", dataTypeName(definition.nullValue._d()));
        note("nullValue", std::to_string(shape::number(definition.nullValue)));
        note("shape", describe(testbed_, definition.shape.in()));
        note("color", std::to_string(definition.color.red) + "," + std::to_string(definition.color.green) + "," +
                          std::to_string(definition.color.blue));
        const std::string newName = definition.name.in();
        if (newName != property.name && model_->find(newName) != model_->properties.end())
            throw EpTypes::BadArgumentsException(("The shape has a property '" + newName + "' already.").c_str());
        // oldNull is read before nullValue is overwritten. Values that held the old null are
        // rewritten to the new one, so they stay null: old null -999.25 and new null 0 turn values
        // [-999.25, 3] into [0, 3].
        const double oldNull = property.nullValue;
        property.name = newName;
        property.type = definition.type.in();
        property.unit.set(definition.dataUnit.in());
        // The data type follows the null value's discriminator, as in create().
        property.dataType = definition.nullValue._d();
        property.nullValue = shape::number(definition.nullValue);
        property.color = definition.color;
        for (double &value : property.values) {
            if (value == oldNull)
                value = property.nullValue;
        }
        return new EpShape::ShapeProperty(record(property));
    }

    // The property is found through named() first, which throws for a missing name. So the
    // iterator find returns below is never end() when erase runs.
    void deleteShapeProperty(const char *propertyName) override
    {
        std::lock_guard<std::mutex> lock(start());
        named(propertyName);
        model_->properties.erase(model_->find(propertyName));
    }

    // Nulls are left out of min, max, mean and deviation but counted in percentageNull. The
    // deviation is the population one, dividing by the count. Values [1, 3, -999.25] with null
    // -999.25 give min 1, max 3, mean 2, deviation 1 and 33.3 percent null.
    EpShape::PropertyStatistics *calculateStatistics(const char *propertyName) override
    {
        std::lock_guard<std::mutex> lock(start());
        const Property &property = named(propertyName);
        auto result = new EpShape::PropertyStatistics;
        result->propertyName = property.name.c_str();
        std::vector<double> values;
        for (double value : property.values) {
            if (value != property.nullValue)
                values.push_back(value);
        }
        // Defaults for a property with no non-null values, where min_element and max_element would
        // have nothing to point at. A property holding only nulls answers zeros with 100 percent
        // null; one with no values answers zeros with 0 percent.
        result->min = result->max = result->mean = 0.0;
        result->standardDeviation = 0.0f;
        result->percentageNull =
            property.values.empty()
                ? 0.0f
                : static_cast<CORBA::Float>(100.0 * static_cast<double>(property.values.size() - values.size()) /
                                            static_cast<double>(property.values.size()));
        if (!values.empty()) {
            result->min = *std::min_element(values.begin(), values.end());
            result->max = *std::max_element(values.begin(), values.end());
            const double mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
            double squares = 0.0;
            for (double value : values)
                squares += (value - mean) * (value - mean);
            result->mean = mean;
            result->standardDeviation =
                static_cast<CORBA::Float>(std::sqrt(squares / static_cast<double>(values.size())));
        }
        return result;
    }

    // The text exactly as the fixture's "date" gave it; it is not parsed.
    char *getPropertyLastModifiedDate(const char *propertyName) override
    {
        std::lock_guard<std::mutex> lock(start());
        return CORBA::string_dup(named(propertyName).date.c_str());
    }

    DosTypes::StringSeq *getPropertyNoteTags(const char *propertyName) override
    {
        std::lock_guard<std::mutex> lock(start());
        std::vector<std::string> tags;
        for (const auto &entry : named(propertyName).notes)
            tags.push_back(entry.first);
        return stringSeq(tags);
    }

    // A tag the property lacks answers an empty string rather than an exception.
    char *getPropertyNotes(const char *propertyName, const char *noteTag) override
    {
        std::lock_guard<std::mutex> lock(start());
        note("tag", noteTag);
        const Property &property = named(propertyName);
        auto found = property.notes.find(noteTag);
        return CORBA::string_dup(found == property.notes.end() ? "" : found->second.c_str());
    }

    // operator[] adds the tag when it is new and replaces its text otherwise. Later calls to
    // getPropertyNoteTags list it in the map's sorted order.
    void setPropertyNotes(const char *propertyName, const char *noteTag, const char *notes) override
    {
        std::lock_guard<std::mutex> lock(start());
        note("tag", noteTag);
        named(propertyName).notes[noteTag] = notes;
    }

    // Names resolve through model_->property, which throws BadArgumentsException at the first
    // unknown one. Only the joined list is journalled, not each name as "property". Aliases come
    // back in the asked order, repeats included.
    DosTypes::StringSeq *getPropertyAliases(const DosTypes::StringSeq &propertyNames) override
    {
        std::lock_guard<std::mutex> lock(start());
        note("names", joined(propertyNames));
        std::vector<std::string> aliases;
        for (CORBA::ULong i = 0; i < propertyNames.length(); ++i)
            aliases.push_back(model_->property(propertyNames[i].in()).alias);
        return stringSeq(aliases);
    }

protected:
    // What every request does first: an accessor records its label.
    virtual void begin() {}

    // begin(), and the model's lock for the caller to take.
    std::mutex &start()
    {
        // begin() runs before the caller takes the lock, so an accessor journals its label even
        // while another request holds the model.
        begin();
        return model_->mutex;
    }

    // The named property, recorded as "property"; under the lock.
    Property &named(const char *propertyName)
    {
        // The name is journalled before the lookup, so a name the model refuses still shows in the
        // journal.
        note("property", propertyName);
        return model_->property(propertyName);
    }

    // A new property, as createShapeProperty makes it; under the lock.
    Property &create(const char *name, const char *type, const EpTypes::DataValue &nullValue,
                     EpUnitOfMeasureService::Unit_ptr dataUnit)
    {
        // All arguments are journalled before the duplicate check, so a refused creation still
        // shows them.
        note("name", name);
        note("type", type);
        note("nullType", dataTypeName(nullValue._d()));
        note("nullValue", std::to_string(shape::number(nullValue)));
        note("unit", describe(testbed_, dataUnit));
        if (model_->find(name) != model_->properties.end())
            throw EpTypes::BadArgumentsException(
                (std::string("The shape has a property '") + name + "' already.").c_str());
        Property property;
        property.name = name;
        property.type = type;
        property.alias = name;
        // The data type comes from the null value's discriminator, and the alias starts out as the
        // name.
        property.dataType = nullValue._d();
        property.nullValue = shape::number(nullValue);
        property.unit.set(dataUnit);
        // fill runs before push_back, so a grid's property has its per-node values before any
        // request can read it. For ShapeModel itself fill does nothing, and values stay empty.
        model_->fill(property);
        model_->properties.push_back(std::move(property));
        // The reference stays valid only until the next change to properties, so callers use it
        // under the same lock.
        return model_->properties.back();
    }

    EpShape::ShapeProperty record(Property &property)
    {
        // object_ is the fixture name of the shape, which for an accessor is its grid's. So a
        // recorded property's shape reference is the grid's or the shape's own.
        EpShape::BaseShape_var shape = servedUnchecked<EpShape::BaseShape>(testbed_, object_);
        return model_->record(testbed_, property, shape.in());
    }

    template <class Matches>
    EpShape::ShapePropertySeq *records(Matches matches)
    {
        // The sequence grows by one entry per match. Each record() call copies what the reply
        // needs from the property.
        auto result = new EpShape::ShapePropertySeq;
        for (Property &property : model_->properties) {
            if (!matches(property))
                continue;
            const CORBA::ULong at = result->length();
            result->length(at + 1);
            (*result)[at] = record(property);
        }
        return result;
    }

    // A new reference to the system the model names. Callers hold it in a System_var or return it
    // to the ORB.
    EpCoordinateService::System_ptr ownSystem()
    {
        return servedUnchecked<EpCoordinateService::System>(testbed_, model_->system);
    }

    Testbed &testbed_;
    const std::string object_;
    const std::shared_ptr<ShapeModel> model_;
};

// `count` rows (or columns) of a grid from `first` on, every step-th:
// the nodes a grid or an accessor addresses along one axis.
struct Span {
    // Index in the whole grid of the window's first row or column.
    CORBA::ULong first = 0;
    CORBA::ULong count = 0;
    // Distance in whole-grid rows or columns between neighbouring window nodes. Decimation
    // multiplies it.
    CORBA::ULong step = 1;

    CORBA::ULong size() const { return count; }
    // There is no bounds check, so callers keep i below count. First 2 and step 3 give grid
    // indices 2, 5 and 8 for i = 0, 1 and 2.
    CORBA::ULong at(CORBA::ULong i) const { return first + i * step; }
};

std::string rangeText(const EpTypes::ULongRange &range);

// "a,b,c": the texts of any sequence of strings (ids, names).
template <class Sequence>
std::string joinedTexts(const Sequence &texts)
{
    std::string result;
    // No separator goes before the first text: ["a", "b"] gives "a,b", and an empty sequence gives
    // "".
    for (CORBA::ULong i = 0; i < texts.length(); ++i)
        result += (i == 0 ? "" : ",") + std::string(texts[i].in());
    return result;
}

// The Grid2d part of a grid or of a subset accessor: every operation
// addresses the rows and columns of its window.
template <class Base>
class Grid2dServant : public BaseShapeServant<Base> {
public:
    using Shape = BaseShapeServant<Base>;

    // The model goes to the base as a ShapeModel and is kept here as a GridModel for the grid
    // fields. The spans are the window: for the grid's own servant they cover every row and column
    // with step 1.
    Grid2dServant(Testbed &testbed, std::string object, std::shared_ptr<GridModel> grid, Span rows, Span columns)
        : Shape(testbed, std::move(object), grid), grid_(std::move(grid)), rows_(rows), columns_(columns)
    {
    }

    // The window's counts, so an accessor reports its decimated sizes, not the grid's.
    void getDimension(CORBA::ULong &numRows, CORBA::ULong &numColumns) override
    {
        this->begin();
        numRows = rows_.size();
        numColumns = columns_.size();
    }

    // The primary Z name as the fixture gave it. It is not checked against the properties.
    char *getPrimaryZPropertyName() override
    {
        this->begin();
        return CORBA::string_dup(grid_->primaryZ.c_str());
    }

    EpShape::Grid2dDataOrder getGridOrder() override
    {
        this->begin();
        return grid_->order;
    }

    // conversionFrom is called only for its checks: asking a unit of a property without one gives
    // ConversionException. The null value itself is sent unconverted, in the asked data type.
    EpTypes::DataValue getNullValue(const char *propertyName, EpTypes::DataType dataType,
                                    EpTypesService::DataTypeConverter_ptr converter,
                                    EpUnitOfMeasureService::Unit_ptr unit) override
    {
        std::lock_guard<std::mutex> lock(this->start());
        Property &property = this->named(propertyName);
        noteReading(dataType, converter, unit);
        conversionFrom(property, unit);
        return dataValue(dataType, property.nullValue);
    }

    // Arguments are journalled before the tampering counter advances, so a steered failure still
    // shows what was asked. Without tampering, the reply holds the window's values in the asked
    // order, unit and data type.
    EpShape::Grid2dValues *getValues(const char *propertyName, EpShape::Grid2dDataOrder order,
                                     EpUnitOfMeasureService::Unit_ptr unit, EpTypes::DataType dataType,
                                     EpTypesService::DataTypeConverter_ptr converter) override
    {
        std::lock_guard<std::mutex> lock(this->start());
        Property &property = this->named(propertyName);
        note("order", orderName(order));
        noteReading(dataType, converter, unit);
        CORBA::Any error;
        // Each getValues call is counted once, also when no tampering applies, so a tampering set
        // for call 3 hits the third call after it was set.
        const std::string tampering = tamperingOf(this->object_, "getValues", error);
        if (tampering == "fail")
            raise(error);
        const Conversion f = conversionFrom(property, unit);
        const CORBA::ULong numRows = rows_.size(), numColumns = columns_.size();
        // The window's node count: a 3x4 window gives 12 values.
        const CORBA::ULong count = numRows * numColumns;
        EpShape::Grid2dValues_var result = new EpShape::Grid2dValues;
        result->order = order;
        // "dimensions" reports one row more than the data holds.
        result->numRows = tampering == "dimensions" ? numRows + 1 : numRows;
        result->numColumns = numColumns;
        // "dataType" sends a type other than the one asked: DOUBLE_TYPE becomes FLOAT_TYPE, and
        // any other type becomes DOUBLE_TYPE. The null value below follows the sent type too.
        const EpTypes::DataType sent = tampering != "dataType"            ? dataType
                                       : dataType == EpTypes::DOUBLE_TYPE ? EpTypes::FLOAT_TYPE
                                                                          : EpTypes::DOUBLE_TYPE;
        // The reply's sequence is filled where it lies, in one pass: large
        // replies built through copies cost more than their transfer.
        const bool longer = tampering == "long";
        // put is fillMember's writer. window() calls it exactly count times, and a "long"
        // tampering calls it once more with the null value, matching the count + 1 elements
        // reserved. A value that does not fit the sent type throws InvalidDataTypeException
        // partway through.
        fillDataSequence(result->data, sent, longer ? count + 1 : count, [&](auto put) {
            window(property, f, order == EpShape::ROW_COLUMN, put);
            if (longer)
                put(property.nullValue);
        });
        // Dropping the last element needs at least one, so an empty window is answered untouched.
        if (tampering == "short" && count > 0)
            shortenBy1(result->data);
        // The null value goes out in the sent type and unconverted, like the null entries in the
        // data.
        result->nullValue = dataValue(sent, property.nullValue);
        return result._retn();
    }

    // The checks come in order: tampering "fail", then the reported dimensions against the
    // window's, then the number of values held, then the unit conversion. Nothing is stored until
    // all of them pass, so a refused call leaves the property as it was.
    void setValues(const char *propertyName, const EpShape::Grid2dValues &values, EpUnitOfMeasureService::Unit_ptr unit,
                   EpTypesService::DataTypeConverter_ptr converter) override
    {
        std::lock_guard<std::mutex> lock(this->start());
        Property &property = this->named(propertyName);
        note("order", orderName(values.order));
        note("dimensions", std::to_string(values.numRows) + "x" + std::to_string(values.numColumns));
        noteWriting(values.data, converter, unit);
        note("nullType", dataTypeName(values.nullValue._d()));
        CORBA::Any error;
        if (tamperingOf(this->object_, "setValues", error) == "fail")
            raise(error);
        const CORBA::ULong numRows = rows_.size(), numColumns = columns_.size();
        if (values.numRows != numRows || values.numColumns != numColumns)
            throw EpTypes::BadArgumentsException(("The values' dimensions " + std::to_string(values.numRows) + "x" +
                                                  std::to_string(values.numColumns) + " are not the grid's " +
                                                  std::to_string(numRows) + "x" + std::to_string(numColumns) + ".")
                                                     .c_str());
        const CORBA::ULong given = lengthOf(values.data);
        if (given != numRows * numColumns)
            throw EpTypes::BadArgumentsException(("The values hold " + std::to_string(given) + " values for " +
                                                  std::to_string(numRows) + "x" + std::to_string(numColumns) +
                                                  " nodes.")
                                                     .c_str());
        const Conversion f = conversionInto(property, unit);
        // The sender's null, in whatever type it arrives, marks the nodes that are stored as the
        // property's own null.
        const double sentNull = shape::number(values.nullValue);
        // Read where they lie: value i is node i in the values' order.
        const bool rowsOuter = values.order == EpShape::ROW_COLUMN;
        forEachNumber(values.data, [&](CORBA::ULong i, double value) {
            // Index i maps to a window node by the values' order. In a 2x3 window, i = 4 is row 1,
            // column 1 in ROW_COLUMN, and row 0, column 2 in COLUMN_ROW.
            const CORBA::ULong r = rowsOuter ? i / numColumns : i % numRows;
            const CORBA::ULong c = rowsOuter ? i % numColumns : i / numRows;
            // The spans turn window indices into grid indices before store writes the row-major
            // slot.
            store(property, f, rows_.at(r), columns_.at(c), value, sentNull);
        });
    }

    // line() checks the index and journals axis and index before the reading arguments are
    // journalled. The values come back in line order and in the asked unit and type.
    EpTypes::DataSequence *getValuesByRowColumn(const char *propertyName, EpShape::Grid2dAxis axis, CORBA::ULong index,
                                                EpUnitOfMeasureService::Unit_ptr unit, EpTypes::DataType dataType,
                                                EpTypesService::DataTypeConverter_ptr converter) override
    {
        std::lock_guard<std::mutex> lock(this->start());
        Property &property = this->named(propertyName);
        const std::vector<std::pair<CORBA::ULong, CORBA::ULong>> nodes = line(axis, index);
        noteReading(dataType, converter, unit);
        return read(property, nodes, unit, dataType);
    }

    // The i-th value goes to the i-th node along the line. write refuses a count different from
    // the line's length before anything is stored.
    void setValuesByRowColumn(const char *propertyName, EpShape::Grid2dAxis axis, CORBA::ULong index,
                              const EpTypes::DataSequence &values, EpUnitOfMeasureService::Unit_ptr unit,
                              EpTypesService::DataTypeConverter_ptr converter) override
    {
        std::lock_guard<std::mutex> lock(this->start());
        Property &property = this->named(propertyName);
        const std::vector<std::pair<CORBA::ULong, CORBA::ULong>> nodes = line(axis, index);
        noteWriting(values, converter, unit);
        write(property, nodes, values, unit);
    }

    // The nodes are window indices, checked and mapped to grid indices by nodeList. A node listed
    // twice is read twice.
    EpTypes::DataSequence *getValuesByNodes(const char *propertyName, const EpShape::Grid2dNodeSeq &nodes,
                                            EpUnitOfMeasureService::Unit_ptr unit, EpTypes::DataType dataType,
                                            EpTypesService::DataTypeConverter_ptr converter) override
    {
        std::lock_guard<std::mutex> lock(this->start());
        Property &property = this->named(propertyName);
        const std::vector<std::pair<CORBA::ULong, CORBA::ULong>> checked = nodeList(nodes);
        noteReading(dataType, converter, unit);
        return read(property, checked, unit, dataType);
    }

    // A node listed twice is written twice, and the later value wins.
    void setValuesByNodes(const char *propertyName, const EpShape::Grid2dNodeSeq &nodes,
                          const EpTypes::DataSequence &values, EpUnitOfMeasureService::Unit_ptr unit,
                          EpTypesService::DataTypeConverter_ptr converter) override
    {
        std::lock_guard<std::mutex> lock(this->start());
        Property &property = this->named(propertyName);
        const std::vector<std::pair<CORBA::ULong, CORBA::ULong>> checked = nodeList(nodes);
        noteWriting(values, converter, unit);
        write(property, checked, values, unit);
    }

    // Walks the window row after row and answers one point per non-null node. x and y are the
    // node's location, and z is its stored value in the property's own unit. A property holding
    // only nulls gives an empty sequence.
    EpTypes::PointSeq *getNonNullValues(const char *propertyName, EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(this->start());
        const Property &property = this->named(propertyName);
        checkOwnSystem(cs);
        std::vector<EpTypes::Point> points;
        for (CORBA::ULong r = 0; r < rows_.size(); ++r) {
            for (CORBA::ULong c = 0; c < columns_.size(); ++c) {
                const double value = valueAt(property, rows_.at(r), columns_.at(c));
                if (value == property.nullValue)
                    continue;
                const EpTypes::Point2d at = grid_->location(rows_.at(r), columns_.at(c));
                points.push_back(EpTypes::Point{at.x, at.y, value});
            }
        }
        return sequenceOf<EpTypes::PointSeq>(points);
    }

    // Takes no lock: locations come from the grid's origin and spacing alone. ROW_COLUMN runs
    // along the columns within each row, and COLUMN_ROW along the rows within each column. The
    // reply names the shape's own system, since checkOwnSystem refuses any other.
    EpShape::Grid2dLocations *getLocations(EpShape::Grid2dDataOrder order, EpCoordinateService::System_ptr cs) override
    {
        this->begin();
        note("order", orderName(order));
        checkOwnSystem(cs);
        auto result = new EpShape::Grid2dLocations;
        result->order = order;
        result->numRows = rows_.size();
        result->numColumns = columns_.size();
        result->data.length(rows_.size() * columns_.size());
        CORBA::ULong i = 0;
        for (CORBA::ULong outer = 0; outer < (order == EpShape::ROW_COLUMN ? rows_.size() : columns_.size()); ++outer) {
            for (CORBA::ULong inner = 0; inner < (order == EpShape::ROW_COLUMN ? columns_.size() : rows_.size());
                 ++inner) {
                const CORBA::ULong r = order == EpShape::ROW_COLUMN ? outer : inner;
                const CORBA::ULong c = order == EpShape::ROW_COLUMN ? inner : outer;
                result->data[i++] = grid_->location(rows_.at(r), columns_.at(c));
            }
        }
        result->cs = this->ownSystem();
        return result;
    }

    // The line is checked before the system, so a bad index is reported even when the system would
    // also be refused.
    EpTypes::Point2dSeq *getLocationsByRowColumn(EpShape::Grid2dAxis axis, CORBA::ULong index,
                                                 EpCoordinateService::System_ptr cs) override
    {
        this->begin();
        const std::vector<std::pair<CORBA::ULong, CORBA::ULong>> nodes = line(axis, index);
        checkOwnSystem(cs);
        return locations(nodes);
    }

    // The same nodes in the same order as asked, each at its grid location.
    EpTypes::Point2dSeq *getLocationsByNodes(const EpShape::Grid2dNodeSeq &nodes,
                                             EpCoordinateService::System_ptr cs) override
    {
        this->begin();
        const std::vector<std::pair<CORBA::ULong, CORBA::ULong>> checked = nodeList(nodes);
        checkOwnSystem(cs);
        return locations(checked);
    }

    // The extent carries its own system, which must be the shape's. Rows follow y and columns
    // follow x. Both ranges are journalled once computed.
    void convertToGridRange(const EpShape::SpatialExtent2d &extent, EpTypes::ULongRange_out rowRange,
                            EpTypes::ULongRange_out columnRange) override
    {
        this->begin();
        checkOwnSystem(extent.cs.in());
        rowRange = span(extent.min.y, extent.max.y, grid_->originY, grid_->dy, rows_);
        columnRange = span(extent.min.x, extent.max.x, grid_->originX, grid_->dx, columns_);
        note("rows", rangeText(rowRange));
        note("columns", rangeText(columnRange));
    }

    // Each position is measured from the grid's origin in units of spacing. With origin x 0 and dx
    // 10, x = 17 gives 1.7: column 2 with snap, column 1 without. The bounds are the whole grid's
    // row and column counts.
    EpShape::Grid2dNodeSeq *convertToNodes(const EpTypes::Point2dSeq &positions, EpCoordinateService::System_ptr cs,
                                           CORBA::Boolean snap) override
    {
        this->begin();
        note("nodes", std::to_string(positions.length()));
        note("snap", snap ? "true" : "false");
        checkOwnSystem(cs);
        auto result = new EpShape::Grid2dNodeSeq;
        result->length(positions.length());
        for (CORBA::ULong i = 0; i < positions.length(); ++i) {
            const double row = (positions[i].y - grid_->originY) / grid_->dy;
            const double column = (positions[i].x - grid_->originX) / grid_->dx;
            const double r = snap ? std::round(row) : std::floor(row);
            const double c = snap ? std::round(column) : std::floor(column);
            if (!(r >= 0.0 && r < grid_->rows && c >= 0.0 && c < grid_->columns)) {
                // The result is a raw pointer not yet handed to the ORB, so it is freed before the
                // exception leaves.
                delete result;
                throw EpTypes::BadArgumentsException("A position lies outside the grid.");
            }
            (*result)[i] = EpShape::Grid2dNode{static_cast<CORBA::ULong>(r), static_cast<CORBA::ULong>(c)};
        }
        return result;
    }

    EpShape::SubsetGrid2dAccessor_ptr createSubsetGridAccessor(const EpTypes::ULongRange &rowRange,
                                                               const EpTypes::ULongRange &columnRange,
                                                               CORBA::ULong rowDecimationFactor,
                                                               CORBA::ULong columnDecimationFactor) override;

protected:
    // Journals the system as "cs" and refuses any system other than the shape's own.
    void checkOwnSystem(EpCoordinateService::System_ptr cs)
    {
        EpCoordinateService::System_var own = this->ownSystem();
        checkSystem(cs, own.in());
    }

    // Journals what a reading operation asks for. The converter is only recorded as nil or set; it
    // is never called.
    void noteReading(EpTypes::DataType dataType, CORBA::Object_ptr converter, EpUnitOfMeasureService::Unit_ptr unit)
    {
        note("dataType", dataTypeName(dataType));
        note("unit", describe(this->testbed_, unit));
        note("converter", presence(converter));
    }

    // A write journals the type its values arrive in, the union's discriminator, since it carries
    // no data type argument.
    void noteWriting(const EpTypes::DataSequence &values, CORBA::Object_ptr converter,
                     EpUnitOfMeasureService::Unit_ptr unit)
    {
        note("dataType", dataTypeName(values._d()));
        note("unit", describe(this->testbed_, unit));
        note("converter", presence(converter));
    }

    // From the property's unit into the one asked for, and back.
    Conversion conversionFrom(Property &property, EpUnitOfMeasureService::Unit_ptr unit)
    {
        EpUnitOfMeasureService::Unit_var own = property.unit.get(this->testbed_);
        // A property without a unit can only be read with a nil unit. A nil asked unit passes
        // through to unitConversion, which treats nil as the property's own unit.
        if (CORBA::is_nil(own.in()) && !CORBA::is_nil(unit))
            throw EpUnitOfMeasureService::ConversionException(
                ("The property '" + property.name + "' has no unit to convert from.").c_str());
        // From the property's unit into the asked one; conversionInto goes the other way.
        return unitConversion(this->testbed_, own.in(), unit);
    }

    Conversion conversionInto(Property &property, EpUnitOfMeasureService::Unit_ptr unit)
    {
        EpUnitOfMeasureService::Unit_var own = property.unit.get(this->testbed_);
        if (CORBA::is_nil(own.in()) && !CORBA::is_nil(unit))
            throw EpUnitOfMeasureService::ConversionException(
                ("The property '" + property.name + "' has no unit to convert into.").c_str());
        // The arguments are swapped against conversionFrom, so sent values go from the caller's
        // unit into the property's.
        return unitConversion(this->testbed_, unit, own.in());
    }

    // Every value of the window, converted, handed to `put` in the asked
    // order: the model's rows are read where they lie.
    template <class Put>
    void window(const Property &property, const Conversion &f, bool rowsOuter, Put &put) const
    {
        // Reads the model's row-major vector in place; a grid row starts at its index times the
        // grid's columns. With 4 grid columns and a row span of first 1 and step 2, window row 1
        // is grid row 3, starting at value 12.
        const double *values = property.values.data();
        const std::size_t gridColumns = grid_->columns;
        const double null = property.nullValue;
        const bool identity = f.identity();
        // A null is never converted, so it stays recognisable as the property's null in the reply.
        // An identity conversion skips the arithmetic.
        const auto converted = [&](double value) { return value == null || identity ? value : f(value); };
        if (rowsOuter) {
            for (CORBA::ULong r = 0; r < rows_.size(); ++r) {
                const double *row = values + static_cast<std::size_t>(rows_.at(r)) * gridColumns;
                for (CORBA::ULong c = 0; c < columns_.size(); ++c)
                    put(converted(row[columns_.at(c)]));
            }
            return;
        }
        // Column order walks down a column by striding gridColumns values from one row to the
        // next.
        for (CORBA::ULong c = 0; c < columns_.size(); ++c) {
            const double *column = values + columns_.at(c);
            for (CORBA::ULong r = 0; r < rows_.size(); ++r)
                put(converted(column[static_cast<std::size_t>(rows_.at(r)) * gridColumns]));
        }
    }

    // One value fewer than it holds (a "short" tampering); the buffer stays.
    static void shortenBy1(EpTypes::DataSequence &data)
    {
        // Only the length drops. The caller makes sure the sequence is not empty, since length() -
        // 1 on zero would wrap around.
        switch (data._d()) {
        case EpTypes::BYTE_TYPE:
            return data.byteValues().length(data.byteValues().length() - 1);
        case EpTypes::SHORT_TYPE:
            return data.shortValues().length(data.shortValues().length() - 1);
        case EpTypes::LONG_TYPE:
            return data.longValues().length(data.longValues().length() - 1);
        case EpTypes::FLOAT_TYPE:
            return data.floatValues().length(data.floatValues().length() - 1);
        case EpTypes::DOUBLE_TYPE:
            return data.doubleValues().length(data.doubleValues().length() - 1);
        default:
            return data.ubyteValues().length(data.ubyteValues().length() - 1);
        }
    }

    // Row and column are grid indices, not window ones. The product is taken in size_t so it does
    // not overflow ULong on large grids.
    double valueAt(const Property &property, CORBA::ULong row, CORBA::ULong column) const
    {
        return property.values[static_cast<std::size_t>(row) * grid_->columns + column];
    }

    // The same rule as window(): a null is kept, and an identity conversion skips the arithmetic.
    double convert(const Property &property, const Conversion &f, CORBA::ULong row, CORBA::ULong column) const
    {
        const double value = valueAt(property, row, column);
        return value == property.nullValue || f.identity() ? value : f(value);
    }

    // A value equal to sentNull becomes the property's null, whatever the unit. Any other value is
    // converted into the property's unit. write passes the property's own null as sentNull.
    void store(Property &property, const Conversion &f, CORBA::ULong row, CORBA::ULong column, double value,
               double sentNull)
    {
        property.values[static_cast<std::size_t>(row) * grid_->columns + column] =
            value == sentNull ? property.nullValue : (f.identity() ? value : f(value));
    }

    // The nodes of one row or column of the window, as grid indices.
    std::vector<std::pair<CORBA::ULong, CORBA::ULong>> line(EpShape::Grid2dAxis axis, CORBA::ULong index)
    {
        // Journalled before the index check, so a refused index still shows in the journal.
        note("axis", axis == EpShape::ROW_AXIS ? "ROW_AXIS" : "COLUMN_AXIS");
        note("index", std::to_string(index));
        // For ROW_AXIS the index picks a window row, and the line runs along the window's columns;
        // COLUMN_AXIS swaps the two. With a row span of first 0 and step 2, ROW_AXIS index 3 is
        // grid row 6, with one node per window column.
        const Span &across = axis == EpShape::ROW_AXIS ? rows_ : columns_;
        const Span &along = axis == EpShape::ROW_AXIS ? columns_ : rows_;
        if (index >= across.size())
            throw EpTypes::BadArgumentsException(
                ("The index " + std::to_string(index) + " lies outside the grid.").c_str());
        std::vector<std::pair<CORBA::ULong, CORBA::ULong>> nodes;
        for (CORBA::ULong i = 0; i < along.size(); ++i) {
            if (axis == EpShape::ROW_AXIS)
                nodes.emplace_back(across.at(index), along.at(i));
            else
                nodes.emplace_back(along.at(i), across.at(index));
        }
        return nodes;
    }

    std::vector<std::pair<CORBA::ULong, CORBA::ULong>> nodeList(const EpShape::Grid2dNodeSeq &nodes)
    {
        // The count is journalled first. Each node is checked against the window's sizes, and the
        // first one outside throws, so no partial list comes back.
        note("nodes", std::to_string(nodes.length()));
        std::vector<std::pair<CORBA::ULong, CORBA::ULong>> result;
        for (CORBA::ULong i = 0; i < nodes.length(); ++i) {
            if (nodes[i].row >= rows_.size() || nodes[i].column >= columns_.size())
                throw EpTypes::BadArgumentsException(("The node (" + std::to_string(nodes[i].row) + ", " +
                                                      std::to_string(nodes[i].column) + ") lies outside the grid.")
                                                         .c_str());
            result.emplace_back(rows_.at(nodes[i].row), columns_.at(nodes[i].column));
        }
        return result;
    }

    EpTypes::DataSequence *read(Property &property, const std::vector<std::pair<CORBA::ULong, CORBA::ULong>> &nodes,
                                EpUnitOfMeasureService::Unit_ptr unit, EpTypes::DataType dataType)
    {
        // The unit check comes first. Values are gathered as doubles and packed by dataSequence,
        // which throws InvalidDataTypeException when one does not fit the asked type.
        const Conversion f = conversionFrom(property, unit);
        std::vector<double> values;
        for (const auto &node : nodes)
            values.push_back(convert(property, f, node.first, node.second));
        return new EpTypes::DataSequence(dataSequence(dataType, values));
    }

    void write(Property &property, const std::vector<std::pair<CORBA::ULong, CORBA::ULong>> &nodes,
               const EpTypes::DataSequence &values, EpUnitOfMeasureService::Unit_ptr unit)
    {
        // The count check comes before the conversion lookup, so a wrong count is reported even
        // for a unit the property cannot convert.
        const std::vector<double> given = numbers(values);
        if (given.size() != nodes.size())
            throw EpTypes::BadArgumentsException(("The values hold " + std::to_string(given.size()) + " values for " +
                                                  std::to_string(nodes.size()) + " nodes.")
                                                     .c_str());
        const Conversion f = conversionInto(property, unit);
        // The property's own null marks nulls here, since these operations carry no null value of
        // their own.
        for (std::size_t i = 0; i < nodes.size(); ++i)
            store(property, f, nodes[i].first, nodes[i].second, given[i], property.nullValue);
    }

    // One location per node, in the order of the list given.
    EpTypes::Point2dSeq *locations(const std::vector<std::pair<CORBA::ULong, CORBA::ULong>> &nodes)
    {
        auto result = new EpTypes::Point2dSeq;
        result->length(static_cast<CORBA::ULong>(nodes.size()));
        for (std::size_t i = 0; i < nodes.size(); ++i)
            (*result)[static_cast<CORBA::ULong>(i)] = grid_->location(nodes[i].first, nodes[i].second);
        return result;
    }

    // The window's nodes whose coordinate lies within [low, high], as
    // window indices; an empty range is {1, 0}.
    static EpTypes::ULongRange span(double low, double high, double origin, double spacing, const Span &window)
    {
        // Low and high may come in either order. With origin 0 and spacing 10, range 15..42 gives
        // first ceil(1.5) = 2 and last floor(4.2) = 4, so the answer is {2, 4}; the result is then
        // clamped to 0 and the window size minus 1.
        double first = std::ceil((std::min(low, high) - origin) / spacing);
        double last = std::floor((std::max(low, high) - origin) / spacing);
        // With negative spacing the bounds' order is reversed, and the swap puts the smaller index
        // first.
        if (spacing < 0.0)
            std::swap(first, last);
        first = std::max(first, 0.0);
        last = std::min(last, static_cast<double>(window.size()) - 1.0);
        // The same {1, 0} also answers an extent that misses the window entirely.
        if (first > last)
            return EpTypes::ULongRange{1, 0};
        return EpTypes::ULongRange{static_cast<CORBA::ULong>(first), static_cast<CORBA::ULong>(last)};
    }

    const std::shared_ptr<GridModel> grid_;
    const Span rows_;
    const Span columns_;
};

// A subset accessor: a window of its grid, unnamed in the journal
// (argument "accessor", its label "<grid>/accessor/<n>"); destroy ends it.
// Answers injected into the group "<grid>/accessor" replace its own.
class SubsetAccessor : public Grid2dServant<qvl_defaults::EpShape_SubsetGrid2dAccessor>, public TransientObject {
public:
    // The accessor's object is the grid's fixture name, so records, tampering and accessor counts
    // are keyed on the grid. The ranges and factors are kept only to answer getSubsetDimension and
    // the factor queries; the spans do the addressing.
    SubsetAccessor(Testbed &testbed, const std::string &grid, std::shared_ptr<GridModel> model, Span rows, Span columns,
                   EpTypes::ULongRange rowRange, EpTypes::ULongRange columnRange, CORBA::ULong rowFactor,
                   CORBA::ULong columnFactor, std::string label)
        : Grid2dServant(testbed, grid, std::move(model), rows, columns), TransientObject("accessor", std::move(label)),
          rowRange_(rowRange), columnRange_(columnRange), rowFactor_(rowFactor), columnFactor_(columnFactor)
    {
    }

    CORBA::Boolean _dispatch(omniCallHandle &handle) override
    {
        // The || stops at answerInjected when it answers; only otherwise does the generated
        // skeleton dispatch the request.
        return answerInjected(testbed_, object_ + "/accessor", *this, handle) || Grid2dServant::_dispatch(handle);
    }

    CORBA::ULong rowDecimationFactor() override
    {
        begin();
        return rowFactor_;
    }

    CORBA::ULong columnDecimationFactor() override
    {
        begin();
        return columnFactor_;
    }

    void getSubsetDimension(EpTypes::ULongRange_out rowRange, EpTypes::ULongRange_out columnRange) override
    {
        begin();
        rowRange = rowRange_;
        columnRange = columnRange_;
    }

    // The grid the accessor was made from, looked up by its fixture name.
    EpShape::BaseShape_ptr shape() override
    {
        begin();
        return servedUnchecked<EpShape::BaseShape>(testbed_, object_);
    }

    void destroy() override
    {
        // end() comes from TransientObject. Each destroy call raises the grid's destroyed count.
        end();
        accessorDestroyed(object_);
    }

protected:
    // Every request reaches begin() directly or through start(), so each one journals the label,
    // which tells the accessor's requests apart from the grid's.
    void begin() override { noteLabel(); }

private:
    const EpTypes::ULongRange rowRange_;
    const EpTypes::ULongRange columnRange_;
    const CORBA::ULong rowFactor_;
    const CORBA::ULong columnFactor_;
};

// Ranges are window indices of the servant it is called on, so an accessor made from an accessor
// nests inside it. The refusals come rows first, then columns: a range that ends before it starts,
// a max at or beyond the window's size, and a factor of 0.
template <class Base>
EpShape::SubsetGrid2dAccessor_ptr Grid2dServant<Base>::createSubsetGridAccessor(const EpTypes::ULongRange &rowRange,
                                                                                const EpTypes::ULongRange &columnRange,
                                                                                CORBA::ULong rowDecimationFactor,
                                                                                CORBA::ULong columnDecimationFactor)
{
    this->begin();
    note("rows", rangeText(rowRange));
    note("columns", rangeText(columnRange));
    note("rowFactor", std::to_string(rowDecimationFactor));
    note("columnFactor", std::to_string(columnDecimationFactor));
    const auto refuse = [](const EpTypes::ULongRange &range, CORBA::ULong factor, const Span &window,
                           const char *axis) {
        if (range.min > range.max)
            throw EpTypes::BadArgumentsException(
                (std::string("The ") + axis + " range " + rangeText(range) + " ends before it starts.").c_str());
        if (range.max >= window.size())
            throw EpTypes::BadArgumentsException((std::string("The ") + axis + " range " + rangeText(range) +
                                                  " goes beyond the grid's " + std::to_string(window.size()) + " " +
                                                  axis + "s.")
                                                     .c_str());
        if (factor == 0)
            throw EpTypes::BadArgumentsException((std::string("The ") + axis + " decimation factor is 0.").c_str());
    };
    refuse(rowRange, rowDecimationFactor, rows_, "row");
    refuse(columnRange, columnDecimationFactor, columns_, "column");
    // (max - min) / d + 1 nodes, min included and never beyond max.
    const Span rows{rows_.at(rowRange.min), (rowRange.max - rowRange.min) / rowDecimationFactor + 1,
                    rows_.step * rowDecimationFactor};
    // Each new span composes with the caller's. From a window with first 0 and step 1, rowRange
    // 2..9 with factor 3 gives first 2, count 7/3 + 1 = 3 and step 3: grid rows 2, 5 and 8. From
    // an accessor whose rows start at 1 with step 2, the same range starts at grid row 5 with step
    // 6.
    const Span columns{columns_.at(columnRange.min), (columnRange.max - columnRange.min) / columnDecimationFactor + 1,
                       columns_.step * columnDecimationFactor};
    const std::string label = transientLabel(this->object_, "accessor");
    note("accessor", label);
    // activateTransient makes the servant reachable and answers its reference. The created count
    // is then kept against the grid's name, matching accessorDestroyed in destroy.
    EpShape::SubsetGrid2dAccessor_ptr accessor = activateTransient<EpShape::SubsetGrid2dAccessor>(
        new SubsetAccessor(this->testbed_, this->object_, grid_, rows, columns, rowRange, columnRange,
                           rowDecimationFactor, columnDecimationFactor, label));
    accessorCreated(this->object_);
    return accessor;
}

// The PolylineSet part of a polyline set.
template <class Base>
class PolylineSetServant : public BaseShapeServant<Base> {
public:
    using Shape = BaseShapeServant<Base>;

    // The model goes to the base as a ShapeModel and is kept here as a PolylineModel for the
    // polylines and curve settings.
    PolylineSetServant(Testbed &testbed, std::string object, std::shared_ptr<PolylineModel> model)
        : Shape(testbed, std::move(object), model), set_(std::move(model))
    {
    }

    // Needs no lock: the curve types are answered as the fixture gave them.
    DosTypes::StringSeq *supportedPolylineTypes() override
    {
        this->begin();
        return stringSeq(set_->curveTypes);
    }

    CORBA::ULong getNumPolylines() override
    {
        std::lock_guard<std::mutex> lock(this->start());
        return static_cast<CORBA::ULong>(set_->polylines.size());
    }

    // Ids in the model's order: fixture polylines first, then those added, in the order they were
    // added.
    EpShape::PolylineIdSeq *getPolylineIds() override
    {
        std::lock_guard<std::mutex> lock(this->start());
        auto result = new EpShape::PolylineIdSeq;
        result->length(static_cast<CORBA::ULong>(set_->polylines.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i)
            (*result)[i] = set_->polylines[i].id.c_str();
        return result;
    }

    // Each id must exist, or BadArgumentsException comes before any reply is built. The reply
    // keeps the asked order and repeats duplicates. The pointers stay valid because the lock is
    // held until records copies them.
    EpShape::PolylineDataSeq *getPolylinesByIds(const EpShape::PolylineIdSeq &ids,
                                                EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(this->start());
        note("ids", joinedTexts(ids));
        checkOwnSystem(cs);
        std::vector<const Polyline *> found;
        for (CORBA::ULong i = 0; i < ids.length(); ++i)
            found.push_back(&existing(ids[i].in()));
        return records(found);
    }

    EpShape::PolylineDataSeq *getPolylines(EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(this->start());
        checkOwnSystem(cs);
        std::vector<const Polyline *> all;
        for (const Polyline &polyline : set_->polylines)
            all.push_back(&polyline);
        return records(all);
    }

    // Both the box's system, journalled as "boxCs", and the reply's system must be the shape's.
    // The bounds are inclusive on all three axes, and a polyline counts only when one of its
    // vertices lies inside.
    EpShape::PolylineDataSeq *getPolylinesByIntersection(const EpShape::SpatialExtent3d &extent,
                                                         EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(this->start());
        note("box", pointText(extent.min) + " " + pointText(extent.max));
        checkOwnSystem(extent.cs.in(), "boxCs");
        checkOwnSystem(cs);
        // A polyline meets the box when one of its vertices lies in it.
        const auto inside = [&](const EpTypes::Point &p) {
            return p.x >= extent.min.x && p.x <= extent.max.x && p.y >= extent.min.y && p.y <= extent.max.y &&
                   p.z >= extent.min.z && p.z <= extent.max.z;
        };
        std::vector<const Polyline *> meeting;
        for (const Polyline &polyline : set_->polylines) {
            if (std::any_of(polyline.vertices.begin(), polyline.vertices.end(), inside))
                meeting.push_back(&polyline);
        }
        return records(meeting);
    }

    // All ids are checked before any removal, so a missing id leaves the set unchanged. A repeated
    // id finds nothing the second time and is skipped.
    void deletePolylines(const EpShape::PolylineIdSeq &ids) override
    {
        std::lock_guard<std::mutex> lock(this->start());
        note("ids", joinedTexts(ids));
        for (CORBA::ULong i = 0; i < ids.length(); ++i)
            existing(ids[i].in());
        for (CORBA::ULong i = 0; i < ids.length(); ++i) {
            auto found = set_->find(ids[i].in());
            if (found != set_->polylines.end())
                set_->polylines.erase(found);
        }
    }

    // Ids come from nextId, whose counter only grows, so the ids of deleted polylines are never
    // given again. With lastId at 3 and prefix "pl-", the next id is "pl-4".
    EpShape::PolylineIdSeq *addPolylines(const EpTypes::PointSeqSeq &vertices,
                                         EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(this->start());
        note("polylines", std::to_string(vertices.length()));
        checkOwnSystem(cs);
        auto result = new EpShape::PolylineIdSeq;
        result->length(vertices.length());
        for (CORBA::ULong i = 0; i < vertices.length(); ++i) {
            Polyline polyline{set_->nextId(), points(vertices[i])};
            (*result)[i] = polyline.id.c_str();
            set_->polylines.push_back(std::move(polyline));
        }
        note("ids", joinedTexts(*result));
        return result;
    }

    // Every id is checked before any vertices change, so the find below never misses. Vertices are
    // replaced wholesale and ids stay as they are.
    void updatePolylines(const EpShape::PolylineDataSeq &polylines, EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(this->start());
        std::vector<std::string> ids;
        std::string idText;
        for (CORBA::ULong i = 0; i < polylines.length(); ++i) {
            ids.push_back(polylines[i].id.in());
            idText += (i == 0 ? "" : ",") + ids.back();
        }
        note("ids", idText);
        checkOwnSystem(cs);
        for (const std::string &id : ids)
            existing(id);
        for (CORBA::ULong i = 0; i < polylines.length(); ++i)
            set_->find(ids[i])->vertices = points(polylines[i].vertices);
    }

    // The ids are not looked up: every entry, also one for an unknown id, names the set's own
    // curve type.
    EpShape::CurveTypeSeq *getPolylineTypes(const EpShape::PolylineIdSeq &ids) override
    {
        std::lock_guard<std::mutex> lock(this->start());
        note("ids", joinedTexts(ids));
        auto result = new EpShape::CurveTypeSeq;
        result->length(ids.length());
        for (CORBA::ULong i = 0; i < ids.length(); ++i)
            (*result)[i].name = ownCurveType().c_str();
        return result;
    }

    // Covers every polyline of the set, in the model's order.
    EpShape::CurveSet *transformTo(EpCoordinateService::System_ptr cs, const EpShape::CurveType &curveType,
                                   const EpShape::CurveParameterSeq &parameters) override
    {
        std::lock_guard<std::mutex> lock(this->start());
        std::vector<const Polyline *> all;
        for (const Polyline &polyline : set_->polylines)
            all.push_back(&polyline);
        return transform(all, cs, curveType, parameters);
    }

    // A refused curve type raises CurveTransformException here too, which
    // this operation does not declare: the client meets UNKNOWN.
    EpShape::CurveSet *transformPolylinesTo(const EpShape::PolylineIdSeq &ids, EpCoordinateService::System_ptr cs,
                                            const EpShape::CurveType &curveType,
                                            const EpShape::CurveParameterSeq &parameters) override
    {
        std::lock_guard<std::mutex> lock(this->start());
        note("ids", joinedTexts(ids));
        std::vector<const Polyline *> found;
        for (CORBA::ULong i = 0; i < ids.length(); ++i)
            found.push_back(&existing(ids[i].in()));
        return transform(found, cs, curveType, parameters);
    }

protected:
    // role lets getPolylinesByIntersection journal its box's system under a separate name.
    void checkOwnSystem(EpCoordinateService::System_ptr cs, const char *role = "cs")
    {
        EpCoordinateService::System_var own = this->ownSystem();
        checkSystem(cs, own.in(), role);
    }

    static std::string pointText(const EpTypes::Point &p)
    {
        return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + ")";
    }

    static std::vector<EpTypes::Point> points(const EpTypes::PointSeq &vertices)
    {
        return std::vector<EpTypes::Point>(vertices.get_buffer(), vertices.get_buffer() + vertices.length());
    }

    // The reference points into the polylines vector and holds only until the vector changes, so
    // callers use it under the lock.
    const Polyline &existing(const std::string &id)
    {
        auto found = set_->find(id);
        if (found == set_->polylines.end())
            throw EpTypes::BadArgumentsException(("The set has no polyline '" + id + "'.").c_str());
        return *found;
    }

    // "Linear" is the curve type when the fixture lists none.
    std::string ownCurveType() const { return set_->curveTypes.empty() ? "Linear" : set_->curveTypes.front(); }

    // Copies ids and vertices, so the reply does not depend on the model once the lock is
    // released.
    static EpShape::PolylineDataSeq *records(const std::vector<const Polyline *> &polylines)
    {
        auto result = new EpShape::PolylineDataSeq;
        result->length(static_cast<CORBA::ULong>(polylines.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i) {
            (*result)[i].id = polylines[i]->id.c_str();
            (*result)[i].vertices.length(static_cast<CORBA::ULong>(polylines[i]->vertices.size()));
            for (CORBA::ULong j = 0; j < (*result)[i].vertices.length(); ++j)
                (*result)[i].vertices[j] = polylines[i]->vertices[j];
        }
        return result;
    }

    // The curves keep their vertices unchanged; only the reported type becomes the one asked.
    // Parameters are counted for the journal, not read. A refusal names the set's own curve type
    // as the source.
    EpShape::CurveSet *transform(const std::vector<const Polyline *> &polylines, EpCoordinateService::System_ptr cs,
                                 const EpShape::CurveType &curveType, const EpShape::CurveParameterSeq &parameters)
    {
        note("curveType", curveType.name.in());
        note("parameters", std::to_string(parameters.length()));
        checkOwnSystem(cs);
        EpShape::CurveType source;
        source.name = ownCurveType().c_str();
        // An empty refusedCurveType refuses nothing.
        if (!set_->refusedCurveType.empty() && set_->refusedCurveType == curveType.name.in())
            throw EpShape::CurveTransformException(source, curveType,
                                                   ("No transformation into " + set_->refusedCurveType + ".").c_str(),
                                                   "The set's curves stay as they are.");
        auto result = new EpShape::CurveSet;
        result->type = curveType;
        result->curves.length(static_cast<CORBA::ULong>(polylines.size()));
        for (CORBA::ULong i = 0; i < result->curves.length(); ++i) {
            result->curves[i].length(static_cast<CORBA::ULong>(polylines[i]->vertices.size()));
            for (CORBA::ULong j = 0; j < result->curves[i].length(); ++j)
                result->curves[i][j] = polylines[i]->vertices[j];
        }
        return result;
    }

    const std::shared_ptr<PolylineModel> set_;
};

} // namespace shape
} // namespace qvl_testbed

#endif
