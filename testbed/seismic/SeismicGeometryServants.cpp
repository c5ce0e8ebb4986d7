// Kinds "SeismicGeometry3d", "LineGeometry2d" and "LineGeometry2dSet": the
// seismic geometries of a project as persistent entities. Each geometry
// files its model (SeismicGeometryModels.h) for the datasets laid out on
// it, and every kind files itself for entity queries under its
// "entityType" (default "EpiSeismic_<interface>"), "projectName" and name.
//
// Fields of all three: the entity's (EntityServant.h); "geometryName" (what
// getName answers; default the object's name), "project" (an object),
// "projectName", "comments" (lines; setComments replaces them).
// Both geometries: "shape" (an object), "datasets" (objects),
// "mapTimeSystem", "mapDepthSystem" (map systems), "annotationTags"
// ({ "I_AXIS" | "J_AXIS" | "K_AXIS": { tag: [values] } }: an axis without
// an entry is a BadAxisException, an unknown tag a
// BadAnnotationTagException), "extents" ([{ "system", "points":
// [[x, y, z], ...] }]: getExtent in systems the geometry does not work out
// itself; any other system is a NoKnownTransformException).
// A survey: "annotationTimeSystem", "annotationDepthSystem" (bin-grid
// systems), "indexTimeSystem", "indexDepthSystem" (IJK systems),
// "inlines", "crosslines" ({ "first", "step", "count" }: the numbers of
// index 0 and their step), "iAxisIsLine" (default true). Its extent in a
// bin-grid system (nil: the time one) is the four corners (first inline,
// first crossline), (last, first), (first, last), (last, last) with Z 0;
// in an index system the same in indices.
// A line: "lineSet" (an object), "annotations" ([{ "traceIndex" (default
// its place), "x", "y", "cdp", "shotPoint" }]), "numTraces" (default the
// number of annotations). getAnnotations answers the positions from the
// first to the last in the line's map systems or nil; a last position past
// the end (4294967295 among them) is the line's last, a first beyond it or
// above the last a BadArgumentsException. getExtent of the whole line is
// the two corners of its annotations' box.
// A set: "lines" (objects).
// The servants are filed by fixture name (Registry of their skeleton
// class), so that the stores answer over the same objects without a
// request of their own.
#include "core/objects/EntityQuery.h"
#include "core/objects/EntityServant.h"
#include "SeismicGeometryModels.h"

