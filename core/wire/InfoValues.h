// The servers' descriptions of sessions, users, aliases and project sets as
// library values, member by member, and the dates they keep.
#ifndef QVL_CORE_INFOVALUES_H
#define QVL_CORE_INFOVALUES_H

#include <qvl/qvl_AliasInfo.h>
#include <qvl/qvl_Date.h>
#include <qvl/qvl_ProjectSetInfo.h>
#include <qvl/qvl_SessionInfo.h>
#include <qvl/qvl_UserInfo.h>

#include "foundation/FreshArray.h"
#include "foundation/cppUtil/StringAdoption.h"

#include <EpProject.hh>
#include <EpSession.hh>
#include <EpTypes.hh>
#include <EpUser.hh>

namespace qvl_info {

/// A text the server sent; an absent one is empty.
inline qvl_cppUtil::String text(const char *sent)
{
    return qvl_cppUtil::String(sent != nullptr ? sent : "");
}

/// A date the server sent, field by field, with its time zone.
inline qvl_Date toDate(const EpTypes::Date &date)
{
    return qvl_Date(date.year, date.month, date.day, date.hour, date.minute, date.second, text(date.timezone.in()));
}

inline qvl_SessionInfo toInfo(const EpSession::SessionInfo &from)
{
    qvl_SessionInfo info;
    info.name = text(from.name.in());
    info.description = text(from.description.in());
    info.projectSetName = text(from.projectSetName.in());
    info.creationDate = text(from.creationDate.in());
    info.lastModifiedDate = text(from.lastModifiedDate.in());
    return info;
}

inline qvl_UserInfo toInfo(const EpUser::UserInfo &from)
{
    qvl_UserInfo info;
    info.ID = from.ID;
    info.name = text(from.name.in());
    info.description = text(from.description.in());
    info.masterHost = text(from.masterHost.in());
    info.masterLogin = text(from.masterLogin.in());
    return info;
}

/// The texts of a string sequence, written straight into a fresh array:
/// one allocation per text and no lock per element.
inline qvl_Array<qvl_cppUtil::String> toTexts(const DosTypes::StringSeq &from)
{
    qvl_util::FreshArray<qvl_cppUtil::String> texts(from.length());
    qvl_cppUtil::String *elements = texts.elements();
    for (CORBA::ULong i = 0; i < from.length(); ++i) {
        const char *sent = from[i].in();
        elements[i] = sent != nullptr ? sent : "";
    }
    return texts;
}

/// The same for a sequence the caller gives up: each received text becomes
/// its string as it is, without a copy, and the sequence is left holding
/// nulls.
inline qvl_Array<qvl_cppUtil::String> takeTexts(DosTypes::StringSeq &from)
{
    qvl_util::FreshArray<qvl_cppUtil::String> texts(from.length());
    qvl_cppUtil::String *elements = texts.elements();
    for (CORBA::ULong i = 0; i < from.length(); ++i) {
        char *sent = from[i]._retn();
        // A null stays the empty text; the ORB's shared empty text is not
        // the sequence's to give.
        if (sent != nullptr && sent != _CORBA_String_helper::empty_string)
            qvl_cppUtil::StringAdoption::adopt(elements[i], sent);
    }
    return texts;
}

inline qvl_ProjectSetInfo toInfo(const EpProject::ProjectSetInfo &from);

/// The sequence's elements converted in order (any element type toInfo
/// takes).
template <class Sequence>
auto toInfos(const Sequence &from) -> qvl_Array<decltype(toInfo(from[0]))>
{
    qvl_Array<decltype(toInfo(from[0]))> infos(from.length());
    for (CORBA::ULong i = 0; i < from.length(); ++i)
        infos.set(i, toInfo(from[i]));
    return infos;
}

inline qvl_ProjectSetInfo toInfo(const EpProject::ProjectSetInfo &from)
{
    qvl_ProjectSetInfo info;
    info.name = text(from.name.in());
    info.description = text(from.description.in());
    info.publicReadAccess = from.publicReadAccess != 0;
    info.owner = text(from.owner.in());
    info.administrators = toTexts(from.administrators);
    info.users = toTexts(from.users);
    info.creationDate = text(from.creationDate.in());
    info.lastModifiedDate = text(from.lastModifiedDate.in());
    info.setOwner = toInfo(from.setOwner);
    info.setUsers = toInfos(from.setUsers);
    info.setAdministrators = toInfos(from.setAdministrators);
    return info;
}

} // namespace qvl_info

#endif
