// Kinds "HorizonGrid2d" and "FaultPolylineSet": the representations of
// features, entities (the fields of EntityServant.h; entity queries find
// them as "EpiInterpretation_HorizonGrid2d"..., named as their shape) that
// are shapes too,
// served through the shape mix-ins of ShapeServants.h with their fields
// (ShapeModels.h: a grid's rows, columns, properties...; a polyline set's
// polylines, idPrefix...). Fields of both:
//   feature, earthModel: objects (theFeature, theModel)
//   primaryDomain: "TIME_INTERP_DOMAIN"... (default unspecified)
//   pickOrigin: the representation's origin (InterpretationServants.h;
//     a grid's "origin" is where its first node lies)
//   shapePropertyTypes: what supportedShapePropertyTypes answers
// getRepresentationProperties answers every shape property.
// A horizon grid adds patchName and pickReference ("PEAK_PICK_REF"...;
// default unknown): one reference whatever property text comes with it,
// which the journal shows as "property".
// A fault polyline set adds segmentOrigins (one origin per polyline, in
// order; an empty one for each missing). Its segments are its polylines:
// addSegments gives new ones the set's next ids and answers them;
// reassignSegments moves segments with their origins to another fault
// polyline set of the testbed, which gives them ids of its own and whose
// ids it answers. Operations that name a system refuse any but the set's
// own (NoKnownTransformException); an unknown id is BadArgumentsException.
#include "core/objects/EntityServant.h"
#include "InterpretationServants.h"
#include "shapes/ShapeServants.h"

#include <EpiInterpretationDefaults.hh>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qvl_testbed {
namespace interpretation {
namespace {

using Json = nlohmann::json;

// The shape mix-ins make their base without arguments, while the entity
// mix-ins read their fields from the fixture entry: the entry being made
// waits here for them, on the loading thread, while its servant is built.
struct PendingEntry {
    // Points at the fixture entry whose servant is being built, and is null at any other time;
    // PendingEntity reads it from inside the base-class chain.
    const Json *entry = nullptr;
    FixtureContext *context = nullptr;
};
// Kept per thread so that servants built at the same time on different loading threads each see
// their own entry.
thread_local PendingEntry pending;

// Sets `pending` for exactly the lifetime of one scope. The destructor also runs when a
// constructor throws, so a failed build leaves `pending` cleared. Copying is deleted so that only
// one object clears it.
class PendingScope {
public:
    PendingScope(const Json &entry, FixtureContext &context) { pending = PendingEntry{&entry, &context}; }
    ~PendingScope() { pending = PendingEntry{}; }
    PendingScope(const PendingScope &) = delete;
    PendingScope &operator=(const PendingScope &) = delete;
};

template <class Default>
class PendingEntity : public EntityServant<Default> {
public:
    // Dereferences both pending pointers, so it may only be constructed while a PendingScope is
    // alive on the same thread.
    PendingEntity() : EntityServant<Default>(*pending.entry, *pending.context) {}
};

// ---- The representation part ----

struct RepresentationValues {
    std::string feature;
    std::string model;
    std::vector<std::string> shapePropertyTypes;
};

const Fields<RepresentationValues> &representationFields()
{
    // A function-local static: the table is built once, on first call, and shared by every
    // representation.
    static const Fields<RepresentationValues> fields = {
        objectName("feature", &RepresentationValues::feature),
        objectName("earthModel", &RepresentationValues::model),
        field("shapePropertyTypes", &RepresentationValues::shapePropertyTypes),
    };
    return fields;
}

// The operations of EpiInterpretation::FeatureRepresentation over a shape
// servant Base, whose constructor takes `shapeArguments`.
template <class Base>
class RepresentationServant : public Base, public RepresentationFacts {
public:
    // `type`: what entity queries find it as.
    template <class... ShapeArguments>
    RepresentationServant(const Json &entry, FixtureContext &context, const char *type,
                          ShapeArguments &&...shapeArguments)
        : Base(std::forward<ShapeArguments>(shapeArguments)...),
          values_(readFields(entry, context, representationFields())), domain_(domain(entry, "primaryDomain", context)),
          originValues_(originValues(entry, "pickOrigin", context))
    {
        // Registered under the servant's object name so that other code can look up these facts by
        // name; the destructor undoes the two registrations in reverse order.
        Registry<RepresentationFacts>::add(this->object_, this);
        // The model's name is filed along with the type, so entity queries can find the
        // representation through its earth model.
        fileQueryable(this->object_, this, queryable(entry, context, type, this->model_->name));
    }