#include <EpiSeismicDefaults.hh>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qvl_testbed {
namespace seismic {
namespace {

using Json = nlohmann::json;

// Runs once at static initialization and hooks clearGeometryModels into every reload, so that
// after a reload the only models left are the ones the reloaded fixture's geometry constructors
// file again.
const bool cleared = Testbed::onReload(&clearGeometryModels);

// One entry of "extents": the points getExtent answers when a request names `system`. The entries
// are searched in fixture order by listedExtent.
struct Extent {
    std::string system;
    std::vector<EpTypes::Point> points;
};

using AnnotationTags = std::map<std::string, std::map<std::string, std::vector<double>>>; // axis, tag

// Fields all three kinds read through commonFields. An empty string in a name field stands for nil
// or "not given", and the constructor fills the defaults afterwards.
struct CommonValues {
    std::string geometryName;
    std::string project;
    std::string projectName;
    std::string entityType;
    std::vector<std::string> comments;
    std::string shape;
    std::vector<std::string> datasets;
    std::string mapTimeSystem;
    std::string mapDepthSystem;
    AnnotationTags tags;
    std::vector<Extent> extents;
};

// Field reader for "points". It requires each element to be an array of exactly three numbers and
// reports any other shape against the owning entry.
std::vector<EpTypes::Point> points(const Json &owner, const Json &holder, const char *name, FixtureContext &context)
{
    std::vector<EpTypes::Point> result;
    for (const Json &point : array(holder, name, context)) {
        if (!point.is_array() || point.size() != 3 || !point[0].is_number() || !point[1].is_number() ||
            !point[2].is_number())
            context.fail(owner, std::string("every point of '") + name + "' is [x, y, z]");
        result.push_back(EpTypes::Point{point[0].get<double>(), point[1].get<double>(), point[2].get<double>()});
    }
    return result;
}

// Field reader for "annotationTags". The outer keys must be one of the three axis names, and each
// tag's value must be an array of numbers, kept in fixture order.
AnnotationTags annotationTags(const Json &owner, const Json &holder, const char *name, FixtureContext &context)
{
    AnnotationTags result;
    for (const auto &axis : member(holder, name, context).items()) {
        if (axis.key() != "I_AXIS" && axis.key() != "J_AXIS" && axis.key() != "K_AXIS")
            context.fail(owner, "'" + axis.key() + "' is no axis of 'annotationTags'");
        // Creating the axis entry before looking at its tags means an axis given as {} answers an
        // empty tag list rather than BadAxisException.
        auto &tags = result[axis.key()];
        for (const auto &tag : axis.value().items()) {
            if (!tag.value().is_array())
                context.fail(owner, "the values of tag '" + tag.key() + "' must be an array of numbers");
            for (const Json &value : tag.value()) {
                if (!value.is_number())
                    context.fail(owner, "the values of tag '" + tag.key() + "' must be an array of numbers");
                tags[tag.key()].push_back(value.get<double>());
            }
            // Touches the entry so that a tag with an empty array still exists. getAnnotationTags
            // then lists it, and getAxisAnnotation answers an empty sequence for it instead of
            // BadAnnotationTagException.
            tags[tag.key()];
        }
    }
    return result;
}

// Built once on first use and shared by every servant. The object-name entries hold other objects'
// fixture names, which are resolved only when a getter is called.
const Fields<CommonValues> &commonFields()
{
    static const Fields<CommonValues> fields = {
        field("geometryName", &CommonValues::geometryName),
        objectName("project", &CommonValues::project),
        field("projectName", &CommonValues::projectName),
        field("entityType", &CommonValues::entityType),
        field("comments", &CommonValues::comments),
        objectName("shape", &CommonValues::shape),
        objectNames("datasets", &CommonValues::datasets),
        objectName("mapTimeSystem", &CommonValues::mapTimeSystem),
        objectName("mapDepthSystem", &CommonValues::mapDepthSystem),
        field("annotationTags", &CommonValues::tags, annotationTags),
        records("extents", &CommonValues::extents, "every extent must be a JSON object",
                Fields<Extent>{objectName("system", &Extent::system), field("points", &Extent::points, points)}),
    };
    return fields;
}

// What every persistent seismic object of a project answers alike: name,
// project, comments; and its place in entity queries.
template <class Default>
class ProjectObject : public EntityServant<Default> {
public:
    // The base reads the entity's own fields, then this constructor reads the common fields.
    // comments_ starts as the fixture's lines, while common_.comments keeps those lines unchanged
    // after any setComments.
    ProjectObject(const Json &entry, FixtureContext &context, const char *entityType)
        : EntityServant<Default>(entry, context), object_(context.text(entry, "name")),
          common_(readFields(entry, context, commonFields())), comments_(common_.comments)
    {
        // Default for the name getName answers: the object's fixture name.
        if (common_.geometryName.empty())
            common_.geometryName = object_;
        // A fixture "entityType" overrides the interface default passed by the subclass. The
        // chosen type also selects the base types below.
        const std::string type = common_.entityType.empty() ? entityType : common_.entityType;
        // Files the servant under its type, its projectName and its name. It is also filed under
        // the type's bases: for example, a "EpiSeismic_SeismicGeometry3d" is found by queries for
        // "EpiSeismic_SeismicGeometry" too. A type missing from seismicBaseTypes gets no extra
        // entries.
        fileQueryable(object_, this, QueryableEntity{type, common_.projectName, common_.geometryName},
                      seismicBaseTypes(type));
    }

