#include <qvl/qvl_WellVelocity.h>

#include "core/EntityClass.h"

#include <EpiWell.hh>

template class qvl_Array<qvl_WellVelocity>;

namespace {

constexpr auto kWellVelocityTexts =
    qvl_entity::Texts()
        .narrowing("Could not narrow the given entity object to a well velocity object. ",
                   "The EpiWell::WellVelocity came back nil. ")
        .throughEntity("The EpEntity::Entity came back nil. ")
        .narrowingAll("Could not narrow the given list of entity objects to a list of well velocity objects. ",
                      "The given entity array contains other types of entities than well velocities. ")
        .fromString("Couldn't create a well velocity object from given stringified well velocity. ",
                    "The EpiWell::WellVelocity came back nil. ");

} // namespace

QVL_DEFINE_ENTITY_CLASS(qvl_WellVelocity, qvl_Entity, EpiWell, WellVelocity, kWellVelocityTexts)
