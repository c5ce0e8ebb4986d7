/*
 * Wraps the server's 3D post-stack and brick volume objects: it creates new trace, slice and brick
 * volumes through the matching server factory, and it reads a volume's layout (survey geometry,
 * storage, line counts, extents, annotation ranges, brick sizes). All three creators take one path
 * in createVolume. It refuses nil inputs, narrows the wrappers to their IDL objects, looks the
 * factory up on the survey and checks the name against that factory's limit. Then placement()
 * turns the caller's inline/crossline corners into bin indices, counts and decimation steps, and a
 * per-factory lambda sends the request. Each public method runs its body inside qvl_failure::run
 * with a Site carrying its failure text, so exceptions leave it worded for that method. Most
 * layout readers return an empty value when the wrapper does not narrow; storage order and
 * organization throw instead.
 */
#include <qvl/qvl_PostStack3d.h>

#include "seismic/SeismicAccess.h"
#include "seismic/SeismicCreation.h"
#include "seismic/SeismicEntity.h"
#include "seismic/SeismicSites.h"
#include "seismic/qvl_SeismicEnumConverter.h"

#include "core/wire/qvl_EnumConverter.h"
#include "util/ServiceLookup.h"

#include <EpiSeismic.hh>

#include <cmath>
#include <cstdint>
#include <limits>

// Explicit instantiations, so the array templates for both wrappers are emitted in this
// translation unit.
template class qvl_Array<qvl_PostStack3d>;
template class qvl_Array<qvl_BrickVolume>;

namespace es = EpiSeismic;
namespace ecs = EpCoordinateService;
using qvl_failure::standardClauses;
using qvl_seismic::narrowed;

namespace {

// The four refusal texts the entity macro uses for PostStack3d: one entity that does not narrow, a
// list that does not narrow, a list mixing other entity types, and a stringified reference that
// builds nothing.
constexpr auto kVolumeTexts =
    QVL_SEISMIC_ENTITY_TEXTS(PostStack3d, "Could not narrow the given entity object to a PostStack3d object. ",
                             "Could not narrow the given list of entity objects to a list of PostStack3d objects. ",
                             "The given entity array contains other types of entities than PostStack3d. ",
                             "Couldn't create a PostStack3d object from given stringified reference. ");

constexpr auto kBrickTexts =
    QVL_SEISMIC_ENTITY_TEXTS(BrickVolume, "Could not narrow the given entity object to a BrickVolume object. ",
                             "Could not narrow the given list of entity objects to a list of BrickVolume objects. ",
                             "The given entity array contains other types of entities than BrickVolume. ",
                             "Couldn't create a BrickVolume object from given stringified reference. ");

} // namespace

QVL_DEFINE_ENTITY_CLASS(qvl_PostStack3d, qvl_SeismicDataset, EpiSeismic, PostStack3d, kVolumeTexts)
QVL_SEISMIC_ENTITY_MEMBERS(qvl_PostStack3d, "Could not compare this PostStack3d with given PostStack3d. ",
                           "Could not compare this PostStack3d with given PostStack3d. ", getPostStack3dsInProject,
                           "Couldn't return any PostStack3d objects for given project. ")

QVL_DEFINE_ENTITY_CLASS(qvl_BrickVolume, qvl_PostStack3d, EpiSeismic, BrickVolume, kBrickTexts)
QVL_SEISMIC_ENTITY_MEMBERS(qvl_BrickVolume, "Could not compare this BrickVolume with given BrickVolume. ",
                           "Could not compare this BrickVolume with given BrickVolume. ", getBrickVolumesInProject,
                           "Couldn't return any BrickVolume objects for given project. ")

// ---- Creating a volume ----

namespace {

// What the three creators differ in.
struct Creator {
    const char *failure;  // "Could not create new PostStack3d. "
    const char *location; // "qvl_PostStack3d::createTraceVolume method. "
    const char *context;  // "PostStack3d::createTraceVolume method. "
    const char *noun;     // "PostStack3d", in the name refusals
    const char *factory;  // "NewTraceVolumeFactory"
    const char *vendor;   // "Not possible to create TRACE volumes for this vendor store. "
    // Picks the clause kind that site() attaches the context to: Remote when true (only
    // brickCreator), Corba otherwise.
    bool unknownAtContext;

