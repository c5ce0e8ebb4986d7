/*
 * Wraps a 2-D post-stack seismic dataset held on a server: it reads the dataset's line geometry
 * and its first and last trace positions, and creates new datasets on a line geometry. Each method
 * narrows the wrapper to the server's PostStack2d or another IDL interface. It then runs its body
 * through qvl_failure::run, which takes a site naming the method and the catches listed after the
 * body. A read on a wrapper that narrows to nil gives an empty result or 0 instead of failing.
 * createPostStack2d checks its inputs before it asks the factory found on the line for the
 * dataset.
 */
#include <qvl/qvl_PostStack2d.h>

#include "seismic/SeismicAccess.h"
#include "seismic/SeismicCreation.h"
#include "seismic/SeismicEntity.h"
#include "seismic/SeismicSites.h"
#include "seismic/qvl_SeismicEnumConverter.h"

#include "core/wire/qvl_EnumConverter.h"

#include <EpiSeismic.hh>

template class qvl_Array<qvl_PostStack2d>;

namespace es = EpiSeismic;
using qvl_failure::standardClauses;
using qvl_seismic::narrowed;

namespace {

// These texts cover failing to narrow one entity or a list of them, an array that mixes in other
// entity types, and a bad stringified reference; QVL_DEFINE_ENTITY_CLASS below takes them.
constexpr auto kLineDatasetTexts =
    QVL_SEISMIC_ENTITY_TEXTS(PostStack2d, "Could not narrow the given entity object to a PostStack2d object. ",
                             "Could not narrow the given list of entity objects to a list of PostStack2d objects. ",
                             "The given entity array contains other types of entities than PostStack2d. ",
                             "Couldn't create a PostStack2d object from given stringified reference. ");

} // namespace

// Defines qvl_PostStack2d over qvl_SeismicDataset against EpiSeismic's PostStack2d; the next macro
// adds the comparison members and the per-project listing through getPostStack2dsInProject, each
// with its failure text.
QVL_DEFINE_ENTITY_CLASS(qvl_PostStack2d, qvl_SeismicDataset, EpiSeismic, PostStack2d, kLineDatasetTexts)
QVL_SEISMIC_ENTITY_MEMBERS(qvl_PostStack2d, "Could not compare this PostStack2d with given PostStack2d. ",
                           "Could not compare this PostStack2d with given PostStack2d. ", getPostStack2dsInProject,
                           "Couldn't return any PostStack2d objects for given project. ")

namespace {

// Element `which` of the dataset's trace range; 0 for a wrapper of no
// 2-D dataset. The range is two positions: a shorter one cannot be read.
unsigned int tracePosition(const qvl_PostStack2d &dataset, CORBA::ULong which)
{
    es::PostStack2d_var typed = narrowed<es::PostStack2d>(dataset);
    if (CORBA::is_nil(typed.in()))
        return 0;
    // getMinTracePosition reads element 0 of this range and getMaxTracePosition reads element 1.
    DosTypes::ULongSeq_var range = typed->getTraceIndexRange();
    if (range->length() < 2)
        throw qvl_SystemException("The server answered fewer than two trace positions. ");
    return range[which];
}

} // namespace

// A default qvl_LineGeometry2d comes back, not a failure, in two cases: the wrapper narrows to no
// PostStack2d, or the geometry is no LineGeometry2d, which _narrow turns to nil.
qvl_LineGeometry2d qvl_PostStack2d::getLineGeometry2d() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_PostStack2d, getLineGeometry2d, "Could not getLineGeometry2d of qvl_PostStack2d. "),
        [&] {
            es::PostStack2d_var dataset = narrowed<es::PostStack2d>(*this);
            if (CORBA::is_nil(dataset.in()))
                return qvl_LineGeometry2d();
            es::SeismicGeometry_var geometry = dataset->getSeismicGeometry();
            es::LineGeometry2d_var line = es::LineGeometry2d::_narrow(geometry.in());
            return wrapOrNil<qvl_LineGeometry2d>(line.in());
        },
        qvl_seismic::storeAn());
}

// A nil wrapper also gives 0, so a result of 0 does not by itself show that the dataset exists.
unsigned int qvl_PostStack2d::getMinTracePosition() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_PostStack2d, getMinTracePosition, "Could not getMinTracePosition of qvl_PostStack2d. "),
        [&] { return tracePosition(*this, 0); }, qvl_seismic::storeAn());
}

