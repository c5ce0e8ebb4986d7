/*
 * Wraps a remote HorizonGrid2d. It finds grids in a project, creates a grid on a 3D seismic
 * geometry through a factory looked up from the earth model, and reads and writes the patch name
 * and pick references. It also converts depth values in place between grid Zs and map depth.
 * convertZs checks the conditions in this order: depth domain, a system that is not a map system,
 * and a primary-depth property whose null value type matches the array. Only then does it compute
 * the survey datum and rewrite each non-null element as datum minus value. Each method runs inside
 * qvl_failure::run with handlers that map remote exceptions to library failures.
 */
#include <qvl/qvl_HorizonGrid2d.h>

#include "core/DomainRules.h"
#include "core/EntityClass.h"
#include "core/EntityFrames.h"
#include "core/wire/IdlText.h"
#include "core/wire/qvl_DataQuantityConverter.h"
#include "core/wire/qvl_EnumConverter.h"
#include "interpretation/InterpretationTexts.h"
#include "interpretation/InterpretationValues.h"
#include "shapes/ShapeValues.h"
#include "util/ServiceLookup.h"

#include <EpCoordinateService.hh>
#include <EpiInterpretation.hh>
#include <EpiSeismic.hh>

#include <cmath>
#include <cstdint>

template class qvl_Array<qvl_HorizonGrid2d>;

constexpr auto kHorizonGrid2dTexts = QVL_INTERPRETATION_TEXTS("HorizonGrid2d");

QVL_DEFINE_ENTITY_CLASS(qvl_HorizonGrid2d, qvl_FeatureRepresentation, EpiInterpretation, HorizonGrid2d,
                        kHorizonGrid2dTexts)

namespace {

// Where the creation's inner failures say they were met: the location
// without its closing blank, as this family writes it there.
constexpr const char *kCreationPlace = "qvl_HorizonGrid2d::createOnSeismicGeometry3d method.";

// Appends the location to a lead-in, e.g. "Input parameter qvl_Horizon is nil in the " becomes
// "...nil in the qvl_HorizonGrid2d::createOnSeismicGeometry3d method.".
qvl_cppUtil::String innerText(const char *what)
{
    return qvl_cppUtil::String(what) + kCreationPlace;
}

// The property as the factory takes it: texts, unit, the null value as a
// float, no shape, the colour; its data type is not sent.
EpShape::ShapeProperty sentProperty(const qvl_ShapeProperty &property)
{
    EpShape::ShapeProperty sent;
    sent.name = property.name.value();
    sent.type = property.type.value();
    sent.dataUnit = qvl_EnumConverter::makeEpUnit(property.dataUnit);
    // The null value is sent as a float whatever its original type.
    sent.nullValue = qvl_DataQuantityConverter::makeDataValue(qvl_shapes::nullValueAsFloat(property.nullValue));
    sent.shape = EpShape::BaseShape::_nil();
    // Each colour component is narrowed to CORBA::UShort for the wire struct.
    sent.color = EpTypes::Color{static_cast<CORBA::UShort>(property.color.getRed()),
                                static_cast<CORBA::UShort>(property.color.getGreen()),
                                static_cast<CORBA::UShort>(property.color.getBlue())};
    return sent;
}

// The survey's datum in the vertical unit of the map system the bin-grid
// system refers to: 0 on a system of another kind or for a datum of 0,
// which costs no unit request.
double datumOf(EpCoordinateService::System_ptr system)
{
    // _narrow gives nil for any system that is not a bin-grid system, which yields a datum of 0.
    EpCoordinateService::SeismicBinGridSystem_var binGrid = EpCoordinateService::SeismicBinGridSystem::_narrow(system);
    if (CORBA::is_nil(binGrid.in()))
        return 0.0;
    const double height = binGrid->hgt0();
    // A zero datum returns before any unit or reference is fetched.
    if (height == 0.0)
        return 0.0;
    EpUnitOfMeasureService::Unit_var from = binGrid->verticalUnit();
    EpCoordinateService::MapSystem_var reference = binGrid->reference();
    // Both the unit and the reference map system must exist before reference->verticalUnit() and
    // conversionTo are called on them.
    qvl_failure::nonNil(from.in(), "The bin-grid system has no vertical unit. ");
    qvl_failure::nonNil(reference.in(), "The bin-grid system has no reference map system. ");
    EpUnitOfMeasureService::Unit_var to = reference->verticalUnit();
    // The conversion is the rational form (a + b·h) / (c + d·h). For example, a=0, b=0.3048, c=1,
    // d=0 and h=100 give a datum of 30.48.
    const EpUnitOfMeasureService::Unit::Conversion f = from->conversionTo(to.in());
    const double datum = (f.a + f.b * height) / (f.c + f.d * height);
    // A datum that is no number would turn every value into none.
    if (!std::isfinite(datum))
        throw qvl_SystemException("The survey's datum has no value in the map system's vertical unit. ");
    return datum;
}

// D − value for every element that is not the null value, in the array's
// own type (a float array with D and the null value as floats).
template <class T>
void subtractFrom(T *values, std::uint64_t count, double datum, T nullValue, bool toMapDepth)
{
    // The datum is cast once to the element type, so a float array is converted in float
    // arithmetic.
    const T d = static_cast<T>(datum);
    for (std::uint64_t i = 0; i < count; ++i) {
        // Null elements are matched by exact equality and left as they are. Every other element
        // becomes d − v in either direction. For example, with d=30 and v=1000 the result is −970,
        // and converting −970 again gives 30 − (−970) = 1000, so applying the step twice restores
        // the value.
        if (values[i] == nullValue)
            continue;
        // Both directions give D − value, written as each is defined.
        values[i] = toMapDepth ? static_cast<T>(values[i] * -1.0 + d) : static_cast<T>((values[i] - d) * -1.0);
    }
}

} // namespace

