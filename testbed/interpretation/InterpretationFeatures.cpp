// Kinds of the interpretation module other than the representations. All
// but the factories are entities (the fields of EntityServant.h) that
// entity queries find as "EpiInterpretation_<kind>" (entityType,
// projectName and entityName, default its name, say otherwise).
//
// "EarthModel" (EpiInterpretation::EarthModel): modelName, description,
//   projectName, project (an object), primaryDomain
//   ("DEPTH_INTERP_DOMAIN"...; default unspecified), features and
//   representations (objects, in the order listings answer them).
//   getFeatures answers the features of a kind (a horizon is a "Horizon",
//   a "FeatureBoundary", a "GeologicFeature" and a "Feature");
//   getFeatureRepresentations the representations whose feature is of it;
//   getRepresentationsByFeature those of one feature; getAllRepresentations
//   every one; getRepresentationsByOrigin those of a kind with an origin
//   (their own or a segment's) holding every property asked for. A kind
//   that names no feature interface is BadArgumentsException.
// "Feature", "GeologicFeature", "Horizon", "GeologicFault": featureKind
//   (what the attribute `kind` answers; default the kind's name),
//   featureName, color [r, g, b], projectName, project; the geologic ones
//   add classification, geologicalAge (a number) and ageUnit (a unit).
//   Setters keep what they are sent.
// "NewHorizonFactory", "NewGeologicFaultFactory", "NewHorizonGrid2dFactory",
//   "NewFaultPolylineSetFactory": creates (the object every creation
//   answers, after recording each argument in order); the grid factory
//   adds shapePropertyTypes (what supportedShapePropertyTypes answers) and
//   hands back the shape property it was sent, its shape the new grid.
#include "core/objects/EntityServant.h"
#include "InterpretationServants.h"

#include <EpiInterpretationDefaults.hh>

