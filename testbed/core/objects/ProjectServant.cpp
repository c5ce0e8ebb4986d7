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
// Entity queries find it as an "EpiProject_Project" whose name and project
// name are its projectName.
#include "EntityQuery.h"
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

struct Extent {
    std::string system;
    EpTypes::Point min;
    EpTypes::Point max;
};

struct ProjectValues {
    std::string name;
    std::size_t descriptionLimit = 255;
    std::string coordinateSystem;
    std::string timeSystem;
    std::string depthSystem;
    std::vector<std::string> interpreters;
    std::string description;
    std::vector<Extent> extents;
};

const Fields<ProjectValues> projectFields = {
    field("projectName", &ProjectValues::name),
    integer("descriptionLimit", &ProjectValues::descriptionLimit, 0, std::numeric_limits<int>::max()),
    objectName("coordinateSystem", &ProjectValues::coordinateSystem),
    objectName("timeCoordinateSystem", &ProjectValues::timeSystem),
    objectName("depthCoordinateSystem", &ProjectValues::depthSystem),
    field("interpreters", &ProjectValues::interpreters),
    field("description", &ProjectValues::description),
    records("extents", &ProjectValues::extents, "every extent must be a JSON object",
            Fields<Extent>{objectName("system", &Extent::system), field("min", &Extent::min, requiredPoint),
                           field("max", &Extent::max, requiredPoint)}),
};

class Project : public ProjectEntity {
public:
    Project(const Json &entry, FixtureContext &context)
        : ProjectEntity(entry, context), object_(context.text(entry, "name")),
          values_(readFields(entry, context, projectFields)), description_(values_.description)
    {
        // Entity queries find a project by its own name.
        fileQueryable(object_, this, QueryableEntity{"EpiProject_Project", values_.name, values_.name});
    }

    ~Project() override { withdrawQueryable(object_, this); }

    char *getName() override { return CORBA::string_dup(values_.name.c_str()); }

    char *getDescription() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return CORBA::string_dup(description_.c_str());
    }

    void setDescription(const char *text) override
    {
        note("description", text);
        const std::string description = text;
        if (description.size() > values_.descriptionLimit) {
            CORBA::Any invalid;
            invalid <<= text;
            throw EpEntity::ValidationException(
                ("A description has at most " + std::to_string(values_.descriptionLimit) + " characters.").c_str(),
                "description", invalid);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        description_ = description;
    }

    EpCoordinateService::System_ptr getCoordinateSystem() override { return system(values_.coordinateSystem); }
    EpCoordinateService::System_ptr getTimeCoordinateSystem() override { return system(values_.timeSystem); }
    EpCoordinateService::System_ptr getDepthCoordinateSystem() override { return system(values_.depthSystem); }

    EpGeometry::SpatialExtent *getExtent(EpCoordinateService::System_ptr cs) override
    {
        for (const Extent &extent : values_.extents) {
            EpCoordinateService::System_var known = system(extent.system);
            const bool match =
                CORBA::is_nil(cs) ? CORBA::is_nil(known.in()) : !CORBA::is_nil(known.in()) && known->_is_equivalent(cs);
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

    DosTypes::StringSeq *getInterpreters() override { return stringSeq(values_.interpreters); }

private:
    EpCoordinateService::System_ptr system(const std::string &name) const
    {
        return served<EpCoordinateService::System>(testbed_, name);
    }

    const std::string object_;
    const ProjectValues values_;
    std::mutex mutex_;
    std::string description_;
};

const bool projectServantRegistered = registerKind<Project>("Project");

} // namespace
} // namespace qvl_testbed
