// Kind "Project": an EpiProject::Project, a domain project as a
// persistent entity.
//   The entity's fields (EntityServant.h): id, owner, server, dataStore,
//     storeType, storeName, storeInstallationName, dataKey, keyString,
//     readOnly, storeless, policy, writePolicies, needWrite, lastModified
//   projectName, description: texts
//   descriptionLimit: the longest description setDescription accepts
//     (default 255); a longer one is refused with ValidationException
//   coordinateSystem, timeCoordinateSystem, depthCoordinateSystem: systems
//   extents: [ { "system": a system or null, "min": [x, y, z],
//     "max": [x, y, z] } ], the extent getExtent answers in each system;
//     for any other system no transform is known
//   interpreters: [ names ]
#include "EntityServant.h"

#include <EpiProjectDefaults.hh>

#include <limits>
#include <mutex>
#include <string>
#include <vector>

namespace qvl_testbed {
namespace {

using Json = nlohmann::json;

using ProjectEntity = EntityServant<qvl_defaults::EpiProject_Project>;

class Project : public ProjectEntity {
public:
  Project(const Json& entry, FixtureContext& context)
    : ProjectEntity(entry, context),
      name_(context.text(entry, "projectName")),
      descriptionLimit_(static_cast<std::size_t>(
        context.integer(entry, "descriptionLimit", 255, 0, std::numeric_limits<int>::max()))),
      coordinateSystem_(context.reference(entry, "coordinateSystem")),
      timeSystem_(context.reference(entry, "timeCoordinateSystem")),
      depthSystem_(context.reference(entry, "depthCoordinateSystem")),
      interpreters_(texts(entry, "interpreters", context)),
      description_(context.text(entry, "description"))
  {
    for (const Json& extent : array(entry, "extents", context)) {
      if (!extent.is_object())
        context.fail(entry, "every extent must be a JSON object");
      extents_.push_back({context.reference(extent, "system"), point(extent, "min", context, true),
                          point(extent, "max", context, true)});
    }
  }

  char* getName() override { return CORBA::string_dup(name_.c_str()); }

  char* getDescription() override
  {
    std::lock_guard<std::mutex> lock(mutex_);
    return CORBA::string_dup(description_.c_str());
  }

  void setDescription(const char* text) override
  {
    note("description", text);
    const std::string description = text;
    if (description.size() > descriptionLimit_) {
      CORBA::Any invalid;
      invalid <<= text;
      throw EpEntity::ValidationException(
        ("A description has at most " + std::to_string(descriptionLimit_) + " characters.")
          .c_str(),
        "description", invalid);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    description_ = description;
  }

  EpCoordinateService::System_ptr getCoordinateSystem() override
  {
    return system(coordinateSystem_);
  }
  EpCoordinateService::System_ptr getTimeCoordinateSystem() override
  {
    return system(timeSystem_);
  }
  EpCoordinateService::System_ptr getDepthCoordinateSystem() override
  {
    return system(depthSystem_);
  }

  EpGeometry::SpatialExtent* getExtent(EpCoordinateService::System_ptr cs) override
  {
    for (const Extent& extent : extents_) {
      EpCoordinateService::System_var known = system(extent.system);
      const bool match = CORBA::is_nil(cs) ? CORBA::is_nil(known.in())
                                           : !CORBA::is_nil(known.in()) && known->_is_equivalent(cs);
      if (!match)
        continue;
      note("cs", extent.system.empty() ? "nil" : extent.system);
      auto result = new EpGeometry::SpatialExtent;
      result->cs = known._retn();
      result->min = extent.min;
      result->max = extent.max;
      return result;
    }
    note("cs", CORBA::is_nil(cs) ? "nil" : "other");
    throw EpCoordinateService::NoKnownTransformException(
      "No transform into the requested coordinate system is known.");
  }

  DosTypes::StringSeq* getInterpreters() override { return stringSeq(interpreters_); }

private:
  struct Extent {
    std::string system;
    EpTypes::Point min;
    EpTypes::Point max;
  };

  EpCoordinateService::System_ptr system(const std::string& name) const
  {
    return served<EpCoordinateService::System>(testbed_, name);
  }

  const std::string name_;
  const std::size_t descriptionLimit_;
  const std::string coordinateSystem_;
  const std::string timeSystem_;
  const std::string depthSystem_;
  const std::vector<std::string> interpreters_;
  std::vector<Extent> extents_;
  std::mutex mutex_;
  std::string description_;
};

const bool registered = registerKind<Project>("Project");

}  // namespace
}  // namespace qvl_testbed
