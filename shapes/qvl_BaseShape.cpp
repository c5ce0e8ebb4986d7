/*
 * Implements the helpers the shape classes share and the remote methods of qvl_BaseShape. Each
 * method runs its request inside qvl_failure::run, with a site that carries its failure message
 * and the qvl_domain handlers for the user exceptions that request may raise. Library arguments
 * become IDL forms first: text values, a coordinate system, a null value as a float, a unit. The
 * reply is then turned back through qvl_idl, qvl_points or shapePropertyOf. Properties a shape
 * answers a creation or an update with get the unitless unit when their unit is nil; properties
 * that are only read keep a nil unit.
 */
#include <qvl/qvl_BaseShape.h>

#include "core/DomainRules.h"
#include "core/wire/IdlText.h"
#include "core/wire/PointValues.h"
#include "core/wire/ReplyEntries.h"
#include "core/wire/qvl_DataQuantityConverter.h"
#include "core/wire/qvl_EnumConverter.h"
#include "foundation/RemoteAccess.h"
#include "shapes/ShapeValues.h"

#include <qvl/qvl_Statistic.h>
#include <qvl/qvl_Unit.h>

#include <EpShape.hh>

#include <limits>

// Explicit instantiation: every member of qvl_Array for qvl_BaseShape is compiled in this unit.
template class qvl_Array<qvl_BaseShape>;

namespace qvl_shapes {

const qvl_RemoteStub &checkedStub(const qvl_RemoteStub &stub)
{
    // Returns the stub unchanged when it has a reference; otherwise nonNull throws with this
    // message, for any shape class that uses this check.
    return qvl_RemoteAccess::nonNull(stub, "Trying to instantiate an qvl_BaseShape using a NULL pointer.");
}

EpCoordinateService::System_ptr systemOrDefault(const qvl_CoordSystem &cs)
{
    // A nil system is replaced by the library default before conversion, so getExtent and
    // getDataExtent never pass the caller's nil system on.
    return systemAsGiven(cs.isNil() ? qvl_CoordSystem::getDefaultSystem() : cs);
}

EpCoordinateService::System_ptr systemAsGiven(const qvl_CoordSystem &cs)
{
    return qvl_EnumConverter::makeEpCoordinateSystem(cs);
}

std::optional<qvl_PolylineData> readPolyline(cdrStream &in)
{
    // The id comes first on the wire and the vertex list second; reading them in any other order
    // would put the stream out of step for every polyline after this one.
    CORBA::String_var id = in.unmarshalString(0);
    std::optional<qvl_Array<qvl_CoordPoint>> vertices = qvl_points::readList<qvl_CoordPoint>(in);
    // Only an empty id together with no vertex list yields nothing; an empty id that has vertices,
    // or a named polyline with none, is still returned.
    if (id[0] == '\0' && !vertices)
        return std::nullopt;
    qvl_PolylineData polyline;
    polyline.id = id.in();
    if (vertices)
        polyline.vertices = *vertices;
    return polyline;
}

qvl_Array<qvl_PolylineData> readPolylines(cdrStream &in)
{
    // An id and a count of vertices at least.
    constexpr CORBA::ULong leastPolyline = 8;
    // readEntries reads each entry with readPolyline; leastPolyline is the least size of one
    // entry, as the comment above gives it.
    return qvl_reply::readEntries<qvl_PolylineData>(in, leastPolyline, readPolyline);
}

qvl_ShapeProperty shapePropertyOf(const EpShape::ShapeProperty &property, NilUnit nilUnit)
{
    qvl_ShapeProperty result;
    result.name = property.name.in();
    result.type = property.type.in();
    result.color = qvl_Color(property.color.red, property.color.green, property.color.blue);
    // The data type is taken from the discriminator of the null value's union, not from a separate
    // field.
    result.dataType = qvl_EnumConverter::makeQvlDataType(property.nullValue._d());
    // makeQvlFloat reads the null value as a float, so a double null value keeps only float
    // precision.
    result.nullValue = qvl_DataQuantityConverter::makeQvlFloat(property.nullValue);
    if (!CORBA::is_nil(property.dataUnit.in())) {
        // specify() is one remote request per property with a unit; Specification_var frees its
        // reply when this block ends.
        const EpUnitOfMeasureService::Unit::Specification_var specification = property.dataUnit->specify();
        result.dataUnit =
            qvl_Unit(specification->acronym.in(), specification->name.in(), specification->description.in(),
                     qvl_RemoteAccess::stubOf(property.dataUnit.in()), true);
    } else if (nilUnit == NilUnit::Unitless) {
        // Only creation and update reach this; a nil unit in a property that is only read stays a
        // nil qvl_Unit.
        result.dataUnit = qvl_Unit::getUnit(qvl_Unit::unitless);
    }
    return result;
}

qvl_Array<qvl_ShapeProperty> shapePropertiesOf(const EpShape::ShapePropertySeq &properties)
{
    // The result is sized to the sequence and filled by index, so the order is kept; an empty
    // sequence gives an empty array.
    qvl_Array<qvl_ShapeProperty> result(properties.length());
    for (CORBA::ULong i = 0; i < properties.length(); ++i)
        result.set(i, shapePropertyOf(properties[i], NilUnit::Nil));
    return result;
}

float nullValueAsFloat(double value)
{
    // Example: 1e39 is above the largest float (about 3.4e38) and gives +infinity; -1e39 gives
    // -infinity; 3.0e38 is converted to its nearest float.
    const double largest = std::numeric_limits<float>::max();
    if (value > largest)
        return std::numeric_limits<float>::infinity();
    if (value < -largest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

} // namespace qvl_shapes

// checkedStub is passed as the check, so a stub without a reference is refused with the same
// message in every shape class.
QVL_DEFINE_REMOTE_CLASS_CHECKED(qvl_BaseShape, qvl_RemoteObject, EpShape::BaseShape, qvl_shapes::checkedStub)

qvl_cppUtil::String qvl_BaseShape::shapeType() const
{
    // Unlike the other methods here, no qvl_domain handlers follow the request: only the site's
    // message applies to its failures.
    return qvl_failure::run(QVL_SITE(qvl_BaseShape, shapeType, "Could not get shapeType of BaseShape object. "),
                            [&] { return qvl_idl::fromIdl(remote()->shapeType()); });
}

qvl_cppUtil::String qvl_BaseShape::getName() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_BaseShape, getName, "Could not getName of BaseShape object. "),
        [&] { return qvl_idl::fromIdl(remote()->getName()); }, qvl_domain::storeFailureWithA());
}

