// qvl_DataStore: one installed data store, with the records that grant
// access to its projects.
#ifndef QVL_DATASTORE_H
#define QVL_DATASTORE_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_ProjectIdentifier.h>
#include <qvl/qvl_RemoteObject.h>
#include <qvl/qvl_StringPair.h>

class qvl_User;
class qvl_DataStoreType;

/// One project access record: the account (and its password, in clear)
/// under which a project of a data store is opened. A plain value; copies
/// own copies of the four texts. The library never logs or prints the
/// password, nor puts it in an exception.
struct QVL_API qvl_ProjectAccess {
    qvl_cppUtil::String dataStoreName;
    qvl_cppUtil::String projectName;
    qvl_cppUtil::String accountName;
    qvl_cppUtil::String password;

    /// Four empty texts.
    qvl_ProjectAccess();
    qvl_ProjectAccess(qvl_cppUtil::String dataStoreName, qvl_cppUtil::String projectName,
                      qvl_cppUtil::String accountName, qvl_cppUtil::String password);
    qvl_ProjectAccess(const qvl_ProjectAccess &other);
    qvl_ProjectAccess &operator=(const qvl_ProjectAccess &other);
    ~qvl_ProjectAccess();
};

/// What is stored for one project password of the user, without the
/// password itself.
struct QVL_API qvl_ProjectPasswordInfo {
    /// A record for the project is stored.
    bool passwordExists;
    /// The record's account name.
    qvl_cppUtil::String accountName;
    /// The length in bytes of the stored password once unscrambled.
    int passwordLength;

    /// false, empty, 0.
    qvl_ProjectPasswordInfo();
    qvl_ProjectPasswordInfo(const qvl_ProjectPasswordInfo &other);
    qvl_ProjectPasswordInfo &operator=(const qvl_ProjectPasswordInfo &other);
    ~qvl_ProjectPasswordInfo();
};

/// What a data-store type requires before one of its projects can be
/// opened (qvl_DataStoreType::getProjectAccessPolicy).
struct QVL_API qvl_ProjectAccessPolicy {
    /// The level at which access is granted; the values are the servers'.
    enum AccessScope {
        DATASTORE_TYPE_SCOPE = 0,
        DATASTORE_INSTALLATION_SCOPE = 1,
        PROJECT_SCOPE = 2,
        DEPENDENT_DATASTORE_SCOPE = 3
    };

    AccessScope scope;
    bool accountNameRequired;
    bool passwordRequired;

    /// DATASTORE_TYPE_SCOPE, false, false.
    qvl_ProjectAccessPolicy();
};

/// One installed data store of a data-store type, with the name under which
/// it was obtained (qvl_DataStoreType::getDataStore hands them out).
///
/// Nothing is cached: every member but getName asks the server. Copies and
/// assignments hold a reference of their own and copy the name (see
/// QVL_REMOTE_CLASS). Failures throw qvl_SystemException with the member's
/// message, the cause chained; a nil data store or a nil qvl_User fails the
/// same way. Declared exceptions of the server (failed operation, permission
/// denied, duplicate name, no such project) all arrive as that
/// qvl_SystemException.
class QVL_API qvl_DataStore : public qvl_RemoteObject {
    QVL_REMOTE_CLASS(qvl_DataStore)
public:
    /// The name under which the data store was obtained; no request. Empty
    /// for a nil data store.
    qvl_cppUtil::String getName() const;

    /// Throws "Unable to get attribute information from the data store
    /// object." (both).
    bool supportsAddProject() const;
    bool supportsRemoveProject() const;

    /// Whether the login attributes give access. Throws "Unable to check
    /// access on the data store object."
    bool checkAccess(const qvl_Array<qvl_StringPair> &attributes);
    /// Throws "Unable to add project to the data store object."
    void addProject(qvl_cppUtil::String projectName, const qvl_User &user, const qvl_Array<qvl_StringPair> &attributes);
    /// Throws "Unable to remove project from the data store object."
    void removeProject(qvl_cppUtil::String projectName, const qvl_User &user);
    /// Sends the record as it stands (its own data-store name, the password
    /// in clear). Throws "Unable to verify project access information for
    /// the data store object."
    bool isProjectAccessValid(const qvl_ProjectAccess &access) const;

    /// Throws "Unable to get attributes from data store object."
    qvl_Array<qvl_StringPair> getAttributes() const;
    /// Throws "Unable to get project attributes from data store object."
    qvl_Array<qvl_StringPair> getProjectAttributes(qvl_cppUtil::String projectName) const;
    /// Throws "Unable to get project names from the data store object." (both).
    qvl_Array<qvl_cppUtil::String> getProjectNames() const;
    qvl_Array<qvl_cppUtil::String> getProjectNamesByUser(const qvl_User &user) const;
    /// Throws "Unable to get dependent projects from the data store object."
    qvl_Array<qvl_ProjectIdentifier> getDependentProjects(qvl_cppUtil::String projectName) const;
    /// Throws "Unable to get dependent data stores from the data store
    /// object."
    qvl_Array<qvl_ProjectIdentifier> getDependentDataStores() const;

    /// Stores or replaces, in the user's profile, the user's access record
    /// for one project of this data store; the password is stored scrambled.
    /// Throws qvl_UserException with the user server's reason when it refuses
    /// (one trace entry: "FailedOperationException caught in
    /// setProjectPassword.  ProjectName = '<project>'"), and qvl_SystemException "Unknown
    /// exception caught in setProjectPasswordProjectName = '<project>'" for
    /// anything else, an empty project name or a nil user included.
    void setProjectPassword(const qvl_cppUtil::String &projectName, const qvl_cppUtil::String &accountName,
                            const qvl_cppUtil::String &password, qvl_User &user) const;
    /// Whether the user has a record for the project of this data store,
    /// its account name and its password's length; the password itself is
    /// never returned. Nothing stored gives the default value. Throws
    /// qvl_SystemException (empty trace): "Invalid password property name
    /// 'PROP_DATASTORE_PASSWORD' used in projectPasswordExists", "Unknown
    /// CORBA exception caught in projectPasswordExists for project
    /// '<project>'", or "Unknown exception caught in projectPasswordExists
    /// for project '<project>'" (an empty project name and a nil user
    /// included).
    qvl_ProjectPasswordInfo getProjectPasswordInfo(const qvl_cppUtil::String &projectName, const qvl_User &user) const;

private:
    friend class qvl_DataStoreType;

    /// Wraps `installation` under `name`, taking a count of its own; the
    /// caller keeps its reference. Throws "Unable to create new data store
    /// object." (a null stub included).
    qvl_DataStore(qvl_cppUtil::String name, const qvl_RemoteStub &installation);

    qvl_cppUtil::String _name;
};

#endif
