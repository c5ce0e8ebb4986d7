// The origin property list of data picked on a seismic geometry: one
// property, "SeismicGeometry", whose any holds the geometry typed as such,
// for a served geometry and for none.
#include "util/SeismicGeometryOrigin.h"

#include "TestbedClient.h"

#include <EpiSeismic.hh>

#include <gtest/gtest.h>

namespace {
namespace seismic_geometry_origin_test {

// The geometry the any holds; nil for a failed extraction, which is how
// omniORB answers for a nil reference stored under the interface's type.
EpiSeismic::SeismicGeometry_ptr heldGeometry(const CORBA::Any &value)
{
    EpiSeismic::SeismicGeometry_ptr held = EpiSeismic::SeismicGeometry::_nil();
    if (!(value >>= held))
        return EpiSeismic::SeismicGeometry::_nil();
    return held;
}

void expectOneGeometryProperty(const CosPropertyService::Properties &origin)
{
    ASSERT_EQ(1u, origin.length());
    EXPECT_STREQ("SeismicGeometry", origin[0].property_name.in());
    CORBA::TypeCode_var type = origin[0].property_value.type();
    EXPECT_TRUE(type->equivalent(EpiSeismic::_tc_SeismicGeometry));
    EXPECT_STREQ("IDL:qvl.org/EpiSeismic/SeismicGeometry:1.0", type->id());
}

TEST(SeismicGeometryOriginTest, NoGeometryGivesOneNilGeometry)
{
    qvl_testbed_client::orb();
    CosPropertyService::Properties_var origin =
        qvl_util::makeSeismicGeometryOrigin(EpiSeismic::SeismicGeometry::_nil());
    expectOneGeometryProperty(origin.in());
    EXPECT_TRUE(CORBA::is_nil(heldGeometry(origin[0].property_value)));
}

TEST(SeismicGeometryOriginTest, AServedGeometryTravelsAsItsOwnReference)
{
    // A fixture entity stands in for a served geometry: nothing calls it.
    CORBA::Object_var served = qvl_testbed_client::object<CORBA::Object>("entity");
    ASSERT_FALSE(CORBA::is_nil(served.in()));
    CosPropertyService::Properties_var origin;
    {
        EpiSeismic::SeismicGeometry_var geometry = EpiSeismic::SeismicGeometry::_unchecked_narrow(served.in());
        origin = qvl_util::makeSeismicGeometryOrigin(geometry.in());
    }
    // Our reference is gone; the any keeps its own.
    expectOneGeometryProperty(origin.in());
    EpiSeismic::SeismicGeometry_ptr held = heldGeometry(origin[0].property_value);
    ASSERT_FALSE(CORBA::is_nil(held));
    EXPECT_TRUE(held->_is_equivalent(served.in()));

    // A copy of the list holds the same geometry.
    CosPropertyService::Properties copy = origin.in();
    EpiSeismic::SeismicGeometry_ptr copied = heldGeometry(copy[0].property_value);
    ASSERT_FALSE(CORBA::is_nil(copied));
    EXPECT_TRUE(copied->_is_equivalent(served.in()));
}

} // namespace seismic_geometry_origin_test
} // namespace
