// qvl_ClipShiftScaleAttributes: how a 3-D accessor asks the server to
// clip, shift and scale the samples it delivers.
#ifndef QVL_CLIPSHIFTSCALEATTRIBUTES_H
#define QVL_CLIPSHIFTSCALEATTRIBUTES_H

#include <qvl/Export.h>

/// Four numbers: a sample v is delivered as (min(max(v, minClip), maxClip)
/// + shift) · scale. A plain value: copies are independent, nothing
/// throws.
class QVL_API qvl_ClipShiftScaleAttributes {
public:
    /// Clips 0 and 0, shift 0, scale 1.
    qvl_ClipShiftScaleAttributes();
    qvl_ClipShiftScaleAttributes(float minClip, float maxClip, float shift, float scale);
    qvl_ClipShiftScaleAttributes(const qvl_ClipShiftScaleAttributes &other);
    qvl_ClipShiftScaleAttributes &operator=(const qvl_ClipShiftScaleAttributes &other);
    ~qvl_ClipShiftScaleAttributes();

    float minClip() const;
    void setMinClip(float value);
    float maxClip() const;
    void setMaxClip(float value);
    float shift() const;
    void setShift(float value);
    float scale() const;
    void setScale(float value);

private:
    float _minClip;
    float _maxClip;
    float _shift;
    float _scale;
};

#endif