    // Withdraws this exact servant, so that queries stop finding it once it is destroyed.
    ~ProjectObject() override { withdrawQueryable(object_, this); }

    char *getName() override { return CORBA::string_dup(common_.geometryName.c_str()); }
    EpiProject::Project_ptr getProject() override
    {
        return served<EpiProject::Project>(this->testbed_, common_.project);
    }
    char *getProjectName() override { return CORBA::string_dup(common_.projectName.c_str()); }

    DosTypes::StringSeq *getComments() override
    {
        // comments_ is the one member that changes after construction. The lock pairs with the one
        // in setComments.
        std::lock_guard<std::mutex> lock(mutex_);
        return stringSeq(comments_);
    }

    // Journals the joined text and the line count before storing them. The new vector is built
    // outside the lock, so the lock is held only for the move.
    void setComments(const DosTypes::StringSeq &lines) override
    {
        note("comments", joined(lines));
        note("lines", std::to_string(lines.length()));
        std::vector<std::string> comments;
        for (CORBA::ULong i = 0; i < lines.length(); ++i)
            comments.emplace_back(lines[i].in());
        std::lock_guard<std::mutex> lock(mutex_);
        comments_ = std::move(comments);
    }

protected:
    // The fixture name of a system as a request names it ("" for nil).
    std::string systemOf(EpCoordinateService::System_ptr system)
    {
        // describe is called and journalled for nil too. Whatever it answers for nil, the result
        // is then forced to "".
        const std::string name = describe(this->testbed_, system);
        note("cs", name);
        return CORBA::is_nil(system) ? std::string() : name;
    }

    // The fixture's points in `system`, or NoKnownTransformException.
    EpTypes::PointSeq *listedExtent(const std::string &system) const
    {
        // The first listed extent whose system matches wins. A nil request ("") would match an
        // extent listed without a system.
        for (const Extent &extent : common_.extents) {
            if (extent.system == system)
                return sequenceOf<EpTypes::PointSeq>(extent.points);
        }
        noKnownTransform();
    }

    // The fixture name that the model, the query filing and the Registry entries all use as their
    // key.
    const std::string object_;
    CommonValues common_;

private:
    // Guards comments_ only. Every other member is fixed once construction ends.
    std::mutex mutex_;
    std::vector<std::string> comments_;
};

// The eleven operations of EpiSeismic::SeismicGeometry over a model.
template <class Default>
class GeometryServant : public ProjectObject<Default> {
public:
    GeometryServant(const Json &entry, FixtureContext &context, const char *entityType)
        : ProjectObject<Default>(entry, context, entityType)
    {
    }

    // Resolves the fixture name stored in "shape" on each call.
    EpSampledData::Shape_ptr getShape() override
    {
        return served<EpSampledData::Shape>(this->testbed_, this->common_.shape);
    }