    // The failure site shared by one creator: its failure text and location, with the context
    // appended both to the chosen clause kind and to IDL exceptions.
    qvl_failure::Site site() const
    {
        return qvl_failure::Site{
            failure, location,
            standardClauses.locatedAt(unknownAtContext ? qvl_failure::Remote : qvl_failure::Corba, context)
                .idlLocatedAt(context)};
    }
    // Ends a message with the creator's context, e.g. "Invalid Inline/Xline input parameters.
    // PostStack3d::createTraceVolume method. ".
    qvl_cppUtil::String inContext(const char *text) const { return qvl_cppUtil::String(text) + context; }
};

// traceCreator and sliceCreator share the failure text and the noun. They differ only in method
// location, factory name and vendor refusal.
const Creator traceCreator{"Could not create new PostStack3d. ",
                           "qvl_PostStack3d::createTraceVolume method. ",
                           "PostStack3d::createTraceVolume method. ",
                           "PostStack3d",
                           "NewTraceVolumeFactory",
                           "Not possible to create TRACE volumes for this vendor store. ",
                           false};
const Creator sliceCreator{"Could not create new PostStack3d. ",
                           "qvl_PostStack3d::createSliceVolume method. ",
                           "PostStack3d::createSliceVolume method. ",
                           "PostStack3d",
                           "NewSliceVolumeFactory",
                           "Not possible to create SLICE volumes for this vendor store. ",
                           false};
const Creator brickCreator{"Could not create new BrickVolume. ",
                           "qvl_BrickVolume::createBrickVolume method. ",
                           "BrickVolume::createBrickVolume method. ",
                           "BrickVolume",
                           "NewBrickVolumeFactory",
                           "Not possible to create BRICK volumes for this vendor store. ",
                           true};

// The caller's annotation ranges and steps.
struct Lines {
    // Annotation values exactly as the caller passed them. The deltas are in annotation units and
    // stepRatio divides them by the grid increment.
    float firstInline, lastInline, deltaInline, firstXline, lastXline, deltaXline;
};

// What the creators send for the volume's place in the survey.
struct Placement {
    // numI/numJ are the decimated line counts, iMin/jMin the lowest bin indices, and dI/dJ the
    // whole-number decimation steps, kept as doubles because the factory operations take them that
    // way.
    CORBA::Long numI, numJ, iMin, jMin;
    double dI, dJ;
};

// `body`, with the one IDL exception `E` it may raise turned into what
// `make` builds of it.
template <class E, class Body, class Make>
auto translating(Body body, Make make) -> decltype(body())
{
    // Only E is caught; any other exception passes through untouched, and the value make returns
    // is what gets thrown.
    try {
        return body();
    } catch (const E &e) {
        throw make(e);
    }
}

// An annotation position as a bin index: truncated toward zero, refused
// when it is no number or lies beyond 32 bits.
CORBA::Long binIndex(const Creator &c, double position)
{
    // The negated comparison also refuses NaN, since any comparison with NaN is false. A value
    // that passes truncates toward zero, e.g. 12.9 gives 12 and -0.7 gives 0.
    if (!(std::fabs(position) < 2147483648.0))
        throw qvl_UserException(c.failure, c.inContext("Invalid Inline/Xline input parameters. "));
    return static_cast<CORBA::Long>(position);
}

// The ratio of a step to the grid's increment: a decimation of at least 1
// bin, so no NaN, no infinity and nothing strictly between -1 and 1.
float stepRatio(const Creator &c, float delta, double increment)
{
    // A zero increment gives an infinity or NaN, which isfinite refuses. A negative delta passes
    // when its size is at least one increment, e.g. -25 / 12.5 = -2, while 5 / 12.5 = 0.4 is
    // refused.
    const float ratio = delta / static_cast<float>(increment);
    if (!std::isfinite(ratio) || std::fabs(ratio) < 1)
        throw qvl_UserException(c.failure, c.inContext("Invalid deltaInline/deltaXline input parameter. "));
    return ratio;
}

// The first bin indices, counts and decimation steps of `lines` on the
// survey `geometry` (its time annotation and index systems), within the
// factory's decimation limit.
template <class Factory>
Placement placement(const Creator &c, const qvl_SeismicGeometry3d &survey, es::SeismicGeometry3d_ptr geometry,
                    Factory factory, const Lines &lines)
{
    // The transform maps the geometry's time annotation system onto its index system, so
    // annotation x/y become bin indices i/j.
    ecs::SeismicBinGridSystem_var annotation = geometry->getAnnotationTimeCoordinateSystem();
    ecs::IJKSystem_var index = geometry->getIndexTimeCoordinateSystem();
    ecs::Finder_var finder = translating<EpTypes::FailedOperationException>(
        [] { return qvl_util::getCoordinateFinder(); },
        [&](const EpTypes::FailedOperationException &e) {
            return qvl_SystemException(c.failure,
                                       c.inContext("Caught a EpTypes::FailedOperationException in ") + e.reason.in());
        });
    ecs::Transform_var transform = translating<ecs::NoKnownTransformException>(
        [&] { return finder->get(annotation.in(), index.in()); },
        [&](const ecs::NoKnownTransformException &e) {
            return qvl_SystemException(c.failure,
                                       c.inContext("Caught a NoKnownTransformException in ") + e.reason.in());
        });
    // Only the lateral position is transformed, so z is set to 0 for both corners.
    const EpTypes::Point first{lines.firstInline, lines.firstXline, 0};
    const EpTypes::Point last{lines.lastInline, lines.lastXline, 0};
    EpTypes::Point firstBin, lastBin;
    // Both corners must transform without error; when the first fails, the second is not
    // attempted.
    if (transform->applyToPoint(first, firstBin) != ecs::noErrors ||
        transform->applyToPoint(last, lastBin) != ecs::noErrors)
        throw qvl_SystemException(c.failure, c.inContext("Transform failed in "));

    // x maps to inline bin i and y to crossline bin j.
    const CORBA::Long i1 = binIndex(c, firstBin.x), j1 = binIndex(c, firstBin.y);
    const CORBA::Long i2 = binIndex(c, lastBin.x), j2 = binIndex(c, lastBin.y);
    Placement p{};
    // The corners may come in either order, e.g. first inline at bin 80 and last at bin 20 give
    // iMin 20 and iMax 80.
    p.iMin = std::min(i1, i2);
    p.jMin = std::min(j1, j2);
    const CORBA::Long iMax = std::max(i1, i2), jMax = std::max(j1, j2);
    // Bin indices count from 0: the survey's count is one past the last.
    const std::int64_t nI = survey.getNumInlines(), nJ = survey.getNumXlines();
    // For a survey of 100 inlines, valid i runs from 0 to 99.
    if (p.iMin < 0 || p.jMin < 0 || iMax >= nI || jMax >= nJ)
        throw qvl_UserException(c.failure, c.inContext("Invalid Inline/Xline input parameters. "));

    const float rI = stepRatio(c, lines.deltaInline, annotation->incX());
    const float rJ = stepRatio(c, lines.deltaXline, annotation->incY());
    // The ratio is truncated, then made positive. For example -2.7 gives a step of 2, and
    // stepRatio has already ensured the result is at least 1.
    const double dI = std::fabs(std::trunc(static_cast<double>(rI)));
    const double dJ = std::fabs(std::trunc(static_cast<double>(rJ)));
    // The limit is read for TRACE_STORAGE whichever factory type is in use.
    const double maxDecimation = factory->getMaxDecimationFactor(es::TRACE_STORAGE);
    if (dI > maxDecimation || dJ > maxDecimation)
        throw qvl_UserException(c.failure, c.inContext("Error the deltaInline/deltaXline input parameter "
                                                       "bigger than the maximum decimation factor. "));
    p.dI = dI;
    p.dJ = dJ;
    // The difference is taken in 64 bits so it cannot overflow. Whole steps only: iMin 10, iMax
    // 50, dI 4 gives 40 / 4 + 1 = 11 lines, and iMax 51 still gives 11, so the last line is 50.
    p.numI = static_cast<CORBA::Long>((static_cast<std::int64_t>(iMax) - p.iMin) / static_cast<std::int64_t>(dI) + 1);
    p.numJ = static_cast<CORBA::Long>((static_cast<std::int64_t>(jMax) - p.jMin) / static_cast<std::int64_t>(dJ) + 1);
    return p;
}

// The creators' common road: the checks before any request, the factory
// and the name, the storage type, the placement; `create` sends the
// factory's own operation with the values worked out.
template <class Class, class Factory, class Check, class Create>
Class createVolume(const Creator &c, const qvl_Session &session, const qvl_SeismicGeometry3d &geometry,
                   const qvl_cppUtil::String &name, const qvl_Unit &sampleUnit, DataType sampleType,
                   unsigned short precision, const Lines &lines, const qvl_Unit &zUnit, Check check, Create create)
{
    // The site is built before any check so that run() can word failures for this creator.
    const qvl_failure::Site site = c.site();
    // These three refusals come before qvl_failure::run, so the site's handlers do not translate
    // them.
    qvl_entity::refuseNil(session, c.failure);
    qvl_entity::refuseNil(geometry, c.failure);
    if (zUnit.isNil())
        throw qvl_UserException(c.failure, "qvl_Unit for Z units input parameter is nil. ");
    // The trailing handlers given to run include the creator's vendor text for a missing factory.
    return qvl_failure::run(
        site,
        [&] {
            // Runs the creator's own precondition before anything is narrowed or sent to the
            // server; for bricks this is the brick-size check.
            check();
            EpSession::Session_var owner = narrowed<EpSession::Session>(session);
            if (CORBA::is_nil(owner.in()))
                throw qvl_UserException(c.failure, "qvl_Session input parameter is nil. ");
            es::SeismicGeometry3d_var survey = narrowed<es::SeismicGeometry3d>(geometry);
            if (CORBA::is_nil(survey.in()))
                throw qvl_UserException(c.failure, "qvl_SeismicGeometry3d input parameter is nil. ");
            EpUnitOfMeasureService::Unit_var samples = narrowed<EpUnitOfMeasureService::Unit>(sampleUnit);
            EpUnitOfMeasureService::Unit_var zs = narrowed<EpUnitOfMeasureService::Unit>(zUnit);

            // When the survey offers no such factory, the message names it, e.g. "Could not find
            // the NewTraceVolumeFactory. " followed by the context.
            typename Factory::_var_type factory = qvl_seismic::factoryOn<Factory>(
                survey.in(), c.failure, qvl_cppUtil::String("Could not find the ") + c.factory + ". " + c.context);
            const EpTypes::DataType sampleIdl = qvl_EnumConverter::makeEpDataType(sampleType);
            // An empty name is refused here. Any other name must not exceed the factory's maximum
            // length for TRACE_STORAGE.
            if (name.length() == 0)
                throw qvl_UserException(c.failure, qvl_cppUtil::String("Input ") + c.noun + " name is Null. ");
            if (name.length() > factory->getMaxNameLength(es::TRACE_STORAGE))
                throw qvl_UserException(c.failure, qvl_cppUtil::String("Input ") + c.noun + " name is too long. ");
            // The stored type combines the sample type with the requested precision, while
            // sampleIdl carries the sample type alone.
            const EpTypes::DataType storage = qvl_SeismicEnumConverter::makeEpDataTypePrecision(sampleType, precision);
            // The wrapper supplies the survey's line counts for the bounds check; the IDL survey
            // supplies the coordinate systems.
            const Placement p = placement(c, geometry, survey.in(), factory.in(), lines);
            CORBA::Object_var made =
                create(factory.in(), owner.in(), survey.in(), samples.in(), sampleIdl, storage, p, zs.in());
            return Class(stubOrNull(made.in()), true);
        },
        qvl_seismic::noFactory(c.vendor), qvl_seismic::badArgumentsAfterLocation(), qvl_seismic::storeA());
}

// Shared by the trace and slice creators. They need no extra precondition, so check is empty, and
// the only difference between them is the Factory type and its Creator.
template <class Factory>
qvl_PostStack3d createPostStack3d(const Creator &c, const qvl_Session &session, const qvl_SeismicGeometry3d &geometry,
                                  const qvl_cppUtil::String &name, const qvl_cppUtil::String &sampleKind,
                                  const qvl_Unit &sampleUnit, bool ijk, DataType sampleType, unsigned short precision,
                                  const Lines &lines, float firstZ, float lastZ, float intervalZ, const qvl_Unit &zUnit,
                                  float compression)
{
    return createVolume<qvl_PostStack3d, Factory>(
        c, session, geometry, name, sampleUnit, sampleType, precision, lines, zUnit, [] {},
        [&](typename Factory::_ptr_type factory, EpSession::Session_ptr owner, es::SeismicGeometry3d_ptr survey,
            EpUnitOfMeasureService::Unit_ptr samples, EpTypes::DataType sampleIdl, EpTypes::DataType storage,
            const Placement &p, EpUnitOfMeasureService::Unit_ptr zs) -> CORBA::Object_ptr {
            // ijk selects IJK or JIK order for the new volume; the placement values travel in the
            // factory's argument order.
            return factory->createPostStack3d(owner, survey, name.value(), sampleKind.value(), samples,
                                              ijk ? EpTypes::IJK : EpTypes::JIK, sampleIdl, storage, p.numI, p.numJ,
                                              p.iMin, p.jMin, firstZ, lastZ, intervalZ, zs, p.dI, p.dJ, compression);
        });
}

} // namespace

