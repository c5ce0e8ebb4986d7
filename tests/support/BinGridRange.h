// A bin-grid axis range as the seismic accessor factories take it, for the
// accessor tests and the plane benchmark.
#ifndef QVL_TESTS_SUPPORT_BINGRIDRANGE_H
#define QVL_TESTS_SUPPORT_BINGRIDRANGE_H

#include <EpiTypes.hh>

namespace qvl_idl_test {

// The nodes `first` to `last` of `axis`; a range from a higher node to a
// lower one runs backward.
inline EpiTypes::BinGridAxisRange range(EpiTypes::BinGridAxis axis, double first, double last)
{
    EpiTypes::BinGridAxisRange result;
    result.axis = axis;
    result.firstNode = first;
    result.lastNode = last;
    return result;
}

} // namespace qvl_idl_test

#endif
