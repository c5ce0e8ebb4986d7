// qvl_cppUtil::Interpolator: piecewise-linear mapping through a table of
// points.
#ifndef QVL_CPPUTIL_INTERPOLATOR_H
#define QVL_CPPUTIL_INTERPOLATOR_H

#include <qvl/Export.h>

#include <memory>

namespace qvl_cppUtil {

/// Maps single-precision values through a table of (x, y) points.
///
/// A table is usable ("valid") when it has at least 2 points, its x values
/// are finite, and they are monotone in one direction: some neighbouring
/// pair rises and none falls (increasing), or some pair falls and none rises
/// (decreasing). Equal neighbouring x values are allowed.
///
/// Inside the x range a value is interpolated between its two neighbouring
/// points; on an end point or beyond it the first or the last segment is
/// extended (a segment of zero width gives its end point's y). The
/// arithmetic is done in double precision.
///
/// Copies have their own copy of the table. Read-only after construction:
/// `calculate` may run on several threads at once. Nothing throws apart
/// from an exhausted allocator.
class QVL_API Interpolator {
public:
    /// Copies `count` x values and `count` y values and classifies the table.
    /// Fewer than 2 points, or a null array, give an unusable table (nothing
    /// is copied).
    Interpolator(const float *x, const float *y, unsigned count);
    Interpolator(const Interpolator &other);
    Interpolator &operator=(const Interpolator &other);
    ~Interpolator();

    /// Maps `count` values from `input` into a new array of `count` floats,
    /// allocated with `new[]` (the caller releases it with `delete[]`), whose
    /// address goes into `output`; returns true.
    ///
    /// When `useNull` is true, an input within |nullValue × 0.001| of
    /// `nullValue` gives `nullValue` unchanged (so a null value of 0 matches
    /// only 0 itself).
    ///
    /// Returns false, allocating nothing and leaving `output` unchanged, when
    /// the table is not usable, `count` is 0 or `input` is null.
    bool calculate(const float *input, float *&output, bool useNull, float nullValue, unsigned count) const;

private:
    /// The segment p (0 to n-2) holding `v`, which lies strictly inside the
    /// table: the last point whose x is not beyond `v`.
    unsigned xIndex(float v) const;
    /// True when `v` lies strictly between `a` and `b`, in either order.
    static bool between(float v, float a, float b);

    double map(float v) const;

    std::unique_ptr<float[]> _x;
    std::unique_ptr<float[]> _y;
    unsigned _n;
    bool _valid;
    bool _increasing;
};

} // namespace qvl_cppUtil

#endif