// Packs the six annotation values into Lines and creates the volume through the trace-volume
// factory.
qvl_PostStack3d qvl_PostStack3d::createTraceVolume(
    const qvl_Session &session, const qvl_SeismicGeometry3d &geometry, const qvl_cppUtil::String &name,
    const qvl_cppUtil::String &sampleKind, const qvl_Unit &sampleUnit, bool ijk, const DataType &sampleType,
    unsigned short precision, float firstInline, float lastInline, float deltaInline, float firstXline, float lastXline,
    float deltaXline, float firstZ, float lastZ, float intervalZ, const qvl_Unit &zUnit, float compression)
{
    return createPostStack3d<es::NewTraceVolumeFactory>(
        traceCreator, session, geometry, name, sampleKind, sampleUnit, ijk, sampleType, precision,
        Lines{firstInline, lastInline, deltaInline, firstXline, lastXline, deltaXline}, firstZ, lastZ, intervalZ, zUnit,
        compression);
}

// The same as createTraceVolume, except that it goes through the slice-volume factory and its
// texts.
qvl_PostStack3d qvl_PostStack3d::createSliceVolume(
    const qvl_Session &session, const qvl_SeismicGeometry3d &geometry, const qvl_cppUtil::String &name,
    const qvl_cppUtil::String &sampleKind, const qvl_Unit &sampleUnit, bool ijk, const DataType &sampleType,
    unsigned short precision, float firstInline, float lastInline, float deltaInline, float firstXline, float lastXline,
    float deltaXline, float firstZ, float lastZ, float intervalZ, const qvl_Unit &zUnit, float compression)
{
    return createPostStack3d<es::NewSliceVolumeFactory>(
        sliceCreator, session, geometry, name, sampleKind, sampleUnit, ijk, sampleType, precision,
        Lines{firstInline, lastInline, deltaInline, firstXline, lastXline, deltaXline}, firstZ, lastZ, intervalZ, zUnit,
        compression);
}

