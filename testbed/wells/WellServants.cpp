// Kinds "Well", "WellBore" and "WellBoreList": the wells, bores and bore
// lists of EpiWell, entities (EntityServant.h) that entity queries find as
// "EpiWell_Well", "EpiWell_WellBore" and "EpiWell_WellBoreList"
// ("projectName", "entityName"). Their attributes are kept under their
// property words (WellModels.h), "project", "well" and
// "defaultWellVelocity" among them (object names).
//
// Well: "bores" (names; null for a nil element). getLocation answers the
//   attribute "location" in its own system (a nil system asks for it);
//   any other system is NoKnownTransformException.
//
// WellBore: "logTraces", "picks", "picksBySourcePriority",
//   "wellVelocities" (names, null for nil); "regionalXYD", "regionalXYT"
//   (systems); "localXYTvd", "localDxDyMd", "localDxDyTvd" (the systems the
//   create operations answer, after recording the three units' acronyms as
//   "unit1".."unit3"); "stations": { "md", "tvd", "x", "y", "time" }
//   (parallel lists) in "depthUnit" (md, tvd), "offsetUnit" (x, y) and
//   "timeUnit" (time); "pathReplyLimit": the most points one reply of its
//   paths carries (their "replyLimit", PolylineServant.h; none when 0 or
//   missing). What the bore computes:
//   - getBoreData(type, u1, u2, u3): the stations in the data type asked,
//     offsets in u1, depths in u2, times in u3 (nil: the bore's own unit);
//     setBoreData keeps stations given in any convertible units, and
//     refuses lists of unequal lengths with InvalidNumSamplesException.
//   - createPath(cs): a polyline of the stations' (x, y, tvd) in
//     regionalXYD (nil asks for it; another system is
//     NoKnownTransformException); createTimePath(v): (x, y, time) in
//     regionalXYT. A nil velocity asks for the default one: without one,
//     NoDefaultWellVelocityException. The polylines are handed out
//     (transient, "<bore>/path/<n>"); the injections under the target
//     "<bore>/path" (Testbed::injectGroup) answer for every path of the
//     bore and every point iterator its paths hand out.
//   - getLocation(mds, cs, v): per measured depth, x, y and tvd (in
//     regionalXYD) or time (in regionalXYT, where the velocity rule above
//     holds) interpolated linearly between the stations, the ends held
//     beyond them; InsufficientDataException without stations.
//     getPathLastPoint(cs): the last station's point.
//   - convertDepths(depths, type, unit, kind): MD and TVD map onto each
//     other by interpolation over the stations, TVDSS is TVD minus the
//     "elevation" attribute's number (in depthUnit); answers true, or false
//     with the depths unchanged when either kind is UNKNOWN_DEPTH.
//
// WellBoreList: "bores" (names, null for nil), "channel" (the event
// channel of its session), "invalidBores" (bores addBore refuses with
//   InvalidOperationException). addBore refuses a bore it holds with
//   DuplicateBoreException, removeBore one it lacks with
//   BoreNotFoundException; both record "bore" and announce the change on
//   the channel (WellModels.h) before they return.
#include "Answer.h"
#include "core/objects/PolylineServant.h"
#include "shapes/ShapeModels.h"
#include "WellModels.h"

#include <EpGeometryDefaults.hh>
#include <EpiWellDefaults.hh>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qvl_testbed {
namespace well {
namespace {

using Unit_ptr = EpUnitOfMeasureService::Unit_ptr;
using System_ptr = EpCoordinateService::System_ptr;

// A handed-out polyline over computed points, answering what is injected
// under its bore's group ("<bore>/path").
class PathPolyline : public PolylineServant<qvl_defaults::EpGeometry_Polyline>, public TransientObject {
public:
    // The entry carries only the system, an empty point list and the reply limit. The real points
    // arrive in `values`, so the fixture reading in the base class has no point text to parse.
    PathPolyline(const Json &entry, FixtureContext &context, polyline::Values values, std::string label,
                 std::string group)
        : PolylineServant<qvl_defaults::EpGeometry_Polyline>(entry, context, std::move(values)),
          TransientObject("path", std::move(label)), group_(std::move(group))
    {
    }

