// The logins that the data-store adapters' project stores accept. Tests
// hand them over at run time through the control interface: none is built
// in, and none ever reaches the journal, the log or an exception.
#ifndef QVL_TESTBED_ADAPTERSERVANTS_H
#define QVL_TESTBED_ADAPTERSERVANTS_H

#include <string>

namespace qvl_testbed {
namespace adapter {

// From now until the next reload, the project store `store` answers true
// to isValidLogin(login, password).
void acceptLogin(const std::string &store, const std::string &login, const std::string &password);

} // namespace adapter
} // namespace qvl_testbed

#endif
