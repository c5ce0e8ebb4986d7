// Answers forced on coordinate systems, their transforms and the common
// systems of the coordinate factory: each exception the operations declare,
// one they do not, nil references and replies cut short, against the exact
// texts the caller must see.
#include "tests/support/InjectionTest.h"
#include "tests/support/RoadTest.h"

#include "foundation/RemoteAccess.h"

#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Coordinate.h>

#include <EpCoordinateService.hh>
#include <EpTypes.hh>

#include <gtest/gtest.h>

#include <string>

namespace {
namespace injection_coordinate_test {

using qvl_test::Answer;
using qvl_test::corbaFailure;
using qvl_test::Failure;
using qvl_test::holding;
using qvl_test::nilOf;
using qvl_test::noBody;

class InjectionCoordinateTest : public qvl_test::RoadTest {
protected:
    static qvl_CoordSystem system(const char *name)
    {
        EpCoordinateService::System_var reference = qvl_testbed_client::object<EpCoordinateService::System>(name);
        return qvl_CoordSystem(qvl_RemoteAccess::stubOf(reference.in()), true);
    }
};

TEST_F(InjectionCoordinateTest, TransformsAndCommonSystems)
{
    const std::string transform =
        "Couldn't convert the provided coordinate to data relative to this coordinate system. ";
    const std::string common = "Could not return the common coordinate system. ";
    // A point of the local system into the map system: the local system is
    // asked for the transform, which converts the point.
    const auto toMap = [] { system("utm31").transform(qvl_Coordinate(system("local"), 1, 2, 3)); };
    const auto ed50 = [] { qvl_CoordSystem::getED50(); };

    qvl_test::runInjections(
        control_.in(),
        {
            {"get NoKnownTransform", "local", "get", Answer::Raise,
             holding(EpCoordinateService::NoKnownTransformException("No path.")), toMap,
             Failure{"qvl_UserException",
                     transform,
                     {"Caught an EpCoordinateService::NoKnownTransformException exception in the "
                      "qvl_CoordSystem::transform method. No path."}}},
            {"get undeclared", "local", "get", Answer::Raise,
             holding(EpTypes::FailedOperationException("Not declared here.")), toMap,
             corbaFailure(transform, "qvl_CoordSystem::transform")},
            {"get nil", "local", "get", Answer::Reply, nilOf<EpCoordinateService::Transform>(), toMap,
             Failure{"qvl_SystemException",
                     transform,
                     {"Caught an qvl_SystemException exception in the qvl_CoordSystem::transform method. ",
                      "The EpCoordinateService::Transform came back NULL. "}}},
            {"get no body", "local", "get", Answer::Reply, noBody(), toMap,
             corbaFailure(transform, "qvl_CoordSystem::transform")},
            {"applyToPoint undeclared", "localToUtm", "applyToPoint", Answer::Raise,
             holding(EpCoordinateService::NoKnownTransformException("Not declared here.")), toMap,
             corbaFailure(transform, "qvl_CoordSystem::transform")},
            {"applyToPoint no body", "localToUtm", "applyToPoint", Answer::Reply, noBody(), toMap,
             corbaFailure(transform, "qvl_CoordSystem::transform")},
            // The named getters pass on what the common lookup throws.
            {"ED50 undeclared", "coordinateFactory", "_get_ED50", Answer::Raise,
             holding(EpTypes::BadArgumentsException("Not declared here.")), ed50,
             corbaFailure(common, "qvl_CoordSystem::getCommonCoordSystem")},
            {"ED50 no body", "coordinateFactory", "_get_ED50", Answer::Reply, noBody(), ed50,
             corbaFailure(common, "qvl_CoordSystem::getCommonCoordSystem")},
            {"ED50 nil", "coordinateFactory", "_get_ED50", Answer::Reply,
             nilOf<EpCoordinateService::GeographicalSystem>(), ed50,
             Failure{"qvl_SystemException",
                     common,
                     {"Caught an qvl_SystemException exception in the qvl_CoordSystem::getCommonCoordSystem "
                      "method. ",
                      "Couldn't find the requested coordinate system. "}}},
        });
    // Both answer once nothing is forced on them.
    EXPECT_NO_THROW(toMap());
    EXPECT_NO_THROW(ed50());
}

} // namespace injection_coordinate_test
} // namespace
