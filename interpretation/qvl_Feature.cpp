// The features: qvl_Feature, qvl_GeologicFeature and its leaves
// qvl_GeologicFault and qvl_Horizon, which are created and listed in a
// project.
#include <qvl/qvl_GeologicFault.h>
#include <qvl/qvl_GeologicFeature.h>
#include <qvl/qvl_Horizon.h>

#include "core/DomainRules.h"
#include "core/EntityClass.h"
#include "core/EntityFrames.h"
#include "core/wire/IdlText.h"
#include "core/wire/qvl_EnumConverter.h"
#include "interpretation/InterpretationTexts.h"
#include "util/ServiceLookup.h"

#include <qvl/qvl_Session.h>
#include <qvl/qvl_Unit.h>

#include <EpiInterpretation.hh>
#include <EpiProject.hh>

// Explicit instantiations of qvl_Array for each of the four feature classes, emitted in this
// translation unit.
template class qvl_Array<qvl_Feature>;
template class qvl_Array<qvl_GeologicFeature>;
template class qvl_Array<qvl_GeologicFault>;
template class qvl_Array<qvl_Horizon>;

// The texts each class definition below is given.
constexpr auto kFeatureTexts = QVL_INTERPRETATION_TEXTS("Feature");
constexpr auto kGeologicFeatureTexts = QVL_INTERPRETATION_TEXTS("GeologicFeature");
constexpr auto kGeologicFaultTexts = QVL_INTERPRETATION_TEXTS("GeologicFault");
constexpr auto kHorizonTexts = QVL_INTERPRETATION_TEXTS("Horizon");

// The hierarchy: Feature on qvl_Entity, GeologicFeature on Feature, and GeologicFault and Horizon
// both on GeologicFeature, each bound to the EpiInterpretation interface of its name.
QVL_DEFINE_ENTITY_CLASS(qvl_Feature, qvl_Entity, EpiInterpretation, Feature, kFeatureTexts)
QVL_DEFINE_ENTITY_CLASS(qvl_GeologicFeature, qvl_Feature, EpiInterpretation, GeologicFeature, kGeologicFeatureTexts)
QVL_DEFINE_ENTITY_CLASS(qvl_GeologicFault, qvl_GeologicFeature, EpiInterpretation, GeologicFault, kGeologicFaultTexts)
QVL_DEFINE_ENTITY_CLASS(qvl_Horizon, qvl_GeologicFeature, EpiInterpretation, Horizon, kHorizonTexts)

namespace {

// A new fault or horizon: the factory of `Factory` that the project's data
// server offers makes it with the project's session, through `site`.
// `create(factory, session)` makes the one create call; the session is
// sent as it is unless `sessionRequired` refuses a nil one first.
template <class Class, class Factory, class Create>
Class createInProject(const qvl_Project &project, const qvl_failure::Site &site, bool sessionRequired,
                      const char *factoryNil, Create create)
{
    // The project is refused when nil before run is entered; the lambda's steps then go through
    // run with noFactory, badArguments and storeFailureWithA.
    qvl_entity::refuseNil(project, site.failure);
    return qvl_failure::run(
        site,
        [&] {
            EpiProject::Project_ptr remoteProject = qvl_RemoteAccess::reference<EpiProject::Project>(project);
            // The session comes from the project, and a nil one becomes a nil reference instead of
            // being asked for its reference. With sessionRequired false (GeologicFault::create)
            // that nil goes to the server; with it true (createHorizon) it is refused here, before
            // the factory lookup.
            const qvl_Session owner = project.getSession();
            EpSession::Session_ptr session =
                owner.isNil() ? EpSession::Session::_nil() : qvl_RemoteAccess::reference<EpSession::Session>(owner);
            if (sessionRequired && CORBA::is_nil(session))
                throw qvl_SystemException(site.failure, qvl_failure::locationText("Session is nil in the ", site));
            // The factory is looked up through the project's server; a nil one throws a system
            // exception with factoryNil located at this site.
            typename Factory::_var_type factory = qvl_util::serverFactory<Factory>(remoteProject);
            if (CORBA::is_nil(factory.in()))
                throw qvl_SystemException(site.failure, qvl_failure::locationText(factoryNil, site));
            // The create call's typed reference is held by a CORBA::Object_var, which takes it
            // over, and is wrapped as Class through stubOrNull.
            CORBA::Object_var created = create(factory.in(), session);
            return Class(stubOrNull(created.in()), true);
        },
        qvl_domain::noFactory(), qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

} // namespace

// ---- qvl_Feature ----

bool qvl_Feature::operator==(const qvl_Feature &other) const
{
    // Equality and order of features are by entity id, through sameId and idBefore.
    return qvl_entity::sameId(*this, other,
                              QVL_SITE(qvl_Feature, operator==, "Could not compare this Feature with given Feature. "));
}

bool qvl_Feature::operator<(const qvl_Feature &other) const
{
    return qvl_entity::idBefore(
        *this, other, QVL_SITE(qvl_Feature, operator<, "Could not compare this Feature with given Feature. "));
}

// The kind string the server reports, converted with fromIdl; failures go through
// storeFailureWithA.
qvl_cppUtil::String qvl_Feature::getKind() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Feature, getKind, "getKind call failed. "), [&] { return qvl_idl::fromIdl(remote()->kind()); },
        qvl_domain::storeFailureWithA());
}

