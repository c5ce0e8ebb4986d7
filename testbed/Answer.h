// Sends an injected answer in place of a servant's.
#ifndef QVL_TESTBED_ANSWER_H
#define QVL_TESTBED_ANSWER_H

#include "Testbed.h"

#include <omniORB4/callHandle.h>

namespace qvl_testbed {

// Answers the request of `handle` with the injection, without reading its
// arguments. False when the request did not come over the network (a
// call inside this process), which is left to the servant.
bool answer(omniCallHandle &handle, const Injection &injection);

} // namespace qvl_testbed

#endif