    // One reference per name in "datasets", in fixture order. servedUnchecked types each one as
    // SeismicDataset without a narrowing check.
    EpiSeismic::SeismicDatasetSeq *getSeismicDatasets() override
    {
        auto result = new EpiSeismic::SeismicDatasetSeq;
        result->length(static_cast<CORBA::ULong>(this->common_.datasets.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i)
            (*result)[i] = servedUnchecked<EpiSeismic::SeismicDataset>(this->testbed_, this->common_.datasets[i]);
        return result;
    }

    EpCoordinateService::MapSystem_ptr getMapTimeCoordinateSystem() override
    {
        return served<EpCoordinateService::MapSystem>(this->testbed_, this->common_.mapTimeSystem);
    }
    EpCoordinateService::MapSystem_ptr getMapDepthCoordinateSystem() override
    {
        return served<EpCoordinateService::MapSystem>(this->testbed_, this->common_.mapDepthSystem);
    }

    // tagsOf throws before anything is allocated, so a bad axis leaks nothing. The names come out
    // in std::map order, that is, sorted, not in fixture order.
    EpiSeismic::AnnotationTagSeq *getAnnotationTags(EpTypes::Axis axis) override
    {
        const auto &tags = tagsOf(axis);
        auto result = new EpiSeismic::AnnotationTagSeq;
        for (const auto &tag : tags) {
            result->length(result->length() + 1);
            (*result)[result->length() - 1] = tag.first.c_str();
        }
        return result;
    }

    // The values are answered in fixture order. An unknown tag is journalled before the exception
    // is thrown.
    EpiSeismic::AnnotationCoordinates *getAxisAnnotation(EpTypes::Axis axis, const char *tag) override
    {
        const auto &tags = tagsOf(axis);
        note("tag", tag);
        const auto found = tags.find(tag);
        if (found == tags.end())
            throw EpiSeismic::BadAnnotationTagException(
                (std::string("The geometry has no annotation '") + tag + "' along the axis.").c_str());
        return sequenceOf<EpiSeismic::AnnotationCoordinates>(found->second);
    }

private:
    // Looks the axis up by its name. It journals the axis before throwing, so a rejected request
    // still shows in the journal.
    const std::map<std::string, std::vector<double>> &tagsOf(EpTypes::Axis axis)
    {
        note("axis", axisName(axis));
        const auto found = this->common_.tags.find(axisName(axis));
        if (found == this->common_.tags.end())
            throw EpiSeismic::BadAxisException("The geometry carries no annotations along the axis.");
        return found->second;
    }
};

// ---- Surveys ----

struct SurveyValues {
    std::string annotationTimeSystem;
    std::string annotationDepthSystem;
    std::string indexTimeSystem;
    std::string indexDepthSystem;
    LineNumbering inlines;
    LineNumbering crosslines;
    bool iAxisIsLine = true;
};

// Field reader for "inlines" and "crosslines". The member must be a non-empty object: "first"
// defaults to 0, "step" to 1 and must not be 0, and "count" defaults to 1. For example, {"first":
// 100, "step": 2, "count": 5} numbers indices 0..4 as 100, 102, ..., 108.
LineNumbering numbering(const Json &owner, const Json &holder, const char *name, FixtureContext &context)
{
    LineNumbering result;
    const Json &axis = member(holder, name, context);
    if (axis.empty())
        context.fail(owner, std::string("'") + name + "' is required: { \"first\", \"step\", \"count\" }");
    result.first = number(axis, "first", 0, context);
    result.step = number(axis, "step", 1, context);
    if (result.step == 0)
        context.fail(owner, std::string("the step of '") + name + "' must not be 0");
    // The bounds checked here keep the count at least 1, which getExtent's count - 1.0 relies on.
    // They also keep getNumIJ's cast to Long in range.
    result.count = static_cast<std::uint32_t>(context.integer(axis, "count", 1, 1, 1000000));
    return result;
}

const Fields<SurveyValues> &surveyFields()
{
    static const Fields<SurveyValues> fields = {
        objectName("annotationTimeSystem", &SurveyValues::annotationTimeSystem),
        objectName("annotationDepthSystem", &SurveyValues::annotationDepthSystem),
        objectName("indexTimeSystem", &SurveyValues::indexTimeSystem),
        objectName("indexDepthSystem", &SurveyValues::indexDepthSystem),
        field("inlines", &SurveyValues::inlines, numbering),
        field("crosslines", &SurveyValues::crosslines, numbering),
        field("iAxisIsLine", &SurveyValues::iAxisIsLine),
    };
    return fields;
}

using SurveyBase = GeometryServant<qvl_defaults::EpiSeismic_SeismicGeometry3d>;

class Survey : public SurveyBase {
public:
    // The base constructor has already read the common fields and filed the queryable entry. The
    // survey fields are read next, then copied with the common ones into the model that datasets
    // look up.
    Survey(const Json &entry, FixtureContext &context)
        : SurveyBase(entry, context, "EpiSeismic_SeismicGeometry3d"),
          values_(readFields(entry, context, surveyFields()))
    {
        auto model = std::make_shared<GeometryModel>();
        model->object = object_;
        model->threeDimensional = true;
        model->name = common_.geometryName;
        model->project = common_.project;
        model->projectName = common_.projectName;
        model->shape = common_.shape;
        model->mapTimeSystem = common_.mapTimeSystem;
        model->mapDepthSystem = common_.mapDepthSystem;
        model->annotationTimeSystem = values_.annotationTimeSystem;
        model->annotationDepthSystem = values_.annotationDepthSystem;
        model->indexTimeSystem = values_.indexTimeSystem;
        model->indexDepthSystem = values_.indexDepthSystem;
        model->inlines = values_.inlines;
        model->crosslines = values_.crosslines;
        model->iAxisIsLine = values_.iAxisIsLine;
        // Replaces any model filed earlier under the same name, so the last survey or line
        // constructed under that name is the one datasets see.
        registerGeometryModel(model);
        // Files the servant by fixture name so the stores can reach it without a request.
        Registry<POA_EpiSeismic::SeismicGeometry3d>::add(object_, this);
    }