void qvl_BaseShape::setName(const qvl_cppUtil::String &name)
{
    qvl_failure::run(
        QVL_SITE(qvl_BaseShape, setName, "Could not setName of BaseShape object. "),
        [&] { remote()->setName(name.value()); }, qvl_domain::storeFailureWithA());
}

qvl_CoordSystem qvl_BaseShape::getCoordinateSystem() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_BaseShape, getCoordinateSystem, "Could not getCoordinateSystem from BaseShape object. "),
        [&] {
            // The System_var owns the reply's reference; the qvl_CoordSystem is built from it
            // while it is still held.
            EpCoordinateService::System_var system = remote()->getCoordinateSystem();
            return qvl_CoordSystem(stubOrNull(system.in()), true);
        },
        qvl_domain::storeFailureWithA());
}

qvl_Array<qvl_CoordPoint> qvl_BaseShape::getExtent(const qvl_CoordSystem &cs) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_BaseShape, getExtent, "Could not getExtent from BaseShape object. "),
        [&] {
            // systemOrDefault hands over ownership; the System_var releases the reference once the
            // request returns or throws.
            EpCoordinateService::System_var system = qvl_shapes::systemOrDefault(cs);
            EpTypes::PointSeq_var extent = remote()->getExtent(system.in());
            return qvl_points::fromIdl(extent.in());
        },
        qvl_domain::storeFailureWithA(), qvl_domain::noTransform());
}

qvl_Array<qvl_CoordPoint> qvl_BaseShape::getDataExtent(const qvl_cppUtil::String &property,
                                                       const qvl_CoordSystem &cs) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_BaseShape, getDataExtent, "Could not getDataExtent from BaseShape object. "),
        [&] {
            EpCoordinateService::System_var system = qvl_shapes::systemOrDefault(cs);
            // This request also lists badArgumentsInThe, for a property name the shape refuses.
            EpTypes::PointSeq_var extent = remote()->getDataExtent(property.value(), system.in());
            return qvl_points::fromIdl(extent.in());
        },
        qvl_domain::badArgumentsInThe(), qvl_domain::storeFailureWithA(), qvl_domain::noTransform());
}

DataType qvl_BaseShape::getDataType(const qvl_cppUtil::String &property) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_BaseShape, getDataType, "Could not getDataType of BaseShape object. "),
        [&] { return qvl_EnumConverter::makeQvlDataType(remote()->getDataType(property.value())); },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

