// What the interpretation kinds share (InterpretationFeatures.cpp,
// InterpretationRepresentations.cpp): origins, the two enumerations by
// name, and how an earth model learns the kinds of its features and the
// features and origins of its representations without a request, which
// would show in the journal.
//
// An origin is where a representation or a fault segment was picked: a
// property list holding, in this order and each only when given, a
// "SeismicGeometry" per geometry (a reference to it), an "AxisName" (a
// string) and an "AxisIndex" (a double). The fixture writes one as
// { "geometry": object, "axisName": text, "axisIndex": number }, where
// "geometry" may also list several objects ([object, ...]) or be null (one
// nil reference). The
// journal writes it "SeismicGeometry=G3;AxisName=Inline;AxisIndex=120",
// a reference by its fixture name ("nil", "other"), and a value of another
// type by its type's name ("SeismicGeometry=(long)").
#ifndef QVL_TESTBED_INTERPRETATIONSERVANTS_H
#define QVL_TESTBED_INTERPRETATIONSERVANTS_H

#include "core/objects/EntityQuery.h"
#include "ServantSupport.h"

#include <CosPropertyService.hh>
#include <EpiInterpretation.hh>

#include <string>
#include <vector>

namespace qvl_testbed {
namespace interpretation {

// ---- Origins ----

struct OriginValues {
    // The geometries, in order; "" for a nil reference.
    std::vector<std::string> geometries;
    std::string axisName;
    double axisIndex = 0.0;
    bool hasAxisName = false;
    bool hasAxisIndex = false;
};

// The origin a fixture field holds (an empty one when missing or null).
OriginValues originValues(const nlohmann::json &entry, const char *field, FixtureContext &context);
// The same within a JSON value (an element of an array).
OriginValues originValuesOf(const nlohmann::json &owner, const nlohmann::json &value, FixtureContext &context);
// As it travels; needs every object of the fixture served.
CosPropertyService::Properties properties(Testbed &testbed, const OriginValues &origin);

std::string originText(Testbed &testbed, const CosPropertyService::Properties &origin);
// Whether `candidate` holds every property of `asked` with an equal value:
// references to one object, equal texts, equal numbers whatever their
// type.
bool originMatches(Testbed &testbed, const CosPropertyService::Properties &candidate,
                   const CosPropertyService::Properties &asked);

// ---- Entity queries ----

// What entity queries see of an interpretation object: `entityType`
// (default `type`), `projectName` and `entityName` (default `name`).
QueryableEntity queryable(const nlohmann::json &entry, FixtureContext &context, const std::string &type,
                          const std::string &name);

// ---- Enumerations by name ----

// "TIME_INTERP_DOMAIN"...; a fixture field (default the unspecified
// domain), and the journal's word.
EpiInterpretation::InterpretationDomain domain(const nlohmann::json &entry, const char *field, FixtureContext &context);
// "PEAK_PICK_REF"...; a fixture field (default the unknown reference).
EpiInterpretation::HorizonPickReference pickReference(const nlohmann::json &entry, const char *field,
                                                      FixtureContext &context);
// The enumerator's name, or its number when it has none.
std::string pickReferenceName(EpiInterpretation::HorizonPickReference value);

// ---- What an earth model asks of its features and representations ----

// The feature kinds ("Feature", "GeologicFeature", ...) there are.
bool knownFeatureKind(const std::string &kind);

// A feature servant: the kinds it is of, its own interface's last.
class FeatureFacts {
public:
    virtual std::vector<std::string> kinds() const = 0;

protected:
    ~FeatureFacts() = default;
};

// A representation servant: its feature and the origins it answers to
// (its own, and those of its segments).
class RepresentationFacts {
public:
    virtual std::string feature() const = 0;
    virtual std::vector<CosPropertyService::Properties> origins() = 0;

protected:
    ~RepresentationFacts() = default;
};

// Whether the fixture object `feature` is a feature servant of `kind`.
bool featureOfKind(const std::string &feature, const std::string &kind);

} // namespace interpretation
} // namespace qvl_testbed

#endif
