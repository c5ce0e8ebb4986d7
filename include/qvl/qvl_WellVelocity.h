// qvl_WellVelocity: one velocity function of a well bore.
#ifndef QVL_WELLVELOCITY_H
#define QVL_WELLVELOCITY_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Date.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_Quantity.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_WellTypes.h>

class qvl_Project;
class qvl_Session;
class qvl_WellBore;

/// A velocity function: a persistent entity (qvl_Entity) of a well bore
/// whose samples pair two-way times with measured and true vertical depths
/// and with interval and effective velocities; with its name, comment,
/// data source, checkshot flag, datum, the interval velocities that extend
/// it beyond its ends and its p-wave anisotropy factors. The server
/// converts depths, times and velocities through it.
///
/// Nothing is cached: every member asks the server (one request, unless
/// said otherwise). Values go out in the unit they carry and come back in
/// the unit the server names; readers ask for FLOAT_TYPE values. Copies
/// hold their own reference (see QVL_REMOTE_CLASS); copying or assigning a
/// nil velocity gives a nil velocity and asks nothing. Failures throw
/// qvl_SystemException, or qvl_UserException for a value the store
/// refuses or an argument the caller got wrong, with the member's message
/// and the cause in the trace; a nil velocity fails in every member that
/// asks the server. An enumeration value a member cannot send fails before
/// any request.
class QVL_API qvl_WellVelocity : public qvl_Entity {
    QVL_ENTITY_CLASS(qvl_WellVelocity)
public:
    /// The kind of a velocity, with the servers' numbers. The underlying
    /// type is fixed, so any int is a valid value; numbers beyond the three
    /// are refused.
    enum VelocityType : int { EFFECTIVE = 0, INTERVAL = 1, UNKNOWN_VELOCITY = 2 };

    /// The kind of the values paired with times in VelocityDataPairs, with
    /// the servers' numbers. The servers' depth kinds (0 to 2) are no kind a
    /// pair may hold: the writers refuse them, as any number beyond 5.
    enum VelocityOtherType : int { VI = 3, VE = 4, UNKNOWN_OTHER = 5 };

    /// The samples as five parallel columns, each in one unit. A plain
    /// value; default construction gives five empty columns in the
    /// dimensionless unit (see qvl_FloatQuantities).
    struct WellVelocityData {
        qvl_FloatQuantities twoWayTime;
        qvl_FloatQuantities md;
        qvl_FloatQuantities tvd;
        qvl_FloatQuantities Vi;
        qvl_FloatQuantities Ve;
    };

    /// Velocities in one unit and their kind (default EFFECTIVE).
    struct Velocities {
        qvl_FloatQuantities velocities;
        VelocityType velocityType = EFFECTIVE;
    };

    /// Times and the depth of each.
    struct TimeDepthPairs {
        qvl_WellTypes::Times times;
        qvl_WellTypes::Depths depths;
    };

    /// Times and the velocity at each.
    struct TimeVelocityPairs {
        qvl_WellTypes::Times times;
        Velocities velocities;
    };

    /// Times and one other value per time, of the kind `otherType` names;
    /// what the pair writers send (default kinds: ONE_WAY_TIME,
    /// UNKNOWN_OTHER).
    struct VelocityDataPairs {
        qvl_FloatQuantities times;
        qvl_FloatQuantities others;
        qvl_WellTypes::TimeType timeType = qvl_WellTypes::ONE_WAY_TIME;
        VelocityOtherType otherType = UNKNOWN_OTHER;
    };

    /// The same velocity: equal UUIDs (two requests, the other's first).
    bool operator==(const qvl_WellVelocity &other) const;
    /// The UUID texts in byte order (two requests).
    bool operator<(const qvl_WellVelocity &other) const;

    /// The velocities of `project` (an entity query); every entity found
    /// must be a velocity. A nil project throws qvl_UserException before any
    /// request.
    static qvl_Array<qvl_WellVelocity> getWellVelocitiesInProject(const qvl_Project &project);
    /// A new velocity of `bore` known only to `session`, with `datum` and
    /// `data`. The two texts reach the factory unchanged, in order. A nil
    /// bore, then a nil session, throw qvl_UserException before any request.
    static qvl_WellVelocity createStorelessWellVelocity(const qvl_WellBore &bore, const qvl_cppUtil::String &first,
                                                        const qvl_cppUtil::String &second,
                                                        const qvl_FloatQuantity &datum, const WellVelocityData &data,
                                                        const qvl_Session &session);
    /// A new velocity of `bore` in the bore's data store, through the
    /// factory the session finds by the bore's store name. Arguments as
    /// above.
    static qvl_WellVelocity createNewWellVelocity(const qvl_WellBore &bore, const qvl_cppUtil::String &first,
                                                  const qvl_cppUtil::String &second, const qvl_FloatQuantity &datum,
                                                  const WellVelocityData &data, const qvl_Session &session);

    /// The velocity's project; nil when the store names none.
    qvl_Project getProject() const override;
    /// The velocity's bore; nil when the store names none.
    qvl_WellBore getBore() const;