unsigned int qvl_PostStack2d::getMaxTracePosition() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_PostStack2d, getMaxTracePosition, "Could not getMaxTracePosition of qvl_PostStack2d. "),
        [&] { return tracePosition(*this, 1); }, qvl_seismic::storeAn());
}

qvl_PostStack2d qvl_PostStack2d::createPostStack2d(const qvl_Session &session, const qvl_LineGeometry2d &line,
                                                   const qvl_cppUtil::String &name,
                                                   const qvl_cppUtil::String &sampleKind, const qvl_Unit &sampleUnit,
                                                   const DataType &sampleType, unsigned short precision,
                                                   unsigned int startPosition, unsigned int endPosition, float firstZ,
                                                   float lastZ, float intervalZ, const qvl_Unit &zUnit,
                                                   float compression)
{
    // The same method text goes into both the Corba location clause and the IDL location clause of
    // the site.
    const char *const method = "PostStack2d::createPostStack2d method. ";
    const qvl_failure::Site site =
        QVL_SITE_WITH(qvl_PostStack2d, createPostStack2d, "Could not create new PostStack2d. ",
                      standardClauses.locatedAt(qvl_failure::Corba, method).idlLocatedAt(method));
    // These checks come before run, so a nil zUnit is thrown as is and never passes through the
    // catches given to run.
    qvl_entity::refuseNil(session, site.failure);
    qvl_entity::refuseNil(line, site.failure);
    if (zUnit.isNil())
        throw qvl_UserException(site.failure, "qvl_Unit for Z units input parameter is nil. ");
    // After the body come the catches: a missing factory, reported with the vendor store text;
    // refused arguments, reported after the location; and storeA().
    return qvl_failure::run(
        site,
        [&] {
            EpSession::Session_var owner = narrowed<EpSession::Session>(session);
            if (CORBA::is_nil(owner.in()))
                throw qvl_UserException(site.failure, "qvl_Session input parameter is nil. ");
            es::LineGeometry2d_var onLine = narrowed<es::LineGeometry2d>(line);
            if (CORBA::is_nil(onLine.in()))
                throw qvl_UserException(site.failure, "qvl_LineGeometry2d input parameter is nil. ");
            // Example: on a line of 100 positions the ends may run 0 to 99. startPosition 5 with
            // endPosition 99 passes, endPosition 100 throws, and startPosition 6 with endPosition
            // 5 throws. Equal ends are allowed.
            if (startPosition > endPosition)
                throw qvl_UserException(site.failure, "Invalid startPosition input parameter. ");
            // Positions count from 0: the line's count is one past its last.
            if (endPosition >= line.getNumPositions())
                throw qvl_UserException(site.failure, "Invalid endPosition input parameter. ");
            EpUnitOfMeasureService::Unit_var samples = narrowed<EpUnitOfMeasureService::Unit>(sampleUnit);
            EpUnitOfMeasureService::Unit_var zs = narrowed<EpUnitOfMeasureService::Unit>(zUnit);
            // The factory is looked up on the line geometry, not on the session, and the text
            // given here is the failure when none is found.
            es::NewPostStack2dFactory_var factory = qvl_seismic::factoryOn<es::NewPostStack2dFactory>(
                onLine.in(), site.failure,
                "Could not find the NewPostStack2dFactory. PostStack2d::createPostStack2d method. ");
            qvl_seismic::checkName(site.failure, name, factory.in(), "PostStack2d name is invalid, ",
                                   "PostStack2d name is invalid, ", "Input PostStack2d name is Null. ",
                                   "Input PostStack2d name is too long. ");
            // sampleIdl comes from sampleType alone, while storage combines sampleType with
            // precision; the factory takes both.
            const EpTypes::DataType sampleIdl = qvl_EnumConverter::makeEpDataType(sampleType);
            const EpTypes::DataType storage = qvl_SeismicEnumConverter::makeEpDataTypePrecision(sampleType, precision);
            es::PostStack2d_var made = factory->createPostStack2d(
                owner.in(), onLine.in(), name.value(), sampleKind.value(), samples.in(), sampleIdl, storage,
                startPosition, endPosition, firstZ, lastZ, intervalZ, zs.in(), 1, compression);
            return qvl_PostStack2d(stubOrNull(made.in()), true);
        },
        qvl_seismic::noFactory("Not possible to create PostStack2d datasets for this vendor store. "),
        qvl_seismic::badArgumentsAfterLocation(), qvl_seismic::storeA());
}
