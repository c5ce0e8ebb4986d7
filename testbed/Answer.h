// Sends an injected answer in place of a servant's.
#ifndef QVL_TESTBED_ANSWER_H
#define QVL_TESTBED_ANSWER_H

#include "Testbed.h"

#include <omniORB4/callHandle.h>

#include <string>

namespace qvl_testbed {

// Answers the request of `handle` with the injection, without reading its
// arguments. False when the request did not come over the network (a
// call inside this process), which is left to the servant.
bool answer(omniCallHandle &handle, const Injection &injection);

class TransientObject;

// Answers a request of a handed-out object with what was injected into its
// group (Testbed::injectGroup: "<dataset>/accessor", "<bore>/path"...),
// journaled as every request of an unnamed object is. False leaves the
// request to the servant.
bool answerInjected(Testbed &testbed, const std::string &group, const TransientObject &object, omniCallHandle &handle);

} // namespace qvl_testbed

#endif
