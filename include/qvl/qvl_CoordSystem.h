// qvl_CoordSystem: a coordinate system of the framework's coordinate
// service, the process-wide preferred depth and time systems, and the
// lookups, creation and transforms the service offers.
#ifndef QVL_COORDSYSTEM_H
#define QVL_COORDSYSTEM_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_RemoteObject.h>

class qvl_Coordinate;
class qvl_CoordinateArray;
class qvl_CoordSystemParameter;
class qvl_Unit;

/// A vertical domain: which preferred system is the default one, and what
/// a seismic dataset's Z axis counts. The seismic classes spell the same
/// two values qvl_TIME and qvl_DEPTH; one enumeration holds both spellings,
/// so a program may use the coordinate and the seismic headers together.
enum qvl_VerticalDomainType { TIME_DOMAIN = 0, DEPTH_DOMAIN = 1, qvl_TIME = TIME_DOMAIN, qvl_DEPTH = DEPTH_DOMAIN };

/// A remote coordinate system: its identity, names, axis labels and axis
/// units. Nothing is cached: every reader asks the server. All arithmetic
/// of a transform happens on the server.
///
/// Copies and assignments hold a reference of their own (see
/// QVL_REMOTE_CLASS); a copy made with `duplicate` false is a view that
/// must not outlive the system it was made from. Failures throw
/// qvl_SystemException (or qvl_UserException) with the member's message,
/// the cause chained; a nil system fails every reader that way.
class QVL_API qvl_CoordSystem : public qvl_RemoteObject {
    QVL_REMOTE_CLASS(qvl_CoordSystem)
public:
    /// The same remote system: equal identifiers (two requests, the other's
    /// first). Fails as getId.
    bool operator==(const qvl_CoordSystem &other) const;
    /// The identifier texts in string order (two requests).
    bool operator<(const qvl_CoordSystem &other) const;

    /// The system's UUID as 8-4-4-4-12 lower-case hexadecimal text.
    qvl_cppUtil::String getId() const;
    qvl_cppUtil::String getKey() const;
    qvl_cppUtil::String getName() const;
    qvl_cppUtil::String getDescription() const;
    qvl_cppUtil::String getSpecification() const;
    qvl_cppUtil::String xAxisLabel() const;
    qvl_cppUtil::String yAxisLabel() const;
    qvl_cppUtil::String zAxisLabel() const;
    /// The axis units, through the process-wide unit cache (qvl_Unit::getUnit).
    qvl_Unit xAxisUnit() const;
    qvl_Unit yAxisUnit() const;
    qvl_Unit zAxisUnit() const;
    /// Whether the z unit converts to the base unit of vertical distance
    /// (respectively of time).
    bool isDepthSystem() const;
    bool isTimeSystem() const;

    /// The process-wide vertical domain: TIME_DOMAIN until set. Not checked.
    static void setZDomain(qvl_VerticalDomainType domain);
    static qvl_VerticalDomainType getZDomain();
    /// Stores `system` as the process-wide preferred depth (time) system.
    /// A system whose z unit is no depth (time) unit is refused with
    /// qvl_UserException "Could not set the provided preferred depth system
    /// as a default coordinate system. ", chained with "The provided
    /// coordinate system is not a depth coordinate system. " and the unit's
    /// acronym; the stored system is then left as it was.
    static void setPreferredDepthSystem(const qvl_CoordSystem &system);
    static void setPreferredTimeSystem(const qvl_CoordSystem &system);
    /// A copy of the stored system; nil until one is set. The stored
    /// systems are forgotten when the process ORB is shut down.
    static qvl_CoordSystem getPreferredDepthSystem();
    static qvl_CoordSystem getPreferredTimeSystem();
    /// The preferred time system in TIME_DOMAIN, the depth system in
    /// DEPTH_DOMAIN. Throws qvl_SystemException "Could not return a default
    /// coordinate system . " (chained with "Unknown qvl_CoordSystem::zDomain"
    /// for any other domain).
    static qvl_CoordSystem getDefaultSystem();

    /// The system of a stringified reference. Throws "Couldn't create an
    /// object from given stringified Coordinate System. ".
    static qvl_CoordSystem getFromString(const qvl_cppUtil::String &ior);
    /// The system the coordinate factory knows by `key`. Throws "Couldn't
    /// create an object from given key. ".
    static qvl_CoordSystem getFromKey(const qvl_cppUtil::String &key);
    /// The common geodetic systems. Throw qvl_SystemException "Could not
    /// return the common coordinate system. ".
    static qvl_CoordSystem getAGD84();
    static qvl_CoordSystem getED50();
    static qvl_CoordSystem getED87();
    static qvl_CoordSystem getID74();
    static qvl_CoordSystem getNAD27();
    static qvl_CoordSystem getNAD83();
    static qvl_CoordSystem getSAD69();
    static qvl_CoordSystem getWGS84();
    /// Any common system by its exact name. A name the factory does not
    /// know throws qvl_UserException "Could not return the common
    /// coordinate system. " naming the operation and the bad name.
    static qvl_CoordSystem getCoordinateSystemByCommonName(const qvl_cppUtil::String &name);
    /// The factory's lists, in its order. Throw "Could not return the common
    /// coordinate system names" and "Could not return all parameter names".
    static qvl_Array<qvl_cppUtil::String> getCommonSystemNames();
    static qvl_Array<qvl_cppUtil::String> getAllParameterNames();
    /// The parameters that define this system, in the server's order.
    /// Throws "Error retrieving parameters for the coordinate system".
    qvl_Array<qvl_CoordSystemParameter> getParameters() const;
    /// A new system made by the coordinate factory from `parameters`.
    /// Throws "Cannot create a new coordinate system from parameters"
    /// (qvl_UserException naming every missing and bad parameter when the
    /// factory refuses them), or qvl_SystemException
    /// "qvl_CoordSystem::newSystem:  unknown exception".
    static qvl_CoordSystem newSystem(const qvl_Array<qvl_CoordSystemParameter> &parameters);

    /// `coordinate` in this system: a copy when it is in this system
    /// already, otherwise converted by the server (the source system's
    /// transform to this one, asked afresh on every call). A result out of
    /// the transform's domain, for any point, throws qvl_UserException
    /// "Couldn't convert the provided coordinate to data relative to this
    /// coordinate system. " chained with "Apply transformation returned
    /// subsetOutOfDomain. " (or "allOutOfDomain").
    qvl_Coordinate transform(const qvl_Coordinate &coordinate) const;
    /// The same for every point of `coordinates`, all in one request;
    /// throws "Couldn't convert the provided coordinates to data relative to
    /// this coordinate system. ".
    qvl_CoordinateArray transform(const qvl_CoordinateArray &coordinates) const;

private:
    static qvl_CoordSystem getCommonCoordSystem(qvl_cppUtil::String name);
};

extern template class QVL_API qvl_Array<qvl_CoordSystem>;

#endif
