/*
 * Wraps one remote data store descriptor, which is a data store type, together with its type name,
 * and offers static lookups through the shared descriptor finder. Each lookup takes a fresh finder
 * reference, asks it for one or more descriptors, and wraps each through qvl_DataStoreTypeMaker,
 * which asks the descriptor for its type name first. Instance members forward to the descriptor
 * through remote() inside qvl_failure::run. Overloads that take a qvl_DataStore send only its
 * name. Entity-type names are kept in the library form with '_' and sent in the IDL form with
 * '::', converted by toIDLEntityType and toQVLEntityType.
 */
#include <qvl/qvl_DataStoreType.h>
#include <qvl/qvl_User.h>

#include "core/wire/DataStoreValues.h"
#include "core/wire/IdlText.h"
#include "foundation/Failure.h"
#include "foundation/RemoteAccess.h"
#include "util/ServiceLookup.h"

#include <EpProject.hh>
#include <EpUser.hh>

#include <string>

// Explicit instantiation, so the array of types is compiled here for callers that hold such
// arrays.
template class qvl_Array<qvl_DataStoreType>;

namespace {

using qvl_datastore::profileOf;
using qvl_datastore::toAttributes;
using qvl_datastore::toIdentifiers;
using qvl_datastore::toPairs;
using qvl_datastore::toTexts;

// The finder of the shared services, owned by the caller for one call.
EpProject::DataStoreDescriptorFinder_ptr finder()
{
    // Each caller puts the result in a _var, which releases it when that call's lambda ends, so no
    // finder is kept between calls.
    return qvl_util::getDataStoreDescriptorFinder();
}

} // namespace

// The same property name that qvl_DataStore reads stored project passwords from.
const qvl_cppUtil::String qvl_DataStoreType::PROP_DATASTORE_PASSWORD("PROP_DATASTORE_PASSWORD");

// ---- The wrapper's common members, written out because copies also carry
// the type name ----

struct qvl_DataStoreType::Remote {
    // Filled by remote() from the base object. This struct has no destructor and releases nothing.
    EpProject::DataStoreDescriptor_ptr reference;
    // Lets remote()->operation(...) read as a call on the descriptor reference.
    EpProject::DataStoreDescriptor_ptr operator->() const { return reference; }
};

qvl_DataStoreType::qvl_DataStoreType() = default;

// nonNull refuses a null stub before the base stores it. With duplicate true, the held reference
// is then duplicated through qvl_RemoteAccess; with false, the stub is kept as passed.
qvl_DataStoreType::qvl_DataStoreType(const qvl_RemoteStub &stub, bool duplicate)
    : qvl_RemoteObject(
          qvl_RemoteAccess::nonNull(stub, "Trying to instantiate an qvl_DataStoreType using a NULL pointer."),
          qvl_RemoteAccess::internal())
{
    if (duplicate)
        qvl_RemoteAccess::duplicate(*this);
}

// Starts nil and then goes through operator=, so the copy narrows the reference and copies the
// type name exactly as an assignment does.
qvl_DataStoreType::qvl_DataStoreType(const qvl_DataStoreType &other) : qvl_DataStoreType()
{
    *this = other;
}

// Shares the other's reference and type name in the initializers; takeCount is applied only when
// duplicate is true.
qvl_DataStoreType::qvl_DataStoreType(const qvl_DataStoreType &other, bool duplicate)
    : qvl_RemoteObject(other, qvl_RemoteAccess::internal()), _type(other._type)
{
    if (duplicate)
        qvl_RemoteAccess::takeCount(*this);
}

qvl_DataStoreType &qvl_DataStoreType::operator=(const qvl_DataStoreType &other)
{
    // Self-assignment returns at once, so the held reference is never replaced by itself.
    if (&other == this)
        return *this;
    return qvl_failure::run(
        QVL_SITE(qvl_DataStoreType, operator=, "Unable not copy the provided data store type object."),
        [&]() -> qvl_DataStoreType & {
            // The type name is copied only after the narrow to a descriptor succeeds, so a failed
            // narrow leaves it unchanged.
            qvl_RemoteAccess::takeNarrowed<EpProject::DataStoreDescriptor>(*this, other);
            _type = other._type;
            return *this;
        });
}

qvl_DataStoreType::~qvl_DataStoreType() = default;

