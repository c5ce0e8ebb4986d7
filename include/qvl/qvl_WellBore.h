// qvl_WellBore: one bore of a well.
#ifndef QVL_WELLBORE_H
#define QVL_WELLBORE_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Coordinate.h>
#include <qvl/qvl_CoordinateArray.h>
#include <qvl/qvl_Date.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_Quantity.h>
#include <qvl/qvl_StringPair.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_WellLogTrace.h>
#include <qvl/qvl_WellPick.h>
#include <qvl/qvl_WellTypes.h>
#include <qvl/qvl_WellVelocity.h>

class qvl_Project;
class qvl_Session;
class qvl_Well;

/// A well bore: a persistent entity (qvl_Entity) of a well, with its
/// status, flow, fluid and show types, the reference of its total depth,
/// the method its path was computed by, its datum, dates, default velocity,
/// depths, elevation, identifier and aliases; its path stations, its path
/// and the locations along it in any coordinate system, depth conversion,
/// and its well, log traces, picks and velocities.
///
/// Nothing is cached: every member asks the server (one request, unless
/// said otherwise); paths, locations, local systems and depth conversion
/// are computed there. Unit, system and velocity arguments without a remote
/// reference are sent as none. Copies hold their own reference (see QVL_REMOTE_CLASS).
/// Failures throw qvl_SystemException, or qvl_UserException for a value
/// the store refuses or an argument the caller got wrong, with the
/// member's message and the cause in the trace; a nil bore fails in every
/// member that asks the server.
class QVL_API qvl_WellBore : public qvl_Entity {
    QVL_ENTITY_CLASS(qvl_WellBore)
public:
    /// Which bottom hole the total depth refers to, with the servers'
    /// numbers. The underlying type is fixed, so any int is a valid value;
    /// the bore refuses the numbers beyond the four.
    enum TotalDepthReference : int {
        TOTAL_DEPTH = 0,
        DRILLERS_TOTAL_DEPTH = 1,
        LOGGERS_TOTAL_DEPTH = 2,
        UNKNOWN_TOTAL_DEPTH_REFERENCE = 3
    };

    /// The datum depths are measured from, with the servers' numbers.
    enum WellDepthDatum : int {
        KELLY_BUSHING = 0,
        GROUND_LEVEL = 1,
        DERRICK_FLOOR = 2,
        ROTARY_TABLE = 3,
        SEA_LEVEL = 4,
        BORE_SURFACE = 5,
        UNKNOWN_WELL_DEPTH_DATUM = 6
    };

    /// How the path's geometry was computed, with the servers' numbers. The
    /// servers' balanced tangential method (2) has no member: a bore
    /// computed so cannot report its method.
    enum CalculationMethod : int {
        RADIUS_OF_CURVATURE = 0,
        MINIMUM_CURVATURE = 1,
        AVERAGE_ANGLE = 3,
        TANGENTIAL = 4,
        UNKNOWN_CALCULATION_METHOD = 5
    };

    /// The coordinate system a path is given in, with the servers' numbers.
    enum PathType : int { REGION_XYD = 0, REGION_XYT = 1, LOCAL_XY_TVD = 2, LOCAL_DXDY_MD = 3, LOCAL_DXDY_TVD = 4 };

    /// The stations of a bore's path: offsets, true vertical and measured
    /// depths and times, each column in one unit. A plain value; default
    /// construction gives five empty columns in the dimensionless unit (see
    /// qvl_FloatQuantities).
    struct PathData {
        qvl_FloatQuantities xoffset;
        qvl_FloatQuantities yoffset;
        qvl_FloatQuantities tvd;
        qvl_FloatQuantities md;
        qvl_FloatQuantities time;
    };

    /// The same bore: equal UUIDs (two requests).
    bool operator==(const qvl_WellBore &other) const;
    /// The UUID texts in byte order (two requests).
    bool operator<(const qvl_WellBore &other) const;

