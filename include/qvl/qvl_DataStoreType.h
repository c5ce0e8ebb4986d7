// qvl_DataStoreType: one kind of data store known to the shared services,
// and the two written forms of entity-type names.
#ifndef QVL_DATASTORETYPE_H
#define QVL_DATASTORETYPE_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_DataStore.h>
#include <qvl/qvl_ProjectIdentifier.h>
#include <qvl/qvl_RemoteObject.h>
#include <qvl/qvl_StringPair.h>

class qvl_User;

/// A kind of data store, with its type name: finds types through the shared
/// services' data-store descriptor finder, hands out its data stores
/// (qvl_DataStore), defines, registers and removes them, and lists their
/// attributes, projects and dependencies.
///
/// Entity types are written "Module_Interface" here and in every wrapper
/// class ("EpiWell_WellBore"); the servers write "Module::Interface". Only
/// the first separator is translated.
///
/// Nothing is cached: every member but getType asks the server, and every
/// static function looks the finder up through the connection road. Copies
/// and assignments hold a reference of their own and copy the type name
/// (see QVL_REMOTE_CLASS). Failures throw qvl_SystemException with the
/// member's message, the cause chained; a nil wrapper or a nil qvl_User
/// fails the same way, and so do the servers' declared exceptions (unknown
/// name, failed operation, bad arguments, duplicate name, unknown
/// installation) and a finder that cannot be found.
class QVL_API qvl_DataStoreType : public qvl_RemoteObject {
    QVL_REMOTE_CLASS(qvl_DataStoreType)
public:
    /// "PROP_DATASTORE_PASSWORD": the user-profile property that holds the
    /// user's project-password records.
    static const qvl_cppUtil::String PROP_DATASTORE_PASSWORD;

    /// The type name; no request. Empty for a nil wrapper.
    qvl_cppUtil::String getType() const;

    /// The type named `dataStoreType` (two requests). Throws "Unable to find
    /// data store type." (an unknown name included).
    static qvl_DataStoreType find(qvl_cppUtil::String dataStoreType);
    /// The type of the data store `dataStoreName`. Throws "Unable to find
    /// data store type."
    static qvl_DataStoreType findForDataStoreName(qvl_cppUtil::String dataStoreName);
    /// Throws "Unable to get data store type names."
    static qvl_Array<qvl_cppUtil::String> getDataStoreTypeNames();
    /// Every type, in the server's order (one request, then one per type
    /// for its name). Throws "Unable to get data store type."
    static qvl_Array<qvl_DataStoreType> getDataStoreTypes();
    /// The types that have data stores; those with projects of `user`; those
    /// that support `entityType` ("Module_Interface"). Each throws "Unable
    /// to get data store types."
    static qvl_Array<qvl_DataStoreType> getDataStoreTypesWithDataStores();
    static qvl_Array<qvl_DataStoreType> getDataStoreTypesWithProjects(const qvl_User &user);
    static qvl_Array<qvl_DataStoreType> getDataStoreTypesWithEntitySupport(qvl_cppUtil::String entityType);

    /// The data store `name` of this type, carrying that name. Throws
    /// "Unable to get data store infomration." (also when the server answers
    /// a nil installation).
    qvl_DataStore getDataStore(qvl_cppUtil::String name) const;
    /// Throws "Unable to define data store."
    void defineDataStore(qvl_cppUtil::String name, const qvl_Array<qvl_StringPair> &attributes);
    /// defineDataStore, then getDataStore; their failures pass unchanged
    /// (a failed definition asks nothing more).
    qvl_DataStore defineAndFindDataStore(qvl_cppUtil::String name, const qvl_Array<qvl_StringPair> &attributes);
    /// Sends the store's reference, never its name. Throws "Unable to
    /// register data store."
    bool registerDataStore(const qvl_DataStore &store, const qvl_User &user);
    /// Throws "Unable to deregister data store."
    void deregisterDataStore(const qvl_DataStore &store, const qvl_User &user);
    /// Throws "Unable to remove specified data store."
    void removeDataStore(qvl_cppUtil::String name, const qvl_User &user);
    /// Makes `store` nil first (it gives back its reference), then removes
    /// the data store of its name; `store` stays nil when the removal fails.
    void removeDataStore(qvl_DataStore &store, const qvl_User &user);

