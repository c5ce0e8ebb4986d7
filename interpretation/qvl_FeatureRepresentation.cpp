/*
 * Wraps a remote FeatureRepresentation in library values. Each accessor makes one remote call
 * inside qvl_failure::run, with a site naming the method and its message, and failures are mapped
 * through QVL_STORE_FAILURE. Remote results are held in CORBA _var holders and converted into
 * library arrays, strings or wrappers before the holder is released. Equality and ordering compare
 * entity ids, so two wrappers of the same stored entity are equal.
 */
#include <qvl/qvl_FeatureRepresentation.h>

#include "core/EntityClass.h"
#include "core/EntityFrames.h"
#include "core/wire/IdlText.h"
#include "interpretation/InterpretationTexts.h"
#include "interpretation/InterpretationValues.h"
#include "interpretation/Origins.h"
#include "shapes/ShapeValues.h"

#include <EpiInterpretation.hh>

// Explicit instantiation, so qvl_Array's code for this element type is emitted in this translation
// unit.
template class qvl_Array<qvl_FeatureRepresentation>;

constexpr auto kFeatureRepresentationTexts = QVL_INTERPRETATION_TEXTS("FeatureRepresentation");

// Defines the entity class from its base qvl_Entity, the remote EpiInterpretation interface and
// the texts above.
QVL_DEFINE_ENTITY_CLASS(qvl_FeatureRepresentation, qvl_Entity, EpiInterpretation, FeatureRepresentation,
                        kFeatureRepresentationTexts)

bool qvl_FeatureRepresentation::operator==(const qvl_FeatureRepresentation &other) const
{
    // Equal when both name the same stored entity by id, not when they are the same wrapper
    // object.
    return qvl_entity::sameId(
        *this, other,
        QVL_SITE(qvl_FeatureRepresentation, operator==,
                 "Could not compare this FeatureRepresentation with given FeatureRepresentation. "));
}

bool qvl_FeatureRepresentation::operator<(const qvl_FeatureRepresentation &other) const
{
    // Orders by id, consistent with operator==, so sorting and searching arrays of representations
    // agree with equality.
    return qvl_entity::idBefore(
        *this, other,
        QVL_SITE(qvl_FeatureRepresentation, operator<,
                 "Could not compare this FeatureRepresentation with given FeatureRepresentation. "));
}

qvl_InterpretationDomain qvl_FeatureRepresentation::getPrimaryDomain() const
{
    // The remote domain enum is translated into the library's qvl_InterpretationDomain by
    // domainOf.
    return qvl_failure::run(
        QVL_SITE(qvl_FeatureRepresentation, getPrimaryDomain,
                 "Could not getPrimaryDomain from FeatureRepresentation. "),
        [&] { return qvl_interpretation::domainOf(remote()->getPrimaryDomain()); }, QVL_STORE_FAILURE);
}

qvl_EarthModel qvl_FeatureRepresentation::getEarthModel() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_FeatureRepresentation, getEarthModel, "Could not getEarthModel from FeatureRepresentation. "),
        [&] {
            // The _var owns the returned reference and releases it when the lambda returns; in()
            // only lends the pointer to wrapOrNil.
            EpiInterpretation::EarthModel_var model = remote()->theModel();
            return wrapOrNil<qvl_EarthModel>(model.in());
        },
        QVL_STORE_FAILURE);
}

qvl_Feature qvl_FeatureRepresentation::getFeature() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_FeatureRepresentation, getFeature, "Could not getFeature from FeatureRepresentation. "),
        [&] {
            EpiInterpretation::Feature_var feature = remote()->theFeature();
            return wrapOrNil<qvl_Feature>(feature.in());
        },
        QVL_STORE_FAILURE);
}

qvl_Array<qvl_StringPair> qvl_FeatureRepresentation::getOrigins() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_FeatureRepresentation, getOrigins, "Could not getOrigins from FeatureRepresentation. "),
        [&] {
            // The origins come as a property list and are turned into key/value string pairs;
            // qvl_InterpretationTypes::getSeismicGeometry3dOrigins scans these pairs by key.
            CosPropertyService::Properties_var origins = remote()->getOrigins();
            return qvl_interpretation::originPairs(origins.in());
        },
        QVL_STORE_FAILURE);
}

qvl_Array<qvl_cppUtil::String> qvl_FeatureRepresentation::supportedShapePropertyTypes() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_FeatureRepresentation, supportedShapePropertyTypes,
                 "Could not supportedShapePropertyTypes from FeatureRepresentation. "),
        [&] {
            DosTypes::StringSeq_var types = remote()->supportedShapePropertyTypes();
            return qvl_idl::textsOf(types.in());
        },
        QVL_STORE_FAILURE);
}

qvl_Array<qvl_ShapeProperty> qvl_FeatureRepresentation::getRepresentationProperties() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_FeatureRepresentation, getRepresentationProperties,
                 "Could not getRepresentationProperties from FeatureRepresentation. "),
        [&] {
            EpShape::ShapePropertySeq_var properties = remote()->getRepresentationProperties();
            return qvl_shapes::shapePropertiesOf(properties.in());
        },
        QVL_STORE_FAILURE);
}
