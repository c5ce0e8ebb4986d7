// qvl_Well: one well, the surface facts of a drilling site.
#ifndef QVL_WELL_H
#define QVL_WELL_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Coordinate.h>
#include <qvl/qvl_Date.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_Quantity.h>
#include <qvl/qvl_StringPair.h>
#include <qvl/qvl_Unit.h>

class qvl_Project;
class qvl_Session;

/// A well: a persistent entity (qvl_Entity) of a project, with the place
/// it was drilled, its operator and status, its spud date, water depth,
/// surface location, a primary identifier and aliases.
///
/// Nothing is cached: every member asks the server (one request, unless
/// said otherwise). Copies hold their own reference (see QVL_REMOTE_CLASS).
/// Failures throw qvl_SystemException, or qvl_UserException for a value
/// the store refuses or an argument the caller got wrong, with the
/// member's message and the cause in the trace; a nil well fails in every
/// member that asks the server.
class QVL_API qvl_Well : public qvl_Entity {
    QVL_ENTITY_CLASS(qvl_Well)
public:
    /// The same well: equal UUIDs (two requests).
    bool operator==(const qvl_Well &other) const;
    /// The UUID texts in byte order (two requests).
    bool operator<(const qvl_Well &other) const;

    /// The wells of `project` (an entity query); every entity found must be
    /// a well. A nil project throws qvl_UserException before any request.
    static qvl_Array<qvl_Well> getWellsInProject(const qvl_Project &project);
    /// A new well known only to `session`, identified by `identifier` (key:
    /// the identifier's name, value: its text). A nil project, then a nil
    /// session, throw qvl_UserException before any request.
    static qvl_Well createStorelessWell(const qvl_Project &project, const qvl_StringPair &identifier,
                                        const qvl_Session &session);
    /// A new well named `name` in the data store of `project`, through the
    /// factory the session finds for that store. Arguments as above.
    static qvl_Well createNewWell(const qvl_Project &project, const qvl_cppUtil::String &name,
                                  const qvl_StringPair &identifier, const qvl_Session &session);

    qvl_cppUtil::String getCountry() const;
    void setCountry(const qvl_cppUtil::String &country);
    qvl_cppUtil::String getCounty() const;
    void setCounty(const qvl_cppUtil::String &county);
    qvl_cppUtil::String getCurrentOperator() const;
    void setCurrentOperator(const qvl_cppUtil::String &currentOperator);
    qvl_cppUtil::String getField() const;
    void setField(const qvl_cppUtil::String &field);
    qvl_cppUtil::String getPlatformIdentifier() const;
    void setPlatformIdentifier(const qvl_cppUtil::String &platformIdentifier);
    qvl_cppUtil::String getStateOrProvince() const;
    void setStateOrProvince(const qvl_cppUtil::String &stateOrProvince);
    qvl_cppUtil::String getWellStatus() const;
    void setWellStatus(const qvl_cppUtil::String &wellStatus);

    /// The null date when the store holds none.
    qvl_Date getSpudDate() const;
    /// The null date is sent as the empty text.
    void setSpudDate(const qvl_Date &spudDate);

    /// The primary identifier: its name and its value as text.
    qvl_StringPair getIdentifier() const;
    /// The aliases in the store's order.
    qvl_Array<qvl_StringPair> getWellAliases() const;
    /// Replaces the aliases as a whole; the values travel as texts.
    void setWellAliases(const qvl_Array<qvl_StringPair> &aliases);

    /// The water depth in `unit`, converted here from the store's unit when
    /// the acronyms differ. A depth without a unit, or a nil `unit`, comes
    /// back as the store gave it.
    qvl_FloatQuantity getWaterDepth(const qvl_Unit &unit) const;
    /// The same in the vertical distance unit of the default units.
    qvl_FloatQuantity getWaterDepth() const;
    /// Sends the value in its own unit (a unit without a reference goes as
    /// none).
    void setWaterDepth(const qvl_FloatQuantity &waterDepth);

    /// The surface location in `system`, transformed by the server (a nil
    /// system is sent as such). A location without a system fails.
    qvl_Coordinate getLocation(const qvl_CoordSystem &system) const;
    /// The same in qvl_CoordSystem::getDefaultSystem().
    qvl_Coordinate getLocation() const;
    /// Sends the location as it is, in its own system (or none).
    void setLocation(const qvl_Coordinate &location);

    /// The well's project; nil when the store names none.
    qvl_Project getProject() const override;
};

extern template class QVL_API qvl_Array<qvl_Well>;

#endif