// Neither internal constructor checks for null or sets a type name; _type keeps its default.
qvl_DataStoreType::qvl_DataStoreType(const qvl_RemoteStub &stub, const qvl_Internal &internal)
    : qvl_RemoteObject(stub, internal)
{
}

qvl_DataStoreType::qvl_DataStoreType(const qvl_RemoteObject &other, const qvl_Internal &internal)
    : qvl_RemoteObject(other, internal)
{
}

qvl_DataStoreType::qvl_DataStoreType(qvl_cppUtil::String type, const qvl_RemoteStub &descriptor)
{
    qvl_failure::run(
        {"Unable to create new data store type object.", "qvl_DataStoreType::qvl_DataStoreType(private) constructor. "},
        [&] {
            _type = type;
            // A view of the caller's reference, from which this wrapper
            // takes the one count it owns.
            const qvl_DataStoreType given(
                qvl_RemoteAccess::nonNull(descriptor, "The EpProject::DataStoreDescriptor came back nil. "), false);
            // The view was built with duplicate false, so it adds nothing of its own; takeNarrowed
            // gives this wrapper its descriptor reference.
            qvl_RemoteAccess::takeNarrowed<EpProject::DataStoreDescriptor>(*this, given);
            // A nil reference (the ORB's nil object, not a null pointer) leaves
            // this wrapper nil.
            if (isNil())
                throw qvl_SystemException("The EpProject::DataStoreDescriptor came back nil. ");
        });
}

void *qvl_DataStoreType::getBaseObject() const
{
    return qvl_RemoteAccess::object(*this);
}

qvl_cppUtil::String qvl_DataStoreType::getClassName() const
{
    return "qvl_DataStoreType";
}

qvl_DataStoreType::Remote qvl_DataStoreType::remote() const
{
    // The reference is fetched from the base on every call; nothing is cached.
    return Remote{qvl_RemoteAccess::reference<EpProject::DataStoreDescriptor>(*this)};
}

qvl_cppUtil::String qvl_DataStoreType::getType() const
{
    // Returns the name given at construction. For types found through the finder, that is the name
    // the descriptor itself reported.
    return _type;
}

// ---- Finding types ----

// Wraps the descriptors the finder hands out, each under the type name it
// reports (one request each); a nil one names no type and fails.
class qvl_DataStoreTypeMaker {
public:
    static qvl_DataStoreType wrap(EpProject::DataStoreDescriptor_ptr descriptor)
    {
        // A nil descriptor fails here, before any request is sent to it.
        qvl_failure::nonNil(descriptor, "The EpProject::DataStoreDescriptor came back nil. ");
        // One request to the descriptor for its type name, converted from the IDL string by
        // fromIdl.
        const qvl_cppUtil::String type = qvl_idl::fromIdl(descriptor->dataStoreType());
        return qvl_DataStoreType(type, qvl_RemoteAccess::stubOf(descriptor));
    }

    static qvl_Array<qvl_DataStoreType> wrapAll(const EpProject::DataStoreDescriptorSeq &descriptors)
    {
        // The array is sized to the sequence and filled by index. One nil descriptor or one failed
        // name request aborts the whole list, and no partial array is returned.
        qvl_Array<qvl_DataStoreType> types(descriptors.length());
        for (CORBA::ULong i = 0; i < descriptors.length(); ++i)
            types.set(i, wrap(descriptors[i].in()));
        return types;
    }
};

qvl_DataStoreType qvl_DataStoreType::find(qvl_cppUtil::String dataStoreType)
{
    return qvl_failure::run(QVL_SITE(qvl_DataStoreType, find, "Unable to find data store type."), [&] {
        // The finder is released when the lambda ends, and so is the descriptor _var, after wrap
        // has built the wrapper that takes its own count.
        EpProject::DataStoreDescriptorFinder_var found = finder();
        EpProject::DataStoreDescriptor_var descriptor = found->find(dataStoreType.value());
        return qvl_DataStoreTypeMaker::wrap(descriptor.in());
    });
}

qvl_DataStoreType qvl_DataStoreType::findForDataStoreName(qvl_cppUtil::String dataStoreName)
{
    return qvl_failure::run(QVL_SITE(qvl_DataStoreType, findForDataStoreName, "Unable to find data store type."), [&] {
        EpProject::DataStoreDescriptorFinder_var found = finder();
        // Looks the type up by the name of one of its installations rather than by type name.
        EpProject::DataStoreDescriptor_var descriptor = found->findForInstallationName(dataStoreName.value());
        return qvl_DataStoreTypeMaker::wrap(descriptor.in());
    });
}