    ~RepresentationServant() override
    {
        withdrawQueryable(this->object_, this);
        Registry<RepresentationFacts>::remove(this->object_, this);
    }

    std::string feature() const override { return values_.feature; }

    // Answers a single entry, the pickOrigin resolved afresh on each call; FaultPolylineSet
    // appends its segment origins after it.
    std::vector<CosPropertyService::Properties> origins() override
    {
        return {properties(this->testbed_, originValues_)};
    }

    EpiInterpretation::Feature_ptr theFeature() override
    {
        // Resolved from the stored name on each call rather than held as a reference.
        return servedUnchecked<EpiInterpretation::Feature>(this->testbed_, values_.feature);
    }

    EpiInterpretation::EarthModel_ptr theModel() override
    {
        return servedUnchecked<EpiInterpretation::EarthModel>(this->testbed_, values_.model);
    }

    EpiInterpretation::InterpretationDomain getPrimaryDomain() override { return domain_; }

    CosPropertyService::Properties *getOrigins() override
    {
        // Heap-allocated as a CORBA return value, which the caller then owns and frees.
        return new CosPropertyService::Properties(properties(this->testbed_, originValues_));
    }

    // Delegates to the shape base, so the answer follows the grid or polyline data the shape
    // holds.
    EpShape::ShapePropertySeq *getRepresentationProperties() override { return this->getAllShapeProperties(); }

    DosTypes::StringSeq *supportedShapePropertyTypes() override { return stringSeq(values_.shapePropertyTypes); }

private:
    // These three are const and set only in the constructor, so they are read without any lock.
    const RepresentationValues values_;
    const EpiInterpretation::InterpretationDomain domain_;
    const OriginValues originValues_;
};

// ---- Horizon grids ----

using HorizonGridBase =
    RepresentationServant<shape::Grid2dServant<PendingEntity<qvl_defaults::EpiInterpretation_HorizonGrid2d>>>;

class HorizonGrid2d : public HorizonGridBase {
public:
    // Delegates to the private constructor so the single GridModel is made first and then shared
    // by the base and by the spans built from its size.
    HorizonGrid2d(const Json &entry, FixtureContext &context)
        : HorizonGrid2d(entry, context, std::make_shared<shape::GridModel>(entry, context))
    {
    }

    EpiInterpretation::HorizonPickReference getPickReference(const char *propertyName) override
    {
        // The property name is only journaled; it never chooses which reference is returned.
        note("property", propertyName);
        // The setters can run on other request threads, so every read and write of patchName_ and
        // pickReference_ goes through mutex_.
        std::lock_guard<std::mutex> lock(mutex_);
        return pickReference_;
    }

    void setPickReference(const char *propertyName, EpiInterpretation::HorizonPickReference reference) override
    {
        note("property", propertyName);
        note("pickReference", pickReferenceName(reference));
        std::lock_guard<std::mutex> lock(mutex_);
        pickReference_ = reference;
    }

    char *getPatchName() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The copy is owned by the caller, and it is taken while the lock is held.
        return CORBA::string_dup(patchName_.c_str());
    }

    void setPatchName(const char *patchName) override
    {
        note("patchName", patchName);
        std::lock_guard<std::mutex> lock(mutex_);
        patchName_ = patchName;
    }

private:
    // The spans start at 0 with step 1 and take the model's rows and columns, so they cover the
    // whole grid; a 4-row grid gives Span{0, 4, 1}.
    HorizonGrid2d(const Json &entry, FixtureContext &context, const std::shared_ptr<shape::GridModel> &model)
        : HorizonGridBase(entry, context, "EpiInterpretation_HorizonGrid2d", context.testbed(),
                          context.text(entry, "name"), model, shape::Span{0, model->rows, 1},
                          shape::Span{0, model->columns, 1}),
          patchName_(context.text(entry, "patchName")), pickReference_(pickReference(entry, "pickReference", context))
    {
    }

