// Kinds "Grid2d", "PolylineSet" and "OrderedPolylineSet": the shapes of
// ShapeServants.h on the generated defaults of their own interfaces, with
// the fields of ShapeModels.h.
#include "ShapeServants.h"

namespace qvl_testbed {
namespace shape {

// System exceptions are tried first, then the four user exceptions in order, and the first type
// the Any holds is rethrown as a copy. An Any holding none of them ends in CORBA::UNKNOWN with
// minor 0 and COMPLETED_NO, so the function never returns.
[[noreturn]] void raise(const CORBA::Any &error)
{
// Extraction into a const pointer leaves the value owned by the Any, so the throw copies it before
// the Any can go away.
#define QVL_TESTBED_RAISE_SYSTEM(name)                                                                                 \
    {                                                                                                                  \
        const CORBA::name *held = nullptr;                                                                             \
        if (error >>= held)                                                                                            \
            throw CORBA::name(*held);                                                                                  \
    }
    // The omniORB macro expands the block once for each standard system exception name.
    OMNIORB_FOR_EACH_SYS_EXCEPTION(QVL_TESTBED_RAISE_SYSTEM)
#undef QVL_TESTBED_RAISE_SYSTEM
#define QVL_TESTBED_RAISE_USER(type)                                                                                   \
    {                                                                                                                  \
        const type *held = nullptr;                                                                                    \
        if (error >>= held)                                                                                            \
            throw type(*held);                                                                                         \
    }
    QVL_TESTBED_RAISE_USER(EpDataStore::StoreException)
    QVL_TESTBED_RAISE_USER(EpTypes::BadArgumentsException)
    QVL_TESTBED_RAISE_USER(EpTypes::InvalidDataTypeException)
    QVL_TESTBED_RAISE_USER(EpUnitOfMeasureService::ConversionException)
#undef QVL_TESTBED_RAISE_USER
    throw CORBA::UNKNOWN(0, CORBA::COMPLETED_NO);
}

// Bounds are joined by two dots, for example min 2 and max 7 give "2..7".
std::string rangeText(const EpTypes::ULongRange &range)
{
    return std::to_string(range.min) + ".." + std::to_string(range.max);
}

namespace {

class Grid2d : public Grid2dServant<qvl_defaults::EpShape_Grid2d> {
public:
    // The public constructor delegates so the model is built once and then both handed to the base
    // and read for its row and column counts.
    Grid2d(const nlohmann::json &entry, FixtureContext &context)
        : Grid2d(context.testbed(), context.text(entry, "name"), std::make_shared<GridModel>(entry, context))
    {
    }

private:
    // Both spans are built from the model's counts, so rows and columns must already be parsed
    // when this runs.
    Grid2d(Testbed &testbed, std::string name, std::shared_ptr<GridModel> model)
        : Grid2dServant(testbed, std::move(name), model, Span{0, model->rows, 1}, Span{0, model->columns, 1})
    {
    }
};

// One template serves both polyline kinds: Default picks the generated default interface and
// shapeType is passed on to the model.
template <class Default>
class PolylineSetKind : public PolylineSetServant<Default> {
public:
    PolylineSetKind(const nlohmann::json &entry, FixtureContext &context, const char *shapeType)
        : PolylineSetServant<Default>(context.testbed(), context.text(entry, "name"),
                                      std::make_shared<PolylineModel>(entry, context, shapeType))
    {
    }
};

// Registration runs during static initialization, and the && chain registers no later kind once an
// earlier registerKind returns false. Each factory lambda returns a new raw servant that the
// caller then owns.
const bool shapeKindsRegistered =
    registerKind<Grid2d>("Grid2d") &&
    registerKind("PolylineSet",
                 [](const nlohmann::json &entry, FixtureContext &context) -> PortableServer::ServantBase * {
                     return new PolylineSetKind<qvl_defaults::EpShape_PolylineSet>(entry, context, "PolylineSet");
                 }) &&
    registerKind("OrderedPolylineSet",
                 [](const nlohmann::json &entry, FixtureContext &context) -> PortableServer::ServantBase * {
                     return new PolylineSetKind<qvl_defaults::EpShape_OrderedPolylineSet>(entry, context,
                                                                                          "OrderedPolylineSet");
                 });

} // namespace
} // namespace shape
} // namespace qvl_testbed
