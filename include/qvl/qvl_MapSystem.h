// qvl_MapSystem: a coordinate system defined by a map projection.
#ifndef QVL_MAPSYSTEM_H
#define QVL_MAPSYSTEM_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_CoordSystem.h>

class qvl_Unit;

/// A coordinate system (qvl_CoordSystem) whose remote object is a map
/// system: a projection over a geographical reference system, with
/// horizontal and vertical units.
///
/// Copies and assignments hold a reference of their own (see
/// QVL_REMOTE_CLASS). Failures throw qvl_SystemException (or
/// qvl_UserException) with the member's message, the cause chained.
class QVL_API qvl_MapSystem : public qvl_CoordSystem {
    QVL_REMOTE_CLASS(qvl_MapSystem)
public:
    /// The same remote system: equal identifiers (two requests).
    bool operator==(const qvl_MapSystem &other) const;
    bool operator<(const qvl_MapSystem &other) const;

    /// `system` as a map system: nil for a nil system and for a system that
    /// is no map system. Throws "Error narrowing qvl_CoordSystem to an
    /// qvl_MapSystem".
    static qvl_MapSystem narrow(const qvl_CoordSystem &system);
    /// The map system the coordinate factory knows by `key`. Throws
    /// "Couldn't create an object from given key. " (qvl_UserException for a
    /// key of no system or of a system that is no map system).
    static qvl_MapSystem getFromKey(const qvl_cppUtil::String &key);

    /// The geographical reference system; nil when there is none. Failures
    /// pass as the remote call raises them.
    qvl_CoordSystem reference() const;
    /// The units as the server specifies them (one request each for the
    /// unit and its description; the unit cache is not used). Throw
    /// qvl_SystemException "Could not return horizontalUnit for this
    /// qvl_MapSystem. " (resp. "verticalUnit").
    qvl_Unit getHorizontalUnit() const;
    qvl_Unit getVerticalUnit() const;
};

#endif