    // Guards the two fields below and nothing else.
    std::mutex mutex_;
    std::string patchName_;
    EpiInterpretation::HorizonPickReference pickReference_;
};

// ---- Fault polyline sets ----

using FaultSetBase =
    RepresentationServant<shape::PolylineSetServant<PendingEntity<qvl_defaults::EpiInterpretation_FaultPolylineSet>>>;

class FaultPolylineSet : public FaultSetBase {
public:
    // The PolylineModel reads the fixture's polylines; the segmentOrigins are then paired with
    // them by position.
    FaultPolylineSet(const Json &entry, FixtureContext &context)
        : FaultSetBase(entry, context, "EpiInterpretation_FaultPolylineSet", context.testbed(),
                       context.text(entry, "name"),
                       std::make_shared<shape::PolylineModel>(entry, context, "PolylineSet"))
    {
        // A surplus origin is ignored, and a polyline without an origin gets no fixtureOrigins_
        // entry, so originOf answers an empty one. With three polylines and two origins the third
        // is empty; with four origins the fourth is dropped.
        std::size_t i = 0;
        for (const Json &origin : array(entry, "segmentOrigins", context)) {
            if (i < set_->polylines.size())
                fixtureOrigins_[set_->polylines[i].id] = originValuesOf(entry, origin, context);
            ++i;
        }
        // Registered so that reassignSegments on another set can find this one by its object name.
        Registry<FaultPolylineSet>::add(object_, this);
    }

    ~FaultPolylineSet() override { Registry<FaultPolylineSet>::remove(object_, this); }

    // One entry for the pickOrigin, then one per polyline in set order, so a set of two polylines
    // answers three.
    std::vector<CosPropertyService::Properties> origins() override
    {
        std::vector<CosPropertyService::Properties> all = FaultSetBase::origins();
        // The lock taken is set_->mutex; originOf may write into origins_, which this lock covers.
        std::lock_guard<std::mutex> lock(set_->mutex);
        for (const shape::Polyline &polyline : set_->polylines)
            all.push_back(originOf(polyline.id));
        return all;
    }