    CORBA::Boolean _dispatch(omniCallHandle &handle) override
    {
        // Injections are tried first. The polyline's own answer runs only when answerInjected
        // reports that nothing under group_ handled the call.
        return answerInjected(testbed_, group_, *this, handle) || PolylineServant::_dispatch(handle);
    }

protected:
    // Its iterators answer the path's injections too.
    polyline::Group iteratorGroup() override { return {&testbed_, group_}; }

private:
    // owner + "/path", not this path's label. An injection placed on the bore's path target
    // therefore reaches every path and iterator of that bore.
    const std::string group_;
};

// Builds and activates one transient path for the bore `owner`, labelled by transientLabel(owner,
// "path") and grouped under owner + "/path". Every path of one bore therefore shares one injection
// target, while each path keeps its own label.
EpGeometry::Polyline_ptr pathPolyline(Testbed &testbed, const std::string &owner, const std::string &system,
                                      std::vector<EpTypes::Point> points, CORBA::ULong replyLimit)
{
    // The points go to the polyline as they are, not through a fixture
    // entry's text: a long path costs its points, not their text.
    const Json entry = {{"coordinateSystem", system}, {"points", Json::array()}, {"replyLimit", replyLimit}};
    polyline::Values values;
    values.system = system;
    // The points are held behind a shared pointer to const. After this line nothing can change
    // them through `values`.
    values.points = std::make_shared<const polyline::Points>(std::move(points));
    values.replyLimit = replyLimit;
    FixtureContext context(testbed);
    const std::string label = transientLabel(owner, "path");
    // The label is noted before activation, so the call's record names the path that the reply
    // hands out.
    note("path", label);
    return activateTransient<EpGeometry::Polyline>(
        new PathPolyline(entry, context, std::move(values), label, owner + "/path"));
}

// A nil `own` matches nothing, not even a nil `asked`. Otherwise a nil `asked` means "the owner's
// system" and matches, and a non-nil one must be equivalent to `own`. For example, asked nil with
// own set gives true; asked set with own nil gives false.
bool sameSystem(System_ptr asked, System_ptr own)
{
    return !CORBA::is_nil(own) && (CORBA::is_nil(asked) || asked->_is_equivalent(own));
}

// ---- Well ----

class Well : public WellEntity<qvl_defaults::EpiWell_Well> {
public:
    // The bore names are read once from "bores" and are const, so getBores always answers the
    // fixture's list.
    Well(const Json &entry, FixtureContext &context)
        : WellEntity(entry, context, "EpiWell_Well"), bores_(optionalReferences(entry, "bores", context))
    {
    }

    EpiWell::WellBoreSeq *getBores() override
    {
        return servedSequence<EpiWell::WellBoreSeq, EpiWell::WellBore>(testbed_, bores_);
    }

    char *getCountry() override { return getText("country"); }
    void setCountry(const char *value) override { setText("country", value); }
    char *getCounty() override { return getText("county"); }
    void setCounty(const char *value) override { setText("county", value); }
    char *getCurrentOperator() override { return getText("currentOperator"); }
    void setCurrentOperator(const char *value) override { setText("currentOperator", value); }
    char *getField() override { return getText("field"); }
    void setField(const char *value) override { setText("field", value); }
    CosPropertyService::Property *getIdentifier() override { return getProperty("identifier"); }
    void setIdentifier(const CosPropertyService::Property &value) override { setProperty("identifier", value); }

    EpCoordinateService::Coordinate *getLocation(System_ptr cs) override
    {
        // The attribute is expected as { "cs": <system name>, "point": [x, y, z] }, the shape
        // setLocation keeps. A non-object value leaves the system name empty and the point at the
        // origin.
        const Json location = attributes_.get("location");
        const std::string systemName = location.is_object() ? textOf(location.value("cs", Json())) : "";
        EpCoordinateService::System_var own = served<EpCoordinateService::System>(testbed_, systemName);
        // The asked system is noted before the check, so a refused call is still recorded.
        note("cs", describe(testbed_, cs));
        if (!sameSystem(cs, own.in()))
            throw EpCoordinateService::NoKnownTransformException(
                "The well's location is known in its own system only.");
        auto result = new EpCoordinateService::Coordinate;
        // _retn hands the reference over to the result, which then owns it.
        result->cs = own._retn();
        result->point = EpTypes::Point{0.0, 0.0, 0.0};
        const Json point = location.is_object() ? location.value("point", Json()) : Json();
        // Only an array of exactly three numbers is used. For example, [1, 2, 3] answers (1, 2,
        // 3), while [1, 2] leaves the origin.
        if (point.is_array() && point.size() == 3)
            result->point = EpTypes::Point{point[0].get<double>(), point[1].get<double>(), point[2].get<double>()};
        return result;
    }

    void setLocation(const EpCoordinateService::Coordinate &value) override
    {
        // The point is recorded as "x,y,z" text for the call record. The kept attribute below
        // stores it as a number array in the shape getLocation reads back.
        note("location", text(value.point.x) + "," + text(value.point.y) + "," + text(value.point.z));
        note("cs", describe(testbed_, value.cs.in()));
        keep("location",
             {{"cs", objectJson(testbed_, value.cs.in())}, {"point", {value.point.x, value.point.y, value.point.z}}},
             value);
    }