    /// The bores of `project` (an entity query); every entity found must be
    /// a bore. A nil project throws qvl_UserException before any request.
    static qvl_Array<qvl_WellBore> getWellBoresInProject(const qvl_Project &project);
    /// A new bore of `well` known only to `session`, identified by
    /// `identifier` (key: the identifier's name, value: its text). A nil
    /// well, then a nil session, throw qvl_UserException before any request.
    static qvl_WellBore createStorelessWellBore(const qvl_Well &well, const qvl_StringPair &identifier,
                                                const qvl_Session &session);
    /// A new bore of `well` in the well's data store, through the factory
    /// the session finds for that store. Arguments as above.
    static qvl_WellBore createNewWellBore(const qvl_Well &well, const qvl_StringPair &identifier,
                                          const qvl_Session &session);

    /// The bore's project; nil when the store names none.
    qvl_Project getProject() const override;
    /// The bore's identifier: its name and its value as text.
    qvl_StringPair getIdentifier() const;

    qvl_cppUtil::String getBoreStatus() const;
    void setBoreStatus(const qvl_cppUtil::String &status);
    qvl_cppUtil::String getFlowDirection() const;
    void setFlowDirection(const qvl_cppUtil::String &direction);
    qvl_cppUtil::String getFluidType() const;
    void setFluidType(const qvl_cppUtil::String &type);
    qvl_cppUtil::String getShowType() const;
    void setShowType(const qvl_cppUtil::String &type);

    TotalDepthReference getTotalDepthType() const;
    /// A number beyond the four is refused before any request.
    void setTotalDepthType(TotalDepthReference reference);
    /// Fails for a bore computed by the servers' balanced tangential method,
    /// which this enumeration lacks.
    CalculationMethod getCalcMethod() const;
    WellDepthDatum getElevationDatum() const;
    /// A number beyond the seven is refused before any request.
    void setElevationDatum(WellDepthDatum datum);

    /// The null date when the store holds none.
    qvl_Date getCompletionDate() const;
    /// The null date is sent as the empty text.
    void setCompletionDate(const qvl_Date &date);
    /// The date of the last change; `selector` goes to the server as it is.
    qvl_Date getLastModified(qvl_cppUtil::String selector) const;

    /// Nil when the bore has none.
    qvl_WellVelocity getDefaultWellVelocity() const;
    /// A nil velocity is sent as such.
    void setDefaultWellVelocity(const qvl_WellVelocity &velocity);

    /// The depth in `unit`, converted here from the store's unit when the
    /// acronyms differ. A depth without a unit, or a nil `unit`, comes back
    /// as the store gave it.
    qvl_FloatQuantity getPlugBackTotalDepth(const qvl_Unit &unit) const;
    /// The same in the vertical distance unit of the default units.
    qvl_FloatQuantity getPlugBackTotalDepth() const;
    /// Sends the value in its own unit (a unit without a reference goes as
    /// none).
    void setPlugBackTotalDepth(const qvl_FloatQuantity &depth);
    qvl_FloatQuantity getTotalDepth(const qvl_Unit &unit) const;
    qvl_FloatQuantity getTotalDepth() const;
    void setTotalDepth(const qvl_FloatQuantity &depth);
    qvl_FloatQuantity getElevation(const qvl_Unit &unit) const;
    /// In the vertical distance unit too.
    qvl_FloatQuantity getElevation() const;
    void setElevation(const qvl_FloatQuantity &elevation);

    /// The aliases in the store's order.
    qvl_Array<qvl_StringPair> getBoreAliases() const;
    /// Replaces the aliases as a whole; the values travel as texts.
    void setBoreAliases(const qvl_Array<qvl_StringPair> &aliases);

    /// The names of the reference-value service's set "FlowDirection" of the
    /// authority "Quorvel", in the service's order.
    static qvl_Array<qvl_cppUtil::String> getValidFlowDirections();
    /// The same of "WellboreStatus".
    static qvl_Array<qvl_cppUtil::String> getValidBoreStatuses();
    /// The same of "GenericFluidComponent".
    static qvl_Array<qvl_cppUtil::String> getValidFluidTypes();
    /// The same set as the fluid types.
    static qvl_Array<qvl_cppUtil::String> getValidShowTypes();

    // ---- Path stations ----