#include <omniORB4/anyStream.h>
#include <omniORB4/cdrStream.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace qvl_testbed {
namespace interpretation {

// ---- Origins ----

OriginValues originValuesOf(const nlohmann::json &owner, const nlohmann::json &value, FixtureContext &context)
{
    // A null value gives an empty origin: no geometries and both presence flags false.
    // properties() then answers an empty list for it.
    OriginValues origin;
    if (value.is_null())
        return origin;
    // Any value that is neither null nor an object fails the owner entry.
    if (!value.is_object())
        context.fail(owner, "an origin is { \"geometry\", \"axisName\", \"axisIndex\" }");
    // A null "geometry" is given, unlike a missing one: one nil reference.
    const auto written = value.find("geometry");
    // `written` looks at the raw JSON member, so an explicit null can be told apart from a missing
    // one. An explicit null adds one empty name, meaning a nil reference. An array adds one name
    // per element. Any other present value adds a single reference.
    const nlohmann::json *geometry = context.field(value, "geometry");
    if (written != value.end() && written->is_null())
        origin.geometries.emplace_back();
    else if (geometry != nullptr && geometry->is_array())
        origin.geometries = context.references(value, "geometry");
    else if (geometry != nullptr)
        origin.geometries.push_back(context.reference(value, "geometry"));
    // Presence is recorded apart from the value. "axisIndex": 0 therefore still yields an
    // AxisIndex property, while a missing axisIndex yields none.
    origin.hasAxisName = context.field(value, "axisName") != nullptr;
    origin.axisName = context.text(value, "axisName");
    origin.hasAxisIndex = context.field(value, "axisIndex") != nullptr;
    origin.axisIndex = number(value, "axisIndex", 0.0, context);
    return origin;
}

// A missing field gives an empty OriginValues, the same as an explicit null.
OriginValues originValues(const nlohmann::json &entry, const char *field, FixtureContext &context)
{
    const nlohmann::json *value = context.field(entry, field);
    return value ? originValuesOf(entry, *value, context) : OriginValues{};
}

namespace {

// A nil geometry reference in an any, read back from its marshalled form:
// omniORB cannot marshal a copy of an any that holds a nil reference
// inserted as such, and origins are copied before they travel.
CORBA::Any nilGeometry()
{
    // The nil reference is inserted, marshalled into a memory stream, and read back into a fresh
    // any. It is the fresh any that is returned.
    CORBA::Any inserted;
    inserted <<= EpiSeismic::SeismicGeometry::_nil();
    cdrMemoryStream stream;
    inserted >>= stream;
    CORBA::Any value;
    value <<= stream;
    return value;
}

} // namespace

// Properties are added in a fixed order: one SeismicGeometry per geometry, then AxisName, then
// AxisIndex. Geometries ["g1", "g2"] with axisName "X" give SeismicGeometry, SeismicGeometry,
// AxisName.
CosPropertyService::Properties properties(Testbed &testbed, const OriginValues &origin)
{
    CosPropertyService::Properties result;
    // Each call lengthens the sequence by one and fills the new last slot.
    const auto add = [&](const char *name, CORBA::Any value) {
        const CORBA::ULong at = result.length();
        result.length(at + 1);
        result[at].property_name = name;
        result[at].property_value = value;
    };
    for (const std::string &geometry : origin.geometries) {
        CORBA::Any value;
        // An empty geometry name stands for a nil reference and uses the round-tripped nil from
        // nilGeometry.
        if (geometry.empty())
            value = nilGeometry();
        else
            value <<= servedUnchecked<EpiSeismic::SeismicGeometry>(testbed, geometry);
        add("SeismicGeometry", value);
    }
    if (origin.hasAxisName) {
        CORBA::Any value;
        value <<= origin.axisName.c_str();
        add("AxisName", value);
    }
    if (origin.hasAxisIndex) {
        CORBA::Any value;
        value <<= origin.axisIndex;
        add("AxisIndex", value);
    }
    return result;
}

namespace {

// A number of any basic numeric type.
bool numberIn(const CORBA::Any &value, double &number)
{
    // Any extraction succeeds only for the exact stored type, so each type is tried in turn and
    // the first match wins. A Long 3 yields 3.0. Types not listed here, such as unsigned long
    // long, make this return false.
    CORBA::Double d;
    CORBA::Float f;
    CORBA::Long l;
    CORBA::ULong ul;
    CORBA::Short s;
    CORBA::LongLong ll;
    if (value >>= d)
        number = d;
    else if (value >>= f)
        number = f;
    else if (value >>= l)
        number = l;
    else if (value >>= ul)
        number = ul;
    else if (value >>= s)
        number = s;
    else if (value >>= ll)
        number = static_cast<double>(ll);
    else
        return false;
    return true;
}

// The object a value refers to, whatever interface its type code names.
bool referenceIn(const CORBA::Any &value, CORBA::Object_var &reference)
{
    // Only an object-reference type code counts, whatever interface it names.
    CORBA::TypeCode_var type = value.type();
    if (type->kind() != CORBA::tk_objref)
        return false;
    // omniORB answers false for a nil reference: that is what it holds.
    CORBA::Object_ptr held = CORBA::Object::_nil();
    // A failed extraction is taken as a nil reference. The function still returns true, so a nil
    // counts as a reference value.
    reference = (value >>= CORBA::Any::to_object(held)) ? held : CORBA::Object::_nil();
    return true;
}

// Builds the text written to the journal. Strings appear as they are and numbers in %g form: 3
// gives "3", 0.5 gives "0.5", 1000000 gives "1e+06". References are described through the testbed.
// Anything else appears as its type id in parentheses, or "(null)" for an empty any.
std::string valueText(Testbed &testbed, const CORBA::Any &value)
{
    const char *text = nullptr;
    if (value >>= text)
        return text;
    double n = 0.0;
    if (numberIn(value, n)) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", n);
        return buffer;
    }
    CORBA::Object_var reference;
    if (referenceIn(value, reference))
        return describe(testbed, reference.in());
    CORBA::TypeCode_var type = value.type();
    return "(" + std::string(type->kind() == CORBA::tk_null ? "null" : type->id()) + ")";
}

// The kind of the left value decides the comparison. Strings compare as text. Numbers compare
// numerically across types, so a Long 3 equals a Double 3.0. References are equal when both are
// nil or both name the same served object. Values of any other kind never compare equal.
bool sameValue(Testbed &testbed, const CORBA::Any &left, const CORBA::Any &right)
{
    const char *leftText = nullptr;
    const char *rightText = nullptr;
    if (left >>= leftText)
        return (right >>= rightText) && std::string(leftText) == rightText;
    double leftNumber = 0.0;
    double rightNumber = 0.0;
    if (numberIn(left, leftNumber))
        return numberIn(right, rightNumber) && leftNumber == rightNumber;
    CORBA::Object_var leftObject;
    CORBA::Object_var rightObject;
    if (referenceIn(left, leftObject)) {
        if (!referenceIn(right, rightObject))
            return false;
        if (CORBA::is_nil(leftObject.in()) || CORBA::is_nil(rightObject.in()))
            return CORBA::is_nil(leftObject.in()) && CORBA::is_nil(rightObject.in());
        const std::string name = objectOf(testbed, leftObject.in());
        // An empty name, from a reference the testbed does not serve, never matches, not even
        // against itself.
        return !name.empty() && name == objectOf(testbed, rightObject.in());
    }
    return false;
}

} // namespace