// Uses createVolume directly, because the brick factory takes the three brick sizes, which its
// check lambda bounds first.
qvl_BrickVolume qvl_BrickVolume::createBrickVolume(
    const qvl_Session &session, const qvl_SeismicGeometry3d &geometry, const qvl_cppUtil::String &name,
    const qvl_cppUtil::String &sampleKind, const qvl_Unit &sampleUnit, const DataType &sampleType, short precision,
    float firstInline, float lastInline, float deltaInline, float firstXline, float lastXline, float deltaXline,
    float firstZ, float lastZ, float intervalZ, const qvl_Unit &zUnit, unsigned int inlinesPerBrick,
    unsigned int xlinesPerBrick, unsigned int zPerBrick, float compression)
{
    // A named reference, so that both lambdas can capture the creator's texts.
    const Creator &c = brickCreator;
    return createVolume<qvl_BrickVolume, es::NewBrickVolumeFactory>(
        c, session, geometry, name, sampleUnit, sampleType, static_cast<unsigned short>(precision),
        Lines{firstInline, lastInline, deltaInline, firstXline, lastXline, deltaXline}, zUnit,
        [&] {
            // The brick size travels as IDL longs: a larger one would
            // arrive negative.
            const unsigned int longMax = std::numeric_limits<CORBA::Long>::max();
            if (inlinesPerBrick > longMax || xlinesPerBrick > longMax || zPerBrick > longMax)
                throw qvl_UserException(c.failure, "Invalid brick dimensions input parameter. ");
        },
        [&](es::NewBrickVolumeFactory_ptr factory, EpSession::Session_ptr owner, es::SeismicGeometry3d_ptr survey,
            EpUnitOfMeasureService::Unit_ptr samples, EpTypes::DataType sampleIdl, EpTypes::DataType storage,
            const Placement &p, EpUnitOfMeasureService::Unit_ptr zs) -> CORBA::Object_ptr {
            // The casts to CORBA::Long are exact here, because the check ran first and kept every
            // size at or below the Long maximum.
            return factory->createBrickVolume(
                owner, survey, name.value(), sampleKind.value(), samples, sampleIdl, storage, p.numI, p.numJ, p.iMin,
                p.jMin, firstZ, lastZ, intervalZ, zs, p.dI, p.dJ, static_cast<CORBA::Long>(inlinesPerBrick),
                static_cast<CORBA::Long>(xlinesPerBrick), static_cast<CORBA::Long>(zPerBrick), compression);
        });
}

