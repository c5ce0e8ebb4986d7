// qvl_Unit: a unit of measure of the framework's unit service, and the
// conversion of values between units.
#ifndef QVL_UNIT_H
#define QVL_UNIT_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_RemoteObject.h>
#include <qvl/qvl_UnitFactors.h>

class qvl_FloatQuantity;
class qvl_DoubleQuantity;
class qvl_FloatQuantities;
class qvl_DoubleQuantities;

/// A unit of measure held by the unit service. The acronym ("m", "ft/s",
/// "degC") is the unit's identity throughout the library; the acronym, name
/// and description are kept locally, so reading and comparing them never
/// makes a request.
///
/// Units are obtained by acronym through `getUnit`, which keeps every unit
/// it fetched in a process-wide cache; conversions use factors the service
/// computes once per pair of units and the library keeps in a second cache.
/// Both caches are thread-safe. A nil unit holds no reference; it may still
/// carry an acronym.
///
/// A cached unit is handed out without a request, so a restart of the unit
/// service goes unnoticed until a call fails on a unit of its earlier life:
/// the members here, and the readers of log traces, then ask whether each
/// unit they sent is gone, look a gone one up again (the cache then holds
/// the new unit) and make the call once more.
///
/// Copies and assignments hold a reference of their own (see
/// QVL_REMOTE_CLASS); a copy made with `duplicate` false is a view that
/// must not outlive the unit it was made from. Failures throw
/// qvl_UserException or qvl_SystemException with the member's message,
/// the cause chained.
class QVL_API qvl_Unit : public qvl_RemoteObject {
    QVL_REMOTE_CLASS(qvl_Unit)
public:
    /// "unitless", the acronym of the dimensionless unit.
    static const qvl_cppUtil::String unitless;

    /// Wraps the stub's unit and keeps the three texts; with `duplicate`
    /// the unit takes a reference of its own. A stub without a reference
    /// throws qvl_SystemException "Trying to instantiate an qvl_Unit object
    /// using a NULL pointer".
    qvl_Unit(const qvl_cppUtil::String &acronym, const qvl_cppUtil::String &name,
             const qvl_cppUtil::String &description, const qvl_RemoteStub &stub, bool duplicate);

    /// The local texts; no request.
    qvl_cppUtil::String getAcronym() const;
    qvl_cppUtil::String getName() const;
    qvl_cppUtil::String getDescription() const;

    /// Equal acronyms.
    bool operator==(const qvl_Unit &other) const;
    /// The acronyms in string order.
    bool operator<(const qvl_Unit &other) const;
    /// The acronym is "unitless".
    bool isUnitless() const;

    /// Whether values in this unit convert into values in `other` (one
    /// request). Throws "Could not determine if values relative to this
    /// Unit can be converted into values relative the supplied units. ",
    /// chained with "The provided unit is nil. " for a nil `other`.
    bool isConvertableTo(const qvl_Unit &other) const;

    /// Whether the unit service knows `acronym`; false also when the
    /// service rejects it. The unit cache is neither read nor filled.
    /// Throws qvl_SystemException "Could not find out if the unit exists. ".
    static bool unitExist(const qvl_cppUtil::String &acronym);

    /// The unit `acronym`, from the process-wide cache, or asked of the
    /// unit service (two requests) and then cached under the acronym the
    /// service reports. Throws "Could not return a unit for this acronym. "
    /// (qvl_UserException when the service rejects the acronym,
    /// qvl_SystemException otherwise).
    static qvl_Unit getUnit(const qvl_cppUtil::String &acronym);

    /// Declares a new unit defined from `baseUnit` by `factors` (their
    /// acronyms are not sent) and returns it; it is not cached. Throws
    /// "Could not declare the unit within Quorvel. ".
    static qvl_Unit declareUnit(const qvl_cppUtil::String &acronym, const qvl_cppUtil::String &name,
                                const qvl_cppUtil::String &description, const qvl_UnitFactors &factors,
                                const qvl_Unit &baseUnit);

    /// The factors converting values in `source` into this unit, from the
    /// process-wide factor cache; only the two acronyms are used. The first
    /// conversion of a pair asks the service (at most five requests). Throws
    /// "Could not find any unit transform factors. ".
    qvl_UnitFactors transformToFactors(const qvl_Unit &source) const;
    /// The same under a second name.
    qvl_UnitFactors tranformToFactors(const qvl_Unit &source) const;

    /// `value`, given in `source`, in this unit. Equal acronyms return the
    /// value unchanged without any lookup. Throws "Could not transform the
    /// supplied value (float) to a value of this Unit. " (resp. "(double)").
    float transform(float value, const qvl_Unit &source) const;
    double transform(double value, const qvl_Unit &source) const;

    /// Quantities in this unit: a copy when the acronyms are equal,
    /// otherwise one factor lookup and one pass over the values. Throws
    /// "Could not transform the supplied values (qvl_FloatQuantity) to
    /// values of this Unit. " (and likewise for the other classes).
    qvl_FloatQuantity transform(const qvl_FloatQuantity &quantity) const;
    qvl_DoubleQuantity transform(const qvl_DoubleQuantity &quantity) const;
    qvl_FloatQuantities transform(const qvl_FloatQuantities &quantities) const;
    qvl_DoubleQuantities transform(const qvl_DoubleQuantities &quantities) const;

    /// y = (a + b·x) / (c + d·x), no request, no cache, no check of the
    /// denominator (IEEE results). The float forms round the coefficients
    /// to float first; the array forms return a new array.
    static float transform(float value, const qvl_UnitFactors &factors);
    static double transform(double value, const qvl_UnitFactors &factors);
    static qvl_Array<float> transform(const qvl_Array<float> &values, const qvl_UnitFactors &factors);
    static qvl_Array<double> transform(const qvl_Array<double> &values, const qvl_UnitFactors &factors);

protected:
    /// A nil unit carrying only `acronym`: the unit cache's search key.
    explicit qvl_Unit(const qvl_cppUtil::String &acronym);

    /// Takes `other`'s texts and, with `duplicate`, its reference narrowed
    /// with a count of its own. Throws qvl_SystemException "Could not
    /// narrow the provided unit object. ".
    void assignment(const qvl_Unit &other, bool duplicate);

private:
    // The reference part of a copy: a count of its own when `duplicate`.
    void takeReference(const qvl_Unit &other, bool duplicate);

    friend struct qvl_UnitCaches;

    qvl_cppUtil::String _acronym;
    qvl_cppUtil::String _name;
    qvl_cppUtil::String _description;
};

extern template class QVL_API qvl_Array<qvl_Unit>;

#endif
