// Origins as the testbed serves them: a representation's that names
// several geometries, in order, and a segment's whose geometry is a nil
// reference, which still travels as a seismic-geometry reference.
#include "TestbedClient.h"

#include <CosPropertyService.hh>
#include <EpiInterpretation.hh>
#include <EpiSeismic.hh>
#include <QvlTestbed.hh>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class InterpretationOriginTest : public testing::Test {
protected:
    void SetUp() override
    {
        control_ = qvl_testbed_client::control();
        control_->reloadFixture();
        control_->clearJournal();
        set_ = qvl_testbed_client::object<EpiInterpretation::FaultPolylineSet>("picked");
        ASSERT_FALSE(CORBA::is_nil(set_.in()));
    }

    static std::vector<std::string> names(const CosPropertyService::Properties &origin)
    {
        std::vector<std::string> result;
        for (CORBA::ULong i = 0; i < origin.length(); ++i)
            result.emplace_back(origin[i].property_name.in());
        return result;
    }

    // The geometry a property holds: nil when the any holds a nil reference
    // of the seismic geometry's type code (omniORB refuses to extract one).
    static EpiSeismic::SeismicGeometry_ptr geometryIn(const CORBA::Any &value)
    {
        CORBA::TypeCode_var type = value.type();
        EXPECT_TRUE(type->equivalent(EpiSeismic::_tc_SeismicGeometry));
        EpiSeismic::SeismicGeometry_ptr geometry = EpiSeismic::SeismicGeometry::_nil();
        if (!(value >>= geometry))
            return EpiSeismic::SeismicGeometry::_nil();
        return EpiSeismic::SeismicGeometry::_duplicate(geometry);
    }

    QvlTestbed::Control_var control_;
    EpiInterpretation::FaultPolylineSet_var set_;
};

TEST_F(InterpretationOriginTest, AnOriginNamesSeveralGeometriesInOrder)
{
    CosPropertyService::Properties_var origin = set_->getOrigins();
    EXPECT_EQ((std::vector<std::string>{"SeismicGeometry", "SeismicGeometry", "AxisName"}), names(origin.in()));
    const char *const geometries[] = {"g1", "g2"};
    for (CORBA::ULong i = 0; i < 2; ++i) {
        EpiSeismic::SeismicGeometry_var geometry = geometryIn(origin[i].property_value);
        CORBA::Object_var expected = control_->objectNamed(geometries[i]);
        ASSERT_FALSE(CORBA::is_nil(geometry.in()));
        EXPECT_TRUE(geometry->_is_equivalent(expected.in())) << geometries[i];
    }
}

TEST_F(InterpretationOriginTest, ANullGeometryTravelsAsANilReference)
{
    EpiInterpretation::FaultSegmentOriginSeq_var origins = set_->getSegmentOrigins();
    ASSERT_EQ(3U, origins->length());
    EXPECT_EQ((std::vector<std::string>{"SeismicGeometry"}), names(origins[0]));
    EpiSeismic::SeismicGeometry_var nil = geometryIn(origins[0][0].property_value);
    EXPECT_TRUE(CORBA::is_nil(nil.in()));
    // A missing geometry is no property at all.
    EXPECT_EQ((std::vector<std::string>{"AxisIndex"}), names(origins[1]));

    // Asked for, it matches the segment and is journaled as nil.
    EpShape::PolylineIdSeq_var ids = set_->getPolylineIds();
    EpiInterpretation::FaultSegmentSeq_var found =
        set_->getSegmentsByOrigin(origins[0], EpCoordinateService::System::_nil());
    ASSERT_EQ(1U, found->length());
    EXPECT_STREQ(ids[0].in(), found[0].polyline.id.in());
    QvlTestbed::RequestSeq_var journal = control_->journal();
    std::string sent;
    for (CORBA::ULong i = 0; i < journal->length(); ++i) {
        for (CORBA::ULong j = 0; j < journal[i].arguments.length(); ++j) {
            if (std::string(journal[i].arguments[j].name.in()) == "origin")
                sent = journal[i].arguments[j].value.in();
        }
    }
    EXPECT_EQ("SeismicGeometry=nil", sent);
}

} // namespace