// ---- Reading a volume's layout ----

namespace {

// The layout readers word a caught qvl_UserException as "Caught an qvl_
// exception in the ".
#define QVL_LAYOUT_SITE(member, failureText)                                                                           \
    QVL_SITE_WITH(qvl_PostStack3d, member, failureText,                                                                \
                  standardClauses.wordedAs(qvl_failure::User, "Caught an qvl_ exception in the "))

// Unlike the other readers, this throws when the wrapper does not narrow. Callers here keep the
// result in a _var.
es::PostStack3d_ptr volumeOf(const qvl_PostStack3d &volume)
{
    es::PostStack3d_ptr typed = narrowed<es::PostStack3d>(volume);
    if (CORBA::is_nil(typed))
        throw qvl_SystemException("Could not narrow to EpiSeismic::PostStack3d. ");
    return typed;
}

// Element `which` of a sequence of counts the server answered: one it
// lacks, or a negative one, is an answer the library cannot read.
unsigned int countAt(const DosTypes::LongSeq &counts, CORBA::ULong which)
{
    // The index must exist in the sequence. A negative count is refused before the unsigned
    // conversion, which would otherwise turn -1 into 4294967295.
    if (counts.length() <= which)
        throw qvl_SystemException("The server answered too few counts. ");
    if (counts[which] < 0)
        throw qvl_SystemException("The server answered a negative count. ");
    return static_cast<unsigned int>(counts[which]);
}

// Index 0 is the inline count and 1 the crossline count from getNumIJK. A wrapper that does not
// narrow gives 0.
unsigned int volumeCount(const qvl_PostStack3d &volume, CORBA::ULong which)
{
    es::PostStack3d_var typed = narrowed<es::PostStack3d>(volume);
    if (CORBA::is_nil(typed.in()))
        return 0;
    DosTypes::LongSeq_var counts = typed->getNumIJK();
    return countAt(counts.in(), which);
}

// read chooses which extent operation to call, the full extent or the actual one; the rest of the
// path is shared.
template <class Read>
qvl_CoordinateArray extentOf(const qvl_PostStack3d &volume, const qvl_CoordSystem &cs, Read read)
{
    es::PostStack3d_var typed = narrowed<es::PostStack3d>(volume);
    if (CORBA::is_nil(typed.in()))
        return qvl_CoordinateArray();
    qvl_CoordSystem used = cs;
    // A nil system falls back to the survey's bin-grid system for the volume's domain: time for
    // qvl_TIME and depth for anything else.
    if (cs.isNil()) {
        const qvl_SeismicGeometry3d survey = volume.getSeismicGeometry3d();
        used = volume.getDomainType() == qvl_TIME ? qvl_CoordSystem(survey.getSeismicBinGridTimeCS())
                                                  : qvl_CoordSystem(survey.getSeismicBinGridDepthCS());
    }
    EpCoordinateService::System_var system = narrowed<EpCoordinateService::System>(used);
    EpTypes::PointSeq_var points = read(typed.in(), system.in());
    // The points come back tagged with the system actually used, so a nil request reports the
    // fallback system.
    return qvl_seismic::coordinatesOf(used, points.in());
}

// An annotation range from two corners of the volume's extent: x (inline)
// or y (crossline) of corner 0 and corner `other`, stepped over `count`
// lines; a single line steps by 1.
qvl_NumericRange annotationRange(const qvl_PostStack3d &volume, unsigned int other, bool inlines)
{
    es::PostStack3d_var typed = narrowed<es::PostStack3d>(volume);
    if (CORBA::is_nil(typed.in()))
        return qvl_NumericRange();
    // The nil system selects the bin-grid system, so corner x and y are inline and crossline
    // annotations.
    const qvl_CoordinateArray extent = volume.getExtent(qvl_CoordSystem());
    const qvl_CoordPoint from = extent.points[0];
    const qvl_CoordPoint to = extent.points[other];
    const float start = static_cast<float>(inlines ? from.x : from.y);
    const float end = static_cast<float>(inlines ? to.x : to.y);
    const std::int64_t steps = static_cast<std::int64_t>(inlines ? volume.getNumInlines() : volume.getNumXlines()) - 1;
    // Computed in double and divided by the lines minus one. For example, 100 to 300 over 101
    // lines gives (300 - 100) / 100 = 2.
    const float increment = steps < 1 ? 1.0f : static_cast<float>((static_cast<double>(end) - start) / steps);
    return qvl_NumericRange(start, end, increment);
}

} // namespace

