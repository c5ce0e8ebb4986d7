// Kind "ReferenceValueService": an
// EpReferenceValueService::ReferenceValueService.
//   version: text
//   admin, superAdmin: objects answering the two attributes (nil if
//     missing); default servants of Administrator and SuperAdministrator
//     serve for injected answers
//   sets: ReferenceValueSet objects, in the order the listings hand them out
//     (an object of another kind among them makes lookups fail with
//     INTERNAL)
// Its maps are those of its sets. getMap takes the identifications of the
// map's source set and target set.
#include "ReferenceValueFixture.h"

#include <EpReferenceValueServiceDefaults.hh>

namespace qvl_testbed {
namespace {

namespace RV = EpReferenceValueService;
using refvalue::Description;
using refvalue::MapData;
using refvalue::SetData;

// Formats an identification as "authority/name" for notes and error messages.
std::string text(const RV::Identification &id)
{
    return std::string(id.authority_rename_me.in()) + "/" + id.name.in();
}

// An empty authority or name raises BadArgumentsException, which getMap and the map listings check
// before any lookup.
void requireComplete(const RV::Identification &id, const char *what)
{
    if (!*id.authority_rename_me.in() || !*id.name.in())
        throw EpTypes::BadArgumentsException(
            (std::string("The ") + what + " identification needs an authority and a name.").c_str());
}

// The service's own fixture fields. sets holds object names, which are resolved through the
// directory only when a request arrives.
struct ServiceValues {
    std::string version;
    std::string admin;
    std::string superAdmin;
    std::vector<std::string> sets;
};

const Fields<ServiceValues> serviceFields = {
    field("version", &ServiceValues::version),
    objectName("admin", &ServiceValues::admin),
    objectName("superAdmin", &ServiceValues::superAdmin),
    objectNames("sets", &ServiceValues::sets),
};

// The service keeps only names. Sets and maps are looked up in the directory on each request, so
// its answers follow what the fixture published.
class ReferenceValueService : public qvl_defaults::EpReferenceValueService_ReferenceValueService {
public:
    ReferenceValueService(const nlohmann::json &entry, FixtureContext &context)
        : testbed_(context.testbed()), values_(readFields(entry, context, serviceFields))
    {
    }

    char *version() override { return CORBA::string_dup(values_.version.c_str()); }

    RV::Administrator_ptr admin() override { return served<RV::Administrator>(testbed_, values_.admin); }

    RV::SuperAdministrator_ptr superAdmin() override
    {
        return served<RV::SuperAdministrator>(testbed_, values_.superAdmin);
    }

    void getSetDescriptions(CORBA::Long howMany, RV::IdentificationSeq_out ids, RV::AuthoritySeq_out descriptions,
                            RV::SetDescriptionIterator_out rest) override
    {
        note("howMany", std::to_string(howMany));
        // Every listed set is described, in the order of the fixture's "sets".
        describe(sets(), howMany, ids, descriptions, rest, "set descriptions");
    }

    void getSetDescriptionsByAuthority(CORBA::Long howMany, const char *owner, RV::IdentificationSeq_out ids,
                                       RV::AuthoritySeq_out descriptions, RV::SetDescriptionIterator_out rest) override
    {
        note("howMany", std::to_string(howMany));
        note("authority", owner);
        // An empty authority raises InvalidAuthorityException, and an authority with no set raises
        // NotFoundException, in both cases before any iterator is created.
        describe(setsOf(owner), howMany, ids, descriptions, rest, std::string("set descriptions of ") + owner);
    }

    char *getSetDescription(const RV::Identification &setId) override
    {
        note("authority", setId.authority_rename_me.in());
        note("name", setId.name.in());
        // find raises NotFoundException when no listed set matches the identification.
        return CORBA::string_dup(find(setId)->description.c_str());
    }

    RV::ReferenceValueSet_ptr getSet(const RV::Identification &setId) override
    {
        note("authority", setId.authority_rename_me.in());
        note("name", setId.name.in());
        return testbed_.referenceAs<RV::ReferenceValueSet>(find(setId)->object);
    }