    char *getPlatformIdentifier() override { return getText("platformIdentifier"); }
    void setPlatformIdentifier(const char *value) override { setText("platformIdentifier", value); }
    EpiProject::Project_ptr getProject() override { return getObject<EpiProject::Project>(testbed_, "project"); }
    char *getSpudDate() override { return getText("spudDate"); }
    void setSpudDate(const char *value) override { setText("spudDate", value); }
    char *getStateOrProvince() override { return getText("stateOrProvince"); }
    void setStateOrProvince(const char *value) override { setText("stateOrProvince", value); }
    EpiTypes::DataQuantity *getWaterDepth() override { return getQuantity(testbed_, "waterDepth"); }
    void setWaterDepth(const EpiTypes::DataQuantity &value) override { setQuantity(testbed_, "waterDepth", value); }
    CosPropertyService::Properties *getWellAliases() override { return getProperties("wellAliases"); }
    void setWellAliases(const CosPropertyService::Properties &value) override { setProperties("wellAliases", value); }
    char *getWellStatus() override { return getText("wellStatus"); }
    void setWellStatus(const char *value) override { setText("wellStatus", value); }

private:
    const std::vector<std::string> bores_;
};

// ---- Bores ----

struct Stations {
    // Five parallel columns: station i is (md[i], tvd[i], x[i], y[i], time[i]). Their equal length
    // is enforced both when the fixture is read and in setBoreData.
    std::vector<double> md, tvd, x, y, time;
};

// Read once per bore and const afterwards. The names are resolved to served objects on each call
// that needs them, so they need no lock.
struct BoreValues {
    std::vector<std::string> logTraces, picks, picksBySourcePriority, wellVelocities;
    std::string regionalXYD, regionalXYT, localXYTvd, localDxDyMd, localDxDyTvd;
    std::string depthUnit, offsetUnit, timeUnit;
    CORBA::ULong pathReplyLimit = 0;
};

const Fields<BoreValues> &boreFields()
{
    const auto nullable = [](const Json &holder, const char *name, FixtureContext &context) {
        return optionalReferences(holder, name, context);
    };
    // The table is static and built on the first call. The bound on pathReplyLimit is the largest
    // CORBA::Long, so the value fits a signed long even though the field is unsigned.
    static const Fields<BoreValues> table = {
        field("logTraces", &BoreValues::logTraces, nullable),
        field("picks", &BoreValues::picks, nullable),
        field("picksBySourcePriority", &BoreValues::picksBySourcePriority, nullable),
        field("wellVelocities", &BoreValues::wellVelocities, nullable),
        objectName("regionalXYD", &BoreValues::regionalXYD),
        objectName("regionalXYT", &BoreValues::regionalXYT),
        objectName("localXYTvd", &BoreValues::localXYTvd),
        objectName("localDxDyMd", &BoreValues::localDxDyMd),
        objectName("localDxDyTvd", &BoreValues::localDxDyTvd),
        objectName("depthUnit", &BoreValues::depthUnit),
        objectName("offsetUnit", &BoreValues::offsetUnit),
        objectName("timeUnit", &BoreValues::timeUnit),
        integer("pathReplyLimit", &BoreValues::pathReplyLimit, 0, std::numeric_limits<CORBA::Long>::max()),
    };
    return table;
}

Stations readStations(const Json &entry, FixtureContext &context)
{
    // A fixture whose station columns differ in length is refused with the given message, not
    // read.
    return parallelColumns<Stations>(entry, "stations",
                                     {{"md", &Stations::md},
                                      {"tvd", &Stations::tvd},
                                      {"x", &Stations::x},
                                      {"y", &Stations::y},
                                      {"time", &Stations::time}},
                                     context, "the station lists must have equal lengths");
}

class WellBore : public WellEntity<qvl_defaults::EpiWell_WellBore> {
public:
    // The stations are the only mutable bore state. They start from the fixture and are replaced
    // as a whole by setBoreData.
    WellBore(const Json &entry, FixtureContext &context)
        : WellEntity(entry, context, "EpiWell_WellBore"), values_(readFields(entry, context, boreFields())),
          stations_(readStations(entry, context))
    {
    }