bool qvl_HorizonGrid2d::operator==(const qvl_HorizonGrid2d &other) const
{
    // Same stored grid by id.
    return qvl_entity::sameId(
        *this, other,
        QVL_SITE(qvl_HorizonGrid2d, operator==, "Could not compare this HorizonGrid2d with given HorizonGrid2d. "));
}

bool qvl_HorizonGrid2d::operator<(const qvl_HorizonGrid2d &other) const
{
    // Id order, consistent with operator==.
    return qvl_entity::idBefore(
        *this, other,
        QVL_SITE(qvl_HorizonGrid2d, operator<, "Could not compare this HorizonGrid2d with given HorizonGrid2d. "));
}

qvl_Array<qvl_HorizonGrid2d> qvl_HorizonGrid2d::getHorizonGrid2dsInProject(const qvl_Project &project)
{
    // The site is built first because the nil check inside the run needs its failure text.
    const qvl_failure::Site site = QVL_SITE(qvl_HorizonGrid2d, getHorizonGrid2dsInProject,
                                            "Couldn't return any HorizonGrid2d objects for given project. ");
    // Refused inside the catches, so the refusal arrives chained.
    return qvl_failure::run(site, [&] {
        qvl_entity::refuseNil(project, site.failure);
        // Queries the grids stored in the project, selected by the project-name attribute clause.
        return qvl_entity::queryInProject<qvl_HorizonGrid2d>(project, qvl_entity::kProjectNameAttributeClause);
    });
}