    bool getCheckshot() const;
    void setCheckshot(bool checkshot);
    qvl_cppUtil::String getComment() const;
    void setComment(const qvl_cppUtil::String &comment);
    qvl_cppUtil::String getDataSource() const;
    void setDataSource(const qvl_cppUtil::String &source);
    qvl_cppUtil::String getWellVelocityName() const;
    void setWellVelocityName(const qvl_cppUtil::String &name);
    /// The number of samples as the server counts it (0 to 4294967295).
    long getNumSamples() const;
    /// The date of the last change; `selector` goes to the server as it is.
    qvl_Date getLastModified(const qvl_cppUtil::String &selector) const;

    /// The reference elevation of the depths in `unit`, converted here from
    /// the store's unit when the acronyms differ; unchanged when either unit
    /// has no reference.
    qvl_FloatQuantity getDatum(const qvl_Unit &unit) const;
    /// The same in the vertical distance unit of the default units.
    qvl_FloatQuantity getDatum() const;
    /// Sends the value in its own unit (nothing converted here).
    void setDatum(const qvl_FloatQuantity &datum);

    /// The interval velocity that extends the function below its deepest
    /// sample, converted by the server into `unit` (a nil unit is sent as
    /// such: the server chooses).
    qvl_FloatQuantity getExtendViDeep(const qvl_Unit &unit) const;
    /// The same in the velocity unit of the default units.
    qvl_FloatQuantity getExtendViDeep() const;
    void setExtendViDeep(const qvl_FloatQuantity &velocity);
    /// The same above its shallowest sample.
    qvl_FloatQuantity getExtendViShallow(const qvl_Unit &unit) const;
    qvl_FloatQuantity getExtendViShallow() const;
    void setExtendViShallow(const qvl_FloatQuantity &velocity);

    /// Every sample: times in `timeUnit`, depths in `depthUnit`, velocities
    /// in `velocityUnit` (nil units are sent as such).
    WellVelocityData getVelocityData(const qvl_Unit &timeUnit, const qvl_Unit &depthUnit,
                                     const qvl_Unit &velocityUnit) const;
    /// The same in the time, vertical distance and velocity units of the
    /// default units.
    WellVelocityData getVelocityData() const;
    /// The times of `timeType` and the depths of `depthType` at them.
    TimeDepthPairs getTimeDepths(const qvl_Unit &timeUnit, const qvl_Unit &depthUnit, qvl_WellTypes::TimeType timeType,
                                 qvl_WellTypes::DepthType depthType) const;
    /// In the time and vertical distance units of the default units.
    TimeDepthPairs getTimeDepths(qvl_WellTypes::TimeType timeType, qvl_WellTypes::DepthType depthType) const;
    /// The times of `timeType` and the velocities of `velocityType` at
    /// them.
    TimeVelocityPairs getTimeVelocities(const qvl_Unit &timeUnit, const qvl_Unit &velocityUnit,
                                        qvl_WellTypes::TimeType timeType, VelocityType velocityType) const;
    /// In the time and velocity units of the default units.
    TimeVelocityPairs getTimeVelocities(qvl_WellTypes::TimeType timeType, VelocityType velocityType) const;

    /// Replaces every sample with the five columns, each in its own unit.
    void setVelocityData(const WellVelocityData &data);
    /// Adds the pairs to the samples; `values` travels with them unchanged.
    void insertWellVelocityPairs(const VelocityDataPairs &pairs, const qvl_Array<float> &values);
    /// Changes the samples at the pairs' times.
    void updateWellVelocityPairs(const VelocityDataPairs &pairs);
    /// Replaces every sample with the pairs.
    void setWellVelocityPairs(const VelocityDataPairs &pairs);
    /// Removes the samples at `times`.
    void deleteTimes(const qvl_WellTypes::Times &times);

    /// The p-wave anisotropy factors.
    qvl_Array<float> getAnisotropy() const;
    /// Writes `factors` from `position` on. A position outside 0 to
    /// 4294967295 (what the server can take) throws qvl_UserException
    /// before any request; `factors` is not changed.
    void setAnisotropy(long position, const qvl_Array<float> &factors);

    /// The times of `timeType` at `depths`, in `unit` (a nil unit is sent as
    /// such), computed by the server.
    qvl_WellTypes::Times convertDepthsToTimes(const qvl_WellTypes::Depths &depths, const qvl_Unit &unit,
                                              qvl_WellTypes::TimeType timeType) const;
    /// In the time unit of the default units.
    qvl_WellTypes::Times convertDepthsToTimes(const qvl_WellTypes::Depths &depths,
                                              qvl_WellTypes::TimeType timeType) const;
    /// The depths of `depthType` at `times`.
    qvl_WellTypes::Depths convertTimesToDepths(const qvl_WellTypes::Times &times, const qvl_Unit &unit,
                                               qvl_WellTypes::DepthType depthType) const;
    /// In the vertical distance unit of the default units.
    qvl_WellTypes::Depths convertTimesToDepths(const qvl_WellTypes::Times &times,
                                               qvl_WellTypes::DepthType depthType) const;
    /// The velocities of `velocityType` at `times`.
    Velocities convertTimesToVelocities(const qvl_WellTypes::Times &times, const qvl_Unit &unit,
                                        VelocityType velocityType) const;
    /// In the velocity unit of the default units.
    Velocities convertTimesToVelocities(const qvl_WellTypes::Times &times, VelocityType velocityType) const;
};

extern template class QVL_API qvl_Array<qvl_WellVelocity>;

#endif
