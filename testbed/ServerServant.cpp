// Kind "Server": an EpServer::Server, such as the shared server.
//   serviceName, nodeName, userName, accountName, serverType: texts
//   timeOut: integer
//   factoryFinder: the object answering getLocalFactoryFinder (nil if none)
#include "Fixture.h"

#include <EpServerDefaults.hh>

#include <atomic>
#include <limits>

namespace qvl_testbed {
namespace {

class Server : public qvl_defaults::EpServer_Server {
public:
  // Every field is read once from the fixture entry. timeOut falls back to 0, and the bounds
  // passed to context.integer keep it within the non-negative CORBA::Long range, so the narrowing
  // cast keeps its value.
  Server(const nlohmann::json& entry, FixtureContext& context)
    : testbed_(context.testbed()),
      serviceName_(context.text(entry, "serviceName")),
      nodeName_(context.text(entry, "nodeName")),
      userName_(context.text(entry, "userName")),
      accountName_(context.text(entry, "accountName")),
      serverType_(context.text(entry, "serverType")),
      timeOut_(static_cast<CORBA::Long>(
        context.integer(entry, "timeOut", 0, 0, std::numeric_limits<CORBA::Long>::max()))),
      factoryFinder_(context.reference(entry, "factoryFinder"))
  {
  }

  // Each getter returns a fresh string_dup copy, because the caller of a CORBA string result owns
  // it and frees it.
  char* getServiceName() override { return CORBA::string_dup(serviceName_.c_str()); }
  char* getNodeName() override { return CORBA::string_dup(nodeName_.c_str()); }
  char* getUserName() override { return CORBA::string_dup(userName_.c_str()); }
  char* getAccountName() override { return CORBA::string_dup(accountName_.c_str()); }
  char* serverType() override { return CORBA::string_dup(serverType_.c_str()); }

  CORBA::Long getTimeOut() override { return timeOut_; }

  void setTimeOut(CORBA::Long timeOut) override
  {
    // The argument is noted before it is checked, so a refused negative value still shows in the
    // journal.
    note("timeOut", std::to_string(timeOut));
    if (timeOut < 0)
      throw EpTypes::BadArgumentsException("The time-out must not be negative.");
    // timeOut_ is atomic, so concurrent getTimeOut and setTimeOut calls need no mutex.
    timeOut_ = timeOut;
  }

  // The name is turned into a reference on each call rather than in the constructor. An empty name
  // gives nil.
  CosLifeCycle::FactoryFinder_ptr getLocalFactoryFinder() override
  {
    if (factoryFinder_.empty())
      return CosLifeCycle::FactoryFinder::_nil();
    return testbed_.referenceAs<CosLifeCycle::FactoryFinder>(factoryFinder_);
  }

  // Does nothing; a normal return is the whole answer.
  void ping() override {}

private:
  Testbed& testbed_;
  const std::string serviceName_;
  const std::string nodeName_;
  const std::string userName_;
  const std::string accountName_;
  const std::string serverType_;
  std::atomic<CORBA::Long> timeOut_;
  const std::string factoryFinder_;
};

// Runs during static initialization and maps the kind "Server" to a factory that builds one
// servant per fixture entry. The bool exists only so the call can sit in a namespace-scope
// initializer.
const bool registered = registerKind(
  "Server", [](const nlohmann::json& entry, FixtureContext& context) {
    return new Server(entry, context);
  });

}  // namespace
}  // namespace qvl_testbed
