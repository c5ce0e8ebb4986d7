/*
 * Offers two lookups for interpretation data. The first finds the 3D seismic geometries a
 * representation was made from by scanning its origin pairs. The second lists the shape property
 * types that a project's NewHorizonGrid2dFactory supports.
 */
#include <qvl/qvl_InterpretationTypes.h>

#include "core/DomainRules.h"
#include "core/EntityFrames.h"
#include "core/wire/IdlText.h"
#include "util/ServiceLookup.h"

#include <qvl/qvl_FeatureRepresentation.h>
#include <qvl/qvl_Project.h>
#include <qvl/qvl_Session.h>

#include <EpiInterpretation.hh>
#include <EpiProject.hh>

// Explicit instantiations of qvl_Array for the two enum types.
template class qvl_Array<qvl_InterpretationDomain>;
template class qvl_Array<qvl_HorizonPickReference>;

qvl_Array<qvl_SeismicGeometry3d>
qvl_InterpretationTypes::getSeismicGeometry3dOrigins(const qvl_FeatureRepresentation &representation)
{
    qvl_Array<qvl_SeismicGeometry3d> surveys;
    // A nil representation gives an empty array instead of a failure.
    if (representation.isNil())
        return surveys;
    const qvl_Array<qvl_StringPair> origins = representation.getOrigins();
    for (unsigned int i = 0; i < origins.size(); ++i) {
        const qvl_StringPair origin = origins[i];
        // Only pairs keyed by the seismic-geometry kind are used; their value is a data key
        // resolved in the representation's session.
        if (!(origin.getKey() == SEISMIC_GEOMETRY_KIND.value()))
            continue;
        const qvl_Entity geometry = qvl_Entity::fromDataKey(origin.getValue(), representation.getSession());
        // Entities that do not narrow to a 3D seismic geometry come back nil and are skipped.
        const qvl_SeismicGeometry3d survey = qvl_SeismicGeometry3d::narrow(geometry, false);
        if (!survey.isNil())
            surveys.addElement(survey);
    }
    return surveys;
}

qvl_Array<qvl_cppUtil::String> qvl_InterpretationMetadata::horizonGrid2dShapePropertyTypes(const qvl_Project &project)
{
    // Every entry but the library's user failures names the method without
    // " method".
    const qvl_failure::Site site{
        "Could not get horizonGrid2dShapePropertyTypes from NewHorizonGrid2dFactory. ",
        "qvl_InterpretationMetadata::horizonGrid2dShapePropertyTypes. ",
        qvl_failure::standardClauses.locatedAt(qvl_failure::User,
                                               "qvl_InterpretationMetadata::horizonGrid2dShapePropertyTypes method. ")};
    // A nil project is refused before the run starts.
    qvl_entity::refuseNil(project, site.failure);
    return qvl_failure::run(
        site,
        [&] {
            EpiProject::Project_ptr remoteProject = qvl_RemoteAccess::reference<EpiProject::Project>(project);
            EpiInterpretation::NewHorizonGrid2dFactory_var factory =
                qvl_util::serverFactory<EpiInterpretation::NewHorizonGrid2dFactory>(remoteProject);
            // A missing factory gives an empty list rather than a failure, unlike
            // createOnSeismicGeometry3d, which throws.
            if (CORBA::is_nil(factory.in()))
                return qvl_Array<qvl_cppUtil::String>();
            DosTypes::StringSeq_var types = factory->supportedShapePropertyTypes();
            return qvl_idl::textsOf(types.in());
        },
        QVL_STORE_FAILURE);
}