qvl_ShapeProperty qvl_BaseShape::getShapeProperty(const qvl_cppUtil::String &name) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_BaseShape, getShapeProperty, "Could not getShapeProperty of BaseShape object. "),
        [&] {
            EpShape::ShapeProperty_var property = remote()->getShapeProperty(name.value());
            return qvl_shapes::shapePropertyOf(property.in(), qvl_shapes::NilUnit::Nil);
        },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

qvl_Array<qvl_ShapeProperty> qvl_BaseShape::getAllShapeProperties() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_BaseShape, getAllShapeProperties, "Could not getAllShapeProperties of BaseShape object. "),
        [&] {
            EpShape::ShapePropertySeq_var properties = remote()->getAllShapeProperties();
            return qvl_shapes::shapePropertiesOf(properties.in());
        },
        qvl_domain::storeFailureWithA());
}

qvl_Array<qvl_ShapeProperty> qvl_BaseShape::getShapeProperties(const qvl_cppUtil::String &type) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_BaseShape, getShapeProperties, "Could not getShapeProperties of BaseShape object. "),
        [&] {
            EpShape::ShapePropertySeq_var properties = remote()->getShapeProperties(type.value());
            return qvl_shapes::shapePropertiesOf(properties.in());
        },
        qvl_domain::storeFailureWithA());
}