qvl_Array<qvl_cppUtil::String> qvl_DataStoreType::getDataStoreTypeNames()
{
    return qvl_failure::run(QVL_SITE(qvl_DataStoreType, getDataStoreTypeNames, "Unable to get data store type names."),
                            [&] {
                                EpProject::DataStoreDescriptorFinder_var found = finder();
                                // Returns names only: no descriptors are wrapped, so no per-type
                                // requests follow.
                                DosTypes::StringSeq_var names = found->dataStoreTypes();
                                return toTexts(names.in());
                            });
}

qvl_Array<qvl_DataStoreType> qvl_DataStoreType::getDataStoreTypes()
{
    return qvl_failure::run(QVL_SITE(qvl_DataStoreType, getDataStoreTypes, "Unable to get data store type."), [&] {
        EpProject::DataStoreDescriptorFinder_var found = finder();
        // With n descriptors, wrapAll then sends n further type-name requests, one per descriptor.
        EpProject::DataStoreDescriptorSeq_var descriptors = found->dataStoreDescriptors();
        return qvl_DataStoreTypeMaker::wrapAll(descriptors.in());
    });
}

qvl_Array<qvl_DataStoreType> qvl_DataStoreType::getDataStoreTypesWithDataStores()
{
    return qvl_failure::run(
        QVL_SITE(qvl_DataStoreType, getDataStoreTypesWithDataStores, "Unable to get data store types."), [&] {
            EpProject::DataStoreDescriptorFinder_var found = finder();
            // The server chooses which types count as having installations; this call only wraps
            // what it returns.
            EpProject::DataStoreDescriptorSeq_var descriptors = found->getDataStoreDescriptorsWithInstallations();
            return qvl_DataStoreTypeMaker::wrapAll(descriptors.in());
        });
}

qvl_Array<qvl_DataStoreType> qvl_DataStoreType::getDataStoreTypesWithProjects(const qvl_User &user)
{
    return qvl_failure::run(
        QVL_SITE(qvl_DataStoreType, getDataStoreTypesWithProjects, "Unable to get data store types."), [&] {
            EpProject::DataStoreDescriptorFinder_var found = finder();
            EpProject::DataStoreDescriptorSeq_var descriptors =
                found->getDataStoreDescriptorsWithProjects(profileOf(user));
            return qvl_DataStoreTypeMaker::wrapAll(descriptors.in());
        });
}

qvl_Array<qvl_DataStoreType> qvl_DataStoreType::getDataStoreTypesWithEntitySupport(qvl_cppUtil::String entityType)
{
    return qvl_failure::run(
        QVL_SITE(qvl_DataStoreType, getDataStoreTypesWithEntitySupport, "Unable to get data store types."), [&] {
            EpProject::DataStoreDescriptorFinder_var found = finder();
            // The entity type goes out in IDL form. A name that toIDLEntityType cannot convert is
            // sent as its default result.
            EpProject::DataStoreDescriptorSeq_var descriptors =
                found->getDataStoreDescriptorsWithEntitySupport(toIDLEntityType(entityType).value());
            return qvl_DataStoreTypeMaker::wrapAll(descriptors.in());
        });
}

// ---- Data stores of the type ----

qvl_DataStore qvl_DataStoreType::getDataStore(qvl_cppUtil::String name) const
{
    return qvl_failure::run(QVL_SITE(qvl_DataStoreType, getDataStore, "Unable to get data store infomration."), [&] {
        // A nil installation makes the private qvl_DataStore constructor throw, and that fails
        // this call.
        EpProject::DataStoreInstallation_var installation = remote()->getDataStoreInstallation(name.value());
        // The caller's name, not the installation's own.
        return qvl_DataStore(name, qvl_RemoteAccess::stubOf(installation.in()));
    });
}

void qvl_DataStoreType::defineDataStore(qvl_cppUtil::String name, const qvl_Array<qvl_StringPair> &attributes)
{
    // The pairs go out through toAttributes; the answer carries no wrapper, so getDataStore is
    // needed to reach the new entry.
    qvl_failure::run(QVL_SITE(qvl_DataStoreType, defineDataStore, "Unable to define data store."),
                     [&] { remote()->defineDataStoreInstallation(name.value(), toAttributes(attributes)); });
}

