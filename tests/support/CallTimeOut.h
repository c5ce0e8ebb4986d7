// A test program whose servers die or fall silent gives up on a request
// soon: the process's ORB is made first, with a short call time-out, and
// the testbed's client and the library share it.
#ifndef QVL_TESTS_SUPPORT_CALLTIMEOUT_H
#define QVL_TESTS_SUPPORT_CALLTIMEOUT_H

#include "foundation/Orb.h"

#include <qvl/qvl_Array.h>

#include <chrono>
#include <string>

namespace qvl_test {

/// Makes the process's ORB with a call time-out of `timeOut`; before the
/// test base connects.
inline void useCallTimeOut(std::chrono::milliseconds timeOut)
{
    qvl_cppUtil_Array<qvl_cppUtil::String> arguments;
    arguments.append(qvl_cppUtil::String("-ORBclientCallTimeOutPeriod"));
    arguments.append(qvl_cppUtil::String(std::to_string(timeOut.count()).c_str()));
    qvl_util::setConnectionArgs(arguments);
    qvl_util::getOrb();
}

} // namespace qvl_test

#endif
