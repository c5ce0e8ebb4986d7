// The project passwords a user stores in the profile, one entry per
// data-store installation; kept encoded, never in clear text, and never
// written to a log, a trace or an exception text.
#ifndef QVL_UTIL_PROJECTPASSWORDS_H
#define QVL_UTIL_PROJECTPASSWORDS_H

#include <CosPropertyService.hh>
#include <EpProject.hh>

namespace qvl_util {

/// Merges `records` into the profile property "PROP_DATASTORE_PASSWORD":
/// one entry per installation name, holding its project records; a record
/// for a known installation and project replaces account and password, any
/// other is appended. Passwords are stored encoded. Throws
/// EpTypes::FailedOperationException: "The # of projects  cannot be <= 0",
/// "Invalid password property name.", "Error setting project password",
/// "Unknown exception trying to set project password".
void setProjectPassword(CosPropertyService::PropertySet_ptr properties, const EpProject::ProjectAccessInfoSeq &records);

} // namespace qvl_util

#endif