    CosPropertyService::Properties *getBoreAliases() override { return getProperties("boreAliases"); }
    void setBoreAliases(const CosPropertyService::Properties &value) override { setProperties("boreAliases", value); }
    char *getBoreStatus() override { return getText("boreStatus"); }
    void setBoreStatus(const char *value) override { setText("boreStatus", value); }
    EpiTypes::DataQuantity *getPlugBackTotalDepth() override { return getQuantity(testbed_, "plugBackTotalDepth"); }
    void setPlugBackTotalDepth(const EpiTypes::DataQuantity &value) override
    {
        setQuantity(testbed_, "plugBackTotalDepth", value);
    }
    EpiTypes::DataQuantity *getTotalDepth() override { return getQuantity(testbed_, "totalDepth"); }
    void setTotalDepth(const EpiTypes::DataQuantity &value) override { setQuantity(testbed_, "totalDepth", value); }

    EpiWell::WellBore::TotalDepthReference getTotalDepthType() override
    {
        // The stored text is mapped back to the enum through the same names table that
        // setTotalDepthType writes with.
        return getEnum<EpiWell::WellBore::TotalDepthReference>("totalDepthType", totalDepthReferenceNames);
    }
    void setTotalDepthType(EpiWell::WellBore::TotalDepthReference value) override
    {
        setEnum("totalDepthType", totalDepthReferenceNames, value);
    }
    EpiWell::WellBore::CalculationMethod getCalcMethod() override
    {
        return getEnum<EpiWell::WellBore::CalculationMethod>("calcMethod", calculationMethodNames);
    }
    void setCalcMethod(EpiWell::WellBore::CalculationMethod value) override
    {
        setEnum("calcMethod", calculationMethodNames, value);
    }
    char *getCompletionDate() override { return getText("completionDate"); }
    void setCompletionDate(const char *value) override { setText("completionDate", value); }

    EpiWell::WellVelocity_ptr getDefaultWellVelocity() override
    {
        return getObject<EpiWell::WellVelocity>(testbed_, "defaultWellVelocity");
    }
    void setDefaultWellVelocity(EpiWell::WellVelocity_ptr value) override
    {
        setObject(testbed_, "defaultWellVelocity", value);
    }

    EpiTypes::DataQuantity *getElevation() override { return getQuantity(testbed_, "elevation"); }
    void setElevation(const EpiTypes::DataQuantity &value) override { setQuantity(testbed_, "elevation", value); }
    EpiWell::WellBore::WellDepthDatum getElevationDatum() override
    {
        return getEnum<EpiWell::WellBore::WellDepthDatum>("elevationDatum", wellDepthDatumNames);
    }
    void setElevationDatum(EpiWell::WellBore::WellDepthDatum value) override
    {
        setEnum("elevationDatum", wellDepthDatumNames, value);
    }
    CosPropertyService::Property *getIdentifier() override { return getProperty("identifier"); }

    EpiWell::WellLogTraceSeq *getLogTraces() override
    {
        return servedSequence<EpiWell::WellLogTraceSeq, EpiWell::WellLogTrace>(testbed_, values_.logTraces);
    }
    EpiWell::WellPickSeq *getPicks() override
    {
        return servedSequence<EpiWell::WellPickSeq, EpiWell::WellPick>(testbed_, values_.picks);
    }
    EpiWell::WellPickSeq *getPicksBySourcePriority() override
    {
        return servedSequence<EpiWell::WellPickSeq, EpiWell::WellPick>(testbed_, values_.picksBySourcePriority);
    }
    EpiProject::Project_ptr getProject() override { return getObject<EpiProject::Project>(testbed_, "project"); }
    System_ptr getRegionalXYD() override { return system(values_.regionalXYD); }
    System_ptr getRegionalXYT() override { return system(values_.regionalXYT); }
    EpiWell::WellVelocitySeq *getWellVelocities() override
    {
        return servedSequence<EpiWell::WellVelocitySeq, EpiWell::WellVelocity>(testbed_, values_.wellVelocities);
    }
    EpiWell::Well_ptr getWell() override { return getObject<EpiWell::Well>(testbed_, "well"); }

    System_ptr createLocalXYTvd(Unit_ptr u1, Unit_ptr u2, Unit_ptr u3) override
    {
        // The create operations only record the three unit acronyms. The system answered is always
        // the fixture's named one, whatever units are given.
        return local(values_.localXYTvd, u1, u2, u3);
    }
    System_ptr createLocalDxDyMd(Unit_ptr u1, Unit_ptr u2, Unit_ptr u3) override
    {
        return local(values_.localDxDyMd, u1, u2, u3);
    }
    System_ptr createLocalDxDyTvd(Unit_ptr u1, Unit_ptr u2, Unit_ptr u3) override
    {
        return local(values_.localDxDyTvd, u1, u2, u3);
    }

