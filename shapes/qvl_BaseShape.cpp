#include <qvl/qvl_BaseShape.h>

#include "core/DomainRules.h"
#include "core/wire/IdlText.h"
#include "core/wire/qvl_EnumConverter.h"
#include "foundation/RemoteAccess.h"
#include "shapes/ShapeValues.h"

#include <EpShape.hh>

template class qvl_Array<qvl_BaseShape>;

namespace qvl_shapes {

const qvl_RemoteStub &checkedStub(const qvl_RemoteStub &stub)
{
    return qvl_RemoteAccess::nonNull(stub, "Trying to instantiate an qvl_BaseShape using a NULL pointer.");
}

EpCoordinateService::System_ptr systemOrDefault(const qvl_CoordSystem &cs)
{
    return systemAsGiven(cs.isNil() ? qvl_CoordSystem::getDefaultSystem() : cs);
}

EpCoordinateService::System_ptr systemAsGiven(const qvl_CoordSystem &cs)
{
    return qvl_EnumConverter::makeEpCoordinateSystem(cs);
}

qvl_Array<qvl_CoordPoint> pointsOf(const EpTypes::PointSeq &points)
{
    qvl_Array<qvl_CoordPoint> result(points.length());
    for (CORBA::ULong i = 0; i < points.length(); ++i)
        result.set(i, qvl_CoordPoint(points[i].x, points[i].y, points[i].z));
    return result;
}

EpTypes::PointSeq pointSeqOf(const qvl_Array<qvl_CoordPoint> &points)
{
    EpTypes::PointSeq result;
    result.length(points.size());
    for (CORBA::ULong i = 0; i < result.length(); ++i) {
        const qvl_CoordPoint point = points[i];
        result[i] = EpTypes::Point{point.x, point.y, point.z};
    }
    return result;
}

} // namespace qvl_shapes

QVL_DEFINE_REMOTE_CLASS_CHECKED(qvl_BaseShape, qvl_RemoteObject, EpShape::BaseShape, qvl_shapes::checkedStub)

qvl_cppUtil::String qvl_BaseShape::shapeType() const
{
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
            EpCoordinateService::System_var system = qvl_shapes::systemOrDefault(cs);
            EpTypes::PointSeq_var extent = remote()->getExtent(system.in());
            return qvl_shapes::pointsOf(extent.in());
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
            EpTypes::PointSeq_var extent = remote()->getDataExtent(property.value(), system.in());
            return qvl_shapes::pointsOf(extent.in());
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

qvl_Array<qvl_cppUtil::String> qvl_BaseShape::getShapePropertyTypes() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_BaseShape, getShapePropertyTypes, "Could not getShapePropertyTypes of BaseShape object. "),
        [&] {
            DosTypes::StringSeq_var types = remote()->getShapePropertyTypes();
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
        [&] { remote()->setPropertyNotes(property.value(), tag.value(), notes.value()); },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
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
