// What the GIS tests compare layers by: everything a nil system does not
// stand in the way of.
#ifndef QVL_TESTS_SHAPES_SAMELAYERS_H
#define QVL_TESTS_SHAPES_SAMELAYERS_H

#include <gtest/gtest.h>

namespace qvl_test {

/// Layers equal where comparing them needs no system (a nil one cannot be
/// compared): the name, a nil system or the same remote one, the features.
template <class Layers>
void expectSameLayers(const Layers &expected, const Layers &actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (unsigned int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(expected[i].getName().value(), actual[i].getName().value());
        ASSERT_EQ(expected[i].getCoordinateSystem().isNil(), actual[i].getCoordinateSystem().isNil());
        EXPECT_TRUE(expected[i].getFeatures() == actual[i].getFeatures());
        if (!expected[i].getCoordinateSystem().isNil()) {
            EXPECT_TRUE(expected[i] == actual[i]) << "the same remote system";
        }
    }
}

} // namespace qvl_test

#endif