    EpGeometry::Polyline_ptr createPath(System_ptr cs) override
    {
        note("cs", describe(testbed_, cs));
        // The path lives in regionalXYD only. A nil `cs` takes it, and any non-equivalent system
        // is refused before any station is read.
        EpCoordinateService::System_var own = system(values_.regionalXYD);
        if (!sameSystem(cs, own.in()))
            throw EpCoordinateService::NoKnownTransformException(
                "The bore's path is known in its regional system only.");
        std::lock_guard<std::mutex> lock(mutex_);
        // The stations' own measured depths are used as query depths. Each point is therefore a
        // station's (x, y, tvd), given the exact-hit behaviour of the interpolation.
        return pathPolyline(testbed_, object_, values_.regionalXYD, points(stations_.md, false),
                            values_.pathReplyLimit);
    }

    EpGeometry::Polyline_ptr createTimePath(EpiWell::WellVelocity_ptr velocity) override
    {
        note("velocity", describe(testbed_, velocity));
        // The velocity only decides whether a default must exist. The times themselves come from
        // the stations' time column, and no system is checked because the path is always given in
        // regionalXYT.
        requireVelocity(velocity);
        std::lock_guard<std::mutex> lock(mutex_);
        return pathPolyline(testbed_, object_, values_.regionalXYT, points(stations_.md, true), values_.pathReplyLimit);
    }

    EpCoordinateService::Coordinates *getLocation(const EpiTypes::DataQuantities &mds, System_ptr cs,
                                                  EpiWell::WellVelocity_ptr velocity) override
    {
        note("unit", acronym(testbed_, mds.measure.in()));
        note("cs", describe(testbed_, cs));
        note("velocity", describe(testbed_, velocity));
        // The system is checked before anything else, so an unknown system throws
        // NoKnownTransformException even when the velocity or stations are missing.
        const bool inTime = timeSystem(cs);
        if (inTime)
            requireVelocity(velocity);
        EpUnitOfMeasureService::Unit_var own = unit(values_.depthUnit);
        // Asked depths are converted into the bore's depthUnit, the unit the md column is stored
        // in, before any lookup. Depths given in another convertible unit therefore land on the
        // right stations.
        const shape::Conversion convert = shape::unitConversion(testbed_, mds.measure.in(), own.in());
        std::vector<double> depths = values(mds.values);
        for (double &depth : depths)
            depth = convert(depth);
        std::lock_guard<std::mutex> lock(mutex_);
        // Checked under the lock, after conversion. Unlike getPathLastPoint, an empty path is an
        // error here.
        if (stations_.md.empty())
            throw EpTypes::InsufficientDataException("The bore has no path stations.");
        auto result = new EpCoordinateService::Coordinates;
        result->cs = system(inTime ? values_.regionalXYT : values_.regionalXYD);
        // Example over md [0, 100, 200] and tvd [0, 90, 170]: md 150 gives tvd 130, md -5 gives
        // tvd 0, and md 300 gives tvd 170, because the ends are held.
        const std::vector<EpTypes::Point> found = points(depths, inTime);
        result->points.length(static_cast<CORBA::ULong>(found.size()));
        for (CORBA::ULong i = 0; i < result->points.length(); ++i)
            result->points[i] = found[i];
        return result;
    }

    EpCoordinateService::Coordinate *getPathLastPoint(System_ptr cs) override
    {
        note("cs", describe(testbed_, cs));
        // This applies the same system rule as getLocation but without the velocity check, even
        // when time is asked.
        const bool inTime = timeSystem(cs);
        auto result = new EpCoordinateService::Coordinate;
        result->cs = system(inTime ? values_.regionalXYT : values_.regionalXYD);
        result->point = EpTypes::Point{0.0, 0.0, 0.0};
        std::lock_guard<std::mutex> lock(mutex_);
        // With no stations the origin is answered, not an exception. The last station is the last
        // in list order, which need not be the deepest.
        if (!stations_.md.empty())
            result->point = points({stations_.md.back()}, inTime)[0];
        return result;
    }