    // Removes only the Registry entry. The model stays registered until the next reload clears the
    // models.
    ~Survey() override { Registry<POA_EpiSeismic::SeismicGeometry3d>::remove(object_, this); }

    EpCoordinateService::IJKSystem_ptr getIndexTimeCoordinateSystem() override
    {
        return served<EpCoordinateService::IJKSystem>(testbed_, values_.indexTimeSystem);
    }
    EpCoordinateService::IJKSystem_ptr getIndexDepthCoordinateSystem() override
    {
        return served<EpCoordinateService::IJKSystem>(testbed_, values_.indexDepthSystem);
    }
    EpCoordinateService::SeismicBinGridSystem_ptr getAnnotationTimeCoordinateSystem() override
    {
        return served<EpCoordinateService::SeismicBinGridSystem>(testbed_, values_.annotationTimeSystem);
    }
    EpCoordinateService::SeismicBinGridSystem_ptr getAnnotationDepthCoordinateSystem() override
    {
        return served<EpCoordinateService::SeismicBinGridSystem>(testbed_, values_.annotationDepthSystem);
    }

    CORBA::Boolean iAxisIsLine() override { return values_.iAxisIsLine; }

    DosTypes::LongSeq *getNumIJ() override
    {
        auto result = new DosTypes::LongSeq;
        result->length(2);
        (*result)[0] = static_cast<CORBA::Long>(values_.inlines.count);
        (*result)[1] = static_cast<CORBA::Long>(values_.crosslines.count);
        return result;
    }