qvl_HorizonGrid2d qvl_HorizonGrid2d::createOnSeismicGeometry3d(const qvl_EarthModel &model, const qvl_Horizon &horizon,
                                                               const qvl_SeismicGeometry3d &geometry,
                                                               const qvl_ShapeProperty &property,
                                                               qvl_ShapeProperty &created)
{
    const qvl_failure::Site site = QVL_SITE(qvl_HorizonGrid2d, createOnSeismicGeometry3d,
                                            "Couldn't createOnSeismicGeometry3d from HorizonGrid2d objects. ");
    // These nil inputs are refused before the run starts, so their refusals do not pass through
    // the run's handlers, unlike in getHorizonGrid2dsInProject.
    qvl_entity::refuseNil(model, site.failure);
    qvl_entity::refuseNil(horizon, site.failure);
    qvl_entity::refuseNil(geometry, site.failure);
    return qvl_failure::run(
        site,
        [&] {
            using qvl_interpretation::argumentAs;
            // Each argument's remote reference is fetched; a nil one fails with its own text
            // naming this method.
            EpiInterpretation::EarthModel_var remoteModel = argumentAs<EpiInterpretation::EarthModel>(
                model, site.failure, innerText("Input parameter qvl_EarthModel is nil in the "));
            EpiInterpretation::Horizon_var remoteHorizon = argumentAs<EpiInterpretation::Horizon>(
                horizon, site.failure, innerText("Input parameter qvl_Horizon is nil in the "));
            EpiSeismic::SeismicGeometry3d_var remoteGeometry = argumentAs<EpiSeismic::SeismicGeometry3d>(
                geometry, site.failure, innerText("Input parameter qvl_SeismicGeometry3d is nil in the "));
            // The factory is looked up from the server of the earth model's remote object; if none
            // is found, a system exception with the method's location is thrown.
            EpiInterpretation::NewHorizonGrid2dFactory_var factory =
                qvl_util::serverFactory<EpiInterpretation::NewHorizonGrid2dFactory>(remoteModel.in());
            if (CORBA::is_nil(factory.in()))
                throw qvl_SystemException(site.failure, innerText("Cannot find a NewHorizonGrid2dFactory in the "));
            // Filled by the factory through out() with the property as the server created it.
            EpShape::ShapeProperty_var made;
            EpiInterpretation::HorizonGrid2d_var grid = factory->createOnSeismicGeometry3d(
                remoteModel.in(), remoteHorizon.in(), sentProperty(property), remoteGeometry.in(), made.out());
            // Converted with a nil unit before the grid is wrapped.
            const qvl_ShapeProperty madeProperty = qvl_shapes::shapePropertyOf(made.in(), qvl_shapes::NilUnit::Nil);
            qvl_HorizonGrid2d result(stubOrNull(grid.in()), true);
            // The caller's `created` is assigned only after the conversion and the wrapping have
            // both succeeded, so on any earlier failure it keeps its old value.
            created = madeProperty;
            return result;
        },
        qvl_domain::noFactory(), qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

qvl_Grid2dShape qvl_HorizonGrid2d::getGrid2dShape() const
{
    // Views this same entity as its qvl_Grid2dShape through narrow, without a qvl_failure::run of
    // its own.
    return qvl_Grid2dShape::narrow(*this, false);
}

qvl_cppUtil::String qvl_HorizonGrid2d::getPatchName() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_HorizonGrid2d, getPatchName, "Couldn't getPatchName in HorizonGrid2d objects. "),
        [&] { return qvl_idl::fromIdl(remote()->getPatchName()); }, qvl_domain::storeFailureWithA());
}

