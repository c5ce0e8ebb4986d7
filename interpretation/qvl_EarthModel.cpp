/*
 * Wraps a remote EpiInterpretation::EarthModel: its name, description, primary domain and project,
 * and lists of its features and feature representations. The accessors and list methods run their
 * remote calls inside qvl_failure::run, each with a site naming the method and the domain rules it
 * passes. getProject and the list methods take their site from QVL_EARTH_MODEL_SITE; the rest use
 * QVL_SITE. Comparison and the project listing go through qvl_entity helpers. Representation
 * sequences from the server become qvl_FeatureRepresentation arrays through
 * qvl_interpretation::representationsOf. The origin search first turns caller pairs into a
 * property list with originProperties.
 */
#include <qvl/qvl_EarthModel.h>

#include "core/DomainRules.h"
#include "core/EntityClass.h"
#include "core/EntityFrames.h"
#include "core/wire/IdlText.h"
#include "interpretation/InterpretationTexts.h"
#include "interpretation/InterpretationValues.h"
#include "interpretation/Origins.h"

#include <EpiInterpretation.hh>
#include <EpiProject.hh>

// Explicit instantiation: the code of qvl_Array for this element type is emitted in this
// translation unit.
template class qvl_Array<qvl_EarthModel>;

constexpr auto kEarthModelTexts = QVL_INTERPRETATION_TEXTS("EarthModel");

// Binds qvl_EarthModel, with base qvl_Entity, to the EpiInterpretation::EarthModel interface and
// the texts above.
QVL_DEFINE_ENTITY_CLASS(qvl_EarthModel, qvl_Entity, EpiInterpretation, EarthModel, kEarthModelTexts)

// The lists and the project name their IDL and CORBA failures at the
// method without the class's prefix ("EarthModel::getFeatures method. ").
#define QVL_EARTH_MODEL_SITE(method, failureText)                                                                      \
    QVL_SITE_WITH(qvl_EarthModel, method, failureText,                                                                 \
                  ::qvl_failure::standardClauses.locatedAt(::qvl_failure::Corba, "EarthModel::" #method " method. ")   \
                      .idlLocatedAt("EarthModel::" #method " method. "))

namespace {

// The refusal of an empty feature kind, raised inside the method's catches.
void refuseEmptyKind(const qvl_cppUtil::String &featureKind, const qvl_failure::Site &site)
{
    // Only a zero length is refused; a kind made of blanks passes on to the server.
    if (featureKind.length() == 0)
        throw qvl_UserException(site.failure, "Invald featureKind input parameter. ");
}

} // namespace

// Equality is by entity id through qvl_entity::sameId, not by any state the server holds; the site
// names this operator in a failure.
bool qvl_EarthModel::operator==(const qvl_EarthModel &other) const
{
    return qvl_entity::sameId(
        *this, other,
        QVL_SITE(qvl_EarthModel, operator==, "Could not compare this EarthModel with given EarthModel. "));
}

// Orders by entity id through qvl_entity::idBefore, so earth models can be sorted by id.
bool qvl_EarthModel::operator<(const qvl_EarthModel &other) const
{
    return qvl_entity::idBefore(
        *this, other, QVL_SITE(qvl_EarthModel, operator<, "Could not compare this EarthModel with given EarthModel. "));
}

// Lists the project's earth models through qvl_entity::listInProject, passing
// kProjectNameAttributeClause along with the site.
qvl_Array<qvl_EarthModel> qvl_EarthModel::getEarthModelsInProject(const qvl_Project &project)
{
    return qvl_entity::listInProject<qvl_EarthModel>(
        project,
        QVL_SITE(qvl_EarthModel, getEarthModelsInProject, "Couldn't return any EarthModel objects for given project. "),
        qvl_entity::kProjectNameAttributeClause);
}

// One remote call, its IDL string converted with qvl_idl::fromIdl; failures go through
// storeFailureWithA.
qvl_cppUtil::String qvl_EarthModel::getName() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_EarthModel, getName, "getName call failed. "),
        [&] { return qvl_idl::fromIdl(remote()->getName()); }, qvl_domain::storeFailureWithA());
}

qvl_cppUtil::String qvl_EarthModel::getDescription() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_EarthModel, getDescription, "getDescription call failed. "),
        [&] { return qvl_idl::fromIdl(remote()->getDescription()); }, qvl_domain::storeFailureWithA());
}

// The IDL domain value is mapped to qvl_InterpretationDomain by qvl_interpretation::domainOf.
qvl_InterpretationDomain qvl_EarthModel::getPrimaryDomain() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_EarthModel, getPrimaryDomain, "getPrimaryDomain call failed. "),
        [&] { return qvl_interpretation::domainOf(remote()->getPrimaryDomain()); }, qvl_domain::storeFailureWithA());
}

