// qvl_Entity: the persistent remote object every domain wrapper derives from.
#ifndef QVL_ENTITY_H
#define QVL_ENTITY_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Date.h>
#include <qvl/qvl_Debug.h>
#include <qvl/qvl_RemoteObject.h>

class qvl_Project;
class qvl_Session;

/// One persistent object of a data server: its identity (a UUID text), its
/// place (session, project, data store), its write policy and the calls
/// that write, discard or remove its data; and the conversion between
/// entities and their data-key texts.
///
/// Nothing is cached: every member asks the server. Copies hold their own
/// reference (see QVL_REMOTE_CLASS). Every member that calls the server
/// throws qvl_SystemException (or qvl_UserException for a failure the caller
/// caused) with its own message, the cause chained or given in the trace.
///
/// Derived wrappers are declared with QVL_ENTITY_CLASS (below).
class QVL_API qvl_Entity : public qvl_RemoteObject {
    QVL_REMOTE_CLASS(qvl_Entity)
public:
    /// When changes reach the data store, in the order and with the values of
    /// the servers' own policy. The underlying type is fixed, so any int is a
    /// valid value; setWritePolicy refuses those beyond the four.
    enum WritePolicy : int { WP_ON_REQUEST = 0, WP_IMMEDIATE = 1, WP_AS_NEEDED = 2, WP_NEVER = 3 };

    /// One key text that did not convert into an entity: the text of the
    /// error kind and the key as the server reports it.
    struct qvl_KeyException {
        qvl_cppUtil::String message;
        qvl_cppUtil::String key;

        bool operator==(const qvl_KeyException &other) const { return message == other.message && key == other.key; }
        bool operator<(const qvl_KeyException &other) const { return key < other.key; }
    };

    /// The diagnostic channel "qvl_Entity": every failure of a member that
    /// calls the server is written to it, as the first entry of the thrown
    /// exception's trace, before it is thrown.
    static qvl_Debug debug;

    /// The repository ID of EpEntity::Entity.
    static qvl_cppUtil::String getRepositoryId();
    /// "EpEntity_Entity".
    static qvl_cppUtil::String getEntityType();

    /// The entity a data-key text names, converted by `session`.
    static qvl_Entity fromDataKey(const qvl_cppUtil::String &key, const qvl_Session &session);
    /// The entities of many key texts, converted in one request. Keys that
    /// name no entity are left out of the result and reported in `errors`
    /// (whose previous elements are dropped), one element per failed key in
    /// the server's order.
    static qvl_Array<qvl_Entity> fromDataKeys(const qvl_Array<qvl_cppUtil::String> &keys, const qvl_Session &session,
                                              qvl_Array<qvl_KeyException> &errors);

    /// Equal ids (two requests); throws as getId.
    bool operator==(const qvl_Entity &other) const;
    /// The ids in text order (two requests); throws as getId.
    bool operator<(const qvl_Entity &other) const;

    /// The entity's UUID as 8-4-4-4-12 lower-case hexadecimal text.
    qvl_cppUtil::String getId() const;
    /// The session that owns the entity; nil when the owner is no session.
    qvl_Session getSession() const;
    /// The project the entity belongs to. Nil here, without a request;
    /// wrappers whose interface knows its project override it.
    virtual qvl_Project getProject() const;

    qvl_cppUtil::String getStoreName() const;
    qvl_cppUtil::String getStoreInstallationName() const;
    qvl_cppUtil::String getStoreType() const;
    bool isStoreless() const;
    bool isReadOnly() const;
    WritePolicy getWritePolicy() const;
    /// Asks the store to follow `policy`. A value beyond the four is refused
    /// before any request; a policy the entity does not support is refused
    /// by the store.
    void setWritePolicy(WritePolicy policy);
    /// True when changes were made that are not yet written to the store.
    bool isWriteNeeded() const;
    void writeChanges();
    void discardCachedData();
    /// The last change as the store reports it; the null date when the store
    /// gives none. A text that is no date throws qvl_UserException. Unlike
    /// the other members, its failures are not written to the channel.
    qvl_Date getLastModifiedDate() const;
    /// Removes the entity's data from its store, then the remote object; the
    /// second step's failure is ignored.
    void removeFromStore();
    /// The entity's data key as its store writes it (three requests:
    /// store, key, text). An entity without a store throws.
    qvl_cppUtil::String getDataKey() const;

protected:
    /// What the copies of the entity classes carry besides the reference:
    /// nothing here (see QVL_ENTITY_CLASS).
    void carryState(const qvl_Entity &) {}
};

extern template class QVL_API qvl_Array<qvl_Entity>;
extern template class QVL_API qvl_Array<qvl_Entity::qvl_KeyException>;

/// Declares, inside the class body of an entity wrapper, what every entity
/// wrapper has beyond QVL_REMOTE_CLASS:
///
///     class QVL_API qvl_Well : public qvl_Entity {
///         QVL_ENTITY_CLASS(qvl_Well)
///     public:
///         ...
///     };
///
/// - `getRepositoryId()`: the repository ID of the class's IDL interface;
/// - `getEntityType()`: module name, "_", interface name ("EpiWell_Well"),
///   the name entity queries and data-store types use;
/// - `narrow(entity, mustNarrow)`: `entity` as this class; nil when it is of
///   another type and `mustNarrow` is false, qvl_SystemException when true
///   (each class says what a nil entity gives);
/// - `narrow(entities, mustNarrow)`: the entities that are of this class, in
///   their order; with `mustNarrow` one of another type fails the call;
/// - `getFromString(text)`: the object of a stringified reference; an
///   exception (chained) when it is not of the class's interface;
/// - copies and assignments carry whatever state the class adds, as its
///   definition says (`carryState`, run after every copy and assignment, the
///   bases' first).
///
/// Each class's failure texts are its own; its header says them.
///
/// The macro leaves the class body in private access.
#define QVL_ENTITY_CLASS(Class)                                                                                        \
    QVL_REMOTE_CLASS(Class)                                                                                            \
public:                                                                                                                \
    static qvl_cppUtil::String getRepositoryId();                                                                      \
    static qvl_cppUtil::String getEntityType();                                                                        \
    static Class narrow(const qvl_Entity &entity, bool mustNarrow);                                                    \
    static qvl_Array<Class> narrow(const qvl_Array<qvl_Entity> &entities, bool mustNarrow);                            \
    static Class getFromString(const qvl_cppUtil::String &reference);                                                  \
                                                                                                                       \
protected:                                                                                                             \
    void carryState(const Class &other);                                                                               \
                                                                                                                       \
private:

#endif