    void getBoreData(EpTypes::DataType type, Unit_ptr offsetUnit, Unit_ptr depthUnit, Unit_ptr timeUnit,
                     EpiWell::WellBore::PathData_out data) override
    {
        note("dataType", dataTypeName(type));
        note("unit1", acronym(testbed_, offsetUnit));
        note("unit2", acronym(testbed_, depthUnit));
        note("unit3", acronym(testbed_, timeUnit));
        // The stations are copied under the lock, so the five unit conversions below run without
        // holding it and see one consistent set.
        Stations copy;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            copy = stations_;
        }
        EpiWell::WellBore::PathData_var result = new EpiWell::WellBore::PathData;
        answerColumn(testbed_, result->xoffset, type, copy.x, values_.offsetUnit, offsetUnit);
        answerColumn(testbed_, result->yoffset, type, copy.y, values_.offsetUnit, offsetUnit);
        // md and tvd share depthUnit, and x and y share offsetUnit. A nil requested unit answers
        // in the bore's stored unit, as described above.
        answerColumn(testbed_, result->tvd, type, copy.tvd, values_.depthUnit, depthUnit);
        answerColumn(testbed_, result->md, type, copy.md, values_.depthUnit, depthUnit);
        answerColumn(testbed_, result->time, type, copy.time, values_.timeUnit, timeUnit);
        data = result._retn();
    }

    void setBoreData(const EpiWell::WellBore::PathData &data) override
    {
        // The count is taken from md and noted before the length check, so a refused call still
        // records it.
        const CORBA::ULong n = shape::lengthOf(data.md.values);
        note("stations", std::to_string(n));
        // Lengths are checked before any conversion. Unequal lists leave the stored stations
        // untouched.
        if (!sameLengths({&data.md, &data.tvd, &data.xoffset, &data.yoffset, &data.time}))
            throw EpiWell::WellBore::InvalidNumSamplesException("The path's five lists differ in length.");
        // The new set is built completely outside the lock and swapped in at the end. If a
        // conversion throws, stations_ keeps its old values, and readers never see a half-written
        // set.
        Stations stations;
        stations.x = receivedColumn(testbed_, data.xoffset, values_.offsetUnit);
        stations.y = receivedColumn(testbed_, data.yoffset, values_.offsetUnit);
        stations.tvd = receivedColumn(testbed_, data.tvd, values_.depthUnit);
        stations.md = receivedColumn(testbed_, data.md, values_.depthUnit);
        stations.time = receivedColumn(testbed_, data.time, values_.timeUnit);
        std::lock_guard<std::mutex> lock(mutex_);
        stations_ = stations;
    }

    char *getFlowDirection() override { return getText("flowDirection"); }
    char *getFluidType() override { return getText("fluidType"); }
    char *getShowType() override { return getText("showType"); }
    void setFlowDirection(const char *value) override { setText("flowDirection", value); }
    void setFluidType(const char *value) override { setText("fluidType", value); }
    void setShowType(const char *value) override { setText("showType", value); }

    CORBA::Boolean convertDepths(const EpiWell::Depths &depths, EpTypes::DataType type, Unit_ptr wanted,
                                 EpiWell::DepthType kind, EpiWell::Depths_out converted) override
    {
        note("from", enumName(depthTypeNames, depths.type));
        note("to", enumName(depthTypeNames, kind));
        note("dataType", dataTypeName(type));
        note("unit", acronym(testbed_, wanted));
        // The result starts as a copy of the input. On the UNKNOWN_DEPTH path below, the caller
        // gets its own depths back unchanged.
        EpiWell::Depths_var result = new EpiWell::Depths(depths);
        if (depths.type == EpiWell::UNKNOWN_DEPTH || kind == EpiWell::UNKNOWN_DEPTH) {
            converted = result._retn();
            return false;
        }
        EpUnitOfMeasureService::Unit_var own = unit(values_.depthUnit);
        // The conversion chain is: input unit to depthUnit, then to TVD or MD, then to the wanted
        // kind, then from depthUnit to `wanted`. The elevation is taken to be in depthUnit and is
        // not converted.
        const shape::Conversion in = shape::unitConversion(testbed_, depths.values.measure.in(), own.in());
        const shape::Conversion out = shape::unitConversion(testbed_, own.in(), wanted);
        // The elevation is read before the lock is taken.
        EpiTypes::DataQuantity_var elevationValue = getQuantity(testbed_, "elevation");
        const double elevation = shape::number(elevationValue->value);
        std::vector<double> found = values(depths.values.values);
        std::lock_guard<std::mutex> lock(mutex_);
        for (double &depth : found) {
            double value = in(depth);
            // TVDSS becomes TVD by adding the elevation. Example with elevation 10 and stations md
            // [0, 100, 200], tvd [0, 90, 170]: TVDSS 80 becomes TVD 90, which maps to MD 100.
            if (depths.type == EpiWell::TVDSS)
                value += elevation;
            const double md = depths.type == EpiWell::MD ? value : interpolate(stations_.tvd, stations_.md, value);
            // MD is always the pivot. Continuing the example, asking TVD from MD 100 gives 90, and
            // asking TVDSS then subtracts 10 to give 80.
            value = kind == EpiWell::MD ? md : interpolate(stations_.md, stations_.tvd, md);
            if (kind == EpiWell::TVDSS)
                value -= elevation;
            depth = out(value);
        }
        result->values.values = shape::dataSequence(type, found);
        // The answered measure is `wanted`, or the bore's depthUnit when `wanted` is nil. The
        // reference is duplicated because the result owns its own copy.
        result->values.measure = EpUnitOfMeasureService::Unit::_duplicate(CORBA::is_nil(wanted) ? own.in() : wanted);
        result->type = kind;
        converted = result._retn();
        return true;
    }

private:
    // The name is resolved on every call, so a fixture system served later is still found.
    System_ptr system(const std::string &name) { return served<EpCoordinateService::System>(testbed_, name); }
    EpUnitOfMeasureService::Unit_ptr unit(const std::string &name)
    {
        return served<EpUnitOfMeasureService::Unit>(testbed_, name);
    }

