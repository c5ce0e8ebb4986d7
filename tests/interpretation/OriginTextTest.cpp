// The texts of origins: axis indexes read as C reads an integer but never
// past 32 bits, and numbers written back in their exact digits.
#include "interpretation/Origins.h"

#include <qvl/qvl_Exception.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Texts are read the way C's strtol reads them: blanks and one sign are skipped, digits are read
// up to the first non-digit, and no digits gives 0. So "1.9" stops at the dot and gives 1, and "-
// 3" gives 0 because a blank follows the sign. Leading zeros do not count toward the limit.
TEST(OriginTextTest, AnAxisIndexIsReadAsCReadsAnInteger)
{
    const struct {
        const char *text;
        std::int32_t value;
    } cases[] = {
        {"12", 12},
        {"12abc", 12},
        {"  \t\n-3", -3},
        {"+7", 7},
        {"x12", 0},
        {"", 0},
        {"-", 0},
        {"- 3", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"1.9", 1},
        {"-2147483648", INT32_MIN},
        {"0000000000002147483647", 2147483647},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value, qvl_interpretation::axisIndex(c.text));
    }
}

TEST(OriginTextTest, AnAxisIndexBeyond32BitsIsRefused)
{
    // Each text goes past a 32-bit bound, and the refusal quotes it whole, blanks and tail
    // included. So " +3000000000x" is refused rather than read as its digits.
    for (const char *text : {"2147483648", "-2147483649", "4294967296", "99999999999999999999999", " +3000000000x"}) {
        SCOPED_TRACE(text);
        try {
            qvl_interpretation::axisIndex(text);
            ADD_FAILURE() << "accepted";
        } catch (const qvl_UserException &e) {
            EXPECT_EQ(std::string("The AxisIndex value is beyond 32 bits: ") + text, e.message.value());
        }
    }
}

// Integral values keep all their digits up to 9007199254740992 (2^53). 1e16, 1e300 and the
// fractions take the short form with an exponent of at least two digits, as 2.5e-7 gives
// "2.5e-07".
TEST(OriginTextTest, IntegralNumbersKeepTheirDigits)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {20250614.0, "20250614"},
        {0.0, "0"},
        {-3.0, "-3"},
        {12.5, "12.5"},
        {0.1, "0.1"},
        {1e300, "1e+300"},
        {9007199254740992.0, "9007199254740992"},
        {1e16, "1e+16"},
        {2.5e-7, "2.5e-07"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(c.text, qvl_interpretation::numberText(c.value).value());
    }
}

} // namespace
