// What the coordinate values share: their text forms' unit labels and
// point texts and the guard of their comparisons.
#ifndef QVL_CORE_COORDTEXT_H
#define QVL_CORE_COORDTEXT_H

#include <qvl/cppUtil/String.h>
#include <qvl/qvl_CoordPoint.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Exception.h>

#include <omniORB4/CORBA.h>

namespace qvl_coord {

/// The unit label of each axis: "(" + acronym + ")" for a system that holds
/// a reference (three requests for the units, and what the unit cache asks),
/// empty texts for a nil one.
struct AxisLabels {
    qvl_cppUtil::String x;
    qvl_cppUtil::String y;
    qvl_cppUtil::String z;
};
AxisLabels axisLabels(const qvl_CoordSystem &system);

/// "x = " x " " xlabel ", y = " y " " ylabel ", z = " z " " zlabel.
qvl_cppUtil::String pointText(const qvl_CoordPoint &point, const AxisLabels &labels);

/// "The Coordinate System: " and the system's name, or `nilName` for a nil
/// system.
qvl_cppUtil::String systemHeading(const qvl_CoordSystem &system, const char *nilName);

/// Runs the comparison `compare`; what it throws leaves as `where`
/// ("Could not compare myself with rhs in qvl_Coordinate::operator==.")
/// followed by what was caught: a qvl_ exception of the same kind, chained,
/// anything else a qvl_SystemException with that message alone.
template <class Compare>
bool compared(const char *where, Compare compare)
{
    try {
        return compare();
    } catch (const qvl_UserException &e) {
        throw qvl_UserException(qvl_cppUtil::String(where) + "Caught an qvl_UserException.", e);
    } catch (const qvl_SystemException &e) {
        throw qvl_SystemException(qvl_cppUtil::String(where) + "Caught an qvl_SystemException.", e);
    } catch (...) {
        throw qvl_SystemException(qvl_cppUtil::String(where) + "Caught an Unknown::Exception.");
    }
}

} // namespace qvl_coord

#endif
