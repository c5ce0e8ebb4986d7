// Kinds of the planar shapes of drilling targets and of their factories:
// "PlanarPoint", "TabularSheet", "EllipticCylinder", "RightCylinder",
// "RectangularPrism" and "Polygon" (EpPlanarGeometry), and one factory kind
// per shape, "PointFactory" ... "PolygonFactory".
//
// A shape keeps its values in its own units: lengths in "unit", angles in
// "angularUnit" (unit objects), points and angles in "coordinateSystem".
// A getter answers in the unit or system asked for (nil: the shape's own);
// a system other than the shape's own gives NoKnownTransformException, a
// unit the unit service cannot convert ConversionException (ShapeModels.h).
// Setters take values in any convertible unit and keep them in their own.
// Fields: every base object's (id, owner, server), coordinateSystem,
// origin [x, y, z], halfHeight, dipAngle, dipAzimuth, volume; the elliptic
// cylinder's axes [semiMajor, semiMinor] and orientation; the right
// cylinder's radius; the prism's dimensions [halfLength, halfWidth] and
// orientation; the polygon's points, closed and replyLimit (a polyline's:
// PolylineServant.h).
//
// A factory hands out the shape its field "shape" names. The create
// operation records the system as "cs"; the initialising one records each
// parameter in order (cs, firstQuantity, origin, secondQuantity,
// dipAzimuth, then the shape's own: semiMajorAxis, semiMinorAxis,
// axesUnit, orientation; radius; halfLength, halfWidth, dimensionsUnit,
// orientation; points) and sets them on the shape, the first quantity as
// the half height and the second as the dip angle. A system the testbed
// does not serve gives NoKnownTransformException.
#include "core/objects/PolylineServant.h"
#include "shapes/ShapeModels.h"

