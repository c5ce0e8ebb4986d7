/*
 * Builds the text forms that coordinate values share. axisLabels fetches a system's three axis
 * units once as "(acronym)" labels, so pointText can format many points without asking again.
 * systemHeading names the system, or uses the caller's name for a nil one.
 */
#include "core/units/CoordText.h"

#include <qvl/qvl_Unit.h>

namespace qvl_coord {

namespace {

qvl_cppUtil::String label(const qvl_Unit &unit)
{
    qvl_cppUtil::String text("(");
    text += unit.getAcronym();
    text += ")";
    return text;
}

} // namespace

AxisLabels axisLabels(const qvl_CoordSystem &system)
{
    AxisLabels labels;
    // A nil system has no units to ask. Its labels stay empty, so pointText leaves a bare space
    // after each number.
    if (system.isNil())
        return labels;
    labels.x = label(system.xAxisUnit());
    labels.y = label(system.yAxisUnit());
    labels.z = label(system.zAxisUnit());
    return labels;
}

qvl_cppUtil::String pointText(const qvl_CoordPoint &point, const AxisLabels &labels)
{
    qvl_cppUtil::String text("x = ");
    // Numbers are appended with <<, while labels and separators use +=.
    text << point.x;
    text += " ";
    text += labels.x;
    text += ", y = ";
    text << point.y;
    text += " ";
    text += labels.y;
    text += ", z = ";
    text << point.z;
    text += " ";
    text += labels.z;
    return text;
}

qvl_cppUtil::String systemHeading(const qvl_CoordSystem &system, const char *nilName)
{
    qvl_cppUtil::String text("The Coordinate System: ");
    if (system.isNil())
        text += nilName;
    else
        text += system.getName();
    return text;
}

} // namespace qvl_coord