// The server's name for the feature, converted with fromIdl.
qvl_cppUtil::String qvl_Feature::getName() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Feature, getName, "getName call failed. "), [&] { return qvl_idl::fromIdl(remote()->getName()); },
        qvl_domain::storeFailureWithA());
}

// The name goes to the server as given; failures pass through badArguments as well as
// storeFailureWithA.
void qvl_Feature::setName(const qvl_cppUtil::String &name)
{
    qvl_failure::run(
        QVL_SITE(qvl_Feature, setName, "Could not setName of this Feature. "), [&] { remote()->setName(name.value()); },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

qvl_Color qvl_Feature::getColor() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Feature, getColor, "getColor call failed. "),
        [&] {
            const EpTypes::Color color = remote()->getColor();
            // The three components go into qvl_Color unconverted.
            return qvl_Color(color.red, color.green, color.blue);
        },
        qvl_domain::storeFailureWithA());
}

void qvl_Feature::setColor(const qvl_Color &color)
{
    qvl_failure::run(
        QVL_SITE(qvl_Feature, setColor, "Could not setColor of this Feature. "),
        [&] {
            // The components travel as unsigned shorts: their low 16 bits.
            const EpTypes::Color sent{static_cast<CORBA::UShort>(color.getRed()),
                                      static_cast<CORBA::UShort>(color.getGreen()),
                                      static_cast<CORBA::UShort>(color.getBlue())};
            // A component of 70000, say, is sent as 4464 (70000 minus 65536).
            remote()->setColor(sent);
        },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}

qvl_Project qvl_Feature::getProject() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Feature, getProject, "Could not getProject of this Feature. "),
        [&] {
            // A nil feature is refused with a system exception before any remote call; this
            // message is given without the site.
            if (isNil())
                throw qvl_SystemException("Could not narrow to EpiInterpretation::Feature. ");
            EpiProject::Project_var project = remote()->getProject();
            return qvl_Project(stubOrNull(project.in()), true);
        },
        qvl_domain::storeFailureWithA());
}

// ---- qvl_GeologicFeature ----

bool qvl_GeologicFeature::operator==(const qvl_GeologicFeature &other) const
{
    // A geologic feature compares by entity id, like the other feature classes.
    return qvl_entity::sameId(*this, other,
                              QVL_SITE(qvl_GeologicFeature, operator==,
                                       "Could not compare this GeologicFeature with given GeologicFeature. "));
}

bool qvl_GeologicFeature::operator<(const qvl_GeologicFeature &other) const
{
    return qvl_entity::idBefore(*this, other,
                                QVL_SITE(qvl_GeologicFeature, operator<,
                                         "Could not compare this GeologicFeature with given GeologicFeature. "));
}

qvl_cppUtil::String qvl_GeologicFeature::getKind() const
{
    // Unlike the getKind of qvl_Feature, GeologicFault and Horizon, the geologic feature's methods
    // pass QVL_STORE_FAILURE instead of storeFailureWithA.
    return qvl_failure::run(
        QVL_SITE(qvl_GeologicFeature, getKind, "Could not getKind of the GeologicFeature. "),
        [&] { return qvl_idl::fromIdl(remote()->kind()); }, QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_GeologicFeature::getClassification() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_GeologicFeature, getClassification, "Could not getClassification of the GeologicFeature. "),
        [&] { return qvl_idl::fromIdl(remote()->getClassification()); }, QVL_STORE_FAILURE);
}

void qvl_GeologicFeature::setClassification(const qvl_cppUtil::String &classification)
{
    // The classification is sent as given; failures also pass through badArguments.
    qvl_failure::run(
        QVL_SITE(qvl_GeologicFeature, setClassification, "Could not setClassification of the GeologicFeature. "),
        [&] { remote()->setClassification(classification.value()); }, qvl_domain::badArguments(), QVL_STORE_FAILURE);
}

qvl_FloatQuantity qvl_GeologicFeature::getGeologicalAge() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_GeologicFeature, getGeologicalAge, "Could not getGeologicalAge from the GeologicFeature. "),
        [&] {
            // age starts at zero and unit as nil; both are filled through the out parameters of
            // getGeologicalAge.
            CORBA::Float age = 0.0F;
            EpUnitOfMeasureService::Unit_var unit;
            remote()->getGeologicalAge(age, unit.out());
            // The value is the server's, in whatever unit it names: no
            // conversion on either side.
            const qvl_Unit ageUnit =
                CORBA::is_nil(unit.in()) ? qvl_Unit() : qvl_Unit::getUnit(qvl_idl::fromIdl(unit->acronym()));
            // A nil unit gives a default-made qvl_Unit; otherwise the unit is looked up by the
            // acronym the server reports.
            return qvl_FloatQuantity(ageUnit, age);
        },
        qvl_domain::badArguments(), QVL_STORE_FAILURE);
}

