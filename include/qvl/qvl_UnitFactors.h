// qvl_UnitFactors: the four coefficients that convert values from one unit
// of measure into another.
#ifndef QVL_UNITFACTORS_H
#define QVL_UNITFACTORS_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>

/// The conversion of values given in the unit `fromAcronym` into the unit
/// `targetAcronym`: y = (a + b·x) / (c + d·x). The unit service computes
/// the coefficients (`qvl_Unit::transformToFactors`); the library never
/// derives them itself. A plain value: copies share nothing.
class QVL_API qvl_UnitFactors {
public:
    /// Empty acronyms, all four coefficients 0.
    qvl_UnitFactors();
    /// All six fields as given.
    qvl_UnitFactors(const qvl_cppUtil::String &fromAcronym, const qvl_cppUtil::String &targetAcronym, double a,
                    double b, double c, double d);
    qvl_UnitFactors(const qvl_UnitFactors &other);
    qvl_UnitFactors &operator=(const qvl_UnitFactors &other);
    ~qvl_UnitFactors();

    /// The same pair of units: both acronyms equal. The coefficients are
    /// not compared.
    bool operator==(const qvl_UnitFactors &other) const;
    /// True only when both acronyms are strictly less than the other's.
    bool operator<(const qvl_UnitFactors &other) const;

    /// Seven lines: "a: ", "b: ", "c: ", "d: " each with its coefficient,
    /// an empty line, "fromAcronym: " and "targetAcronym: " with the
    /// acronyms (no line break at the end). Throws qvl_SystemException
    /// "Couldn't make a string of this qvl_UnitFactors object. ".
    qvl_cppUtil::String toString() const;

    const qvl_cppUtil::String &getFromAcronym() const { return _fromAcronym; }
    const qvl_cppUtil::String &getTargetAcronym() const { return _targetAcronym; }
    double getA() const { return _a; }
    double getB() const { return _b; }
    double getC() const { return _c; }
    double getD() const { return _d; }

protected:
    /// Coefficients 0: the key by which the factor cache finds a pair.
    qvl_UnitFactors(const qvl_cppUtil::String &fromAcronym, const qvl_cppUtil::String &targetAcronym);

private:
    friend class qvl_Unit;
    friend struct qvl_UnitCaches;

    qvl_cppUtil::String _fromAcronym;
    qvl_cppUtil::String _targetAcronym;
    double _a;
    double _b;
    double _c;
    double _d;
};

#endif
