// The members every seismic entity class has beyond the toolkit's: its
// comparisons by identifier and its listing in a project, with the texts
// of its Part.
#ifndef QVL_SEISMIC_SEISMICENTITY_H
#define QVL_SEISMIC_SEISMICENTITY_H

#include "core/EntityClass.h"
#include "core/EntityFrames.h"
#include "foundation/Failure.h"

/// The texts of a seismic entity class's narrowing, as its Part writes
/// them: a nil entity is of no type; getFromString words its failures for
/// the class.
#define QVL_SEISMIC_ENTITY_TEXTS(Interface, narrowText, narrowAllText, otherTypesText, fromStringText)                 \
    ::qvl_entity::Texts()                                                                                              \
        .narrowing(narrowText, "The EpiSeismic::" #Interface " came back NULL. ")                                      \
        .nilEntityIsOfNoType()                                                                                         \
        .narrowingAll(narrowAllText, otherTypesText)                                                                   \
        .fromString(fromStringText, "The EpiSeismic::" #Interface " came back nil. ")

/// operator== and operator< (the other's identifier asked first, then this
/// one's) and `list`, the listing of the class in a project by its
/// project name.
#define QVL_SEISMIC_ENTITY_MEMBERS(Class, equalText, lessText, list, listText)                                         \
    bool Class::operator==(const Class &other) const                                                                   \
    {                                                                                                                  \
        return qvl_failure::run(QVL_SITE(Class, operator==, equalText), [&] {                                          \
            const qvl_cppUtil::String theirs = other.getId();                                                          \
            return getId() == theirs.value();                                                                          \
        });                                                                                                            \
    }                                                                                                                  \
    bool Class::operator<(const Class &other) const                                                                    \
    {                                                                                                                  \
        return qvl_failure::run(QVL_SITE(Class, operator<, lessText), [&] {                                            \
            const qvl_cppUtil::String theirs = other.getId();                                                          \
            return getId() < theirs.value();                                                                           \
        });                                                                                                            \
    }                                                                                                                  \
    qvl_Array<Class> Class::list(const qvl_Project &project)                                                           \
    {                                                                                                                  \
        return ::qvl_entity::listInProject<Class>(project, QVL_SITE(Class, list, listText),                            \
                                                  ::qvl_entity::kProjectNameAttributeClause);                          \
    }

#endif
