#include <qvl/qvl_WellLogTrace.h>

#include "core/EntityClass.h"

#include <EpiWell.hh>

namespace {

constexpr auto kWellLogTraceTexts =
    qvl_entity::Texts()
        .narrowing("Could not narrow the given entity object to a well logTrace object. ",
                   "The EpiWell::WellLogTrace came back nil. ")
        .throughEntity("The EpEntity::Entity came back nil. ")
        .narrowingAll("Could not narrow the given list of entity objects to a list of well logTrace objects. ",
                      "The given entity array contains other types of entities than well logTrace lists. ")
        .fromString("Couldn't create a well logTrace object from given stringified well logTrace. ",
                    "The EpiWell::WellLogTrace came back nil. ");

} // namespace

QVL_DEFINE_ENTITY_CLASS(qvl_WellLogTrace, qvl_Entity, EpiWell, WellLogTrace, kWellLogTraceTexts)
