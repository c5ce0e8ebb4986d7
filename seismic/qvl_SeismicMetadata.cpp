/*
 * Answers capability questions about a project's seismic storage: name-length limits, compression
 * and decimation support, storage types, orders and data types, sample kinds and units. Every
 * public method builds a Question holding its failure text and two contexts, refuses a nil project
 * before anything else, then runs its body through asked(), which rewords what escapes. Bodies get
 * their factory either from the project's data server (serverFactory) or from the project's
 * session (sessionFactory). Each body asks the factory once and converts the IDL answer into
 * library enums, arrays or units.
 */
#include <qvl/qvl_SeismicMetadata.h>

#include "seismic/SeismicCreation.h"
#include "seismic/SeismicSites.h"
#include "seismic/SeismicUnits.h"
#include "seismic/qvl_SeismicEnumConverter.h"

#include "core/wire/qvl_EnumConverter.h"
#include "foundation/RemoteAccess.h"
#include "util/ServiceLookup.h"

#include <qvl/qvl_Session.h>

#include <CosLifeCycle.hh>
#include <EpDataStore.hh>
#include <EpiProject.hh>
#include <EpiSeismic.hh>

#include <algorithm>

namespace {

namespace es = EpiSeismic;

// A question's texts: its message, and the contexts its catches name: the
// library's own exceptions and anything else at the outer one
// ("qvl_SeismicMetadata::..."), the IDL and CORBA exceptions at the inner
// one ("SeismicMetadata::..."), unless `remoteAtOuter`.
struct Question {
    // The message that every rewording of this question's failures carries.
    const char *failure;
    // Context using the IDL class name, used for IDL exceptions and, unless remoteAtOuter is set,
    // for CORBA and store exceptions.
    const char *inner;
    // Context using the qvl_ class name, used for the library's own exceptions and unknown ones.
    const char *outer;
    // Set only by seismicGeometryMaxNameLength.
    bool remoteAtOuter = false;
};

// Builds both contexts from the method name: postStack2dDecimation gives
// "SeismicMetadata::postStack2dDecimation method. " and the same text prefixed with qvl_.
#define QVL_QUESTION(method, failureText)                                                                              \
    (Question{failureText, "SeismicMetadata::" #method " method. ", "qvl_SeismicMetadata::" #method " method. "})

// Runs a question's body and words what it throws after the question.
template <class Body>
auto asked(const Question &q, Body &&body) -> decltype(body())
{
    // CORBA and store exceptions share this context, while IDL exceptions always take the inner
    // one.
    const char *const remote = q.remoteAtOuter ? q.outer : q.inner;
    // The handlers after body cover a missing factory and bad arguments worded after the location.
    // A store exception becomes a system exception whose text is prefixed at the chosen context
    // and followed by its reason and detail.
    return qvl_failure::run(
        qvl_failure::Site{
            q.failure, q.outer,
            qvl_failure::standardClauses.wordedAs(qvl_failure::Other, "Caught unknown exception exception in the ")
                .locatedAt(qvl_failure::Corba, remote)
                .idlLocatedAt(q.inner)},
        body, qvl_seismic::noFactory(""), qvl_seismic::badArgumentsAfterLocation(),
        QVL_AS_SYSTEM_TEXT(EpDataStore::StoreException,
                           qvl_failure::prefixedAt("Caught a EpDataStore::StoreException exception in the ", remote,
                                                   qvl_failure::ReasonAndDetail())));
}

// A project that holds no reference is refused before the question.
void checkProject(const Question &q, const qvl_Project &project)
{
    // Thrown before asked runs, so this refusal reaches the caller as thrown, not reworded.
    if (project.isNil())
        throw qvl_UserException(q.failure, "qvl_Project input parameter is nil. ");
}

// The project's own reference, refused inside the question when it is no
// project.
EpiProject::Project_ptr projectOf(const Question &q, const qvl_Project &project)
{
    // A non-nil wrapper whose object is not a project is refused here, inside the question, with
    // the same text as a nil one.
    EpiProject::Project_ptr narrowed = EpiProject::Project::_narrow(qvl_RemoteAccess::object(project));
    if (CORBA::is_nil(narrowed))
        throw qvl_UserException(q.failure, "qvl_Project input parameter is nil. ");
    // The caller owns this reference, and both callers keep it in a _var.
    return narrowed;
}

// The factory `Factory` of the project's data server; `name` is how the
// refusal names it ("NewVolumeFactory").
template <class Factory>
typename Factory::_ptr_type serverFactory(const Question &q, const qvl_Project &project, const char *name)
{
    EpiProject::Project_var narrowed = projectOf(q, project);
    // The project check happens first. factoryOn is then given a missing-factory text such as
    // "Could not find the NewVolumeFactory. " followed by the inner context.
    return qvl_seismic::factoryOn<Factory>(narrowed.in(), q.failure,
                                           qvl_cppUtil::String("Could not find the ") + name + ". " + q.inner);
}

// The factory `Factory` the project's session offers; `noSession` and
// `name` word the refusals.
template <class Factory>
typename Factory::_ptr_type sessionFactory(const Question &q, const qvl_Project &project, const char *noSession,
                                           const char *name)
{
    // The project is narrowed here only to refuse a non-project, because the factory itself comes
    // from the session.
    EpiProject::Project_var narrowed = projectOf(q, project);
    const qvl_Session session = project.getSession();
    // A nil session is not narrowed, and both nil cases become the caller's noSession refusal, a
    // user exception.
    EpSession::Session_var finder =
        session.isNil() ? EpSession::Session::_nil() : EpSession::Session::_narrow(qvl_RemoteAccess::object(session));
    if (CORBA::is_nil(finder.in()))
        throw qvl_UserException(q.failure, noSession);
    // The key is built from the factory's repository id alone, with two null arguments.
    CosLifeCycle::Key_var key = qvl_util::makeFactoryKey(nullptr, nullptr, Factory::_PD_repoId);
    CosLifeCycle::Factories_var factories = finder->find_factories(key.in());
    // Only the first factory found is used. An empty list and a first entry of another interface
    // both give nil.
    typename Factory::_ptr_type factory =
        factories->length() == 0 ? Factory::_nil() : Factory::_narrow(factories[0].in());
    // A missing factory is a system failure, unlike the missing session.
    if (CORBA::is_nil(factory))
        throw qvl_SystemException(q.failure, qvl_cppUtil::String("Could not find the ") + name + ". ");
    return factory;
}

// A name length as the library answers it: at most 65535.
unsigned short nameLength(CORBA::ULong length)
{
    // Wider answers are clamped rather than wrapped: 70000 becomes 65535, where a plain cast would
    // give 4464.
    return static_cast<unsigned short>(std::min<CORBA::ULong>(length, 65535));
}

// Both arrays sized to the data types and filled element for element; a
// precision list shorter than the types is refused first.
void fillStorageDataTypes(const Question &q, const EpTypes::DataTypeSeq &types, const EpTypes::DataTypeSeq &precisions,
                          qvl_Array<DataType> &dataTypes, qvl_Array<unsigned short> &bits)
{
    // Checked before resizing, so a refused answer leaves both arrays untouched. Three types with
    // two precisions are refused; extra precisions are ignored.
    if (precisions.length() < types.length())
        throw qvl_SystemException(q.failure, "The store answered fewer precisions than data types. ");
    // Both arrays end at the types' length, whatever size they had on entry.
    dataTypes.resize(types.length());
    bits.resize(types.length());
    for (CORBA::ULong i = 0; i < types.length(); ++i) {
        // The bit count depends on the converted sample type, so the type is converted first.
        const DataType type = qvl_EnumConverter::makeQvlDataType(types[i]);
        dataTypes.set(i, type);
        // An unmapped type and precision pair throws, and the elements set before it stay set.
        bits.set(i, qvl_SeismicEnumConverter::makeNumBitsPrecision(type, precisions[i]));
    }
}

} // namespace

unsigned short qvl_SeismicMetadata::postStack3dMaxNameLength(const qvl_Project &project, qvl_VolumeStorageType type)
{
    const Question q = QVL_QUESTION(postStack3dMaxNameLength, "Could not get postStack3dMaxNameLength. ");
    checkProject(q, project);
    return asked(q, [&] {
        es::NewVolumeFactory_var factory = serverFactory<es::NewVolumeFactory>(q, project, "NewVolumeFactory");
        // The storage type is converted before the call, so an unmapped one fails inside the
        // question.
        return nameLength(factory->getMaxNameLength(qvl_SeismicEnumConverter::qvlVST2epiVST(type)));
    });
}

float qvl_SeismicMetadata::postStack3dMaxCompressionFactor(const qvl_Project &project, qvl_VolumeStorageType type)
{
    const Question q = QVL_QUESTION(postStack3dMaxCompressionFactor, "Could not get postStack3dMaxCompressionFactor. ");
    checkProject(q, project);
    return asked(q, [&] {
        es::NewVolumeFactory_var factory = serverFactory<es::NewVolumeFactory>(q, project, "NewVolumeFactory");
        return factory->getMaxCompressionFactor(qvl_SeismicEnumConverter::qvlVST2epiVST(type));
    });
}

bool qvl_SeismicMetadata::postStack3dDecimation(const qvl_Project &project, qvl_VolumeStorageType type)
{
    const Question q = QVL_QUESTION(postStack3dDecimation, "Could not get postStack3dDecimation. ");
    checkProject(q, project);
    return asked(q, [&] {
        es::NewVolumeFactory_var factory = serverFactory<es::NewVolumeFactory>(q, project, "NewVolumeFactory");
        // Decimation counts as supported only when the largest factor exceeds 1; a factor of 1 or
        // less means none.
        return factory->getMaxDecimationFactor(qvl_SeismicEnumConverter::qvlVST2epiVST(type)) > 1;
    });
}

qvl_Array<qvl_VolumeStorageType> qvl_SeismicMetadata::postStack3dStorageTypes(const qvl_Project &project)
{
    const Question q = QVL_QUESTION(postStack3dStorageTypes, "Could not get postStack3dStorageTypes. ");
    checkProject(q, project);
    return asked(q, [&] {
        es::NewVolumeFactory_var factory = serverFactory<es::NewVolumeFactory>(q, project, "NewVolumeFactory");
        es::VolumeStorageTypeSeq_var types = factory->getStorageTypes();
        // Sized to the answer, so an empty answer gives an empty array.
        qvl_Array<qvl_VolumeStorageType> result(types->length());
        for (CORBA::ULong i = 0; i < types->length(); ++i)
            result.set(i, qvl_SeismicEnumConverter::epiVST2qvlVST(types[i]));
        return result;
    });
}

qvl_Array<qvl_VolumeStorageOrder> qvl_SeismicMetadata::postStack3dStorageOrders(const qvl_Project &project,
                                                                                qvl_VolumeStorageType type)
{
    const Question q = QVL_QUESTION(postStack3dStorageOrders, "Could not get postStack3dStorageOrders. ");
    checkProject(q, project);
    return asked(q, [&] {
        es::NewVolumeFactory_var factory = serverFactory<es::NewVolumeFactory>(q, project, "NewVolumeFactory");
        EpTypes::Grid3dOrderSeq_var orders = factory->getGrid3dOrders(qvl_SeismicEnumConverter::qvlVST2epiVST(type));
        qvl_Array<qvl_VolumeStorageOrder> result(orders->length());
        for (CORBA::ULong i = 0; i < orders->length(); ++i)
            result.set(i, qvl_SeismicEnumConverter::epVSO2qvlVSO(orders[i]));
        return result;
    });
}

void qvl_SeismicMetadata::postStack3dStorageDataTypes(const qvl_Project &project, qvl_VolumeStorageType type,
                                                      qvl_Array<DataType> &dataTypes, qvl_Array<unsigned short> &bits)
{
    const Question q = QVL_QUESTION(postStack3dStorageDataTypes, "Could not get postStack3dStorageDataTypes. ");
    checkProject(q, project);
    // asked deduces void here, and the results reach the caller only through dataTypes and bits.
    asked(q, [&] {
        es::NewVolumeFactory_var factory = serverFactory<es::NewVolumeFactory>(q, project, "NewVolumeFactory");
        EpTypes::DataTypeSeq_var types, precisions;
        factory->getStorageDataTypes(qvl_SeismicEnumConverter::qvlVST2epiVST(type), types.out(), precisions.out());
        fillStorageDataTypes(q, types.in(), precisions.in(), dataTypes, bits);
    });
}

unsigned short qvl_SeismicMetadata::postStack2dMaxNameLength(const qvl_Project &project)
{
    const Question q = QVL_QUESTION(postStack2dMaxNameLength, "Could not get postStack2dMaxNameLength. ");
    checkProject(q, project);
    return asked(q, [&] {
        es::NewPostStack2dFactory_var factory =
            serverFactory<es::NewPostStack2dFactory>(q, project, "NewPostStack2dFactory");
        return nameLength(factory->getMaxNameLength());
    });
}

float qvl_SeismicMetadata::postStack2dMaxCompressionFactor(const qvl_Project &project)
{
    const Question q = QVL_QUESTION(postStack2dMaxCompressionFactor, "Could not get postStack2dMaxCompressionFactor. ");
    checkProject(q, project);
    return asked(q, [&] {
        es::NewPostStack2dFactory_var factory =
            serverFactory<es::NewPostStack2dFactory>(q, project, "NewPostStack2dFactory");
        return factory->getMaxCompressionFactor();
    });
}

bool qvl_SeismicMetadata::postStack2dDecimation(const qvl_Project &project)
{
    const Question q = QVL_QUESTION(postStack2dDecimation, "Could not get postStack2dDecimation. ");
    checkProject(q, project);
    return asked(q, [&] {
        es::NewPostStack2dFactory_var factory =
            serverFactory<es::NewPostStack2dFactory>(q, project, "NewPostStack2dFactory");
        return factory->getMaxDecimationFactor() > 1;
    });
}

void qvl_SeismicMetadata::postStack2dStorageDataTypes(const qvl_Project &project, qvl_Array<DataType> &dataTypes,
                                                      qvl_Array<unsigned short> &bits)
{
    const Question q = QVL_QUESTION(postStack2dStorageDataTypes, "Could not get postStack2dStorageDataTypes. ");
    checkProject(q, project);
    asked(q, [&] {
        es::NewPostStack2dFactory_var factory =
            serverFactory<es::NewPostStack2dFactory>(q, project, "NewPostStack2dFactory");
        EpTypes::DataTypeSeq_var types, precisions;
        // Same as the 3-D form, but the 2-D factory takes no storage type.
        factory->getStorageDataTypes(types.out(), precisions.out());
        fillStorageDataTypes(q, types.in(), precisions.in(), dataTypes, bits);
    });
}

qvl_Array<qvl_cppUtil::String> qvl_SeismicMetadata::seismicDatasetSampleKinds(const qvl_Project &project)
{
    const Question q = QVL_QUESTION(seismicDatasetSampleKinds, "Could not get seismicDatasetSampleKinds. ");
    checkProject(q, project);
    return asked(q, [&] {
        es::NewSeismicDatasetFactory_var factory =
            serverFactory<es::NewSeismicDatasetFactory>(q, project, "NewSeismicDatasetFactory");
        DosTypes::StringSeq_var kinds = factory->getSampleKinds();
        qvl_Array<qvl_cppUtil::String> result(kinds->length());
        for (CORBA::ULong i = 0; i < kinds->length(); ++i)
            result.set(i, kinds[i].in());
        return result;
    });
}

qvl_Array<qvl_Unit> qvl_SeismicMetadata::seismicDatasetUnits(const qvl_Project &project)
{
    const Question q = QVL_QUESTION(seismicDatasetUnits, "Could not get seismicDatasetUnits. ");
    checkProject(q, project);
    return asked(q, [&] {
        es::NewSeismicDatasetFactory_var factory =
            serverFactory<es::NewSeismicDatasetFactory>(q, project, "NewSeismicDatasetFactory");
        EpUnitOfMeasureService::UnitSeq_var units = factory->getSampleUnits();
        qvl_Array<qvl_Unit> result(units->length());
        for (CORBA::ULong i = 0; i < units->length(); ++i)
            result.set(i, qvl_seismic::unitFromReference(units[i].in()));
        return result;
    });
}

unsigned short qvl_SeismicMetadata::seismicGeometryMaxNameLength(const qvl_Project &project)
{
    Question q = QVL_QUESTION(seismicGeometryMaxNameLength, "Could not get seismicGeometryMaxNameLength . ");
    // This question's CORBA and store failures are placed at the qvl_ context, unlike every other
    // question here.
    q.remoteAtOuter = true;
    checkProject(q, project);
    return asked(q, [&] {
        // The nil-session refusal calls the session an input parameter, although it is taken from
        // the project.
        es::NewSeismicGeometryFactory_var factory = sessionFactory<es::NewSeismicGeometryFactory>(
            q, project, "qvl_Session input parameter is nil. ", "NewSeismicGeometryFactory");
        return nameLength(factory->getMaxNameLength());
    });
}

unsigned short qvl_SeismicMetadata::lineGeometry2dSetMaxNameLength(const qvl_Project &project)
{
    const Question q = QVL_QUESTION(lineGeometry2dSetMaxNameLength, "Could not get lineGeometry2dSetMaxNameLength. ");
    checkProject(q, project);
    return asked(q, [&] {
        es::NewLineGeometry2dSetFactory_var factory = sessionFactory<es::NewLineGeometry2dSetFactory>(
            q, project, "qvl_Session from project is nil. ", "NewLineGeometry2dSetFactory");
        return nameLength(factory->getMaxNameLength());
    });
}
