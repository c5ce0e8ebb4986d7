// qvl_GeologicFeature: a feature with a geologic classification and age.
#ifndef QVL_GEOLOGICFEATURE_H
#define QVL_GEOLOGICFEATURE_H

#include <qvl/Export.h>
#include <qvl/qvl_EarthModel.h>
#include <qvl/qvl_Quantity.h>

/// A geologic feature: horizons, faults and other geologic bodies. Adds the
/// classification and the geological age to qvl_Feature.
///
/// Copies, narrowing and the null stub as for qvl_Feature, with the texts
/// "Could not narrow the given entity object to a GeologicFeature object. "
/// and "The EpiInterpretation::GeologicFeature came back NULL. ".
class QVL_API qvl_GeologicFeature : public qvl_Feature {
    QVL_ENTITY_CLASS(qvl_GeologicFeature)
public:
    /// "GeologicFeature".
    static const qvl_cppUtil::String FEATURE_KIND;

    /// The same object: equal ids (two requests). Throws "Could not compare
    /// this GeologicFeature with given GeologicFeature. ".
    bool operator==(const qvl_GeologicFeature &other) const;
    bool operator<(const qvl_GeologicFeature &other) const;

    /// "Could not getKind of the GeologicFeature. ".
    qvl_cppUtil::String getKind() const override;
    /// "Could not getClassification of the GeologicFeature. ".
    qvl_cppUtil::String getClassification() const;
    /// "Could not setClassification of the GeologicFeature. ".
    void setClassification(const qvl_cppUtil::String &classification);
    /// The age as stored, in its unit (from the unit cache); a nil unit
    /// when the server gives none. The value is never converted ("Could not
    /// getGeologicalAge from the GeologicFeature. ").
    qvl_FloatQuantity getGeologicalAge() const;
    /// Sends the value and the unit's reference (nil for a nil unit)
    /// unchanged ("Could not setGeologicalAge of the GeologicFeature. ").
    void setGeologicalAge(const qvl_FloatQuantity &age);
};

extern template class QVL_API qvl_Array<qvl_GeologicFeature>;

#endif
