/*
 * A plain two-value point with copy, equality, ordering and text.
 */
#include <qvl/qvl_Point2d.h>

template class qvl_Array<qvl_Point2d>;
template class qvl_Array<qvl_Array<qvl_Point2d>>;

qvl_Point2d::qvl_Point2d() : x(0.0), y(0.0) {}

qvl_Point2d::qvl_Point2d(double xValue, double yValue) : x(xValue), y(yValue) {}

qvl_Point2d::qvl_Point2d(const qvl_Point2d &other) = default;

qvl_Point2d &qvl_Point2d::operator=(const qvl_Point2d &other) = default;

bool qvl_Point2d::operator==(const qvl_Point2d &other) const
{
    return x == other.x && y == other.y;
}

// Orders by x and uses y only to break ties: (1, 5) < (2, 0) and (1, 2) < (1, 3).
bool qvl_Point2d::operator<(const qvl_Point2d &other) const
{
    if (x != other.x)
        return x < other.x;
    return y < other.y;
}

// Produces text in the form "x = <x>, y = <y>".
qvl_cppUtil::String qvl_Point2d::toString() const
{
    qvl_cppUtil::String text("x = ");
    text << x;
    text += ", y = ";
    text << y;
    return text;
}
