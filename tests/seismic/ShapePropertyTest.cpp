// A shape property's unit is compared by its acronym alone: two units of
// one served reference that differ in the texts they keep are equal.
#include "tests/support/SeismicTest.h"

#include <qvl/qvl_ShapeProperty.h>

#include <cmath>
#include <functional>

namespace qvl_test {
namespace {

class ShapePropertyTest : public SeismicTest {};

TEST_F(ShapePropertyTest, PropertiesCompareEveryFieldAndUnitsByAcronym)
{
    const qvl_Unit metre = qvl_Unit::getUnit("m");
    qvl_ShapeProperty metres;
    metres.name = "depth";
    metres.type = "Z";
    metres.dataUnit = metre;
    metres.dataType = DATA_TYPE_FLOAT;
    metres.nullValue = -999.25;
    metres.color = qvl_Color(10, 20, 30);

    // The copy gets a unit over the same remote object as metre, with acronym m but other name and
    // description texts; it still equals the original, since units compare by acronym alone.
    qvl_ShapeProperty renamed = metres;
    renamed.dataUnit =
        qvl_Unit("m", "meter", "another description", qvl_RemoteAccess::stubOf(qvl_RemoteAccess::object(metre)), true);
    EXPECT_TRUE(renamed == metres);

    const struct {
        const char *change;
        std::function<void(qvl_ShapeProperty &)> apply;
    } differences[] = {
        {"the unit", [](qvl_ShapeProperty &p) { p.dataUnit = qvl_Unit::getUnit("ft"); }},
        {"a nil unit", [](qvl_ShapeProperty &p) { p.dataUnit = qvl_Unit(); }},
        {"the name", [](qvl_ShapeProperty &p) { p.name = "Depth"; }},
        {"the type", [](qvl_ShapeProperty &p) { p.type = ""; }},
        {"the data type", [](qvl_ShapeProperty &p) { p.dataType = DATA_TYPE_DOUBLE; }},
        {"the null value", [](qvl_ShapeProperty &p) { p.nullValue = -999.0; }},
        {"a NaN null value", [](qvl_ShapeProperty &p) { p.nullValue = std::nan(""); }},
        {"the colour's name", [](qvl_ShapeProperty &p) { p.color = qvl_Color(); }},
        {"a component", [](qvl_ShapeProperty &p) { p.color = qvl_Color(10, 20, 31); }},
    };
    // Each change goes to a fresh copy, which must then differ: a nil unit, a NaN null value that
    // equals nothing, and a default colour all count.
    for (const auto &d : differences) {
        qvl_ShapeProperty changed = metres;
        d.apply(changed);
        EXPECT_FALSE(changed == metres) << d.change;
        // The copy's change must leave the original's unit as it was.
        EXPECT_STREQ(metres.dataUnit.getAcronym().value(), "m") << d.change;
    }
    qvl_ShapeProperty self = metres;
    const qvl_ShapeProperty &alias = self;
    // Assigning a property to itself through an alias must keep every field, the unit included, so
    // it is neither changed nor left nil.
    self = alias;
    EXPECT_TRUE(self == metres);
    EXPECT_FALSE(self.dataUnit.isNil());
}

} // namespace
} // namespace qvl_test