qvl_DataStore qvl_DataStoreType::defineAndFindDataStore(qvl_cppUtil::String name,
                                                        const qvl_Array<qvl_StringPair> &attributes)
{
    // Defines first so the lookup that follows finds the new installation. These are two separate
    // requests, so the store stays defined even if the lookup then fails.
    defineDataStore(name, attributes);
    return getDataStore(name);
}

bool qvl_DataStoreType::registerDataStore(const qvl_DataStore &store, const qvl_User &user)
{
    return qvl_failure::run(QVL_SITE(qvl_DataStoreType, registerDataStore, "Unable to register data store."), [&] {
        // Sends the store's reference, narrowed to an installation, rather than its name; the
        // result is the server's flag.
        return static_cast<bool>(remote()->registerDataStoreInstallation(
            qvl_RemoteAccess::reference<EpProject::DataStoreInstallation>(store), profileOf(user)));
    });
}

void qvl_DataStoreType::deregisterDataStore(const qvl_DataStore &store, const qvl_User &user)
{
    qvl_failure::run(QVL_SITE(qvl_DataStoreType, deregisterDataStore, "Unable to deregister data store."), [&] {
        // Same as registerDataStore: the reference and the user's profile are sent, and no answer
        // comes back.
        remote()->deregisterDataStoreInstallation(qvl_RemoteAccess::reference<EpProject::DataStoreInstallation>(store),
                                                  profileOf(user));
    });
}

void qvl_DataStoreType::removeDataStore(qvl_cppUtil::String name, const qvl_User &user)
{
    // Removal by name only: the server sees the name and the user's profile, and no wrapper is
    // involved.
    qvl_failure::run(QVL_SITE(qvl_DataStoreType, removeDataStore, "Unable to remove specified data store."),
                     [&] { remote()->removeDataStoreInstallation(name.value(), profileOf(user)); });
}

void qvl_DataStoreType::removeDataStore(qvl_DataStore &store, const qvl_User &user)
{
    // The name must be read before the reset, because the reset leaves the wrapper without it.
    const qvl_cppUtil::String name = store.getName();
    // The caller's wrapper gives back its reference before anything is
    // sent, and stays nil whatever the server answers.
    store = qvl_DataStore();
    // The reset came first, so the caller's wrapper stays nil even if this request fails.
    removeDataStore(name, user);
}

// ---- What the type tells ----

qvl_Array<qvl_StringPair> qvl_DataStoreType::getAttributes() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_DataStoreType, getAttributes, "Unable to get attributes from data store type object."), [&] {
            // Attributes of the type itself, as opposed to those of one installation, which come
            // from getDataStoreAttributes.
            EpProject::DataStoreAttributeSeq_var attributes = remote()->dataStoreTypeAttributes();
            return toPairs(attributes.in());
        });
}

qvl_Array<qvl_StringPair> qvl_DataStoreType::getDataStoreAttributes(qvl_cppUtil::String name) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_DataStoreType, getDataStoreAttributes, "Unable to get attributes from data store type object."),
        [&] {
            EpProject::DataStoreAttributeSeq_var attributes = remote()->getDataStoreAttributes(name.value());
            return toPairs(attributes.in());
        });
}

qvl_Array<qvl_StringPair> qvl_DataStoreType::getDataStoreAttributes(const qvl_DataStore &store) const
{
    // Only the wrapper's name is used; its reference is not sent.
    return getDataStoreAttributes(store.getName());
}

qvl_Array<qvl_cppUtil::String> qvl_DataStoreType::getRequiredAttributeNames() const
{
    return qvl_failure::run(QVL_SITE(qvl_DataStoreType, getRequiredAttributeNames,
                                     "Unable to get attribute names from the data store type object."),
                            [&] {
                                // The names come from the descriptor's installationAttributeNames
                                // operation.
                                DosTypes::StringSeq_var names = remote()->installationAttributeNames();
                                return toTexts(names.in());
                            });
}

qvl_Array<qvl_cppUtil::String> qvl_DataStoreType::getAllDataStoreNames() const
{
    return qvl_failure::run(QVL_SITE(qvl_DataStoreType, getAllDataStoreNames,
                                     "Unable to get data store names from the data store type object."),
                            [&] {
                                // Returns the names of every installation of this type, as the
                                // server lists them; unlike getUnregisteredDataStoreNames, no
                                // filter is applied here.
                                DosTypes::StringSeq_var names = remote()->getAllDataStoreInstallationNames();
                                return toTexts(names.in());
                            });
}