// Returns an empty geometry when the wrapper does not narrow. A geometry that is not 3D narrows to
// nil, which wrapOrNil is given unchanged.
qvl_SeismicGeometry3d qvl_PostStack3d::getSeismicGeometry3d() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_PostStack3d, getSeismicGeometry3d, "Could not getSeismicGeometry3d of PostStack3d. "),
        [&] {
            es::PostStack3d_var volume = narrowed<es::PostStack3d>(*this);
            if (CORBA::is_nil(volume.in()))
                return qvl_SeismicGeometry3d();
            es::SeismicGeometry_var geometry = volume->getSeismicGeometry();
            es::SeismicGeometry3d_var survey = es::SeismicGeometry3d::_narrow(geometry.in());
            return wrapOrNil<qvl_SeismicGeometry3d>(survey.in());
        },
        qvl_seismic::storeA());
}

// Goes through volumeOf, so a wrapper that does not narrow ends in the layout site's failure
// instead of an empty value.
qvl_VolumeStorageOrder qvl_PostStack3d::getStorageOrder() const
{
    return qvl_failure::run(
        QVL_LAYOUT_SITE(getStorageOrder, "Could not getStorageOrder of qvl_PostStack3d. "),
        [&] {
            es::PostStack3d_var volume = volumeOf(*this);
            return qvl_SeismicEnumConverter::epVSO2qvlVSO(volume->getStorageOrder());
        },
        qvl_seismic::storeAn());
}

