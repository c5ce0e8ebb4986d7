// A program that loads the library, reads what the IDL modules registered
// at load and exits without ever starting an ORB or connecting: run under
// the sanitizers, it shows that registration and release at unload are
// clean on their own.
#include <EpPlanarGeometry.hh>
#include <EpSampledData.hh>
#include <EpSampledDataService.hh>

#include <gtest/gtest.h>

namespace {
namespace module_load_test {

TEST(ModuleLoadTest, TheModulesAreRegisteredBeforeAnyConnection)
{
    EXPECT_STREQ("IDL:qvl.org/EpSampledData/Lattice:1.0", EpSampledData::_tc_Lattice->id());
    EXPECT_STREQ("IDL:qvl.org/EpSampledData/GridMeasureSeq:1.0", EpSampledData::_tc_GridMeasureSeq->id());
    EXPECT_STREQ("IDL:qvl.org/EpSampledDataService/PolyEdgeSegmentAccessorFactory:1.0",
                 EpSampledDataService::_tc_PolyEdgeSegmentAccessorFactory->id());
    EXPECT_STREQ("IDL:qvl.org/EpPlanarGeometry/EllipticCylinder/Axes:1.0",
                 EpPlanarGeometry::EllipticCylinder::_tc_Axes->id());
    EXPECT_STREQ("Dimensions", EpPlanarGeometry::RectangularPrism::_tc_Dimensions->name());
}

} // namespace module_load_test
} // namespace
