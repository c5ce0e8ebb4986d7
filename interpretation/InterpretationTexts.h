// The texts every interpretation entity class states the same way, with
// the name its family gives it ("EarthModel", "Horizon"...): its narrowing
// (a nil entity is of no type) and its construction from a stringified
// reference.
// Internal: not installed, not exported.
#ifndef QVL_INTERPRETATION_INTERPRETATIONTEXTS_H
#define QVL_INTERPRETATION_INTERPRETATIONTEXTS_H

#include "core/EntityClass.h"

#define QVL_INTERPRETATION_TEXTS(Name)                                                                                 \
    ::qvl_entity::Texts()                                                                                              \
        .narrowing("Could not narrow the given entity object to a " Name " object. ",                                  \
                   "The EpiInterpretation::" Name " came back NULL. ")                                                 \
        .nilEntityIsOfNoType()                                                                                         \
        .narrowingAll("Could not narrow the given list of entity objects to a list of " Name " objects. ",             \
                      "The given entity array contains other types of entities than " Name ". ")                       \
        .fromString("Couldn't create a " Name " object from given stringified " Name ". ",                             \
                    "The EpiInterpretation::" Name " came back NULL. ")

#endif