qvl_VolumeStorageType qvl_PostStack3d::getStorageOrganization() const
{
    return qvl_failure::run(
        QVL_LAYOUT_SITE(getStorageOrganization, "Could not getStorageOrganization of qvl_PostStack3d. "),
        [&] {
            es::PostStack3d_var volume = volumeOf(*this);
            return qvl_SeismicEnumConverter::epiVST2qvlVST(volume->getStorageOrganization());
        },
        qvl_seismic::storeAn());
}

// Count 0 of getNumIJK; 0 when the wrapper does not narrow.
unsigned int qvl_PostStack3d::getNumInlines() const
{
    return qvl_failure::run(
        QVL_LAYOUT_SITE(getNumInlines, "Could not getNumInlines of qvl_PostStack3d. "),
        [&] { return volumeCount(*this, 0); }, qvl_seismic::storeAn());
}

unsigned int qvl_PostStack3d::getNumXlines() const
{
    return qvl_failure::run(
        QVL_LAYOUT_SITE(getNumXlines, "Could not getNumXlines of qvl_PostStack3d. "),
        [&] { return volumeCount(*this, 1); }, qvl_seismic::storeAn());
}

// The noTransform handler is added because a requested coordinate system may have no transform
// from the volume's own system.
qvl_CoordinateArray qvl_PostStack3d::getExtent(const qvl_CoordSystem &cs) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_PostStack3d, getExtent, "Could not getExtent of PostStack3d. "),
        [&] {
            return extentOf(*this, cs, [](es::PostStack3d_ptr volume, EpCoordinateService::System_ptr system) {
                return volume->getExtent(system);
            });
        },
        qvl_seismic::storeA(), qvl_seismic::noTransform());
}

