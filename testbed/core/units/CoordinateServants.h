// What the coordinate-service kinds share: the systems and transforms that
// the fixture declares (and the factory makes) and the fixture fields they
// read alike. A system's reference is narrowed unchecked
// (servedUnchecked): the directory knows its kind.
//
// Servants learn about each other through this directory, never by calling
// each other: such a call would show in the journal as a request that no
// client made. A system, transform or factory may name only systems listed
// before it, so a fixture's references between systems are checked as it
// loads and cannot form cycles.
#ifndef QVL_TESTBED_COORDINATESERVANTS_H
#define QVL_TESTBED_COORDINATESERVANTS_H

#include "ServantSupport.h"

#include <EpCoordinateService.hh>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace qvl_testbed {
namespace coordinate {

enum class SystemKind { Plain, Geographical, Map, SeismicBinGrid, IJK };

// The values of SeismicBinGrid but its unit, which is an object's name here.
struct BinGrid {
    double deltaX = 0.0;
    double deltaY = 0.0;
    double firstX = 0.0;
    double firstY = 0.0;
    double incX = 0.0;
    double incY = 0.0;
    double est0 = 0.0;
    double nrt0 = 0.0;
    double hgt0 = 0.0;
    double azimuth = 0.0;
    bool zPositiveUp = false;
};

// One system. Unit, system and other object fields hold the name the
// object is served under, empty for nil; only the fields of the system's
// kind are used.
struct SystemData {
    SystemKind kind = SystemKind::Plain;
    std::string object;
    std::vector<unsigned char> id; // 16 octets
    std::string systemName;
    std::string key;
    std::string category;
    std::string simile;
    std::string origin;
    std::string definition; // the text of the system's or transform's attribute of that kind
    std::string description;
    std::array<std::string, 3> labels;
    std::array<std::string, 3> units;
    std::array<std::string, 3> types;
    EpCoordinateService::System::Handedness_t handedness = EpCoordinateService::System::none;
    std::vector<EpCoordinateService::Parameter> parameters;

    // The system a refined one is laid on: a geographical system under a map
    // system, a map system under a bin grid, a bin grid under an IJK system.
    std::string reference;
    std::string horizontalUnit;
    std::string verticalUnit;
    std::string angularUnit;
    EpCoordinateService::SimilarityMatrix referenceFrame{};
    EpCoordinateService::Ellipsoid horizontalDatum;
    std::string verticalDatum;
    std::string projection;
    bool isEllipsoidal = false;
    BinGrid grid;
    std::array<double, 3> ijkOrigin{};
    std::array<double, 3> ijkScale{};
};

// An affine map of points, result = matrix * point + offset, optionally
// with a domain: the box of source points it is meant for.
struct TransformData {
    std::string object;
    std::vector<unsigned char> id;
    std::string from; // system objects
    std::string to;
    bool isDynamic = false;
    bool isValid = true;
    CORBA::UShort cost = 0;
    std::string definition; // the text of the system's or transform's attribute of that kind
    std::string description;
    std::array<std::array<double, 3>, 3> matrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    std::array<double, 3> offset{};
    bool bounded = false;
    std::array<double, 3> low{};
    std::array<double, 3> high{};
    // At most this many points in an answer of applyToSet (no limit when
    // negative): a reply that does not match its request.
    long long answerLimit = -1;

    bool inDomain(const EpTypes::Point &point) const;
    EpTypes::Point apply(const EpTypes::Point &point) const;
    // Every point converted, inside the domain or not; the result says how
    // many were inside.
    EpCoordinateService::Result_t apply(const EpTypes::PointSeq &points, EpTypes::PointSeq &results) const;
};

using SystemPointer = std::shared_ptr<const SystemData>;
using TransformPointer = std::shared_ptr<const TransformData>;

// The directory. Systems and transforms are added while the fixture loads
// and when the factory makes a system; nothing is ever taken out.
void publish(SystemPointer system);
void publish(TransformPointer transform);
SystemPointer findSystem(const std::string &object);
// Transforms from the system `from`, in the order they were declared.
std::vector<TransformPointer> transformsFrom(const std::string &from);

// The text by which messages name a system argument.
std::string describe(Testbed &testbed, EpCoordinateService::System_ptr system);
// Records a system argument as the argument `role` ("nil", its object or
// "unknown"); answers its object, empty for nil or unknown.
std::string noteSystem(Testbed &testbed, const char *role, EpCoordinateService::System_ptr system);

// Every parameter travels with its name; equal parameters have equal
// names, kinds and values.
bool sameParameter(const EpCoordinateService::Parameter &left, const EpCoordinateService::Parameter &right);
// "name=value", for the journal.
std::string text(const EpCoordinateService::Parameter &parameter);

// Fixture fields the kinds read alike.
std::array<double, 3> readTriple(const nlohmann::json &entry, const char *field, const std::array<double, 3> &fallback,
                                 FixtureContext &context);
// { "semiMajorAxis", "inverseFlattening", "name", "comment" }
EpCoordinateService::Ellipsoid readEllipsoid(const nlohmann::json &entry, FixtureContext &context);
// { "dx", "dy", "dz", "rx", "ry", "rz", "s" }
EpCoordinateService::SimilarityMatrix readSimilarityMatrix(const nlohmann::json &entry, FixtureContext &context);
// A system listed before `entry`, of the given kind; the kind of a
// missing field is not checked (it is nil).
std::string readSystem(const nlohmann::json &entry, const char *field, SystemKind kind, FixtureContext &context);
// The same for a system of any kind.
std::string readSystem(const nlohmann::json &entry, const char *field, FixtureContext &context);

// Reads a value nested in `entry`; a fault in it is reported as the
// entry's, naming the field.
template <class Read>
auto readNested(const nlohmann::json &entry, const char *field, FixtureContext &context, Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const FixtureError &error) {
        context.fail(entry, std::string("in '") + field + "': " + error.what());
    }
}

// A seismic bin-grid system that the factory makes while it serves; the
// caller owns the returned reference.
EpCoordinateService::SeismicBinGridSystem_ptr serveSeismicBinGridSystem(Testbed &testbed,
                                                                        std::shared_ptr<SystemData> system);

} // namespace coordinate
} // namespace qvl_testbed

#endif
