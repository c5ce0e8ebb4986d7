#include <qvl/qvl_PolylineSetShape.h>

#include "core/DomainRules.h"
#include "core/EntityClass.h"
#include "core/wire/IdlText.h"
#include "foundation/RemoteAccess.h"
#include "shapes/ShapeValues.h"

#include <EpShape.hh>

QVL_DEFINE_REMOTE_CLASS_CHECKED(qvl_PolylineSetShape, qvl_BaseShape, EpShape::PolylineSet, qvl_shapes::checkedStub)

qvl_PolylineSetShape qvl_PolylineSetShape::narrow(const qvl_Entity &entity, bool mustNarrow)
{
    // A nil entity, as a representation without a reference, is no polyline
    // set.
    constexpr auto texts =
        qvl_entity::Texts()
            .narrowing("Could not narrow the given entity object to a qvl_PolylineSetShape object. ",
                       "The EpShape::PolylineSet came back NULL. ")
            .nilEntityIsOfNoType();
    return qvl_entity::narrow<qvl_PolylineSetShape, EpShape::PolylineSet>(
        entity, mustNarrow, QVL_SITE(qvl_PolylineSetShape, narrow, texts.narrowFailure), texts);
}

unsigned int qvl_PolylineSetShape::getNumPolylines() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_PolylineSetShape, getNumPolylines, "The getNumPolylines() call failed. "),
        [&] { return static_cast<unsigned int>(remote()->getNumPolylines()); }, qvl_domain::storeFailureWithA());
}

qvl_Array<qvl_cppUtil::String> qvl_PolylineSetShape::getPolylineIds() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_PolylineSetShape, getPolylineIds, "Could not getPolylineIds from PolylineSetShape. "),
        [&] {
            EpShape::PolylineIdSeq_var ids = remote()->getPolylineIds();
            return qvl_idl::textsOf(ids.in());
        },
        qvl_domain::storeFailureWithA());
}

void qvl_PolylineSetShape::deletePolylines(const qvl_Array<qvl_cppUtil::String> &ids)
{
    qvl_failure::run(
        QVL_SITE(qvl_PolylineSetShape, deletePolylines, "Could not deletePolylines of PolylineSetShape. "),
        [&] { remote()->deletePolylines(qvl_idl::sequenceOf<EpShape::PolylineIdSeq>(ids)); },
        qvl_domain::badArguments(), qvl_domain::storeFailureWithA());
}