    System_ptr local(const std::string &name, Unit_ptr u1, Unit_ptr u2, Unit_ptr u3)
    {
        note("unit1", acronym(testbed_, u1));
        note("unit2", acronym(testbed_, u2));
        note("unit3", acronym(testbed_, u3));
        return system(name);
    }

    // Whether `cs` asks for time: the regional time system does; nil and
    // the regional depth system ask for depth; another is refused.
    bool timeSystem(System_ptr cs)
    {
        EpCoordinateService::System_var depth = system(values_.regionalXYD);
        EpCoordinateService::System_var time = system(values_.regionalXYT);
        // Time is tried first. A nil `cs` never asks for time, and if the two regional systems are
        // equivalent, the time reading wins.
        if (!CORBA::is_nil(cs) && !CORBA::is_nil(time.in()) && cs->_is_equivalent(time.in()))
            return true;
        if (!sameSystem(cs, depth.in()))
            throw EpCoordinateService::NoKnownTransformException(
                "The bore's path is known in its regional systems only.");
        return false;
    }

    void requireVelocity(EpiWell::WellVelocity_ptr velocity)
    {
        if (!CORBA::is_nil(velocity))
            return;
        // A given velocity is accepted without further checks. For nil, only the presence of a
        // non-empty "defaultWellVelocity" name is required, and that velocity is not consulted.
        if (textOf(attributes_.get("defaultWellVelocity")).empty())
            throw EpiWell::WellBore::NoDefaultWellVelocityException();
    }

    // The points at the measured depths `mds`; call under the lock.
    std::vector<EpTypes::Point> points(const std::vector<double> &mds, bool inTime) const
    {
        // Stations of ascending depth, as bores have them, are searched by
        // halves: a path of 10^5 stations would take 10^10 steps otherwise.
        const auto at = ascending(stations_.md) ? interpolateAscending : interpolate;
        // Every query depth yields one point, in the same order as `mds`.
        std::vector<EpTypes::Point> result;
        result.reserve(mds.size());
        for (double md : mds) {
            // The third coordinate is the station time in regionalXYT and the tvd in regionalXYD.
            // x and y are interpolated the same way in both cases.
            result.push_back(EpTypes::Point{at(stations_.md, stations_.x, md), at(stations_.md, stations_.y, md),
                                            at(stations_.md, inTime ? stations_.time : stations_.tvd, md)});
        }
        return result;
    }

    static bool ascending(const std::vector<double> &xs)
    {
        // Any NaN disqualifies the halving search, since sortedness means nothing with NaN
        // present. Such columns fall back to the general interpolate().
        return std::none_of(xs.begin(), xs.end(), [](double x) { return std::isnan(x); }) &&
               std::is_sorted(xs.begin(), xs.end());
    }

    // interpolate() over ascending xs: the same segment, found by halves.
    static double interpolateAscending(const std::vector<double> &xs, const std::vector<double> &ys, double x)
    {
        // The shorter length bounds the search, so a mismatched pair of columns cannot be read
        // past its end.
        const std::size_t n = std::min(xs.size(), ys.size());
        if (n == 0)
            return 0.0;
        // Depths at or above the first station hold its value, and a NaN depth answers the last
        // station's value. For example, over xs [0, 100] and ys [0, 90], x = -5 gives 0.
        if (x <= xs[0] || std::isnan(x))
            return std::isnan(x) ? ys[n - 1] : ys[0];
        // The search starts at index 1 because x > xs[0] here. It finds the first station with
        // xs[i] >= x, so i ≥ 1 and xs[i-1] < x.
        const auto i = static_cast<std::size_t>(std::lower_bound(xs.begin() + 1, xs.begin() + n, x) - xs.begin());
        // x lies past every station, so the last value is held. For example, x = 300 over xs
        // ending at 200 answers that last y.
        if (i == n)
            return ys[n - 1];
        const double span = xs[i] - xs[i - 1];
        // An exact hit xs[i] == x yields ys[i]. Repeated depths (zero span) take the later
        // station. Example: xs [0, 100, 200], ys [0, 90, 170], x = 150 gives i = 2 and 90 + 80 ×
        // 50 / 100 = 130.
        return span == 0.0 ? ys[i] : ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / span;
    }

