// Finding the shared server, the one object of the shared services through
// which every other service is found: by a fixed address from a host and a
// port, by a stringified reference kept in the environment, or through the
// installation's bootstrap script, whose NAME=value output is loaded into
// the environment.
#ifndef QVL_UTIL_BOOTSTRAP_H
#define QVL_UTIL_BOOTSTRAP_H

#include <EpServer.hh>

#include <chrono>
#include <cstddef>
#include <string>

namespace qvl_util {

/// The most bytes of the bootstrap script's output that are read; the rest
/// is cut off, as the framework's installations expect.
constexpr std::size_t kBootstrapOutputLimit = 8191;

/// The shared server, cached for the process and probed with one `ping`
/// before each reuse; a dead one is dropped and QVL_SHAREDSERVER_IOR
/// cleared. Otherwise tried in order: "corbaloc:iiop:" host ":" port
/// "/QVL_SharedServices/qvlPOA/SharedServer" with QVL_HOST / QVL_PORT
/// (falling back to OSAGENT_ADDR / OSAGENT_PORT), the reference in
/// QVL_SHAREDSERVER_IOR, then the bootstrap script and that variable again.
///
/// Returns a duplicate the caller owns. Throws
/// EpTypes::FailedOperationException: "A connection to Quorvel has not been
/// established yet.  Cannot connect to the Quorvel SharedServices" before
/// any connection arguments were stored; otherwise "Cannot connect to the
/// Quorvel SharedServices. " followed by the bootstrap's reason, preceded
/// by a line about a missing QVL_HOST or QVL_PORT when one is empty. When
/// the host and port were tried and QVL_HOME is not set (the bootstrap is
/// not the road configured), the reason names them instead: "No shared
/// services answered at " host ":" port.
EpServer::Server_ptr getSharedServer();

/// Runs the bootstrap script (when it never ran successfully, or when
/// `force`) and loads its output into the environment. Failures of
/// runBootstrapBatch and parseBootstrapOutput pass on.
void loadBootstrapIors(bool force);

/// Runs "$QVL_HOME/bin/GetIORS.sh" from an argument vector and returns its
/// standard output, cut at kBootstrapOutputLimit bytes. Throws
/// EpTypes::FailedOperationException: "BootstrapIOR : QVL_HOME is not set",
/// "BootstrapIOR : QVL_HOME is not a plain directory path" (a value with
/// other characters than letters, digits, '.', '_', '/' and '-'),
/// "BootstrapIOR : Error in CreatePipe", "BootstrapIOR : Error in
/// CreateProcess, when trying to start " + the script's path,
/// "BootstrapIOR : Error reading the output of " + path, or "BootstrapIOR :
/// Time-out while reading the output of " + path.
std::string runBootstrapBatch();

/// Puts every NAME=value line of `text` into the process environment
/// (a value that is empty removes the variable); line ends are runs of
/// carriage returns and line feeds; the text ends at its first NUL.
/// Returns true. Throws EpTypes::FailedOperationException on the first
/// bad line: "BootstrapIOR Error : " + the text when it does not begin with
/// a name and "=", "BootstrapIOR : Error when parsing variable: Didn't
/// encounter '=' when reading name of variable " + the rest of the text
/// for a later line, "BootstrapIOR : Could not set the environment
/// variable : " + the name. The output quoted in these texts shows every
/// control byte other than line feed, carriage return and tab, and DEL, as
/// "\xNN" (two lowercase hexadecimal digits). Variables set before a bad
/// line stay set.
bool parseBootstrapOutput(const std::string &text);

/// How long the bootstrap script may take to print its output (30 s unless
/// changed).
void setBootstrapTimeout(std::chrono::milliseconds timeout);

} // namespace qvl_util

#endif