    void getSetsByAuthority(CORBA::Long howMany, const char *owner, RV::ReferenceValueSetSeq_out sets,
                            RV::ReferenceValueSetIterator_out rest) override
    {
        note("howMany", std::to_string(howMany));
        note("authority", owner);
        std::vector<std::string> objects;
        for (const auto &set : setsOf(owner))
            objects.push_back(set->object);
        std::vector<std::string> first;
        std::vector<std::string> others;
        // The split works as in describe: howMany items go in the reply and the rest go to a new
        // iterator, which is created even when empty.
        refvalue::split(objects, howMany, first, others);
        RV::ReferenceValueSetSeq_var result = new RV::ReferenceValueSetSeq;
        result->length(static_cast<CORBA::ULong>(first.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i)
            result[i] = testbed_.referenceAs<RV::ReferenceValueSet>(first[i]);
        rest = refvalue::serveSetIterator(testbed_, std::move(others), std::string("sets of ") + owner);
        sets = result._retn();
    }

    // The arguments are recorded before validation, so rejected requests still show them. Both
    // sets must be among this service's sets.
    RV::ReferenceValueMap_ptr getMap(const RV::Identification &sourceId, const RV::Identification &targetId) override
    {
        note("source", text(sourceId));
        note("target", text(targetId));
        requireComplete(sourceId, "source set's");
        requireComplete(targetId, "target set's");
        const auto source = find(sourceId);
        const auto target = find(targetId);
        // mapsOf returns maps that touch the source on either side, so the direction is checked
        // here. A map from B to A does not answer a request for A to B. The first match in
        // fixture-name order wins.
        for (const auto &map : refvalue::mapsOf(source->object)) {
            if (map->sourceSet == source->object && map->targetSet == target->object)
                return testbed_.referenceAs<RV::ReferenceValueMap>(map->object);
        }
        throw RV::NotFoundException(("No map leads from " + text(sourceId) + " to " + text(targetId) + ".").c_str());
    }

    RV::ReferenceValueMapSeq *getMapsBySource(const RV::Identification &sourceId) override
    {
        note("source", text(sourceId));
        requireComplete(sourceId, "source set's");
        // The member pointer picks which side of each map must be this set.
        return mapsWhere(find(sourceId)->object, &MapData::sourceSet);
    }

    RV::ReferenceValueMapSeq *getMapsByTarget(const RV::Identification &targetId) override
    {
        note("target", text(targetId));
        requireComplete(targetId, "target set's");
        return mapsWhere(find(targetId)->object, &MapData::targetSet);
    }

private:
    // The list is rebuilt from the directory on every call. A name that findSet does not know as a
    // set aborts the whole request with INTERNAL.
    std::vector<std::shared_ptr<const SetData>> sets() const
    {
        std::vector<std::shared_ptr<const SetData>> result;
        for (const std::string &object : values_.sets) {
            auto set = refvalue::findSet(object);
            // The fixture lists an object of another kind among the sets.
            if (!set)
                throw CORBA::INTERNAL(0, CORBA::COMPLETED_NO);
            result.push_back(std::move(set));
        }
        return result;
    }

    std::vector<std::shared_ptr<const SetData>> setsOf(const std::string &owner) const
    {
        if (owner.empty())
            throw RV::InvalidAuthorityException("An authority must be named.");
        std::vector<std::shared_ptr<const SetData>> result;
        for (auto &set : sets()) {
            // Only the authority is compared, in the order of the fixture's "sets".
            if (set->id.authority == owner)
                result.push_back(std::move(set));
        }
        if (result.empty())
            throw RV::NotFoundException(("The authority " + owner + " owns no set.").c_str());
        return result;
    }

    // This returns the first listed set whose authority and name both match.
    std::shared_ptr<const SetData> find(const RV::Identification &id) const
    {
        for (auto &set : sets()) {
            if (set->id.matches(id))
                return std::move(set);
        }
        throw RV::NotFoundException(("No set " + text(id) + ".").c_str());
    }

    RV::ReferenceValueMapSeq *mapsWhere(const std::string &setObject, std::string MapData::*role) const
    {
        RV::ReferenceValueMapSeq_var result = new RV::ReferenceValueMapSeq;
        for (const auto &map : refvalue::mapsOf(setObject)) {
            // A map from a set to itself passes here for both roles, so it appears in both
            // getMapsBySource and getMapsByTarget.
            if ((*map).*role != setObject)
                continue;
            const CORBA::ULong at = result->length();
            // The sequence grows by one for each kept map, because the number kept is not known in
            // advance.
            result->length(at + 1);
            result[at] = testbed_.referenceAs<RV::ReferenceValueMap>(map->object);
        }
        return result._retn();
    }

    void describe(const std::vector<std::shared_ptr<const SetData>> &sets, CORBA::Long howMany,
                  RV::IdentificationSeq_out ids, RV::AuthoritySeq_out descriptions, RV::SetDescriptionIterator_out rest,
                  const std::string &label)
    {
        // Each Description pairs a set's id with its description text, in the order of the sets
        // given.
        std::vector<Description> all;
        for (const auto &set : sets)
            all.push_back(Description{set->id, set->description});
        std::vector<Description> first;
        std::vector<Description> others;
        refvalue::split(all, howMany, first, others);
        RV::IdentificationSeq_var firstIds = new RV::IdentificationSeq;
        RV::AuthoritySeq_var firstTexts = new RV::AuthoritySeq;
        firstIds->length(static_cast<CORBA::ULong>(first.size()));
        firstTexts->length(firstIds->length());
        for (CORBA::ULong i = 0; i < firstIds->length(); ++i) {
            firstIds[i] = first[i].id.idl();
            firstTexts[i] = first[i].text.c_str();
        }
        // An iterator is created even when howMany covers every set.
        rest = refvalue::serveDescriptionIterator(std::move(others), label);
        ids = firstIds._retn();
        descriptions = firstTexts._retn();
    }

    Testbed &testbed_;
    const ServiceValues values_;
};

// The kind is registered by type, and the constructor reads the entry through readFields.
const bool referenceValueServiceServantRegistered = registerKind<ReferenceValueService>("ReferenceValueService");

} // namespace
} // namespace qvl_testbed
