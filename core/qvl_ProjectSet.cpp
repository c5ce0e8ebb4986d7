/*
 * Defines qvl_ProjectSet as a qvl_PropertyObject over the remote EpProject::ProjectSet interface,
 * through the shared remote-class macro.
 */
#include <qvl/qvl_ProjectSet.h>

#include "foundation/RemoteAccess.h"

#include <EpProject.hh>

QVL_DEFINE_REMOTE_CLASS(qvl_ProjectSet, qvl_PropertyObject, EpProject::ProjectSet,
                        "Can't instantiate an qvl_PropertyObject with a NULL pointer")