qvl_CoordinateArray qvl_PostStack3d::getActualExtent(const qvl_CoordSystem &cs) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_PostStack3d, getActualExtent, "Could not getActualExtent of PostStack3d. "),
        [&] {
            return extentOf(*this, cs, [](es::PostStack3d_ptr volume, EpCoordinateService::System_ptr system) {
                return volume->getActualExtent(system);
            });
        },
        qvl_seismic::storeA(), qvl_seismic::noTransform());
}

// Corner 1 is taken as the far inline corner and corner 2 as the far crossline corner, both paired
// with corner 0.
qvl_NumericRange qvl_PostStack3d::getInlineRange() const
{
    return qvl_failure::run(
        QVL_LAYOUT_SITE(getInlineRange, "Could not getInlineRange of qvl_PostStack3d. "),
        [&] { return annotationRange(*this, 1, true); }, qvl_seismic::storeAn());
}

qvl_NumericRange qvl_PostStack3d::getXlineRange() const
{
    return qvl_failure::run(
        QVL_LAYOUT_SITE(getXlineRange, "Could not getXlineRange of qvl_PostStack3d. "),
        [&] { return annotationRange(*this, 2, false); }, qvl_seismic::storeAn());
}

// ---- Brick sizes ----

namespace {

// Index 0, 1 or 2 picks the inline, crossline or Z size from getBrickDimensionsIJK. A wrapper that
// does not narrow gives 0.
unsigned int brickDimension(const qvl_BrickVolume &volume, CORBA::ULong which)
{
    es::BrickVolume_var brick = narrowed<es::BrickVolume>(volume);
    if (CORBA::is_nil(brick.in()))
        return 0;
    DosTypes::LongSeq_var dimensions = brick->getBrickDimensionsIJK();
    return countAt(dimensions.in(), which);
}

} // namespace

unsigned int qvl_BrickVolume::getNumInlinesPerBrick() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_BrickVolume, getNumInlinesPerBrick, "Could not getNumInlinesPerBrick of qvl_BrickVolume. "),
        [&] { return brickDimension(*this, 0); }, qvl_seismic::storeAn());
}

unsigned int qvl_BrickVolume::getNumXlinesPerBrick() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_BrickVolume, getNumXlinesPerBrick, "Could not getNumXlinesPerBrick of qvl_BrickVolume. "),
        [&] { return brickDimension(*this, 1); }, qvl_seismic::storeAn());
}

unsigned int qvl_BrickVolume::getNumZPerBrick() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_BrickVolume, getNumZPerBrick, "Could not getNumZPerBrick of qvl_BrickVolume. "),
        [&] { return brickDimension(*this, 2); }, qvl_seismic::storeAn());
}