void qvl_HorizonGrid2d::setPatchName(const qvl_cppUtil::String &name)
{
    qvl_failure::run(
        QVL_SITE(qvl_HorizonGrid2d, setPatchName, "Couldn't setPatchName in HorizonGrid2d objects. "),
        [&] { remote()->setPatchName(name.value()); }, qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

qvl_HorizonPickReference qvl_HorizonGrid2d::getPickReference(const qvl_cppUtil::String &text) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_HorizonGrid2d, getPickReference, "Couldn't getPickReference from HorizonGrid2d objects. "),
        [&] {
            // The remote enum is mapped to a number by pickReferenceNumber and then cast to the
            // library enum; setPickReference maps the other way.
            return static_cast<qvl_HorizonPickReference>(
                qvl_interpretation::pickReferenceNumber(remote()->getPickReference(text.value())));
        },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

void qvl_HorizonGrid2d::setPickReference(const qvl_cppUtil::String &text, qvl_HorizonPickReference reference)
{
    qvl_failure::run(
        QVL_SITE(qvl_HorizonGrid2d, setPickReference, "Couldn't setPickReference in HorizonGrid2d objects. "),
        [&] {
            // The library enum goes through pickReferenceNumber and is cast back to the remote
            // HorizonPickReference.
            remote()->setPickReference(text.value(), static_cast<EpiInterpretation::HorizonPickReference>(
                                                         qvl_interpretation::pickReferenceNumber(reference)));
        },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

bool qvl_HorizonGrid2d::convertZsToMapDepth(qvl_cppUtil::AbstractDataArray &values,
                                            const qvl_cppUtil::String &property) const
{
    // Both directions share convertZs; only the flag differs, and both compute datum minus value.
    return convertZs(values, property, true);
}

bool qvl_HorizonGrid2d::convertMapDepthToZs(qvl_cppUtil::AbstractDataArray &values,
                                            const qvl_cppUtil::String &property) const
{
    return convertZs(values, property, false);
}

bool qvl_HorizonGrid2d::convertZs(qvl_cppUtil::AbstractDataArray &values, const qvl_cppUtil::String &property,
                                  bool toMapDepth) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_HorizonGrid2d, convertZs, "Couldn't convertMapDepthToZs in HorizonGrid2d object. "),
        [&] {
            const auto grid = remote();
            // A grid outside the depth domain is left untouched and reported with false.
            if (grid->getPrimaryDomain() != EpiInterpretation::DEPTH_INTERP_DOMAIN)
                return false;
            EpCoordinateService::System_var system = grid->getCoordinateSystem();
            EpCoordinateService::MapSystem_var map = EpCoordinateService::MapSystem::_narrow(system.in());
            // A grid on a map system is not converted; only other systems, such as a bin-grid
            // system, go on to the datum.
            if (!CORBA::is_nil(map.in()))
                return false;
            EpShape::ShapeProperty_var shapeProperty = grid->getShapeProperty(property.value());
            // The property's type is compared with the primary-depth type ignoring case; any other
            // property gives false.
            if (!qvl_cppUtil::String(shapeProperty->type.in())
                     .equalsIgnoreCase(qvl_InterpretationTypes::PRIMARY_DEPTH_PROPERTY_TYPE))
                return false;
            const EpTypes::DataValue &nullValue = shapeProperty->nullValue;
            // The null value's type must match the array's element type. For example, a float null
            // value with a double array throws a user exception.
            const bool floats = nullValue._d() == EpTypes::FLOAT_TYPE && values.dataType() == DATA_TYPE_FLOAT;
            const bool doubles = nullValue._d() == EpTypes::DOUBLE_TYPE && values.dataType() == DATA_TYPE_DOUBLE;
            if (!floats && !doubles)
                throw qvl_UserException("The null value and DataSequence data types do not match");
            // The datum is computed only after all checks pass. It may be 0, which turns the
            // conversion into plain negation: 1200 becomes −1200.
            const double datum = datumOf(system.in());
            const std::uint64_t count = values.size();
            // Another array sharing the buffer may have shrunk it.
            if (values.dataBuffer()->size() < count)
                throw qvl_SystemException("The values' buffer holds fewer elements than the array. ");
            // The raw storage is cast to the element type chosen by the null-value check above.
            if (floats)
                subtractFrom(static_cast<float *>(values.rawStorage()), count, datum, nullValue.floatValue(),
                             toMapDepth);
            else
                subtractFrom(static_cast<double *>(values.rawStorage()), count, datum, nullValue.doubleValue(),
                             toMapDepth);
            // true means every non-null element of `values` has been rewritten in place.
            return true;
        },
        QVL_AS_SYSTEM_TEXT(
            EpTypes::FailedOperationException,
            qvl_failure::prefixed("Caught a EpTypes::FailedOperationException exception in ", qvl_failure::Reason())),
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}