#include <EpPlanarGeometryDefaults.hh>
#include <EpiTypes.hh>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qvl_testbed {
namespace planar {
namespace {

// Every member starts at zero or empty, so a shape reads zero for any value that has not been set.
struct PlanarValues {
    // Name of the shape's coordinate system in the testbed; system() turns it into a reference,
    // and getters and setters compare the caller's system against that reference.
    std::string system;
    EpTypes::Point origin{0.0, 0.0, 0.0};
    double halfHeight = 0.0;
    double dipAngle = 0.0;
    double dipAzimuth = 0.0;
    double volume = 0.0;
    // Name of the unit object for every length: the half height, radius, axes and dimensions are
    // all kept in it, and the volume is answered in it.
    std::string unit;
    // Name of the angular unit object that the dip angle, dip azimuth and orientation are kept in.
    std::string angularUnit;
    // Always exactly two entries, semi-major then semi-minor: the default, twoNumbers, setLengths
    // and the elliptic cylinder factory each write two, and lengths() relies on this when it reads
    // [0] and [1].
    std::vector<double> axes{0.0, 0.0};
    // Half length then half width, always two entries for the same reason as axes.
    std::vector<double> dimensions{0.0, 0.0};
    double radius = 0.0;
    // One field holds both the elliptic cylinder's semi-major axis orientation and the prism's
    // length axis orientation; each kind reads and writes only its own meaning.
    double orientation = 0.0;
};

// Reads a two-number field for the axes or dimensions. An absent field gives {0, 0}. A present one
// must be an array of exactly two numbers, or context.fail reports it against the holder; for
// example "axes": [3, 1.5] gives {3.0, 1.5}.
std::vector<double> twoNumbers(const nlohmann::json &holder, const char *name, FixtureContext &context)
{
    const nlohmann::json *value = context.field(holder, name);
    if (!value)
        return {0.0, 0.0};
    if (!value->is_array() || value->size() != 2 || !(*value)[0].is_number() || !(*value)[1].is_number())
        context.fail(holder, std::string("'") + name + "' must be two numbers");
    return {(*value)[0].get<double>(), (*value)[1].get<double>()};
}

// The reader table is built once, on the first call, as a function-local static; the same table
// serves every shape kind.
const Fields<PlanarValues> &planarFields()
{
    static const Fields<PlanarValues> table = {
        objectName("coordinateSystem", &PlanarValues::system),
        field("origin", &PlanarValues::origin,
              [](const nlohmann::json &holder, const char *name, FixtureContext &context) {
                  // Wraps point() so that the origin's reader has the same signature as the other
                  // field readers.
                  return point(holder, name, context);
              }),
        field("halfHeight", &PlanarValues::halfHeight),
        field("dipAngle", &PlanarValues::dipAngle),
        field("dipAzimuth", &PlanarValues::dipAzimuth),
        field("volume", &PlanarValues::volume),
        objectName("unit", &PlanarValues::unit),
        objectName("angularUnit", &PlanarValues::angularUnit),
        field("axes", &PlanarValues::axes, twoNumbers),
        field("dimensions", &PlanarValues::dimensions, twoNumbers),
        field("radius", &PlanarValues::radius),
        field("orientation", &PlanarValues::orientation),
    };
    return table;
}

// The values of one shape, which its factory may set too.
struct PlanarModel {
    // Guards values, which both the shape's servant and any factory naming the shape write to. The
    // mutex is not recursive, so system() must never be called while it is held.
    std::mutex mutex;
    PlanarValues values;
};

// Formats a number for the notes with up to nine significant digits: 2.5 gives "2.5" and
// 1234567891.5 gives "1.23456789e+09". The 32-byte buffer holds the longest such form.
std::string text(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

// Joins the three coordinates with commas, so {1, 2.5, -3} becomes "1,2.5,-3".
std::string pointText(const EpTypes::Point &point)
{
    return text(point.x) + "," + text(point.y) + "," + text(point.z);
}

// The planar shape's attributes and the tabular-sheet chain's operations,
// over the default servant of the most derived interface; Base brings the
// testbed (FixtureServant or the polyline mix-in).
template <class Base>
class PlanarServant : public BaseObjectServant<Base> {
public:
    // kind is kept as a bare pointer, so subclasses pass string literals, which last for the whole
    // program.
    PlanarServant(const nlohmann::json &entry, FixtureContext &context, const char *kind)
        : BaseObjectServant<Base>(entry, context), kind_(kind), name_(context.text(entry, "name")),
          model_(std::make_shared<PlanarModel>())
    {
        // The fixture's values are read in before the model is registered, so a factory can only
        // find the model once it is filled.
        model_->values = readFields(entry, context, planarFields());
        // Registers the model under the shape's fixture name; FactoryServant::target() finds it by
        // that name to write initial values.
        Registry<PlanarModel>::add(name_, model_.get());
    }
    // Removes the entry using the same name and model pointer it was added with.
    ~PlanarServant() override { Registry<PlanarModel>::remove(name_, model_.get()); }

    // Resolves the system from its stored name on each call.
    EpCoordinateService::System_ptr coordSys() override { return system(); }
    // A CORBA caller frees a returned string, so the literal is copied with string_dup.
    char *kind() override { return CORBA::string_dup(kind_); }

    // Point
    EpCoordinateService::Coordinate *getOrigin(EpCoordinateService::System_ptr cs) override
    {
        // system() takes the model's mutex itself, so it runs before the lock below; calling it
        // under that lock would deadlock the non-recursive mutex.
        EpCoordinateService::System_var own = system();
        // Any system other than the shape's own is rejected before anything is allocated, so the
        // origin is returned as stored, with no transformation.
        shape::checkSystem(cs, own.in());
        std::lock_guard<std::mutex> lock(model_->mutex);
        auto result = new EpCoordinateService::Coordinate;
        // _retn moves the reference held by own into the result, which the caller then owns.
        result->cs = own._retn();
        result->point = model_->values.origin;
        return result;
    }

    void setOrigin(const EpCoordinateService::Coordinate &origin) override
    {
        EpCoordinateService::System_var own = system();
        // The system is checked before the note is written, so a rejected call leaves neither a
        // record nor a change.
        shape::checkSystem(origin.cs.in(), own.in());
        note("origin", pointText(origin.point));
        std::lock_guard<std::mutex> lock(model_->mutex);
        model_->values.origin = origin.point;
    }

protected:
    // The name is read under the lock because the values are shared with factories writing from
    // other calls.
    EpCoordinateService::System_ptr system()
    {
        std::lock_guard<std::mutex> lock(model_->mutex);
        return served<EpCoordinateService::System>(this->testbed_, model_->values.system);
    }

    // Takes no lock of its own: callers already hold the model's mutex while they read the unit
    // name they pass in.
    EpUnitOfMeasureService::Unit_ptr unit(const std::string &name)
    {
        return served<EpUnitOfMeasureService::Unit>(this->testbed_, name);
    }

    // The measure is duplicated so the result holds its own reference; callers often pass a
    // pointer owned by a _var that is released when they return.
    static EpiTypes::DataQuantity *quantity(double value, EpUnitOfMeasureService::Unit_ptr measure)
    {
        auto result = new EpiTypes::DataQuantity;
        result->value = shape::dataValue(EpTypes::DOUBLE_TYPE, value);
        result->measure = EpUnitOfMeasureService::Unit::_duplicate(measure);
        return result;
    }

    // Converts a stored length from the shape's unit into wanted; with a nil wanted the result
    // carries the shape's own unit. A unit pair the conversion cannot bridge throws from
    // unitConversion before anything is allocated.
    EpiTypes::DataQuantity *length(EpUnitOfMeasureService::Unit_ptr wanted, double PlanarValues::*member)
    {
        // The asked-for unit is noted before the lock and before any conversion, so a failing call
        // is still recorded.
        note("unit", describe(this->testbed_, wanted));
        std::lock_guard<std::mutex> lock(model_->mutex);
        EpUnitOfMeasureService::Unit_var own = unit(model_->values.unit);
        const shape::Conversion convert = shape::unitConversion(this->testbed_, own.in(), wanted);
        return quantity(convert(model_->values.*member), CORBA::is_nil(wanted) ? own.in() : wanted);
    }

    void setLength(const EpiTypes::DataQuantity &value, double PlanarValues::*member)
    {
        note("unit", describe(this->testbed_, value.measure.in()));
        std::lock_guard<std::mutex> lock(model_->mutex);
        EpUnitOfMeasureService::Unit_var own = unit(model_->values.unit);
        // The direction is the reverse of length(): from the caller's measure into the shape's
        // unit, so the stored number is always in that unit.
        const shape::Conversion convert = shape::unitConversion(this->testbed_, value.measure.in(), own.in());
        model_->values.*member = convert(shape::number(value.value));
    }

    // Two lengths and their unit (the axes or the dimensions) in `wanted`.
    void lengths(std::vector<double> PlanarValues::*member, EpUnitOfMeasureService::Unit_ptr wanted,
                 CORBA::Float &first, CORBA::Float &second, EpUnitOfMeasureService::Unit_var &measure)
    {
        note("unit", describe(this->testbed_, wanted));
        std::lock_guard<std::mutex> lock(model_->mutex);
        EpUnitOfMeasureService::Unit_var own = unit(model_->values.unit);
        const shape::Conversion convert = shape::unitConversion(this->testbed_, own.in(), wanted);
        // Indexes 0 and 1 are always valid because of the two-entry rule. The values narrow from
        // double to CORBA::Float, so a stored 0.1 comes back as about 0.100000001.
        first = static_cast<CORBA::Float>(convert((model_->values.*member)[0]));
        second = static_cast<CORBA::Float>(convert((model_->values.*member)[1]));
        // Duplicated so that measure owns its reference apart from own, which is released on
        // return; getAxes and getDimensions then _retn it into their result.
        measure = EpUnitOfMeasureService::Unit::_duplicate(CORBA::is_nil(wanted) ? own.in() : wanted);
    }

    void setLengths(std::vector<double> PlanarValues::*member, CORBA::Float first, CORBA::Float second,
                    EpUnitOfMeasureService::Unit_ptr measure)
    {
        // The floats are noted in the caller's unit, before conversion; 0.1f widens to double and
        // prints as "0.100000001".
        note("lengths", text(first) + "," + text(second));
        note("unit", describe(this->testbed_, measure));
        std::lock_guard<std::mutex> lock(model_->mutex);
        EpUnitOfMeasureService::Unit_var own = unit(model_->values.unit);
        const shape::Conversion convert = shape::unitConversion(this->testbed_, measure, own.in());
        // Both numbers go through the same conversion into the shape's length unit and replace the
        // pair as a whole.
        model_->values.*member = {convert(first), convert(second)};
    }

    // Answers an angle member as a CoordinateAngle in the shape's own system, converted from its
    // angular unit into wanted.
    EpiTypes::CoordinateAngle *angle(EpCoordinateService::System_ptr cs, EpUnitOfMeasureService::Angular_ptr wanted,
                                     double PlanarValues::*member)
    {
        // Resolved before the lock for the same reason as in getOrigin.
        EpCoordinateService::System_var own = system();
        shape::checkSystem(cs, own.in());
        note("unit", describe(this->testbed_, wanted));
        std::lock_guard<std::mutex> lock(model_->mutex);
        EpUnitOfMeasureService::Unit_var ownUnit = unit(model_->values.angularUnit);
        const shape::Conversion convert = shape::unitConversion(this->testbed_, ownUnit.in(), wanted);
        auto result = new EpiTypes::CoordinateAngle;
        result->angle = convert(model_->values.*member);
        result->cs = own._retn();
        // The axis is always COORD_AXIS_1, whichever member is read.
        result->axis = EpCoordinateService::COORD_AXIS_1;
        // With a nil wanted, the shape's unit is narrowed to Angular, which gives a new reference,
        // or nil if that unit is not angular; otherwise wanted is duplicated. In both cases the
        // result owns its unit.
        result->unit = CORBA::is_nil(wanted) ? EpUnitOfMeasureService::Angular::_narrow(ownUnit.in())
                                             : EpUnitOfMeasureService::Angular::_duplicate(wanted);
        return result;
    }

    void setAngle(const EpiTypes::CoordinateAngle &value, double PlanarValues::*member)
    {
        EpCoordinateService::System_var own = system();
        shape::checkSystem(value.cs.in(), own.in());
        note("unit", describe(this->testbed_, value.unit.in()));
        // The angle is noted as given, in the caller's unit, before conversion into the shape's
        // angular unit.
        note("angle", text(value.angle));
        std::lock_guard<std::mutex> lock(model_->mutex);
        EpUnitOfMeasureService::Unit_var ownUnit = unit(model_->values.angularUnit);
        const shape::Conversion convert = shape::unitConversion(this->testbed_, value.unit.in(), ownUnit.in());
        model_->values.*member = convert(value.angle);
    }

    // Points to the literal each subclass passes; kind() copies it for callers.
    const char *const kind_;
    // The fixture name, which is also the model's key in the registry.
    const std::string name_;
    // Held for the servant's whole life, so the pointer registered in the constructor stays valid
    // until the destructor removes it.
    const std::shared_ptr<PlanarModel> model_;
};

// The tabular sheet's operations, which its refinements and the polygon
// inherit.
template <class Base>
class SheetServant : public PlanarServant<Base> {
public:
    using PlanarServant<Base>::PlanarServant;

    EpiTypes::DataQuantity *getHalfHeight(EpUnitOfMeasureService::Unit_ptr wanted) override
    {
        // The half height is kept in the same length unit as the radius, axes and dimensions.
        return this->length(wanted, &PlanarValues::halfHeight);
    }
    void setHalfHeight(const EpiTypes::DataQuantity &halfHeight) override
    {
        this->setLength(halfHeight, &PlanarValues::halfHeight);
    }
    EpiTypes::DataQuantity *getVolume(EpUnitOfMeasureService::Unit_ptr wanted) override
    {
        note("unit", describe(this->testbed_, wanted));
        std::lock_guard<std::mutex> lock(this->model_->mutex);
        // The volume's unit is the cube of the lengths' unit: only that
        // unit itself is understood.
        EpUnitOfMeasureService::Unit_var own = this->unit(this->model_->values.unit);
        // A nil wanted passes; a non-nil one must be the same object as the shape's unit by
        // _is_equivalent, and a shape with no unit rejects any non-nil request. The number is
        // never converted.
        if (!CORBA::is_nil(wanted) && (CORBA::is_nil(own.in()) || !wanted->_is_equivalent(own.in())))
            throw EpUnitOfMeasureService::ConversionException("The volume is known in its own unit only.");
        return this->quantity(this->model_->values.volume, own.in());
    }
    EpiTypes::CoordinateAngle *getDipAzimuth(EpCoordinateService::System_ptr cs,
                                             EpUnitOfMeasureService::Angular_ptr wanted) override
    {
        // Unlike the dip angle, the dip azimuth is tied to the shape's system, which angle()
        // checks.
        return this->angle(cs, wanted, &PlanarValues::dipAzimuth);
    }
    void setDipAzimuth(const EpiTypes::CoordinateAngle &dipAzimuth) override
    {
        this->setAngle(dipAzimuth, &PlanarValues::dipAzimuth);
    }
    EpiTypes::DataQuantity *getDipAngle(EpUnitOfMeasureService::Angular_ptr wanted) override
    {
        // The dip angle is a plain quantity with no system, so there is no system check here. It
        // converts with the angular unit, not the length unit.
        note("unit", describe(this->testbed_, wanted));
        std::lock_guard<std::mutex> lock(this->model_->mutex);
        EpUnitOfMeasureService::Unit_var own = this->unit(this->model_->values.angularUnit);
        const shape::Conversion convert = shape::unitConversion(this->testbed_, own.in(), wanted);
        return this->quantity(convert(this->model_->values.dipAngle), CORBA::is_nil(wanted) ? own.in() : wanted);
    }
    void setDipAngle(const EpiTypes::DataQuantity &dipAngle) override
    {
        note("unit", describe(this->testbed_, dipAngle.measure.in()));
        std::lock_guard<std::mutex> lock(this->model_->mutex);
        EpUnitOfMeasureService::Unit_var own = this->unit(this->model_->values.angularUnit);
        const shape::Conversion convert = shape::unitConversion(this->testbed_, dipAngle.measure.in(), own.in());
        // Converted from the caller's measure into the shape's angular unit before it is stored.
        this->model_->values.dipAngle = convert(shape::number(dipAngle.value));
    }
};

// A shape whose testbed side is the plain fixture servant; Polygon instead puts the polyline
// mix-in under SheetServant.
template <class Default>
using Planar = PlanarServant<FixtureServant<Default>>;
template <class Default>
using Sheet = SheetServant<FixtureServant<Default>>;

class PlanarPoint : public Planar<qvl_defaults::EpPlanarGeometry_Point> {
public:
    // kind() answers "Point", while the fixture kind registered below is "PlanarPoint".
    PlanarPoint(const nlohmann::json &entry, FixtureContext &context) : PlanarServant(entry, context, "Point") {}
};

class TabularSheet : public Sheet<qvl_defaults::EpPlanarGeometry_TabularSheet> {
public:
    TabularSheet(const nlohmann::json &entry, FixtureContext &context) : SheetServant(entry, context, "TabularSheet") {}
};

class EllipticCylinder : public Sheet<qvl_defaults::EpPlanarGeometry_EllipticCylinder> {
public:
    EllipticCylinder(const nlohmann::json &entry, FixtureContext &context)
        : SheetServant(entry, context, "EllipticCylinder")
    {
    }

    EpPlanarGeometry::EllipticCylinder::Axes *getAxes(EpUnitOfMeasureService::Unit_ptr wanted) override
    {
        // The result is allocated first because lengths() writes straight into its fields. If the
        // conversion throws, the result is deleted here so nothing leaks, and the exception is
        // passed on unchanged.
        auto result = new EpPlanarGeometry::EllipticCylinder::Axes;
        EpUnitOfMeasureService::Unit_var measure;
        try {
            lengths(&PlanarValues::axes, wanted, result->semiMajorAxis, result->semiMinorAxis, measure);
        } catch (...) {
            delete result;
            throw;
        }
        // The unit's reference moves from measure into the result, which the caller owns.
        result->unit = measure._retn();
        return result;
    }
    void setAxes(const EpPlanarGeometry::EllipticCylinder::Axes &axes) override
    {
        // The axes are stored in the shape's length unit, the same one as the half height.
        setLengths(&PlanarValues::axes, axes.semiMajorAxis, axes.semiMinorAxis, axes.unit.in());
    }
    EpiTypes::CoordinateAngle *getSemiMajorAxisOrientation(EpCoordinateService::System_ptr cs,
                                                           EpUnitOfMeasureService::Angular_ptr wanted) override
    {
        // Reads the orientation field that the prism uses for its length axis.
        return angle(cs, wanted, &PlanarValues::orientation);
    }
    void setSemiMajorAxisOrientation(const EpiTypes::CoordinateAngle &orientation) override
    {
        setAngle(orientation, &PlanarValues::orientation);
    }
};

class RightCylinder : public Sheet<qvl_defaults::EpPlanarGeometry_RightCylinder> {
public:
    RightCylinder(const nlohmann::json &entry, FixtureContext &context) : SheetServant(entry, context, "RightCylinder")
    {
    }

    EpiTypes::DataQuantity *getRadius(EpUnitOfMeasureService::Unit_ptr wanted) override
    {
        // The radius is kept in the shared length unit and converted like the half height.
        return length(wanted, &PlanarValues::radius);
    }
    void setRadius(const EpiTypes::DataQuantity &radius) override { setLength(radius, &PlanarValues::radius); }
};

class RectangularPrism : public Sheet<qvl_defaults::EpPlanarGeometry_RectangularPrism> {
public:
    RectangularPrism(const nlohmann::json &entry, FixtureContext &context)
        : SheetServant(entry, context, "RectangularPrism")
    {
    }

    EpPlanarGeometry::RectangularPrism::Dimensions *getDimensions(EpUnitOfMeasureService::Unit_ptr wanted) override
    {
        // Allocated first and deleted on failure for the same reason as in getAxes.
        auto result = new EpPlanarGeometry::RectangularPrism::Dimensions;
        EpUnitOfMeasureService::Unit_var measure;
        try {
            lengths(&PlanarValues::dimensions, wanted, result->halfLength, result->halfWidth, measure);
        } catch (...) {
            delete result;
            throw;
        }
        result->unit = measure._retn();
        return result;
    }
    void setDimensions(const EpPlanarGeometry::RectangularPrism::Dimensions &dimensions) override
    {
        // The half length and half width are stored in the shape's length unit.
        setLengths(&PlanarValues::dimensions, dimensions.halfLength, dimensions.halfWidth, dimensions.unit.in());
    }
    EpiTypes::CoordinateAngle *getLengthAxisOrientation(EpCoordinateService::System_ptr cs,
                                                        EpUnitOfMeasureService::Angular_ptr wanted) override
    {
        return angle(cs, wanted, &PlanarValues::orientation);
    }
    void setLengthAxisOrientation(const EpiTypes::CoordinateAngle &orientation) override
    {
        setAngle(orientation, &PlanarValues::orientation);
    }
};

// A tabular sheet that is also a polyline: its points are the polyline's.
class Polygon : public SheetServant<PolylineServant<qvl_defaults::EpPlanarGeometry_Polygon>> {
public:
    // The sheet's values live in PlanarValues, which has no point list of its own.
    Polygon(const nlohmann::json &entry, FixtureContext &context) : SheetServant(entry, context, "Polygon") {}
};

// ---- Factories ----

// The parameters that the five initialising operations of the tabular
// sheet and its refinements share, recorded and set on `model`.
void noteQuantity(Testbed &testbed, const char *role, const EpiTypes::DataQuantity &quantity)
{
    // Records the quantity as "number unit", for example "12.5 " followed by describe's text for
    // the measure.
    note(role, text(shape::number(quantity.value)) + " " + describe(testbed, quantity.measure.in()));
}

void noteAngle(Testbed &testbed, const char *role, const EpiTypes::CoordinateAngle &angle)
{
    note(role, text(angle.angle) + " " + describe(testbed, angle.unit.in()));
}

// The base for every factory. It reaches its shape only through the fixture name in shape_, both
// for the servant reference and for the model in the registry, and it never makes a new object.
template <class Default>
class FactoryServant : public Default {
public:
    // shape_ holds the name of the referenced shape entry, which serves both as the servant name
    // for served() and as the registry key for target().
    FactoryServant(const nlohmann::json &entry, FixtureContext &context)
        : testbed_(context.testbed()), shape_(context.reference(entry, "shape"))
    {
    }

protected:
    // The system of a new shape: the testbed must serve it.
    void system(EpCoordinateService::System_ptr cs)
    {
        // The note is written before the check, so a rejected system is still recorded.
        note("cs", describe(testbed_, cs));
        // A nil system passes unchecked; a non-nil one is known only if objectOf finds a testbed
        // name for it.
        if (!CORBA::is_nil(cs) && objectOf(testbed_, cs).empty())
            throw EpCoordinateService::NoKnownTransformException("The coordinate system is not known here.");
    }

    // Records and sets what every initialising operation but the point's
    // takes; under no lock of the caller.
    void sheet(EpCoordinateService::System_ptr cs, const EpiTypes::DataQuantity &first,
               const EpCoordinateService::Coordinate &origin, const EpiTypes::DataQuantity &second,
               const EpiTypes::CoordinateAngle &dipAzimuth)
    {
        // Every parameter is recorded before target() runs, so a missing shape still leaves the
        // full set of notes before OBJECT_NOT_EXIST is thrown.
        system(cs);
        noteQuantity(testbed_, "firstQuantity", first);
        note("origin", pointText(origin.point));
        noteQuantity(testbed_, "secondQuantity", second);
        noteAngle(testbed_, "dipAzimuth", dipAzimuth);
        PlanarModel &model = target();
        std::lock_guard<std::mutex> lock(model.mutex);
        // The numbers are stored as given; the quantities' measures and the azimuth's unit and
        // system appear only in the notes.
        model.values.halfHeight = shape::number(first.value);
        model.values.origin = origin.point;
        model.values.dipAngle = shape::number(second.value);
        model.values.dipAzimuth = dipAzimuth.angle;
    }

    PlanarModel &target()
    {
        // Finds the model that the named shape registered in its constructor; there is none if
        // that shape has not been built yet or has already been destroyed.
        PlanarModel *model = Registry<PlanarModel>::find(shape_);
        if (!model)
            throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
        // The reference stays valid only while the shape servant lives.
        return *model;
    }

    template <class Interface>
    typename Interface::_ptr_type shape()
    {
        // The reference goes back to the caller of the create operation, which owns it as a CORBA
        // return value.
        return served<Interface>(testbed_, shape_);
    }

    Testbed &testbed_;
    const std::string shape_;
};

class PointFactory : public FactoryServant<qvl_defaults::EpPlanarGeometry_PointFactory> {
public:
    using FactoryServant::FactoryServant;

    EpPlanarGeometry::Point_ptr createPoint(EpCoordinateService::System_ptr cs) override
    {
        // Each create call returns the same named shape; all it does besides is check and record
        // the system.
        system(cs);
        return shape<EpPlanarGeometry::Point>();
    }
    EpPlanarGeometry::Point_ptr createInitializedPoint(EpCoordinateService::System_ptr cs,
                                                       const EpCoordinateService::Coordinate &origin) override
    {
        system(cs);
        note("origin", pointText(origin.point));
        // target() runs after the notes, so a missing shape throws with the system and origin
        // already recorded.
        PlanarModel &model = target();
        {
            // The block ends the lock before the reference is fetched, so the mutex covers only
            // the write.
            std::lock_guard<std::mutex> lock(model.mutex);
            model.values.origin = origin.point;
        }
        return shape<EpPlanarGeometry::Point>();
    }
};

class TabularSheetFactory : public FactoryServant<qvl_defaults::EpPlanarGeometry_TabularSheetFactory> {
public:
    using FactoryServant::FactoryServant;

    EpPlanarGeometry::TabularSheet_ptr createTabularSheet(EpCoordinateService::System_ptr cs) override
    {
        system(cs);
        return shape<EpPlanarGeometry::TabularSheet>();
    }
    EpPlanarGeometry::TabularSheet_ptr
    createInitializedTabularSheet(EpCoordinateService::System_ptr cs, const EpiTypes::DataQuantity &first,
                                  const EpCoordinateService::Coordinate &origin, const EpiTypes::DataQuantity &second,
                                  const EpiTypes::CoordinateAngle &dipAzimuth) override
    {
        // Records and stores the shared parameters; the tabular sheet has no others.
        sheet(cs, first, origin, second, dipAzimuth);
        return shape<EpPlanarGeometry::TabularSheet>();
    }
};

class EllipticCylinderFactory : public FactoryServant<qvl_defaults::EpPlanarGeometry_EllipticCylinderFactory> {
public:
    using FactoryServant::FactoryServant;

    EpPlanarGeometry::EllipticCylinder_ptr createEllipticCylinder(EpCoordinateService::System_ptr cs) override
    {
        system(cs);
        return shape<EpPlanarGeometry::EllipticCylinder>();
    }
    EpPlanarGeometry::EllipticCylinder_ptr createInitializedEllipticCylinder(
        EpCoordinateService::System_ptr cs, const EpiTypes::DataQuantity &first,
        const EpCoordinateService::Coordinate &origin, const EpiTypes::DataQuantity &second,
        const EpiTypes::CoordinateAngle &dipAzimuth, CORBA::Float semiMajorAxis, CORBA::Float semiMinorAxis,
        EpUnitOfMeasureService::Unit_ptr axesUnit, const EpiTypes::CoordinateAngle &orientation) override
    {
        sheet(cs, first, origin, second, dipAzimuth);
        // The axes are noted and stored as plain numbers; axesUnit is recorded, but the pair is
        // not converted from it.
        note("semiMajorAxis", text(semiMajorAxis));
        note("semiMinorAxis", text(semiMinorAxis));
        note("axesUnit", describe(testbed_, axesUnit));
        noteAngle(testbed_, "orientation", orientation);
        PlanarModel &model = target();
        {
            std::lock_guard<std::mutex> lock(model.mutex);
            // Writes two entries, which keeps the rule that lengths() relies on.
            model.values.axes = {semiMajorAxis, semiMinorAxis};
            // The orientation goes into the field the prism also uses.
            model.values.orientation = orientation.angle;
        }
        return shape<EpPlanarGeometry::EllipticCylinder>();
    }
};

class RightCylinderFactory : public FactoryServant<qvl_defaults::EpPlanarGeometry_RightCylinderFactory> {
public:
    using FactoryServant::FactoryServant;

    EpPlanarGeometry::RightCylinder_ptr createRightCylinder(EpCoordinateService::System_ptr cs) override
    {
        system(cs);
        return shape<EpPlanarGeometry::RightCylinder>();
    }
    EpPlanarGeometry::RightCylinder_ptr createInitializedRightCylinder(EpCoordinateService::System_ptr cs,
                                                                       const EpiTypes::DataQuantity &first,
                                                                       const EpCoordinateService::Coordinate &origin,
                                                                       const EpiTypes::DataQuantity &second,
                                                                       const EpiTypes::CoordinateAngle &dipAzimuth,
                                                                       const EpiTypes::DataQuantity &radius) override
    {
        sheet(cs, first, origin, second, dipAzimuth);
        noteQuantity(testbed_, "radius", radius);
        PlanarModel &model = target();
        {
            std::lock_guard<std::mutex> lock(model.mutex);
            // Only the number is stored; radius.measure appears only in the note.
            model.values.radius = shape::number(radius.value);
        }
        return shape<EpPlanarGeometry::RightCylinder>();
    }
};

class RectangularPrismFactory : public FactoryServant<qvl_defaults::EpPlanarGeometry_RectangularPrismFactory> {
public:
    using FactoryServant::FactoryServant;

    EpPlanarGeometry::RectangularPrism_ptr createRectangularPrism(EpCoordinateService::System_ptr cs) override
    {
        system(cs);
        return shape<EpPlanarGeometry::RectangularPrism>();
    }
    EpPlanarGeometry::RectangularPrism_ptr createInitializedRectangularPrism(
        EpCoordinateService::System_ptr cs, const EpiTypes::DataQuantity &first,
        const EpCoordinateService::Coordinate &origin, const EpiTypes::DataQuantity &second,
        const EpiTypes::CoordinateAngle &dipAzimuth, CORBA::Float halfLength, CORBA::Float halfWidth,
        EpUnitOfMeasureService::Unit_ptr dimensionsUnit, const EpiTypes::CoordinateAngle &orientation) override
    {
        sheet(cs, first, origin, second, dipAzimuth);
        // The dimensions, like the elliptic cylinder's axes, are noted and stored without
        // conversion from dimensionsUnit.
        note("halfLength", text(halfLength));
        note("halfWidth", text(halfWidth));
        note("dimensionsUnit", describe(testbed_, dimensionsUnit));
        noteAngle(testbed_, "orientation", orientation);
        PlanarModel &model = target();
        {
            std::lock_guard<std::mutex> lock(model.mutex);
            // Writes two entries, keeping the rule that lengths() relies on.
            model.values.dimensions = {halfLength, halfWidth};
            model.values.orientation = orientation.angle;
        }
        return shape<EpPlanarGeometry::RectangularPrism>();
    }
};

class PolygonFactory : public FactoryServant<qvl_defaults::EpPlanarGeometry_PolygonFactory> {
public:
    using FactoryServant::FactoryServant;

    EpPlanarGeometry::Polygon_ptr createPolygon(EpCoordinateService::System_ptr cs) override
    {
        system(cs);
        return shape<EpPlanarGeometry::Polygon>();
    }
    // The polygon's points are the fixture's: a polyline's points do not
    // change.
    EpPlanarGeometry::Polygon_ptr createInitializedPolygon(EpCoordinateService::System_ptr cs,
                                                           const EpiTypes::DataQuantity &first,
                                                           const EpCoordinateService::Coordinate &origin,
                                                           const EpiTypes::DataQuantity &second,
                                                           const EpiTypes::CoordinateAngle &dipAzimuth,
                                                           const EpCoordinateService::Coordinates &points) override
    {
        // The shared parameters are stored; the points are neither converted nor stored.
        sheet(cs, first, origin, second, dipAzimuth);
        // Only the number of points is recorded, for example "4" for four points.
        note("points", std::to_string(points.points.length()));
        return shape<EpPlanarGeometry::Polygon>();
    }
};

// Evaluated during static initialisation. && stops at the first registerKind that returns false,
// so the kinds after it are not registered.
const bool planarGeometryServantsRegistered =
    registerKind<PlanarPoint>("PlanarPoint") && registerKind<TabularSheet>("TabularSheet") &&
    registerKind<EllipticCylinder>("EllipticCylinder") && registerKind<RightCylinder>("RightCylinder") &&
    registerKind<RectangularPrism>("RectangularPrism") && registerKind<Polygon>("Polygon") &&
    registerKind<PointFactory>("PointFactory") && registerKind<TabularSheetFactory>("TabularSheetFactory") &&
    registerKind<EllipticCylinderFactory>("EllipticCylinderFactory") &&
    registerKind<RightCylinderFactory>("RightCylinderFactory") &&
    registerKind<RectangularPrismFactory>("RectangularPrismFactory") && registerKind<PolygonFactory>("PolygonFactory");

} // namespace
} // namespace planar
} // namespace qvl_testbed
