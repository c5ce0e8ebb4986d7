// Kind "BaseObject": an EpBase::BaseObject.
//   id: 32 hexadecimal digits, the object's 16-octet identifier
//   owner, server: other objects (nil if missing or null)
#include "Fixture.h"

#include <EpBaseDefaults.hh>

#include <algorithm>

namespace qvl_testbed {
namespace {

class BaseObject : public qvl_defaults::EpBase_BaseObject {
public:
  BaseObject(const nlohmann::json& entry, FixtureContext& context)
    : testbed_(context.testbed()),
      id_(context.bytes(entry, "id", 16)),
      owner_(context.reference(entry, "owner")),
      server_(context.reference(entry, "server"))
  {
  }

  DosTypes::UUID_slice* id() override
  {
    DosTypes::UUID_slice* id = DosTypes::UUID_alloc();
    std::copy(id_.begin(), id_.end(), id);
    return id;
  }

  EpBase::BaseObject_ptr owner() override
  {
    if (owner_.empty())
      return EpBase::BaseObject::_nil();
    return testbed_.referenceAs<EpBase::BaseObject>(owner_);
  }

  EpServer::Server_ptr server() override
  {
    if (server_.empty())
      return EpServer::Server::_nil();
    return testbed_.referenceAs<EpServer::Server>(server_);
  }

  // What activation means is the server's business; the journal shows
  // that it was asked.
  void activate() override {}
  void deactivate() override {}

private:
  Testbed& testbed_;
  const std::vector<unsigned char> id_;
  const std::string owner_;
  const std::string server_;
};

const bool registered = registerKind(
  "BaseObject", [](const nlohmann::json& entry, FixtureContext& context) {
    return new BaseObject(entry, context);
  });

}  // namespace
}  // namespace qvl_testbed