// The properties are joined as name=value pairs separated by ";", for example
// "SeismicGeometry=...;AxisName=X".
std::string originText(Testbed &testbed, const CosPropertyService::Properties &origin)
{
    std::string text;
    for (CORBA::ULong i = 0; i < origin.length(); ++i) {
        text += (i == 0 ? "" : ";") + std::string(origin[i].property_name.in()) + "=" +
                valueText(testbed, origin[i].property_value);
    }
    return text;
}

// Each asked property must be matched by some candidate property with the same name and an equal
// value. Extra candidate properties are ignored, and an empty asked list matches any candidate.
bool originMatches(Testbed &testbed, const CosPropertyService::Properties &candidate,
                   const CosPropertyService::Properties &asked)
{
    for (CORBA::ULong i = 0; i < asked.length(); ++i) {
        bool found = false;
        for (CORBA::ULong j = 0; j < candidate.length() && !found; ++j) {
            found = std::string(asked[i].property_name.in()) == candidate[j].property_name.in() &&
                    sameValue(testbed, candidate[j].property_value, asked[i].property_value);
        }
        if (!found)
            return false;
    }
    return true;
}

QueryableEntity queryable(const nlohmann::json &entry, FixtureContext &context, const std::string &type,
                          const std::string &name)
{
    // The entity type and entity name fall back to the values given. The project name falls back
    // to an empty text.
    return QueryableEntity{context.text(entry, "entityType", type), context.text(entry, "projectName"),
                           context.text(entry, "entityName", name)};
}

// ---- Enumerations ----

namespace {

// Each name's position is the value cast to the enumeration, so the order of these arrays follows
// the enumerations' order.
const char *const domainNames[] = {"TIME_INTERP_DOMAIN", "DEPTH_INTERP_DOMAIN", "UNSPECIFIED_INTERP_DOMAIN"};
const char *const pickReferenceNames[] = {"PEAK_PICK_REF",
                                          "TROUGH_PICK_REF",
                                          "CROSSING_POS_OVER_NEG_PICK_REF",
                                          "CROSSING_NEG_OVER_POS_PICK_REF",
                                          "CROSSING_UNSPECIFIED_PICK_REF",
                                          "VARYING_PICK_REF",
                                          "UNKNOWN_PICK_REF"};

template <std::size_t N>
CORBA::ULong enumerator(const nlohmann::json &entry, const char *field, FixtureContext &context,
                        const char *const (&names)[N], CORBA::ULong fallback)
{
    // A missing or empty field gives the fallback enumerator.
    const std::string name = context.text(entry, field);
    if (name.empty())
        return fallback;
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i])
            return static_cast<CORBA::ULong>(i);
    }
    // A name that is not in the list fails the entry, and the unknown name is quoted in the
    // message.
    context.fail(entry, "'" + std::string(field) + "' names no enumerator: " + name);
}

} // namespace