    /// The stations as FLOAT_TYPE values, the offsets asked in
    /// `distanceUnit`, the depths in `depthUnit`, the times in `timeUnit`;
    /// each column carries the unit the server answers in.
    PathData getBoreData(const qvl_Unit &distanceUnit, const qvl_Unit &depthUnit, const qvl_Unit &timeUnit) const;
    /// The same in the default units: horizontal distance, vertical
    /// distance, time.
    PathData getBoreData() const;
    /// Replaces the stations, each column in its own unit (looked up by
    /// acronym, one request each). The server checks the lengths.
    void setBoreData(const PathData &data);

    // ---- Paths, locations, the last point ----

    /// The whole path in `coordSystem`: a system in the time domain asks for
    /// the path in time through the default velocity, any other (a nil one
    /// too) the path in depth. The points come in as many replies as the
    /// server gives them; every point the path counts comes back, or the
    /// call fails.
    qvl_CoordinateArray getPath(const qvl_CoordSystem &coordSystem) const;
    /// The path in time through `velocity` (nil: the bore's default one), in
    /// `coordSystem`, which must be in the time domain unless nil.
    qvl_CoordinateArray getPath(const qvl_WellVelocity &velocity, const qvl_CoordSystem &coordSystem) const;
    /// The path in the system of `pathType`: the preferred depth or time
    /// system, or one of the bore's local systems. Another number is
    /// refused before the path is asked for.
    qvl_CoordinateArray getPath(PathType pathType) const;
    /// The path in time through `velocity` in the preferred time system.
    qvl_CoordinateArray getPath(const qvl_WellVelocity &velocity) const;
    /// The points at the measured depths `md` in `coordSystem`, one per
    /// depth in the server's order; times through the default velocity.
    qvl_CoordinateArray getLocation(const qvl_FloatQuantities &md, const qvl_CoordSystem &coordSystem) const;
    qvl_CoordinateArray getLocation(const qvl_FloatQuantities &md, const qvl_WellVelocity &velocity,
                                    const qvl_CoordSystem &coordSystem) const;
    qvl_CoordinateArray getLocation(const qvl_FloatQuantities &md, PathType pathType) const;
    /// In the preferred time system.
    qvl_CoordinateArray getLocation(const qvl_FloatQuantities &md, const qvl_WellVelocity &velocity) const;
    qvl_Coordinate getPathLastPoint(const qvl_CoordSystem &coordSystem) const;
    qvl_Coordinate getPathLastPoint(PathType pathType) const;

    // ---- Depth conversion ----

    /// `depths` as `depthType` in `unit`, converted by the server. A type
    /// beyond the four is refused before the conversion is asked for.
    qvl_WellTypes::Depths convertDepths(const qvl_WellTypes::Depths &depths, const qvl_Unit &unit,
                                        const qvl_WellTypes::DepthType &depthType) const;
    /// The same in the vertical distance unit of the default units.
    qvl_WellTypes::Depths convertDepths(const qvl_WellTypes::Depths &depths,
                                        const qvl_WellTypes::DepthType &depthType) const;

    // ---- Related objects ----

    /// The bore's well; a bore without one fails.
    qvl_Well getWell() const;
    /// The bores of `well`, in the server's order. A nil well throws
    /// qvl_UserException before any request; a nil bore in the answer fails
    /// the call.
    static qvl_Array<qvl_WellBore> getWellBoresOfWell(const qvl_Well &well);
    /// The bore's traces, picks and velocities, in the server's order; a nil
    /// one in the answer fails the call.
    qvl_Array<qvl_WellLogTrace> getLogTraces() const;
    qvl_Array<qvl_WellPick> getPicks() const;
    qvl_Array<qvl_WellVelocity> getWellVelocities() const;

private:
    static qvl_Array<qvl_cppUtil::String> getFromRVS(const qvl_cppUtil::String &setName);

    // The bore's local systems, their axes in the default horizontal and
    // vertical distance units; nil when the server gives none.
    qvl_CoordSystem createLocalXYTvd() const;
    qvl_CoordSystem createLocalDxDyMd() const;
    qvl_CoordSystem createLocalDxDyTvd() const;
    // The system a path type names.
    qvl_CoordSystem pathSystem(PathType pathType) const;
};

extern template class QVL_API qvl_Array<qvl_WellBore>;

#endif