qvl_ShapeProperty qvl_BaseShape::createShapeProperty(const qvl_cppUtil::String &name, const qvl_cppUtil::String &type,
                                                     DataType, double nullValue, const qvl_Unit &unit)
{
    return qvl_failure::run(
        QVL_SITE(qvl_BaseShape, createShapeProperty, "Could not createShapeProperty of BaseShape object. "),
        [&] {
            EpUnitOfMeasureService::Unit_var dataUnit = qvl_EnumConverter::makeEpUnit(unit);
            EpShape::ShapeProperty_var created = remote()->createShapeProperty(
                name.value(), type.value(),
                qvl_DataQuantityConverter::makeDataValue(qvl_shapes::nullValueAsFloat(nullValue)), dataUnit.in());
            return qvl_shapes::shapePropertyOf(created.in(), qvl_shapes::NilUnit::Unitless);
        },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

qvl_ShapeProperty qvl_BaseShape::updateShapeProperty(const qvl_cppUtil::String &name, const qvl_ShapeProperty &property)
{
    return qvl_failure::run(
        QVL_SITE(qvl_BaseShape, updateShapeProperty, "Could not updateShapeProperty of BaseShape object. "),
        [&] {
            // `name` picks the property on the server; `sent` carries every field of its new
            // state, built from `property`.
            EpShape::ShapeProperty sent;
            sent.name = property.name.value();
            sent.type = property.type.value();
            sent.dataUnit = qvl_EnumConverter::makeEpUnit(property.dataUnit);
            sent.nullValue = qvl_DataQuantityConverter::makeDataValue(qvl_shapes::nullValueAsFloat(property.nullValue));
            // The shape member is sent nil; shapePropertyOf never reads it from the reply either.
            sent.shape = EpShape::BaseShape::_nil();
            // The colour components are cast to the IDL unsigned short; the server's answer is
            // what gets returned.
            sent.color = EpTypes::Color{static_cast<CORBA::UShort>(property.color.getRed()),
                                        static_cast<CORBA::UShort>(property.color.getGreen()),
                                        static_cast<CORBA::UShort>(property.color.getBlue())};
            EpShape::ShapeProperty_var updated = remote()->updateShapeProperty(name.value(), sent);
            return qvl_shapes::shapePropertyOf(updated.in(), qvl_shapes::NilUnit::Unitless);
        },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

qvl_ShapePropertyStatistics qvl_BaseShape::calculateStatistics(const qvl_cppUtil::String &property,
                                                               const qvl_Array<qvl_cppUtil::String> &names) const
{
    const qvl_failure::Site site =
        QVL_SITE(qvl_BaseShape, calculateStatistics, "Could not get calculateStatistics from BaseShape object. ");
    return qvl_failure::run(
        site,
        [&] {
            // Only what the server's one answer holds can be asked for.
            const auto known = [](const qvl_cppUtil::String &name) {
                return name == qvl_Statistic::MINIMUM.value() || name == qvl_Statistic::MAXIMUM.value() ||
                       name == qvl_Statistic::MEAN.value() || name == qvl_Statistic::STANDARD_DEVIATION.value();
            };
            for (unsigned int i = 0; i < names.size(); ++i) {
                if (!known(names[i]))
                    throw qvl_UserException(site.failure,
                                            qvl_failure::locationText("Invalid statistics names input in ", site));
            }
            // One request answers every statistic; an empty names array still makes it and returns
            // no statistics.
            EpShape::PropertyStatistics_var computed = remote()->calculateStatistics(property.value());
            qvl_ShapePropertyStatistics result;
            result.propertyName = property;
            result.percentageNull = computed->percentageNull;
            // One entry for each name, in the caller's order; a name given twice gives two entries
            // with the same value.
            result.statistics = qvl_Array<qvl_Statistic>(names.size());
            for (unsigned int i = 0; i < names.size(); ++i) {
                const qvl_cppUtil::String name = names[i];
                qvl_Statistic statistic;
                statistic.name = name;
                // Every name has passed the check above, so the only one that falls through to
                // this default is STANDARD_DEVIATION.
                double value = computed->standardDeviation;
                if (name == qvl_Statistic::MINIMUM.value())
                    value = computed->min;
                else if (name == qvl_Statistic::MAXIMUM.value())
                    value = computed->max;
                else if (name == qvl_Statistic::MEAN.value())
                    value = computed->mean;
                statistic.values = qvl_Array<double>(1);
                statistic.values.set(0, value);
                // Each statistic is reported as fully sampled; its date is the client's current
                // date at conversion, not a date taken from the server.
                statistic.percentSampled = 1.0F;
                statistic.dateCalculated = qvl_Date::getCurrentDate();
                result.statistics.set(i, statistic);
            }
            return result;
        },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

qvl_Array<qvl_cppUtil::String> qvl_BaseShape::getShapePropertyTypes() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_BaseShape, getShapePropertyTypes, "Could not getShapePropertyTypes of BaseShape object. "),
        [&] {
            DosTypes::StringSeq_var types = remote()->getShapePropertyTypes();
            // textsOf converts each string of the sequence, keeping its order.
            return qvl_idl::textsOf(types.in());
        },
        qvl_domain::storeFailureWithA());
}

void qvl_BaseShape::deleteShapeProperty(const qvl_cppUtil::String &name)
{
    qvl_failure::run(
        QVL_SITE(qvl_BaseShape, deleteShapeProperty, "Could not deleteShapeProperty of BaseShape object. "),
        [&] { remote()->deleteShapeProperty(name.value()); }, qvl_domain::badArguments(),
        qvl_domain::storeFailureWithA());
}

qvl_Date qvl_BaseShape::getPropertyLastModifiedDate(const qvl_cppUtil::String &property) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_BaseShape, getPropertyLastModifiedDate,
                 "Could not getPropertyLastModifiedDate of BaseShape object. "),
        [&] { return qvl_Date::fromString(qvl_idl::fromIdl(remote()->getPropertyLastModifiedDate(property.value()))); },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

qvl_Array<qvl_cppUtil::String> qvl_BaseShape::getPropertyNoteTags(const qvl_cppUtil::String &property) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_BaseShape, getPropertyNoteTags, "Could not getPropertyNoteTags of BaseShape object. "),
        [&] {
            DosTypes::StringSeq_var tags = remote()->getPropertyNoteTags(property.value());
            return qvl_idl::textsOf(tags.in());
        },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

qvl_cppUtil::String qvl_BaseShape::getPropertyNotes(const qvl_cppUtil::String &property,
                                                    const qvl_cppUtil::String &tag) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_BaseShape, getPropertyNotes, "Could not getPropertyNotes of BaseShape object. "),
        [&] { return qvl_idl::fromIdl(remote()->getPropertyNotes(property.value(), tag.value())); },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

void qvl_BaseShape::setPropertyNotes(const qvl_cppUtil::String &property, const qvl_cppUtil::String &tag,
                                     const qvl_cppUtil::String &notes)
{
    qvl_failure::run(
        QVL_SITE(qvl_BaseShape, setPropertyNotes, "Could not setPropertyNotes of BaseShape object. "),
        [&] { remote()->setPropertyNotes(property.value(), tag.value(), notes.value()); }, qvl_domain::badArguments(),
        qvl_domain::storeFailureWithA());
}

qvl_Array<qvl_cppUtil::String> qvl_BaseShape::getPropertyAliases(qvl_Array<qvl_cppUtil::String> names) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_BaseShape, getPropertyAliases, "Could not getPropertyAliases of BaseShape object. "),
        [&] {
            DosTypes::StringSeq_var aliases =
                remote()->getPropertyAliases(qvl_idl::sequenceOf<DosTypes::StringSeq>(names));
            return qvl_idl::textsOf(aliases.in());
        },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}