    // A nil system means the annotation time system. For inlines {100, 2, 5} and crosslines {1, 1,
    // 3}, a bin-grid system gives (100,1), (108,1), (100,3), (108,3), and an index system gives
    // (0,0), (4,0), (0,2), (4,2), all with Z 0.
    EpTypes::PointSeq *getExtent(EpCoordinateService::System_ptr cs) override
    {
        std::string system = systemOf(cs);
        if (system.empty())
            system = values_.annotationTimeSystem;
        // The empty checks stop a request from matching a system the survey leaves unset. Bin-grid
        // systems are tested before index systems, so a name given as both answers line numbers.
        if (!system.empty() && (system == values_.annotationTimeSystem || system == values_.annotationDepthSystem))
            return gridCorners(values_.inlines.first, values_.inlines.last(), values_.crosslines.first,
                               values_.crosslines.last());
        // count - 1.0 is computed in double and passed as the last index.
        if (!system.empty() && (system == values_.indexTimeSystem || system == values_.indexDepthSystem))
            return gridCorners(0, values_.inlines.count - 1.0, 0, values_.crosslines.count - 1.0);
        // Any other system, or nil when no annotation time system is set, falls back to the
        // fixture's "extents".
        return listedExtent(system);
    }

private:
    const SurveyValues values_;
};

// ---- Lines ----

struct LineValues {
    std::string lineSet;
    std::vector<TraceAnnotation> annotations;
    // -1 marks "not given", so the constructor counts the annotations instead. The long long type
    // holds both -1 and every uint32 value.
    long long numTraces = -1;
};

// traceIndex may be any uint32. cdp is read as a double with default 0 and narrowed to float to
// match the annotation's type.
const Fields<TraceAnnotation> &annotationFields()
{
    static const Fields<TraceAnnotation> fields = {
        integer("traceIndex", &TraceAnnotation::traceIndex, 0, std::numeric_limits<std::uint32_t>::max()),
        field("x", &TraceAnnotation::x),
        field("y", &TraceAnnotation::y),
        field("cdp", &TraceAnnotation::cdp,
              [](const Json &holder, const char *name, FixtureContext &context) {
                  return static_cast<float>(number(holder, name, 0, context));
              }),
        field("shotPoint", &TraceAnnotation::shotPoint),
    };
    return fields;
}

const Fields<LineValues> &lineFields()
{
    static const Fields<LineValues> fields = {
        objectName("lineSet", &LineValues::lineSet),
        records("annotations", &LineValues::annotations, "every annotation must be a JSON object", annotationFields()),
        integer("numTraces", &LineValues::numTraces, -1, std::numeric_limits<std::uint32_t>::max()),
    };
    return fields;
}

using LineBase = GeometryServant<qvl_defaults::EpiSeismic_LineGeometry2d>;

class Line : public LineBase {
public:
    Line(const Json &entry, FixtureContext &context)
        : LineBase(entry, context, "EpiSeismic_LineGeometry2d"), values_(readFields(entry, context, lineFields()))
    {
        // A trace index not given is the annotation's place on the line.
        const auto &given = array(entry, "annotations", context);
        // An annotation without "traceIndex" takes its position in the array. For example, three
        // annotations where only the second gives 10 get indices 0, 10 and 2.
        for (std::size_t i = 0; i < values_.annotations.size(); ++i) {
            if (!given[i].contains("traceIndex"))
                values_.annotations[i].traceIndex = static_cast<std::uint32_t>(i);
        }
        // When numTraces is given it is used as is, even if annotations lie past it.
        // getAnnotations never answers such annotations, but getExtent still boxes them.
        numTraces_ = values_.numTraces < 0 ? static_cast<std::uint32_t>(values_.annotations.size())
                                           : static_cast<std::uint32_t>(values_.numTraces);
        auto model = std::make_shared<GeometryModel>();
        model->object = object_;
        model->threeDimensional = false;
        model->name = common_.geometryName;
        model->project = common_.project;
        model->projectName = common_.projectName;
        model->shape = common_.shape;
        model->mapTimeSystem = common_.mapTimeSystem;
        model->mapDepthSystem = common_.mapDepthSystem;
        model->numTraces = numTraces_;
        model->annotations = values_.annotations;
        model->lineSet = values_.lineSet;
        registerGeometryModel(model);
        Registry<POA_EpiSeismic::LineGeometry2d>::add(object_, this);
    }

    ~Line() override { Registry<POA_EpiSeismic::LineGeometry2d>::remove(object_, this); }

    CORBA::ULong getNumTraces() override { return numTraces_; }

    EpiSeismic::LineGeometry2dSet_ptr getLineGeometry2dSet() override
    {
        return served<EpiSeismic::LineGeometry2dSet>(testbed_, values_.lineSet);
    }