    const BoreValues values_;
    // Guards stations_ only. values_ is const and the attributes are handled by the base class.
    std::mutex mutex_;
    Stations stations_;
};

// ---- Bore lists ----

class WellBoreList : public WellEntity<qvl_defaults::EpiWell_WellBoreList> {
public:
    // The bore list is mutable and starts from "bores". The channel and the refused bores are
    // fixed for the servant's life.
    WellBoreList(const Json &entry, FixtureContext &context)
        : WellEntity(entry, context, "EpiWell_WellBoreList"), bores_(optionalReferences(entry, "bores", context)),
          channel_(context.reference(entry, "channel")), invalid_(context.references(entry, "invalidBores"))
    {
    }

    char *getDataSource() override { return getText("dataSource"); }
    void setDataSource(const char *value) override { setText("dataSource", value); }
    char *getName() override { return getText("name"); }
    void setName(const char *value) override { setText("name", value); }
    EpiProject::Project_ptr getProject() override { return getObject<EpiProject::Project>(testbed_, "project"); }

    void addBore(EpiWell::WellBore_ptr bore) override
    {
        // The bore is resolved to its served object name. Duplicates and refusals are judged on
        // that name, not on reference equivalence.
        const std::string name = objectOf(testbed_, bore);
        note("bore", describe(testbed_, bore));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The duplicate check runs first, so a bore that is both held and listed in
            // invalidBores is reported as DuplicateBoreException.
            if (std::find(bores_.begin(), bores_.end(), name) != bores_.end())
                throw EpiWell::WellBoreList::DuplicateBoreException("The list holds the bore already.");
            if (name.empty() || std::find(invalid_.begin(), invalid_.end(), name) != invalid_.end())
                throw EpiWell::WellBoreList::InvalidOperationException("The bore cannot join this list.");
            bores_.push_back(name);
        }
        // The announcement is sent after the lock is released and only when the bore was added. A
        // refused call announces nothing.
        announce(EpiWell::WellBoreList::WBLCT_ADDED, bore);
    }

    void getBores(EpiWell::WellBoreSeq_out bores) override
    {
        // Locked because addBore and removeBore change bores_ concurrently.
        std::lock_guard<std::mutex> lock(mutex_);
        bores = servedSequence<EpiWell::WellBoreSeq, EpiWell::WellBore>(testbed_, bores_);
    }

    void removeBore(EpiWell::WellBore_ptr bore) override
    {
        const std::string name = objectOf(testbed_, bore);
        note("bore", describe(testbed_, bore));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Only the first matching name is erased. An empty name, meaning no served object was
            // found, is reported as not found.
            auto found = std::find(bores_.begin(), bores_.end(), name);
            if (name.empty() || found == bores_.end())
                throw EpiWell::WellBoreList::BoreNotFoundException("The list does not hold the bore.");
            bores_.erase(found);
        }
        // Sent outside the lock, and only after a successful removal.
        announce(EpiWell::WellBoreList::WBLCT_REMOVED, bore);
    }

private:
    void announce(EpiWell::WellBoreList::WellBoreListChangeType type, EpiWell::WellBore_ptr bore)
    {
        // The list announces itself as the source, on the channel named in its fixture.
        EpiWell::WellBoreList_var list = self<EpiWell::WellBoreList>();
        announceListChange(testbed_, channel_, list.in(), type, bore);
    }

    std::mutex mutex_;
    std::vector<std::string> bores_;
    const std::string channel_;
    const std::vector<std::string> invalid_;
};

// The array exists only so each registerKind call runs during static initialization, tying the
// fixture kinds "Well", "WellBore" and "WellBoreList" to their servants.
const bool wellServantsRegistered[] = {
    registerKind<Well>("Well"),
    registerKind<WellBore>("WellBore"),
    registerKind<WellBoreList>("WellBoreList"),
};

} // namespace

std::string pathsOwner(const std::string &target)
{
    // The "/path" suffix matches the group that pathPolyline gives a bore's paths (owner +
    // "/path"). An injection target names the bore that owns those paths.
    return groupOwner(target, {"/path"});
}

} // namespace well
} // namespace qvl_testbed