EpiInterpretation::InterpretationDomain domain(const nlohmann::json &entry, const char *field, FixtureContext &context)
{
    return static_cast<EpiInterpretation::InterpretationDomain>(
        enumerator(entry, field, context, domainNames, EpiInterpretation::UNSPECIFIED_INTERP_DOMAIN));
}

EpiInterpretation::HorizonPickReference pickReference(const nlohmann::json &entry, const char *field,
                                                      FixtureContext &context)
{
    return static_cast<EpiInterpretation::HorizonPickReference>(
        enumerator(entry, field, context, pickReferenceNames, EpiInterpretation::UNKNOWN_PICK_REF));
}

// An index outside the table is shown as its decimal number; for example 9 gives "9".
std::string pickReferenceName(EpiInterpretation::HorizonPickReference value)
{
    const auto index = static_cast<std::size_t>(value);
    return index < sizeof pickReferenceNames / sizeof pickReferenceNames[0] ? pickReferenceNames[index]
                                                                            : std::to_string(index);
}

// ---- Kinds of features ----

bool knownFeatureKind(const std::string &kind)
{
    // These are the only kinds checkedKind accepts in EarthModel queries.
    static const char *const kinds[] = {"Feature",       "GeologicFeature", "FeatureBoundary",  "Horizon",
                                        "GeologicFault", "Interval",        "ArtificialFeature"};
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

bool featureOfKind(const std::string &feature, const std::string &kind)
{
    // A feature not found in the registry is of no kind, so listings skip it.
    const FeatureFacts *facts = Registry<const FeatureFacts>::find(feature);
    if (!facts)
        return false;
    const std::vector<std::string> kinds = facts->kinds();
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

namespace {

using Json = nlohmann::json;

// ---- Features ----

struct FeatureValues {
    std::string kind;
    std::string name;
    std::vector<double> color;
    std::string projectName;
    std::string project;
    // Geologic features:
    std::string classification;
    double age = 0.0;
    std::string ageUnit;
};

std::vector<double> numbers(const Json &entry, const char *field, FixtureContext &context)
{
    std::vector<double> result;
    // Each element of the array must be a number, otherwise the entry fails. For example, [255, 0,
    // 0] gives three doubles.
    for (const Json &value : array(entry, field, context)) {
        if (!value.is_number())
            context.fail(entry, "'" + std::string(field) + "' holds numbers only");
        result.push_back(value.get<double>());
    }
    return result;
}

const Fields<FeatureValues> &featureFields()
{
    // A function-local static, built once on first use and shared by every feature.
    static const Fields<FeatureValues> fields = {
        field("featureKind", &FeatureValues::kind),     field("featureName", &FeatureValues::name),
        field("color", &FeatureValues::color, numbers), field("projectName", &FeatureValues::projectName),
        objectName("project", &FeatureValues::project), field("classification", &FeatureValues::classification),
        field("geologicalAge", &FeatureValues::age),    objectName("ageUnit", &FeatureValues::ageUnit),
    };
    return fields;
}

std::string colorText(const EpTypes::Color &color)
{
    // The journal form of a colour is "red,green,blue", for example "255,0,0".
    return std::to_string(color.red) + "," + std::to_string(color.green) + "," + std::to_string(color.blue);
}

// The feature of the interface Default, whose kinds are `kinds`, its own
// last.
template <class Default>
class FeatureServant : public EntityServant<Default>, public FeatureFacts {
public:
    FeatureServant(const Json &entry, FixtureContext &context, std::vector<std::string> kinds)
        : EntityServant<Default>(entry, context), object_(context.text(entry, "name")), kinds_(std::move(kinds)),
          values_(readFields(entry, context, featureFields()))
    {
        // When no featureKind is given, the kind is the servant's own kind, which is the last
        // entry of kinds_.
        if (values_.kind.empty())
            values_.kind = kinds_.back();
        if (!values_.color.empty()) {
            // A colour needs exactly three numbers. Each one is cast to UShort, and a missing
            // colour stays 0,0,0.
            if (values_.color.size() != 3)
                context.fail(entry, "'color' is [red, green, blue]");
            color_ = EpTypes::Color{static_cast<CORBA::UShort>(values_.color[0]),
                                    static_cast<CORBA::UShort>(values_.color[1]),
                                    static_cast<CORBA::UShort>(values_.color[2])};
        }
        // Registers the feature under its object name so featureOfKind can find its kinds. The
        // destructor withdraws the entity first and then unregisters it, the reverse of this
        // order.
        Registry<const FeatureFacts>::add(object_, this);
        // The entity type is "EpiInterpretation_" plus the own kind, for example
        // "EpiInterpretation_Horizon". The entity name defaults to featureName as read here, so a
        // later setName does not change it.
        fileQueryable(object_, this, queryable(entry, context, "EpiInterpretation_" + kinds_.back(), values_.name));
    }

    ~FeatureServant() override
    {
        withdrawQueryable(object_, this);
        Registry<const FeatureFacts>::remove(object_, this);
    }

    // Returns a copy; kinds_ is fixed at construction.
    std::vector<std::string> kinds() const override { return kinds_; }

    char *kind() override { return CORBA::string_dup(values_.kind.c_str()); }

    char *getName() override
    {
        // Name and colour can be changed by setters while other requests read them, so both are
        // read and written under mutex_.
        std::lock_guard<std::mutex> lock(mutex_);
        return CORBA::string_dup(values_.name.c_str());
    }

    void setName(const char *name) override
    {
        // The argument is journaled before the lock is taken.
        note("name", name);
        std::lock_guard<std::mutex> lock(mutex_);
        values_.name = name;
    }

    EpTypes::Color getColor() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return color_;
    }

    void setColor(const EpTypes::Color &color) override
    {
        note("color", colorText(color));
        std::lock_guard<std::mutex> lock(mutex_);
        color_ = color;
    }

    // projectName and project have no setters, so they are read without the lock.
    char *getProjectName() override { return CORBA::string_dup(values_.projectName.c_str()); }

    EpiProject::Project_ptr getProject() override
    {
        return served<EpiProject::Project>(this->testbed_, values_.project);
    }

protected:
    const std::string object_;
    const std::vector<std::string> kinds_;
    std::mutex mutex_;
    FeatureValues values_;
    EpTypes::Color color_{0, 0, 0};
};

template <class Default>
class GeologicFeatureServant : public FeatureServant<Default> {
public:
    // ageUnit_ is built from values_.ageUnit. This is valid only because the base class is
    // constructed first and has already read the fields.
    GeologicFeatureServant(const Json &entry, FixtureContext &context, std::vector<std::string> kinds)
        : FeatureServant<Default>(entry, context, std::move(kinds)), ageUnit_(this->values_.ageUnit)
    {
    }

    char *getClassification() override
    {
        std::lock_guard<std::mutex> lock(this->mutex_);
        return CORBA::string_dup(this->values_.classification.c_str());
    }

    void setClassification(const char *classification) override
    {
        note("classification", classification);
        std::lock_guard<std::mutex> lock(this->mutex_);
        this->values_.classification = classification;
    }

    // The stored double is narrowed to Float, and the unit comes from the lazy reference, under
    // the same lock that setGeologicalAge uses.
    void getGeologicalAge(CORBA::Float &age, EpUnitOfMeasureService::Unit_out unit) override
    {
        std::lock_guard<std::mutex> lock(this->mutex_);
        age = static_cast<CORBA::Float>(this->values_.age);
        unit = ageUnit_.get(this->testbed_);
    }

    void setGeologicalAge(CORBA::Float age, EpUnitOfMeasureService::Unit_ptr unit) override
    {
        char text[32];
        // "%.9g" prints enough digits for a float to read back unchanged.
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(age));
        note("age", text);
        note("unit", describe(this->testbed_, unit));
        std::lock_guard<std::mutex> lock(this->mutex_);
        this->values_.age = age;
        ageUnit_.set(unit);
    }

private:
    LazyReference<EpUnitOfMeasureService::Unit> ageUnit_;
};

class Feature : public FeatureServant<qvl_defaults::EpiInterpretation_Feature> {
public:
    // Each kind list ends with the servant's own kind; that last entry sets the default
    // featureKind and the entity type.
    Feature(const Json &entry, FixtureContext &context) : FeatureServant(entry, context, {"Feature"}) {}
};

class GeologicFeature : public GeologicFeatureServant<qvl_defaults::EpiInterpretation_GeologicFeature> {
public:
    GeologicFeature(const Json &entry, FixtureContext &context)
        : GeologicFeatureServant(entry, context, {"Feature", "GeologicFeature"})
    {
    }
};

class Horizon : public GeologicFeatureServant<qvl_defaults::EpiInterpretation_Horizon> {
public:
    // A horizon counts as a Feature, a GeologicFeature, a FeatureBoundary and a Horizon in kind
    // queries.
    Horizon(const Json &entry, FixtureContext &context)
        : GeologicFeatureServant(entry, context, {"Feature", "GeologicFeature", "FeatureBoundary", "Horizon"})
    {
    }
};

class GeologicFault : public GeologicFeatureServant<qvl_defaults::EpiInterpretation_GeologicFault> {
public:
    GeologicFault(const Json &entry, FixtureContext &context)
        : GeologicFeatureServant(entry, context, {"Feature", "GeologicFeature", "FeatureBoundary", "GeologicFault"})
    {
    }
};

// ---- Earth models ----

struct EarthModelValues {
    std::string name;
    std::string description;
    std::string projectName;
    std::string project;
    std::vector<std::string> features;
    std::vector<std::string> representations;
};

const Fields<EarthModelValues> &earthModelFields()
{
    static const Fields<EarthModelValues> fields = {
        field("modelName", &EarthModelValues::name),
        field("description", &EarthModelValues::description),
        field("projectName", &EarthModelValues::projectName),
        objectName("project", &EarthModelValues::project),
        objectNames("features", &EarthModelValues::features),
        objectNames("representations", &EarthModelValues::representations),
    };
    return fields;
}

using EarthModelEntity = EntityServant<qvl_defaults::EpiInterpretation_EarthModel>;

class EarthModel : public EarthModelEntity {
public:
    EarthModel(const Json &entry, FixtureContext &context)
        : EarthModelEntity(entry, context), object_(context.text(entry, "name")),
          values_(readFields(entry, context, earthModelFields())), domain_(domain(entry, "primaryDomain", context))
    {
        // The entity name defaults to modelName, and the entity is filed under the fixture object
        // name.
        fileQueryable(object_, this, queryable(entry, context, "EpiInterpretation_EarthModel", values_.name));
    }

    ~EarthModel() override { withdrawQueryable(object_, this); }

    char *getDescription() override { return CORBA::string_dup(values_.description.c_str()); }
    char *getName() override { return CORBA::string_dup(values_.name.c_str()); }
    char *getProjectName() override { return CORBA::string_dup(values_.projectName.c_str()); }
    EpiProject::Project_ptr getProject() override { return served<EpiProject::Project>(testbed_, values_.project); }
    EpiInterpretation::InterpretationDomain getPrimaryDomain() override { return domain_; }

    // checkedKind rejects an unknown kind before anything is listed. The features matched are
    // answered in fixture order.
    EpiInterpretation::FeatureSeq *getFeatures(const char *featureKind) override
    {
        const std::string kind = checkedKind(featureKind);
        std::vector<std::string> found;
        for (const std::string &feature : values_.features) {
            if (featureOfKind(feature, kind))
                found.push_back(feature);
        }
        return servedSequence<EpiInterpretation::FeatureSeq, EpiInterpretation::Feature>(testbed_, found, false);
    }

    EpiInterpretation::FeatureRepresentationSeq *getFeatureRepresentations(const char *featureKind) override
    {
        const std::string kind = checkedKind(featureKind);
        // A representation matches when the feature it names is of the asked kind.
        return representations([&](RepresentationFacts &facts) { return featureOfKind(facts.feature(), kind); });
    }

    EpiInterpretation::FeatureRepresentationSeq *
    getRepresentationsByFeature(EpiInterpretation::Feature_ptr wanted) override
    {
        // objectOf gives an empty name for a reference the testbed does not serve, so that feature
        // matches no representation.
        const std::string feature = objectOf(testbed_, wanted);
        note("feature", describe(testbed_, wanted));
        return representations(
            [&](RepresentationFacts &facts) { return !feature.empty() && facts.feature() == feature; });
    }

    EpiInterpretation::FeatureRepresentationSeq *getAllRepresentations() override
    {
        return representations([](RepresentationFacts &) { return true; });
    }

    EpiInterpretation::FeatureRepresentationSeq *
    getRepresentationsByOrigin(const char *featureKind, const CosPropertyService::Properties &origin) override
    {
        // A representation must have a feature of the kind and at least one origin holding every
        // asked property. With an empty asked origin, any representation of the kind with at least
        // one origin matches.
        const std::string kind = checkedKind(featureKind);
        note("origin", originText(testbed_, origin));
        return representations([&](RepresentationFacts &facts) {
            if (!featureOfKind(facts.feature(), kind))
                return false;
            const auto origins = facts.origins();
            return std::any_of(origins.begin(), origins.end(), [&](const CosPropertyService::Properties &candidate) {
                return originMatches(testbed_, candidate, origin);
            });
        });
    }

private:
    static std::string checkedKind(const char *featureKind)
    {
        // The kind is journaled even when it is then rejected.
        note("kind", featureKind);
        if (!knownFeatureKind(featureKind))
            throw EpTypes::BadArgumentsException(
                (std::string("There is no feature kind '") + featureKind + "'.").c_str());
        return featureKind;
    }

    template <class Matches>
    EpiInterpretation::FeatureRepresentationSeq *representations(Matches matches)
    {
        std::vector<std::string> found;
        for (const std::string &representation : values_.representations) {
            // Representations missing from the registry are skipped. The rest keep the order of
            // the fixture's list.
            RepresentationFacts *facts = Registry<RepresentationFacts>::find(representation);
            if (facts && matches(*facts))
                found.push_back(representation);
        }
        return servedSequence<EpiInterpretation::FeatureRepresentationSeq, EpiInterpretation::FeatureRepresentation>(
            testbed_, found, false);
    }

    const std::string object_;
    // The values are const and the earth model has no setters, so nothing here needs a lock.
    const EarthModelValues values_;
    const EpiInterpretation::InterpretationDomain domain_;
};

// ---- Factories ----

struct FactoryValues {
    std::string creates;
    std::vector<std::string> shapePropertyTypes;
};

const Fields<FactoryValues> &factoryFields()
{
    static const Fields<FactoryValues> fields = {
        objectName("creates", &FactoryValues::creates),
        field("shapePropertyTypes", &FactoryValues::shapePropertyTypes),
    };
    return fields;
}

template <class Default>
class FactoryServant : public FixtureServant<Default> {
public:
    FactoryServant(const Json &entry, FixtureContext &context)
        : FixtureServant<Default>(entry, context), values_(readFields(entry, context, factoryFields()))
    {
    }

protected:
    template <class Interface>
    typename Interface::_ptr_type created()
    {
        // Every creation answers the same "creates" object, whatever arguments it receives.
        return servedUnchecked<Interface>(this->testbed_, values_.creates);
    }

    // The feature factories' create operations: a name and the session.
    template <class Interface>
    typename Interface::_ptr_type createdNamed(const char *name, EpSession::Session_ptr session)
    {
        // The name is journaled first and the session second, in argument order.
        note("name", name);
        note("session", describe(this->testbed_, session));
        return created<Interface>();
    }

    const FactoryValues values_;
};

class NewHorizonFactory : public FactoryServant<qvl_defaults::EpiInterpretation_NewHorizonFactory> {
public:
    using FactoryServant::FactoryServant;

    EpiInterpretation::Horizon_ptr createHorizon(const char *name, EpSession::Session_ptr session) override
    {
        return createdNamed<EpiInterpretation::Horizon>(name, session);
    }
};

class NewGeologicFaultFactory : public FactoryServant<qvl_defaults::EpiInterpretation_NewGeologicFaultFactory> {
public:
    using FactoryServant::FactoryServant;

    EpiInterpretation::GeologicFault_ptr createGeologicFault(const char *name, EpSession::Session_ptr session) override
    {
        return createdNamed<EpiInterpretation::GeologicFault>(name, session);
    }
};

class NewHorizonGrid2dFactory : public FactoryServant<qvl_defaults::EpiInterpretation_NewHorizonGrid2dFactory> {
public:
    using FactoryServant::FactoryServant;

    EpiInterpretation::HorizonGrid2d_ptr createOnSeismicGeometry3d(EpiInterpretation::EarthModel_ptr model,
                                                                   EpiInterpretation::Horizon_ptr horizon,
                                                                   const EpShape::ShapeProperty &property,
                                                                   EpiSeismic::SeismicGeometry3d_ptr geometry,
                                                                   EpShape::ShapeProperty_out createdProperty) override
    {
        note("model", describe(testbed_, model));
        note("horizon", describe(testbed_, horizon));
        note("property", property.name.in());
        note("geometry", describe(testbed_, geometry));
        // The grid stays in a _var until it is returned. The handed-back property is a copy of the
        // one sent, with its shape set to a duplicate of the grid, so the caller owns a separate
        // reference in each result.
        EpiInterpretation::HorizonGrid2d_var grid = created<EpiInterpretation::HorizonGrid2d>();
        auto handedBack = new EpShape::ShapeProperty(property);
        handedBack->shape = EpShape::BaseShape::_duplicate(grid.in());
        createdProperty = handedBack;
        return grid._retn();
    }

    // Answers the fixture's shapePropertyTypes exactly as listed.
    DosTypes::StringSeq *supportedShapePropertyTypes() override { return stringSeq(values_.shapePropertyTypes); }
};

class NewFaultPolylineSetFactory : public FactoryServant<qvl_defaults::EpiInterpretation_NewFaultPolylineSetFactory> {
public:
    using FactoryServant::FactoryServant;

    EpiInterpretation::FaultPolylineSet_ptr createFaultPolylineSet(EpiInterpretation::EarthModel_ptr model,
                                                                   EpiInterpretation::GeologicFault_ptr fault) override
    {
        // Only model and fault are journaled, in argument order, before the configured object is
        // returned.
        note("model", describe(testbed_, model));
        note("fault", describe(testbed_, fault));
        return created<EpiInterpretation::FaultPolylineSet>();
    }
};

// Registrations run left to right, and a false result stops the remaining ones because &&
// short-circuits.
const bool interpretationFeaturesRegistered =
    registerKind<EarthModel>("EarthModel") && registerKind<Feature>("Feature") &&
    registerKind<GeologicFeature>("GeologicFeature") && registerKind<Horizon>("Horizon") &&
    registerKind<GeologicFault>("GeologicFault") && registerKind<NewHorizonFactory>("NewHorizonFactory") &&
    registerKind<NewGeologicFaultFactory>("NewGeologicFaultFactory") &&
    registerKind<NewHorizonGrid2dFactory>("NewHorizonGrid2dFactory") &&
    registerKind<NewFaultPolylineSetFactory>("NewFaultPolylineSetFactory");

} // namespace
} // namespace interpretation
} // namespace qvl_testbed