    // value and unit are journalled only and change nothing in the answer. The system must be nil
    // or one of the line's map systems.
    EpiSeismic::Line2dAnnotationSeq *getAnnotations(EpCoordinateService::System_ptr cs, CORBA::ULong first,
                                                    CORBA::ULong last, CORBA::Float value,
                                                    EpUnitOfMeasureService::Linear_ptr unit) override
    {
        const std::string system = systemOf(cs);
        note("first", std::to_string(first));
        note("last", std::to_string(last));
        note("value", floatText(value));
        note("unit", describe(testbed_, unit));
        if (!system.empty() && system != common_.mapTimeSystem && system != common_.mapDepthSystem)
            noKnownTransform();
        // The zero test also keeps numTraces_ - 1 below from wrapping around.
        if (numTraces_ == 0 || first >= numTraces_)
            throw EpTypes::BadArgumentsException("The first position lies beyond the line.");
        // A last past the end is clamped. With 10 traces, (3, 4294967295) answers indices 3..9,
        // (12, 20) is "beyond the line", and (5, 2) is "above the last".
        const CORBA::ULong end = std::min<CORBA::ULong>(last, numTraces_ - 1);
        if (first > end)
            throw EpTypes::BadArgumentsException("The first position lies above the last.");
        auto result = new EpiSeismic::Line2dAnnotationSeq;
        // Results follow fixture order, not trace order. Two annotations with the same index are
        // both answered, and positions without an annotation are skipped.
        for (const TraceAnnotation &annotation : values_.annotations) {
            if (annotation.traceIndex < first || annotation.traceIndex > end)
                continue;
            result->length(result->length() + 1);
            EpiSeismic::Line2dAnnotation &out = (*result)[result->length() - 1];
            out.traceIndex = annotation.traceIndex;
            out.x = annotation.x;
            out.y = annotation.y;
            out.cdp = annotation.cdp;
            out.shotPoint = annotation.shotPoint.c_str();
        }
        return result;
    }

    // Nil or a map system gives the box over every annotation, whatever numTraces is: two points,
    // or an empty sequence when there are none. Any other system uses the listed extents.
    EpTypes::PointSeq *getExtent(EpCoordinateService::System_ptr cs) override
    {
        const std::string system = systemOf(cs);
        if (!system.empty() && system != common_.mapTimeSystem && system != common_.mapDepthSystem)
            return listedExtent(system);
        return annotationBox(values_.annotations, 0, std::numeric_limits<std::uint32_t>::max());
    }

private:
    LineValues values_;
    CORBA::ULong numTraces_ = 0;
};

// ---- Sets of lines ----

struct SetValues {
    std::vector<std::string> lines;
};

const Fields<SetValues> &setFields()
{
    static const Fields<SetValues> fields = {objectNames("lines", &SetValues::lines)};
    return fields;
}

using SetBase = ProjectObject<qvl_defaults::EpiSeismic_LineGeometry2dSet>;

// A set carries only the common fields and its lines. It registers no GeometryModel, so
// geometryModel never finds a set.
class LineSetServant : public SetBase {
public:
    LineSetServant(const Json &entry, FixtureContext &context)
        : SetBase(entry, context, "EpiSeismic_LineGeometry2dSet"), values_(readFields(entry, context, setFields()))
    {
        Registry<POA_EpiSeismic::LineGeometry2dSet>::add(object_, this);
    }

    ~LineSetServant() override { Registry<POA_EpiSeismic::LineGeometry2dSet>::remove(object_, this); }

    // One reference per name in "lines", in fixture order, typed without a narrowing check.
    EpiSeismic::LineGeometry2dSeq *getLineGeometry2ds() override
    {
        auto result = new EpiSeismic::LineGeometry2dSeq;
        result->length(static_cast<CORBA::ULong>(values_.lines.size()));
        for (CORBA::ULong i = 0; i < result->length(); ++i)
            (*result)[i] = servedUnchecked<EpiSeismic::LineGeometry2d>(testbed_, values_.lines[i]);
        return result;
    }

private:
    const SetValues values_;
};

// Registers the three kinds during static initialization. Because of &&, each later kind is
// registered only if the previous registerKind returned true.
const bool seismicGeometryServantsRegistered = registerKind<Survey>("SeismicGeometry3d") &&
                                               registerKind<Line>("LineGeometry2d") &&
                                               registerKind<LineSetServant>("LineGeometry2dSet");

} // namespace
} // namespace seismic
} // namespace qvl_testbed