qvl_Array<qvl_cppUtil::String> qvl_DataStoreType::getProjectNamesByDataStore(qvl_cppUtil::String name) const
{
    return qvl_failure::run(QVL_SITE(qvl_DataStoreType, getProjectNamesByDataStore,
                                     "Unable to get project names of the data store from the data store type object."),
                            [&] {
                                DosTypes::StringSeq_var names =
                                    remote()->getProjectNamesByDataStoreInstallation(name.value());
                                return toTexts(names.in());
                            });
}

qvl_Array<qvl_cppUtil::String> qvl_DataStoreType::getProjectNamesByDataStore(const qvl_DataStore &store) const
{
    // Only the store's name reaches the server, so any wrapper carrying that name gives the same
    // answer.
    return getProjectNamesByDataStore(store.getName());
}

qvl_Array<qvl_cppUtil::String> qvl_DataStoreType::getProjectNamesByDataStoreAndUser(const qvl_User &user,
                                                                                    qvl_cppUtil::String name) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_DataStoreType, getProjectNamesByDataStoreAndUser,
                 "Unable to get project names of the data store for the user from the data store type object."),
        [&] {
            // The user comes first in this operation.
            DosTypes::StringSeq_var names =
                remote()->getProjectNamesByDataStoreInstallationAndUser(profileOf(user), name.value());
            return toTexts(names.in());
        });
}

qvl_Array<qvl_cppUtil::String> qvl_DataStoreType::getProjectNamesByDataStoreAndUser(const qvl_User &user,
                                                                                    const qvl_DataStore &store) const
{
    return getProjectNamesByDataStoreAndUser(user, store.getName());
}

qvl_Array<qvl_ProjectIdentifier> qvl_DataStoreType::getDependentProjects(qvl_cppUtil::String dataStoreName,
                                                                         qvl_cppUtil::String projectName) const
{
    return qvl_failure::run(QVL_SITE(qvl_DataStoreType, getDependentProjects,
                                     "Unable to get dependent projects from the data store type object."),
                            [&] {
                                EpProject::ProjectIdentifierSeq_var projects =
                                    remote()->getDependentProjects(dataStoreName.value(), projectName.value());
                                return toIdentifiers(projects.in());
                            });
}

qvl_Array<qvl_ProjectIdentifier> qvl_DataStoreType::getDependentProjects(const qvl_DataStore &store,
                                                                         qvl_cppUtil::String projectName) const
{
    return getDependentProjects(store.getName(), projectName);
}

qvl_Array<qvl_ProjectIdentifier> qvl_DataStoreType::getDependentDataStores(qvl_cppUtil::String name) const
{
    return qvl_failure::run(QVL_SITE(qvl_DataStoreType, getDependentDataStores,
                                     "Unable to get dependent data stores from the data store type object."),
                            [&] {
                                EpProject::ProjectIdentifierSeq_var projects =
                                    remote()->getDependentDataStores(name.value());
                                return toIdentifiers(projects.in());
                            });
}

qvl_Array<qvl_ProjectIdentifier> qvl_DataStoreType::getDependentDataStores(const qvl_DataStore &store) const
{
    return getDependentDataStores(store.getName());
}

qvl_Array<qvl_cppUtil::String> qvl_DataStoreType::getUnregisteredDataStoreNames() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_DataStoreType, getUnregisteredDataStoreNames, "Unable to get unregistered data store names."),
        [&] {
            // The server decides which installations count as unregistered; this call only copies
            // the names it returns.
            DosTypes::StringSeq_var names = remote()->getUnregisteredInstallationNames();
            return toTexts(names.in());
        });
}

qvl_Array<qvl_cppUtil::String> qvl_DataStoreType::entityTypes() const
{
    return qvl_failure::run(QVL_SITE(qvl_DataStoreType, entityTypes, "Unable to get supported entity types."), [&] {
        DosTypes::StringSeq_var names = remote()->entityTypes();
        // The array is sized to the reply and filled by index. Each name is turned from IDL form
        // to library form; for example, "A::B" becomes "A_B", and a name without a usable "::"
        // becomes a default String entry.
        qvl_Array<qvl_cppUtil::String> types(names->length());
        for (CORBA::ULong i = 0; i < names->length(); ++i)
            types.set(i, toQVLEntityType(qvl_datastore::text(names[i].in())));
        return types;
    });
}