qvl_Project qvl_EarthModel::getProject() const
{
    return qvl_failure::run(
        QVL_EARTH_MODEL_SITE(getProject, "Could not getProject of this EarthModel. "),
        [&] {
            // A nil earth model is refused with a system exception before any remote call; this
            // message is given without the site.
            if (isNil())
                throw qvl_SystemException("Could not narrow to EpiInterpretation::EarthModel. ");
            EpiProject::Project_var project = remote()->getProject();
            // The server's project reference is wrapped as a qvl_Project through stubOrNull.
            return qvl_Project(stubOrNull(project.in()), true);
        },
        qvl_domain::storeFailureWithA());
}

qvl_Array<qvl_Feature> qvl_EarthModel::getFeatures(const qvl_cppUtil::String &featureKind) const
{
    return qvl_failure::run(
        QVL_EARTH_MODEL_SITE(getFeatures, "Could not getFeatures from the EarthModel. "),
        [&] {
            // The kind goes to the server as given, even when empty; wrapAll throws with the text
            // shown when any listed feature is nil.
            EpiInterpretation::FeatureSeq_var features = remote()->getFeatures(featureKind.value());
            return wrapAll<qvl_Feature>(features.in(), "A feature the server listed is nil. ");
        },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

qvl_Array<qvl_FeatureRepresentation>
qvl_EarthModel::getFeatureRepresentations(const qvl_cppUtil::String &featureKind) const
{
    const qvl_failure::Site site =
        QVL_EARTH_MODEL_SITE(getFeatureRepresentations, "Could not getFeatureRepresentations from the EarthModel. ");
    return qvl_failure::run(
        site,
        [&] {
            // The model reference is taken first; then an empty kind is refused before any request
            // goes out.
            const auto model = remote();
            refuseEmptyKind(featureKind, site);
            EpiInterpretation::FeatureRepresentationSeq_var found =
                model->getFeatureRepresentations(featureKind.value());
            return qvl_interpretation::representationsOf(found.in());
        },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

qvl_Array<qvl_FeatureRepresentation> qvl_EarthModel::getRepresentationsByFeature(const qvl_Feature &feature) const
{
    const qvl_failure::Site site = QVL_EARTH_MODEL_SITE(getRepresentationsByFeature,
                                                        "Could not getRepresentationsByFeature from the EarthModel. ");
    // A nil feature is refused before run is entered, so this refusal does not pass through the
    // method's rules.
    qvl_entity::refuseNil(feature, site.failure);
    return qvl_failure::run(
        site,
        [&] {
            const auto model = remote();
            // The feature must narrow to EpiInterpretation::Feature; when it does not, refuseNil
            // is called with a default-made qvl_Feature, raising its refusal inside run.
            EpiInterpretation::Feature_var wanted =
                EpiInterpretation::Feature::_narrow(qvl_RemoteAccess::object(feature));
            if (CORBA::is_nil(wanted.in()))
                qvl_entity::refuseNil(qvl_Feature(), site.failure);
            EpiInterpretation::FeatureRepresentationSeq_var found = model->getRepresentationsByFeature(wanted.in());
            return qvl_interpretation::representationsOf(found.in());
        },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

qvl_Array<qvl_FeatureRepresentation> qvl_EarthModel::getAllRepresentations() const
{
    return qvl_failure::run(
        QVL_EARTH_MODEL_SITE(getAllRepresentations, "Could not getAllRepresentations from the EarthModel. "),
        [&] {
            // All representations of the model, with no kind filter.
            EpiInterpretation::FeatureRepresentationSeq_var found = remote()->getAllRepresentations();
            return qvl_interpretation::representationsOf(found.in());
        },
        qvl_domain::storeFailureWithA());
}

qvl_Array<qvl_FeatureRepresentation>
qvl_EarthModel::getRepresentationsByOrigin(const qvl_cppUtil::String &featureKind,
                                           const qvl_Array<qvl_StringPair> &origin) const
{
    const qvl_failure::Site site =
        QVL_EARTH_MODEL_SITE(getRepresentationsByOrigin, "Could not getRepresentationsByOrigin from the EarthModel. ");
    return qvl_failure::run(
        site,
        [&] {
            const auto model = remote();
            refuseEmptyKind(featureKind, site);
            // originProperties keeps only pairs keyed SeismicGeometry, AxisName or AxisIndex. For
            // pairs (AxisName, inline), (Color, red), (AxisIndex, 12x) it sends two properties:
            // AxisName as the string inline and AxisIndex as the double 12, since 12x is read as
            // atoi reads it. A geometry key is resolved through this model's session.
            const CosPropertyService::Properties properties = qvl_interpretation::originProperties(origin, *this);
            EpiInterpretation::FeatureRepresentationSeq_var found =
                model->getRepresentationsByOrigin(featureKind.value(), properties);
            return qvl_interpretation::representationsOf(found.in());
        },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}
