/*
 * Project wrapper over the EpiProject Project interface. The macro supplies the failure texts for
 * narrowing a single entity and for building a project from a string. narrow converts an array of
 * entities, and projects compare and name themselves through remote calls wrapped in
 * qvl_failure::run.
 */
#include <qvl/qvl_Project.h>

#include "core/EntityClass.h"
#include "core/IdlText.h"

#include <EpiProject.hh>

template class qvl_Array<qvl_Project>;

QVL_DEFINE_ENTITY_CLASS(qvl_Project, qvl_Entity, EpiProject, Project,
                        "Could not narrow the given entity object to a project object. ",
                        "Couldn't create a project object from given stringified project. ")

qvl_Array<qvl_Project> qvl_Project::narrow(const qvl_Array<qvl_Entity> &entities, bool mustNarrow)
{
    // mustNarrow, the site and the text about non-project entities are all passed on to
    // qvl_entity::narrowAll.
    return qvl_entity::narrowAll<qvl_Project>(
        entities, mustNarrow,
        QVL_SITE(qvl_Project, narrow,
                 "Could not narrow the given list of entity objects to a list of project objects. "),
        "The given entity array contains other types of entities than projects. ");
}

bool qvl_Project::operator==(const qvl_Project &other) const
{
    return qvl_failure::run(QVL_SITE(qvl_Project, operator==, "Could not compare this project with given project. "),
                            [&] {
                                // Like qvl_Entity, projects compare by UUID text. Here the
                                // comparison runs inside a failure site, so a remote error carries
                                // a project-specific message.
                                const qvl_cppUtil::String theirs = other.getId();
                                return getId() == theirs;
                            });
}

bool qvl_Project::operator<(const qvl_Project &other) const
{
    return qvl_failure::run(QVL_SITE(qvl_Project, operator<, "Could not compare this project with given project. "),
                            [&] {
                                const qvl_cppUtil::String theirs = other.getId();
                                return getId() < theirs;
                            });
}

qvl_cppUtil::String qvl_Project::getName() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_Project, getName, "Could not return the name of this project. "),
        [&] { return qvl_idl::fromIdl(remote()->getName()); }, QVL_STORE_FAILURE);
}
