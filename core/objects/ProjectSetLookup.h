// How qvl_ProjectSet reaches the user's project-set manager and a set's
// administrator, and the texts of the manager's refusals. Shared by the
// sources of qvl_ProjectSet only.
#ifndef QVL_CORE_PROJECTSETLOOKUP_H
#define QVL_CORE_PROJECTSETLOOKUP_H

#include "foundation/Failure.h"

#include <qvl/cppUtil/String.h>
#include <qvl/qvl_ProjectSet.h>

#include <EpProject.hh>
#include <EpUser.hh>

namespace qvl_projectset {

/// The current user's profile and project-set manager, both owned.
struct Manager {
    EpUser::UserProfile_var profile;
    EpProject::ProjectSetManager_var manager;
};

/// The profile (nil: qvl_SystemException "The EpUser::UserProfile came back
/// NULL. "), its `projectSetMgr` (nil: "The CORBA::Object came back NULL. ")
/// and that narrowed to the manager (nil: "The EpProject::ProjectSetManager
/// came back NULL. "). The last two are refused as `nilKind`: a change
/// reports them as user failures, the summary listings as system failures.
Manager lookupManager(qvl_failure::Kind nilKind = qvl_failure::Kind::User);

/// The administrator the manager hands out for `setName` (read by the
/// caller from the set itself, so its own failure keeps its own message).
/// Nil: qvl_UserException "The EpProject::ProjectSetAdministrator came back
/// NULL. ". The caller owns it.
EpProject::ProjectSetAdministrator_ptr administratorOf(const Manager &manager, const qvl_cppUtil::String &setName);

/// The administrator of `set`: the manager lookup, the set's own name
/// (getName, failing with its own message), then administratorOf. The
/// caller owns it.
EpProject::ProjectSetAdministrator_ptr administratorFor(const qvl_ProjectSet &set);

/// A refused permission, written "userid = u. projectSetName = s. reason =
/// r" after `caught` (the text naming the caught exception) and the
/// location.
struct PermissionText {
    const char *caught;

    qvl_cppUtil::String operator()(const EpProject::PermissionDeniedException &e, const qvl_failure::Site &site) const;
};

/// The same refusal as the lookups by name write it: "userId = u #
/// projectSetName = s # reason = r".
struct PermissionByNameText {
    qvl_cppUtil::String operator()(const EpProject::PermissionDeniedException &e, const qvl_failure::Site &site) const;
};

/// A set name the manager refused (unknown, or taken): the caught
/// exception's name, the location, and the name; with `forName` the
/// location reads "... method for: " in place of "... method. ".
struct SetNameText {
    const char *exceptionName;
    bool forName;

    template <class E>
    qvl_cppUtil::String operator()(const E &e, const qvl_failure::Site &site) const
    {
        return text(e.name.in(), site);
    }

private:
    qvl_cppUtil::String text(const char *name, const qvl_failure::Site &site) const;
};

} // namespace qvl_projectset

/// The manager's refusals as the changes of a set report them (caught
/// exception "EpProject::PermissionDeniedException").
#define QVL_PROJECTSET_PERMISSION                                                                                      \
    QVL_AS_USER_TEXT(                                                                                                  \
        EpProject::PermissionDeniedException,                                                                          \
        ::qvl_projectset::PermissionText{"Caught an EpProject::PermissionDeniedException exception in the "})
/// The same as the lookups and removal by name report them.
#define QVL_PROJECTSET_PERMISSION_BY_NAME                                                                              \
    QVL_AS_USER_TEXT(EpProject::PermissionDeniedException, ::qvl_projectset::PermissionByNameText{})
/// An unknown set; `forName` as in SetNameText.
#define QVL_PROJECTSET_NOT_EXIST(forName)                                                                              \
    QVL_AS_USER_TEXT(EpProject::ProjectSetNotExistException,                                                           \
                     (::qvl_projectset::SetNameText{"EpProject::ProjectSetNotExistException", forName}))

#endif