void qvl_GeologicFeature::setGeologicalAge(const qvl_FloatQuantity &age)
{
    qvl_failure::run(
        QVL_SITE(qvl_GeologicFeature, setGeologicalAge, "Could not setGeologicalAge of the GeologicFeature. "),
        [&] {
            // The unit is made from the quantity's unit by makeEpUnit and sent with the value
            // unchanged.
            EpUnitOfMeasureService::Unit_var unit = qvl_EnumConverter::makeEpUnit(age.unit);
            remote()->setGeologicalAge(age.value, unit.in());
        },
        qvl_domain::badArguments(), QVL_STORE_FAILURE);
}

// ---- qvl_GeologicFault ----

bool qvl_GeologicFault::operator==(const qvl_GeologicFault &other) const
{
    return qvl_entity::sameId(
        *this, other,
        QVL_SITE(qvl_GeologicFault, operator==, "Could not compare this GeologicFault with given GeologicFault. "));
}

bool qvl_GeologicFault::operator<(const qvl_GeologicFault &other) const
{
    return qvl_entity::idBefore(
        *this, other,
        QVL_SITE(qvl_GeologicFault, operator<, "Could not compare this GeologicFault with given GeologicFault. "));
}

qvl_Array<qvl_GeologicFault> qvl_GeologicFault::getGeologicFaultsInProject(const qvl_Project &project)
{
    // Lists the project's geologic faults through listInProject with the project-name clause.
    return qvl_entity::listInProject<qvl_GeologicFault>(
        project,
        QVL_SITE(qvl_GeologicFault, getGeologicFaultsInProject,
                 "Couldn't return any GeologicFault objects for given project. "),
        qvl_entity::kProjectNameAttributeClause);
}

qvl_GeologicFault qvl_GeologicFault::create(const qvl_Project &project, const qvl_cppUtil::String &name)
{
    // sessionRequired is false: for a project with no session, createGeologicFault is still
    // called, with a nil session.
    return createInProject<qvl_GeologicFault, EpiInterpretation::NewGeologicFaultFactory>(
        project, QVL_SITE(qvl_GeologicFault, create, "Could not create. "), false,
        "couldn't get the NewGeologicFault factory in the ",
        [&](EpiInterpretation::NewGeologicFaultFactory_ptr factory, EpSession::Session_ptr session) {
            return factory->createGeologicFault(name.value(), session);
        });
}

qvl_cppUtil::String qvl_GeologicFault::getKind() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_GeologicFault, getKind, "getKind call failed. "),
        [&] { return qvl_idl::fromIdl(remote()->kind()); }, qvl_domain::storeFailureWithA());
}

// ---- qvl_Horizon ----

bool qvl_Horizon::operator==(const qvl_Horizon &other) const
{
    return qvl_entity::sameId(*this, other,
                              QVL_SITE(qvl_Horizon, operator==, "Could not compare this Horizon with given Horizon. "));
}

bool qvl_Horizon::operator<(const qvl_Horizon &other) const
{
    return qvl_entity::idBefore(
        *this, other, QVL_SITE(qvl_Horizon, operator<, "Could not compare this Horizon with given Horizon. "));
}

qvl_Array<qvl_Horizon> qvl_Horizon::getHorizonsInProject(const qvl_Project &project)
{
    // Lists the project's horizons through listInProject with the project-name clause.
    return qvl_entity::listInProject<qvl_Horizon>(
        project, QVL_SITE(qvl_Horizon, getHorizonsInProject, "Couldn't return any Horizon objects for given project. "),
        qvl_entity::kProjectNameAttributeClause);
}

qvl_Horizon qvl_Horizon::createHorizon(const qvl_Project &project, const qvl_cppUtil::String &name)
{
    // sessionRequired is true: a project with no session is refused with the "Session is nil in
    // the" text before the factory is looked up.
    return createInProject<qvl_Horizon, EpiInterpretation::NewHorizonFactory>(
        project, QVL_SITE(qvl_Horizon, createHorizon, "Could not createHorizon. "), true,
        "couldn't get the NewHorizon factory in the ",
        [&](EpiInterpretation::NewHorizonFactory_ptr factory, EpSession::Session_ptr session) {
            return factory->createHorizon(name.value(), session);
        });
}

qvl_cppUtil::String qvl_Horizon::getKind() const
{
    // The horizon's kind, read and converted as for the other feature classes, with
    // storeFailureWithA.
    return qvl_failure::run(
        QVL_SITE(qvl_Horizon, getKind, "getKind call failed. "), [&] { return qvl_idl::fromIdl(remote()->kind()); },
        qvl_domain::storeFailureWithA());
}
