// qvl_WellPick: one pick of a well bore.
#ifndef QVL_WELLPICK_H
#define QVL_WELLPICK_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Color.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Coordinate.h>
#include <qvl/qvl_Date.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_Quantity.h>
#include <qvl/qvl_Unit.h>

class qvl_Project;
class qvl_Session;
class qvl_WellBore;
class qvl_WellVelocity;

/// A pick: a persistent entity (qvl_Entity) marking a depth or time of a
/// well bore, with its value in one of seven references, dip angle and
/// azimuth, name, type, source, interpreter, confidence factor, comment,
/// date and colour.
///
/// Nothing is cached: every member asks the server (one request, unless
/// said otherwise). Copies hold their own reference (see QVL_REMOTE_CLASS);
/// copying or assigning a nil pick gives a nil pick and asks nothing.
/// Failures throw qvl_SystemException, or qvl_UserException for a value
/// the store refuses or an argument the caller got wrong, with the
/// member's message and the cause in the trace; a nil pick fails in every
/// member that asks the server ("qvl_WellPick has not been initialized in
/// qvl_RemoteObject::getRemoteObject." chained).
class QVL_API qvl_WellPick : public qvl_Entity {
    QVL_ENTITY_CLASS(qvl_WellPick)
public:
    /// What a pick value is measured in, with the servers' numbers. The
    /// underlying type is fixed, so any int is a valid value; the pick
    /// refuses the numbers beyond the seven before any request.
    enum PickReference : int {
        MD = 0,
        TVD = 1,
        TVDSS = 2,
        OWT = 3,
        TWT = 4,
        TIME_PICK = 5,
        UNKNOWN_PICK_REFERENCE = 6
    };

    /// A depth or time with its unit, and the reference it is given in. A
    /// plain value; default construction gives 0 in the dimensionless unit
    /// (see qvl_FloatQuantity) and MD.
    struct PickValue {
        qvl_FloatQuantity value;
        PickReference reference = MD;
    };

    /// The same pick: equal UUIDs (two requests, the other's first).
    bool operator==(const qvl_WellPick &other) const;
    /// The UUID texts in byte order (two requests).
    bool operator<(const qvl_WellPick &other) const;

    /// The picks of `project` (an entity query); every entity found must be
    /// a pick. A nil project throws qvl_UserException before any request.
    static qvl_Array<qvl_WellPick> getWellPicksInProject(const qvl_Project &project);
    /// A new pick of `bore` known only to `session`. The three texts reach
    /// the factory unchanged, in order. A nil bore, then a nil session,
    /// throw qvl_UserException before any request; a pick reference beyond
    /// the seven fails before the factory is looked up.
    static qvl_WellPick createStorelessWellPick(const qvl_WellBore &bore, const qvl_cppUtil::String &first,
                                                const qvl_cppUtil::String &second, const qvl_cppUtil::String &third,
                                                const PickValue &value, const qvl_Session &session);
    /// A new pick of `bore` in the bore's data store, through the factory
    /// the session finds by the bore's store name. Arguments as above.
    static qvl_WellPick createNewWellPick(const qvl_WellBore &bore, const qvl_cppUtil::String &first,
                                          const qvl_cppUtil::String &second, const qvl_cppUtil::String &third,
                                          const PickValue &value, const qvl_Session &session);
    /// The names of the reference-value service's set "ConfidenceFactor" of
    /// the authority "Quorvel", in the service's order, read whole (the
    /// service's iterator read to its end and destroyed).
    static qvl_Array<qvl_cppUtil::String> getValidConfidenceFactors();

    /// The pick's project; nil when the store names none.
    qvl_Project getProject() const override;
    /// The pick's bore; nil when the store names none.
    qvl_WellBore getBore() const;

    qvl_cppUtil::String getComment() const;
    void setComment(const qvl_cppUtil::String &comment);
    qvl_cppUtil::String getConfidenceFactor() const;
    void setConfidenceFactor(const qvl_cppUtil::String &factor);
    qvl_cppUtil::String getInterpreter() const;
    void setInterpreter(const qvl_cppUtil::String &interpreter);
    qvl_cppUtil::String getPickName() const;
    void setPickName(const qvl_cppUtil::String &name);
    qvl_cppUtil::String getPickSource() const;
    void setPickSource(const qvl_cppUtil::String &source);
    qvl_cppUtil::String getPickType() const;

    /// The null date when the store holds none.
    qvl_Date getPickDate() const;
    /// Sends the date's text (qvl_Date::toString).
    void setPickDate(const qvl_Date &date);
    /// The colour of the name the store holds, looked up in the
    /// reference-value service (qvl_Color::getColor); the default colour
    /// ("UNKNOWN", components 255) when the name is empty.
    qvl_Color getPickColor() const;
    /// Sends the colour's name (qvl_Color::getColorName, which may fail
    /// before the request).
    void setPickColor(const qvl_Color &color);
    /// The date of the last change; `selector` goes to the server as it is.
    qvl_Date getLastModified(const qvl_cppUtil::String &selector) const;

    /// Not offered: always throws qvl_UserException "Not implemented yet."
    /// (empty trace), nil pick or not, without a request.
    unsigned long getOccurrence() const;
    /// Not offered, as getOccurrence.
    void setOccurrence(unsigned long occurrence);

    /// The value in `reference`, computed by the server, in the unit it
    /// names. A reference beyond the seven fails before any request.
    PickValue getPickValue(PickReference reference) const;
    /// The value as it was picked, in its own reference and unit.
    PickValue getOriginalPickValue() const;
    /// Sends the value in its own unit and reference; a reference beyond the
    /// seven fails before any request.
    void setPickValue(const PickValue &value);

    /// The dip angle in `unit`, converted here from the store's unit when
    /// the acronyms differ; unchanged when either unit has no reference.
    qvl_FloatQuantity getDipAngle(const qvl_Unit &unit) const;
    /// The same in the angle unit of the default units.
    qvl_FloatQuantity getDipAngle() const;
    /// Sends the value in its own unit (nothing converted here).
    void setDipAngle(const qvl_FloatQuantity &angle);
    qvl_FloatQuantity getDipAzimuth(const qvl_Unit &unit) const;
    /// In the angle unit of the default units too.
    qvl_FloatQuantity getDipAzimuth() const;
    void setDipAzimuth(const qvl_FloatQuantity &azimuth);

    /// Where the pick lies in `system`, located by the server through
    /// `velocity` (a nil system or velocity is sent as such). A location
    /// without a system fails ("The EpCoordinateService::Coordinate came
    /// bcak nil. " chained).
    qvl_Coordinate getLocation(const qvl_CoordSystem &system, const qvl_WellVelocity &velocity) const;
    /// The same in qvl_CoordSystem::getDefaultSystem().
    qvl_Coordinate getLocation(const qvl_WellVelocity &velocity) const;

private:
    static qvl_Array<qvl_cppUtil::String> getFromRVS(const qvl_cppUtil::String &setName);
};

extern template class QVL_API qvl_Array<qvl_WellPick>;

#endif
