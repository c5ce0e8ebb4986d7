/*
 * Value type describing one project set, with default construction, copy, equality and ordering
 * over its eleven fields; qvl_Array of it is instantiated here.
 */
#include <qvl/qvl_ProjectSetInfo.h>

// Explicit instantiation generates the array's members for this element type in this translation
// unit.
template class qvl_Array<qvl_ProjectSetInfo>;

// The flag starts false, so a default-made info reads as not publicly readable.
qvl_ProjectSetInfo::qvl_ProjectSetInfo() : publicReadAccess(false) {}
qvl_ProjectSetInfo::qvl_ProjectSetInfo(const qvl_ProjectSetInfo &other) = default;
qvl_ProjectSetInfo &qvl_ProjectSetInfo::operator=(const qvl_ProjectSetInfo &other) = default;
qvl_ProjectSetInfo::~qvl_ProjectSetInfo() = default;

bool qvl_ProjectSetInfo::operator==(const qvl_ProjectSetInfo &other) const
{
    // Equal only when all eleven fields match, so two infos differing in any single list, owner or
    // date are unequal.
    return name == other.name && description == other.description && publicReadAccess == other.publicReadAccess &&
           owner == other.owner && administrators == other.administrators && users == other.users &&
           creationDate == other.creationDate && lastModifiedDate == other.lastModifiedDate &&
           setOwner == other.setOwner && setUsers == other.setUsers && setAdministrators == other.setAdministrators;
}

bool qvl_ProjectSetInfo::operator<(const qvl_ProjectSetInfo &other) const
{
    // Arrays order by their sizes only, as qvl_Array's operator< does.
    return name < other.name && description < other.description && !publicReadAccess && other.publicReadAccess &&
           owner < other.owner && administrators < other.administrators && users < other.users &&
           creationDate < other.creationDate && lastModifiedDate < other.lastModifiedDate &&
           setOwner < other.setOwner && setUsers < other.setUsers && setAdministrators < other.setAdministrators;
}