    /// The type's own attributes. Throws "Unable to get attributes from data
    /// store type object."
    qvl_Array<qvl_StringPair> getAttributes() const;
    /// The attributes of the data store `name`. Throws "Unable to get
    /// attributes from data store type object."
    qvl_Array<qvl_StringPair> getDataStoreAttributes(qvl_cppUtil::String name) const;
    qvl_Array<qvl_StringPair> getDataStoreAttributes(const qvl_DataStore &store) const;
    /// The attribute names a data store of this type must have. Throws
    /// "Unable to get attribute names from the data store type object."
    qvl_Array<qvl_cppUtil::String> getRequiredAttributeNames() const;
    /// Throws "Unable to get data store names from the data store type
    /// object."
    qvl_Array<qvl_cppUtil::String> getAllDataStoreNames() const;
    /// Throws "Unable to get project names of the data store from the data
    /// store type object."
    qvl_Array<qvl_cppUtil::String> getProjectNamesByDataStore(qvl_cppUtil::String name) const;
    qvl_Array<qvl_cppUtil::String> getProjectNamesByDataStore(const qvl_DataStore &store) const;
    /// Throws "Unable to get project names of the data store for the user
    /// from the data store type object."
    qvl_Array<qvl_cppUtil::String> getProjectNamesByDataStoreAndUser(const qvl_User &user,
                                                                     qvl_cppUtil::String name) const;
    qvl_Array<qvl_cppUtil::String> getProjectNamesByDataStoreAndUser(const qvl_User &user,
                                                                     const qvl_DataStore &store) const;
    /// Throws "Unable to get dependent projects from the data store type
    /// object."
    qvl_Array<qvl_ProjectIdentifier> getDependentProjects(qvl_cppUtil::String dataStoreName,
                                                          qvl_cppUtil::String projectName) const;
    qvl_Array<qvl_ProjectIdentifier> getDependentProjects(const qvl_DataStore &store,
                                                          qvl_cppUtil::String projectName) const;
    /// Throws "Unable to get dependent data stores from the data store type
    /// object."
    qvl_Array<qvl_ProjectIdentifier> getDependentDataStores(qvl_cppUtil::String name) const;
    qvl_Array<qvl_ProjectIdentifier> getDependentDataStores(const qvl_DataStore &store) const;
    /// Throws "Unable to get unregistered data store names."
    qvl_Array<qvl_cppUtil::String> getUnregisteredDataStoreNames() const;

    /// The entity types the type supports, as "Module_Interface" (a server
    /// name without "::" gives an empty text in its place). Throws "Unable
    /// to get supported entity types."
    qvl_Array<qvl_cppUtil::String> entityTypes() const;
    /// Whether the type supports `entityType` ("Module_Interface"; a name
    /// that does not translate is sent as the empty text). Throws "Unable to
    /// get support flag for entity type." followed by `entityType`.
    bool supportsEntityType(qvl_cppUtil::String entityType) const;

    /// Sends the record as it stands. Throws "Unable to verify project access
    /// information."
    bool isProjectAccessInfoValid(const qvl_ProjectAccess &access) const;
    /// Throws "Unable to get project access policy information."
    qvl_ProjectAccessPolicy getProjectAccessPolicy() const;

protected:
    /// "Module_Interface" to "Module::Interface" at the first underscore;
    /// the empty text when there is none, or it is the first or the last
    /// character. Never throws.
    static qvl_cppUtil::String toIDLEntityType(qvl_cppUtil::String name);
    /// "Module::Interface" to "Module_Interface" at the first "::"; the
    /// empty text when there is none, or it starts the name or ends it.
    /// Never throws.
    static qvl_cppUtil::String toQVLEntityType(qvl_cppUtil::String name);

private:
    friend class qvl_DataStoreTypeMaker;

    /// Wraps `descriptor` under `type`, taking a count of its own; the
    /// caller keeps its reference. Throws "Unable to create new data store
    /// type object." (a null stub included).
    qvl_DataStoreType(qvl_cppUtil::String type, const qvl_RemoteStub &descriptor);

    qvl_cppUtil::String _type;
};

extern template class QVL_API qvl_Array<qvl_DataStoreType>;

#endif