bool qvl_DataStoreType::supportsEntityType(qvl_cppUtil::String entityType) const
{
    // The failure text ends with the name as the caller wrote it.
    const qvl_cppUtil::String failure = qvl_cppUtil::String("Unable to get support flag for entity type.") + entityType;
    return qvl_failure::run({failure.value(), "qvl_DataStoreType::supportsEntityType method. "}, [&] {
        // The name is sent in IDL form; one that toIDLEntityType rejects goes out as its default
        // result.
        return static_cast<bool>(remote()->supportsEntityType(toIDLEntityType(entityType).value()));
    });
}

bool qvl_DataStoreType::isProjectAccessInfoValid(const qvl_ProjectAccess &access) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_DataStoreType, isProjectAccessInfoValid, "Unable to verify project access information."),
        [&] { return static_cast<bool>(remote()->isProjectAccessInfoValid(qvl_datastore::toAccessInfo(access))); });
}

qvl_ProjectAccessPolicy qvl_DataStoreType::getProjectAccessPolicy() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_DataStoreType, getProjectAccessPolicy, "Unable to get project access policy information."), [&] {
            // The reply is copied by value, and the switch maps each of the four IDL scopes to the
            // like-named scope of qvl_ProjectAccessPolicy.
            const EpProject::ProjectAccessPolicy answer = remote()->getProjectAccessPolicy();
            qvl_ProjectAccessPolicy policy;
            switch (answer.scope) {
            case EpProject::DATASTORE_TYPE_SCOPE:
                policy.scope = qvl_ProjectAccessPolicy::DATASTORE_TYPE_SCOPE;
                break;
            case EpProject::DATASTORE_INSTALLATION_SCOPE:
                policy.scope = qvl_ProjectAccessPolicy::DATASTORE_INSTALLATION_SCOPE;
                break;
            case EpProject::PROJECT_SCOPE:
                policy.scope = qvl_ProjectAccessPolicy::PROJECT_SCOPE;
                break;
            case EpProject::DEPENDENT_DATASTORE_SCOPE:
                policy.scope = qvl_ProjectAccessPolicy::DEPENDENT_DATASTORE_SCOPE;
                break;
            default:
                // The ORB refuses such a reply before it gets here.
                throw qvl_SystemException("The project access policy names an unknown scope. ");
            }
            // Both flags are copied as the server sent them; the constructor's defaults never
            // survive a successful call.
            policy.accountNameRequired = answer.accountNameRequired;
            policy.passwordRequired = answer.passwordRequired;
            return policy;
        });
}

// ---- Entity-type names ----

qvl_cppUtil::String qvl_DataStoreType::toIDLEntityType(qvl_cppUtil::String name)
{
    try {
        // Built from the pointer and the explicit length, so the whole String is taken.
        const std::string text(name.value(), name.length());
        // Only the first '_' splits the name: "A_B" gives "A::B", and "A_B_C" gives "A::B_C".
        const std::string::size_type at = text.find('_');
        // No underscore, one at the start ("_A") or one at the end ("A_") yields a default String
        // instead of half a name.
        if (at == std::string::npos || at == 0 || at + 1 >= text.size())
            return qvl_cppUtil::String();
        return qvl_cppUtil::String((text.substr(0, at) + "::" + text.substr(at + 1)).c_str());
    } catch (...) {
        return qvl_cppUtil::String();
    }
}

qvl_cppUtil::String qvl_DataStoreType::toQVLEntityType(qvl_cppUtil::String name)
{
    try {
        const std::string text(name.value(), name.length());
        // Only the first "::" splits the name: "A::B" gives "A_B", and "A::B::C" gives "A_B::C".
        // Names like "::A" and "A::" are refused, so toIDLEntityType("A_B") followed by this gives
        // back "A_B".
        const std::string::size_type at = text.find("::");
        if (at == std::string::npos || at == 0 || at + 2 >= text.size())
            return qvl_cppUtil::String();
        return qvl_cppUtil::String((text.substr(0, at) + "_" + text.substr(at + 2)).c_str());
    } catch (...) {
        // Any exception yields the same default String as a malformed name.
        return qvl_cppUtil::String();
    }
}