    EpiInterpretation::FaultSegmentOriginSeq *getSegmentOrigins() override
    {
        // The mutex returned by start() is held for the whole call, covering both the polyline
        // list and origins_.
        std::lock_guard<std::mutex> lock(start());
        auto result = new EpiInterpretation::FaultSegmentOriginSeq;
        result->length(static_cast<CORBA::ULong>(set_->polylines.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i)
            (*result)[i] = originOf(set_->polylines[i].id);
        return result;
    }

    EpiInterpretation::FaultSegmentOriginSeq *getSegmentOriginsByIds(const EpShape::PolylineIdSeq &ids) override
    {
        std::lock_guard<std::mutex> lock(start());
        note("ids", shape::joinedTexts(ids));
        // Lookups run before the result is allocated, so an unknown id throws before anything
        // needs to be freed.
        const std::vector<const shape::Polyline *> found = existingAll(ids);
        auto result = new EpiInterpretation::FaultSegmentOriginSeq;
        result->length(static_cast<CORBA::ULong>(found.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i)
            (*result)[i] = originOf(found[i]->id);
        return result;
    }

    EpiInterpretation::FaultSegmentSeq *getSegments(EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(start());
        // The system is checked before anything is allocated, so a refused call returns nothing.
        checkOwnSystem(cs);
        std::vector<const shape::Polyline *> all;
        // These pointers point into set_->polylines; they stay valid because the lock is held
        // until segments() has copied the data out.
        for (const shape::Polyline &polyline : set_->polylines)
            all.push_back(&polyline);
        return segments(all);
    }

    EpiInterpretation::FaultSegmentSeq *getSegmentsByIds(const EpShape::PolylineIdSeq &ids,
                                                         EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(start());
        note("ids", shape::joinedTexts(ids));
        checkOwnSystem(cs);
        // existingAll keeps the caller's order and any repeats, so an id named twice comes back
        // twice.
        return segments(existingAll(ids));
    }

    EpiInterpretation::FaultSegmentSeq *getSegmentsByOrigin(const CosPropertyService::Properties &origin,
                                                            EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(start());
        note("origin", originText(testbed_, origin));
        checkOwnSystem(cs);
        std::vector<const shape::Polyline *> matching;
        // A polyline with no origin is compared as an empty property list.
        for (const shape::Polyline &polyline : set_->polylines) {
            if (originMatches(testbed_, originOf(polyline.id), origin))
                matching.push_back(&polyline);
        }
        return segments(matching);
    }

    EpShape::PolylineIdSeq *addSegments(const EpTypes::PointSeqSeq &vertices,
                                        const EpiInterpretation::FaultSegmentOriginSeq &origins,
                                        EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(start());
        // Journals the point count of each new segment; segments of 3 and 5 points give "3,5".
        std::string counts;
        for (CORBA::ULong i = 0; i < vertices.length(); ++i)
            counts += (i == 0 ? "" : ",") + std::to_string(vertices[i].length());
        note("vertices", counts);
        std::string originTexts;
        for (CORBA::ULong i = 0; i < origins.length(); ++i)
            originTexts += (i == 0 ? "" : "|") + originText(testbed_, origins[i]);
        note("origins", originTexts);
        // Checks run only after journaling, so refused calls still show their arguments.
        checkOwnSystem(cs);
        // Checked before any id is taken or any polyline added, so a mismatch leaves the set
        // unchanged.
        if (origins.length() != vertices.length())
            throw EpTypes::BadArgumentsException("Every new segment needs one origin.");
        auto result = new EpShape::PolylineIdSeq;
        result->length(vertices.length());
        for (CORBA::ULong i = 0; i < vertices.length(); ++i) {
            // Ids are taken one per segment in input order, and the answer lists them in that
            // order.
            shape::Polyline polyline{set_->nextId(), points(vertices[i])};
            (*result)[i] = polyline.id.c_str();
            // The origin supplied by the caller is stored explicitly, and originOf uses it before
            // any fixture origin.
            origins_[polyline.id] = origins[i];
            set_->polylines.push_back(std::move(polyline));
        }
        note("ids", shape::joinedTexts(*result));
        return result;
    }

    void updateSegments(const EpiInterpretation::FaultSegmentSeq &segments, EpCoordinateService::System_ptr cs) override
    {
        std::lock_guard<std::mutex> lock(start());
        std::string ids;
        for (CORBA::ULong i = 0; i < segments.length(); ++i)
            ids += (i == 0 ? "" : ",") + std::string(segments[i].polyline.id.in());
        note("ids", ids);
        checkOwnSystem(cs);
        // Every id is validated before anything changes, so a single unknown id leaves the whole
        // set untouched; if an id is repeated, the later entry wins.
        for (CORBA::ULong i = 0; i < segments.length(); ++i)
            existing(segments[i].polyline.id.in());
        for (CORBA::ULong i = 0; i < segments.length(); ++i) {
            const std::string id = segments[i].polyline.id.in();
            // find cannot miss here, because every id passed existing() above under the same lock.
            set_->find(id)->vertices = points(segments[i].polyline.vertices);
            origins_[id] = segments[i].origin;
        }
    }

    EpShape::PolylineIdSeq *reassignSegments(const EpShape::PolylineIdSeq &ids,
                                             EpiInterpretation::FaultPolylineSet_ptr target) override
    {
        // Uses begin() rather than start() because two sets' locks are needed; both are taken
        // together further down.
        begin();
        note("ids", shape::joinedTexts(ids));
        const std::string other = objectOf(testbed_, target);
        note("target", describe(testbed_, target));
        FaultPolylineSet *receiver = Registry<FaultPolylineSet>::find(other);
        // The target must be another fault polyline set registered in this testbed; a target of
        // this set itself is refused.
        if (!receiver || receiver == this)
            throw EpTypes::BadArgumentsException("Segments go to another fault polyline set of this server.");
        // std::scoped_lock takes both mutexes with deadlock avoidance, so two sets moving segments
        // into each other at the same moment do not block forever.
        std::scoped_lock lock(set_->mutex, receiver->set_->mutex);
        // Validates every id before anything moves; the returned pointers are not used.
        existingAll(ids);
        // Fewer distinct ids than entries means a repeat: ["a","b","a"] gives 2 against 3. Without
        // this check the second "a" would be looked up after it had already been erased.
        if (std::set<std::string>(ids.get_buffer(), ids.get_buffer() + ids.length()).size() != ids.length())
            throw EpTypes::BadArgumentsException("A segment is named twice.");
        auto result = new EpShape::PolylineIdSeq;
        result->length(ids.length());
        for (CORBA::ULong i = 0; i < ids.length(); ++i) {
            auto moving = set_->find(ids[i].in());
            // The receiver assigns the new id; the vertices are copied because the source polyline
            // is erased below.
            shape::Polyline moved{receiver->set_->nextId(), moving->vertices};
            // Goes through originOf, so an origin still held only as fixture data is resolved and
            // moves with the segment.
            receiver->origins_[moved.id] = originOf(moving->id);
            (*result)[i] = moved.id.c_str();
            receiver->set_->polylines.push_back(std::move(moved));
            // The origin is erased first, because the next erase invalidates `moving` and with it
            // moving->id.
            origins_.erase(moving->id);
            set_->polylines.erase(moving);
        }
        note("newIds", shape::joinedTexts(*result));
        return result;
    }

private:
    // The origin of a segment, the fixture's resolved on first use; under
    // the set's lock.
    CosPropertyService::Properties originOf(const std::string &id)
    {
        // An explicit or cached origin comes first. A fixture origin is resolved once and cached
        // into origins_, and an id with neither gives an empty list without caching it.
        auto found = origins_.find(id);
        if (found != origins_.end())
            return found->second;
        auto fixture = fixtureOrigins_.find(id);
        if (fixture == fixtureOrigins_.end())
            return CosPropertyService::Properties();
        return origins_[id] = properties(testbed_, fixture->second);
    }

    std::vector<const shape::Polyline *> existingAll(const EpShape::PolylineIdSeq &ids)
    {
        // Keeps the order of the ids and any repeats; existing() throws on the first unknown id.
        std::vector<const shape::Polyline *> found;
        for (CORBA::ULong i = 0; i < ids.length(); ++i)
            found.push_back(&existing(ids[i].in()));
        return found;
    }

    EpiInterpretation::FaultSegmentSeq *segments(const std::vector<const shape::Polyline *> &polylines)
    {
        // Copies ids, vertices and origins into a new sequence that the caller owns, so nothing
        // returned points into set_.
        auto result = new EpiInterpretation::FaultSegmentSeq;
        result->length(static_cast<CORBA::ULong>(polylines.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i) {
            EpiInterpretation::FaultSegment &segment = (*result)[i];
            segment.polyline.id = polylines[i]->id.c_str();
            segment.polyline.vertices.length(static_cast<CORBA::ULong>(polylines[i]->vertices.size()));
            for (CORBA::ULong j = 0; j < segment.polyline.vertices.length(); ++j)
                segment.polyline.vertices[j] = polylines[i]->vertices[j];
            segment.origin = originOf(polylines[i]->id);
        }
        return result;
    }

    // Fixture origins keyed by polyline id, kept unresolved until originOf first needs them.
    std::map<std::string, OriginValues> fixtureOrigins_;
    // Explicit origins from add or update, and fixture origins already resolved; an entry here
    // takes precedence over the fixture.
    std::map<std::string, CosPropertyService::Properties> origins_;
};

// Wraps a maker so that `pending` is set only while that maker runs, which is what PendingEntity
// requires.
ServantMaker withPending(ServantMaker make)
{
    return [make](const Json &entry, FixtureContext &context) {
        PendingScope scope(entry, context);
        return make(entry, context);
    };
}

// Runs during static initialization; because of &&, FaultPolylineSet is registered only if
// registering HorizonGrid2d returned true.
const bool interpretationRepresentationsRegistered =
    registerKind("HorizonGrid2d",
                 withPending([](const Json &entry, FixtureContext &context) -> PortableServer::ServantBase * {
                     return new HorizonGrid2d(entry, context);
                 })) &&
    registerKind("FaultPolylineSet",
                 withPending([](const Json &entry, FixtureContext &context) -> PortableServer::ServantBase * {
                     return new FaultPolylineSet(entry, context);
                 }));

} // namespace
} // namespace interpretation
} // namespace qvl_testbed
