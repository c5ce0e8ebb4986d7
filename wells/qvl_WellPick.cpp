#include <qvl/qvl_WellPick.h>

#include "core/EntityClass.h"

#include <EpiWell.hh>

template class qvl_Array<qvl_WellPick>;

namespace {

constexpr auto kWellPickTexts =
    qvl_entity::Texts()
        .narrowing("Could not narrow the given entity object to a well pick object. ",
                   "The EpiWell::WellPick came back nil. ")
        .throughEntity("The EpEntity::Entity came back nil. ")
        .narrowingAll("Could not narrow the given list of entity objects to a list of well pick objects. ",
                      "The given entity array contains other types of entities than well picks. ")
        .fromString("Couldn't create a well pick object from given stringified wellpick. ",
                    "The EpiWell::WellPick came back nil. ");

} // namespace

QVL_DEFINE_ENTITY_CLASS(qvl_WellPick, qvl_Entity, EpiWell, WellPick, kWellPickTexts)
