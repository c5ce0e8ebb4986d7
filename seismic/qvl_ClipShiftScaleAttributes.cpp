/*
 * A plain value of four floats (two clip bounds, a shift and a scale), each read and written on
 * its own with no check between them: a minimum clip above the maximum is kept as given, and
 * copying or assigning copies all four fields.
 */
#include <qvl/qvl_ClipShiftScaleAttributes.h>

// The two clips start equal, at 0, and the scale at 1, so a default value is fully defined before
// any setter runs.
qvl_ClipShiftScaleAttributes::qvl_ClipShiftScaleAttributes() : _minClip(0), _maxClip(0), _shift(0), _scale(1) {}

qvl_ClipShiftScaleAttributes::qvl_ClipShiftScaleAttributes(float minClip, float maxClip, float shift, float scale)
    : _minClip(minClip), _maxClip(maxClip), _shift(shift), _scale(scale)
{
}

qvl_ClipShiftScaleAttributes::qvl_ClipShiftScaleAttributes(const qvl_ClipShiftScaleAttributes &other) = default;
qvl_ClipShiftScaleAttributes &
qvl_ClipShiftScaleAttributes::operator=(const qvl_ClipShiftScaleAttributes &other) = default;
qvl_ClipShiftScaleAttributes::~qvl_ClipShiftScaleAttributes() = default;

float qvl_ClipShiftScaleAttributes::minClip() const
{
    return _minClip;
}

void qvl_ClipShiftScaleAttributes::setMinClip(float value)
{
    _minClip = value;
}

float qvl_ClipShiftScaleAttributes::maxClip() const
{
    return _maxClip;
}

void qvl_ClipShiftScaleAttributes::setMaxClip(float value)
{
    _maxClip = value;
}

float qvl_ClipShiftScaleAttributes::shift() const
{
    return _shift;
}

void qvl_ClipShiftScaleAttributes::setShift(float value)
{
    _shift = value;
}

float qvl_ClipShiftScaleAttributes::scale() const
{
    return _scale;
}

void qvl_ClipShiftScaleAttributes::setScale(float value)
{
    _scale = value;
}
