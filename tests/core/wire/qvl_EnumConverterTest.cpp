// The reference converters that hand a unit's or a coordinate system's
// remote reference to an IDL operation, against the testbed's units and
// systems (attribute_query_fixture.json).
#include "tests/support/SessionTestBase.h"

#include "core/wire/qvl_EnumConverter.h"

#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Unit.h>

#include <EpCoordinateService.hh>
#include <EpUnitOfMeasureService.hh>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {
namespace enum_converter_test {

using qvl_test::Failure;
using qvl_test::failureOf;

class EnumConverterTest : public qvl_test::SessionTestBase {};

TEST_F(EnumConverterTest, NilWrappersGiveNilReferences)
{
    EpUnitOfMeasureService::Unit_var unit;
    EpCoordinateService::System_var system;
    EXPECT_EQ((Failure{"none", "", {}}), failureOf([&] { unit = qvl_EnumConverter::makeEpUnit(qvl_Unit()); }));
    EXPECT_EQ((Failure{"none", "", {}}),
              failureOf([&] { system = qvl_EnumConverter::makeEpCoordinateSystem(qvl_CoordSystem()); }));
    EXPECT_TRUE(CORBA::is_nil(unit.in()));
    EXPECT_TRUE(CORBA::is_nil(system.in()));
    // Nothing was asked of a server.
    EXPECT_TRUE(journal().empty());
}

TEST_F(EnumConverterTest, TheReferenceIsTheCallersOwn)
{
    EpUnitOfMeasureService::Unit_var unit;
    {
        std::optional<qvl_Unit> metre(qvl_Unit::getUnit("m"));
        unit = qvl_EnumConverter::makeEpUnit(*metre);
        metre.reset();
    }
    ASSERT_FALSE(CORBA::is_nil(unit.in()));
    CORBA::String_var acronym = unit->acronym();
    EXPECT_STREQ("m", acronym.in());
    // Releasing it leaves the unit usable.
    unit = EpUnitOfMeasureService::Unit::_nil();
    EXPECT_EQ("m", std::string(qvl_Unit::getUnit("m").getAcronym().value()));

    EpCoordinateService::System_var remote;
    {
        std::optional<qvl_CoordSystem> grid(system("grid"));
        remote = qvl_EnumConverter::makeEpCoordinateSystem(*grid);
        grid.reset();
    }
    ASSERT_FALSE(CORBA::is_nil(remote.in()));
    CORBA::String_var name = remote->systemName();
    EXPECT_STREQ("Survey grid", name.in());

    // The wrapper keeps its own reference when the converted one goes.
    const qvl_CoordSystem grid = system("grid");
    {
        EpCoordinateService::System_var converted = qvl_EnumConverter::makeEpCoordinateSystem(grid);
    }
    EXPECT_EQ("Survey grid", std::string(grid.getName().value()));
}

} // namespace enum_converter_test
} // namespace
