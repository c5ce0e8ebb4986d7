/*
 * Wraps a remote EpEntity::Entity as a qvl_Entity and forwards each member to the remote object
 * inside qvl_failure::run. Most members go through runTraced, which also writes the first trace
 * entry of an escaping qvl_Exception to the class's debug channel; store members add the
 * QVL_STORE_FAILURE rule. Static helpers turn data keys into entities through the session's
 * conversion calls: a nil session is refused before any remote call, and per-key failures become
 * qvl_KeyException elements. Each new wrapper goes through checkedStub, so a wrapper never holds a
 * null object.
 */
#include <qvl/qvl_Entity.h>

#include "core/EntityClass.h"
#include "core/wire/IdlText.h"
#include "core/wire/qvl_EnumConverter.h"

#include <qvl/qvl_Project.h>
#include <qvl/qvl_Session.h>

#include <EpDataStore.hh>
#include <EpSession.hh>

#include <utility>

// Explicit instantiations, so the array code for entities and key failures is emitted in this
// translation unit.
template class qvl_Array<qvl_Entity>;
template class qvl_Array<qvl_Entity::qvl_KeyException>;

qvl_Debug qvl_Entity::debug("qvl_Entity", true);

namespace {

// Runs a member of qvl_Entity after the failure convention. What leaves it
// is also written to the class's channel: the location text the caller
// finds first in the trace, so the channel tells the same story.
template <class Body, class... Rules>
auto runTraced(const qvl_failure::Site &site, Body &&body, const Rules &...rules) -> decltype(body())
{
    // The body runs under qvl_failure::run with the member's rules; only what escapes as a
    // qvl_Exception is printed, and the same exception is rethrown unchanged.
    try {
        return qvl_failure::run(site, std::forward<Body>(body), rules...);
    } catch (const qvl_Exception &e) {
        // An exception with an empty trace is rethrown without printing anything.
        if (e.trace.size() > 0)
            qvl_Entity::debug.print(e.trace[0].value());
        throw;
    }
}

// Prints `text` after `member` ("qvl_Entity::getDataKey: ") and throws it.
[[noreturn]] void refuse(const char *member, const char *text)
{
    // The channel line carries the member prefix, while the thrown exception carries only the bare
    // text.
    qvl_cppUtil::String line(member);
    line += text;
    qvl_Entity::debug.print(line.value());
    throw qvl_SystemException(text);
}

// The session's reference, for the key conversions that `member` makes.
EpSession::Session_ptr sessionOf(const qvl_Session &session, const char *member)
{
    // The check comes before any remote call, so a nil session never reaches the conversion.
    if (session.isNil())
        refuse(member, "Session object has not been initialized. ");
    return qvl_RemoteAccess::reference<EpSession::Session>(session);
}

// A wrapper of `entity` with a count of its own; a nil reference meets the
// stub constructor's refusal.
qvl_Entity wrap(EpEntity::Entity_ptr entity)
{
    // Each wrapper is built with the flag true.
    return qvl_Entity(CORBA::is_nil(entity) ? qvl_RemoteStub() : qvl_RemoteAccess::stubOf(entity), true);
}

// The text of a key conversion's failure kind.
const char *keyErrorText(EpTypes::KeyConversionErrorType type)
{
    static const char *const texts[] = {
        "The key string does not conform to the XML DTD. ",
        "The data server required to do the conversion could not be started. ",
        "The data store specified in the key does not exist. ",
        "The project specified in the key does not exist. ",
        "The data could not be located in the data store. ",
        "Some unexpected error was encountered. ",
    };
    // The enum's ordinal picks the text: type 2 gives "The data store specified in the key does
    // not exist.", and any ordinal of 6 or more gives the fallback text.
    const auto index = static_cast<CORBA::ULong>(type);
    return index < sizeof texts / sizeof texts[0] ? texts[index] : "### Couldn't parse the KeyConversionErrorType ### ";
}

// The texts as a string sequence, in their order.
DosTypes::StringSeq stringSeq(const qvl_Array<qvl_cppUtil::String> &texts)
{
    return qvl_idl::sequenceOf<DosTypes::StringSeq>(texts);
}

// The references that are entities, wrapped, in their order; the others
// are left out.
qvl_Array<qvl_Entity> entitiesOf(const DosTypes::ObjectSeq &objects)
{
    // The array is sized for the worst case and trimmed afterwards, so 4 references of which one
    // is no entity give a size of 3.
    qvl_Array<qvl_Entity> found(objects.length());
    unsigned int kept = 0;
    for (CORBA::ULong i = 0; i < objects.length(); ++i) {
        // A reference that is not an entity narrows to nil and is skipped, so the indices of found
        // no longer match those of objects.
        EpEntity::Entity_var entity = EpEntity::Entity::_narrow(objects[i]);
        if (!CORBA::is_nil(entity.in()))
            found.set(kept++, wrap(entity.in()));
    }
    if (kept < found.size())
        found.setSize(kept);
    return found;
}

// One element per failed key, in the server's order.
qvl_Array<qvl_Entity::qvl_KeyException> keyErrorsOf(const EpTypes::KeyConversionErrorSeq &failed)
{
    // The key is taken as the server sent it, and the kind is mapped to its text.
    qvl_Array<qvl_Entity::qvl_KeyException> reported(failed.length());
    for (CORBA::ULong i = 0; i < failed.length(); ++i)
        reported.set(i, qvl_Entity::qvl_KeyException{keyErrorText(failed[i].type), failed[i].key.in()});
    return reported;
}

// What a failed conversion of one key says after the location: its kind,
// the server's reason and detail, and the key.
struct KeyFailureText {
    qvl_cppUtil::String operator()(const EpTypes::KeyConversionException &e) const
    {
        // The result has the form "<kind text>Reason = r Detail = d Key = k", where each kind text
        // already ends in a space.
        qvl_cppUtil::String text(keyErrorText(e.why.type));
        text += "Reason = ";
        text += e.why.reason.in();
        text += " Detail = ";
        text += e.why.detail.in();
        text += " Key = ";
        text += e.why.key.in();
        return text;
    }
};

} // namespace

const qvl_RemoteStub &qvl_entity::checkedStub(const qvl_RemoteStub &stub)
{
    static const char *const text = "Trying to instantiate an Entity object using a NULL pointer";
    // This check is the one place where wrappers with a null object are refused; wrap and every
    // constructor path go through it.
    if (stub.object() == nullptr) {
        qvl_Entity::debug.print(text);
        throw qvl_SystemException(text);
    }
    return stub;
}

QVL_DEFINE_REMOTE_CLASS_CHECKED(qvl_Entity, qvl_RemoteObject, EpEntity::Entity, qvl_entity::checkedStub)

qvl_cppUtil::String qvl_Entity::getRepositoryId()
{
    return EpEntity::_tc_Entity->id();
}

qvl_cppUtil::String qvl_Entity::getEntityType()
{
    return "EpEntity_Entity";
}

bool qvl_Entity::operator==(const qvl_Entity &other) const
{
    // Equality and ordering compare UUID texts, so each comparison costs two remote id() calls,
    // and two wrappers of different stubs with one id compare equal.
    const qvl_cppUtil::String theirs = other.getId();
    return getId() == theirs;
}

bool qvl_Entity::operator<(const qvl_Entity &other) const
{
    const qvl_cppUtil::String theirs = other.getId();
    return getId() < theirs;
}

qvl_cppUtil::String qvl_Entity::getId() const
{
    return runTraced(QVL_SITE(qvl_Entity, getId, "Could not return the entity's UUID identification. "), [&] {
        // The _var releases the UUID once it has been turned into text.
        DosTypes::UUID_var id = remote()->id();
        return qvl_idl::uuidText(id.in());
    });
}

qvl_Session qvl_Entity::getSession() const
{
    return runTraced(QVL_SITE(qvl_Entity, getSession, "Couldn't return the session object this entity belongs to. "),
                     [&] {
                         EpBase::BaseObject_var owner = remote()->owner();
                         // An owner that is not a session gives a nil qvl_Session rather than a
                         // failure.
                         EpSession::Session_var session = EpSession::Session::_narrow(owner.in());
                         if (CORBA::is_nil(session.in()))
                             return qvl_Session();
                         return qvl_Session(qvl_RemoteAccess::stubOf(session.in()), true);
                     });
}

qvl_Project qvl_Entity::getProject() const
{
    return qvl_Project();
}

qvl_cppUtil::String qvl_Entity::getStoreName() const
{
    return runTraced(
        QVL_SITE(qvl_Entity, getStoreName, "Could not return the entity's Store Name. "),
        [&] { return qvl_idl::fromIdl(remote()->storeName()); }, QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_Entity::getStoreInstallationName() const
{
    return runTraced(
        QVL_SITE(qvl_Entity, getStoreInstallationName, "Could not return the entity's Store Installation Name. "),
        [&] { return qvl_idl::fromIdl(remote()->storeInstallationName()); }, QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_Entity::getStoreType() const
{
    return runTraced(
        QVL_SITE(qvl_Entity, getStoreType, "Could not return this entity's type of store. "),
        [&] { return qvl_idl::fromIdl(remote()->storeType()); }, QVL_STORE_FAILURE);
}

bool qvl_Entity::isStoreless() const
{
    return runTraced(
        QVL_SITE(qvl_Entity, isStoreless, "Could not determine if this entity is stored in a data store. "),
        [&] { return static_cast<bool>(remote()->isStoreless()); }, QVL_STORE_FAILURE);
}

bool qvl_Entity::isReadOnly() const
{
    return runTraced(
        QVL_SITE(qvl_Entity, isReadOnly, "Could not determine if this entity is defined to be read only. "),
        [&] { return static_cast<bool>(remote()->isReadOnly()); }, QVL_STORE_FAILURE);
}

qvl_Entity::WritePolicy qvl_Entity::getWritePolicy() const
{
    return runTraced(
        QVL_SITE(qvl_Entity, getWritePolicy,
                 "Could not return the policy followed by this entity for writing to the data store. "),
        [&] { return qvl_EnumConverter::makeQvlWritePolicy(remote()->policy()); }, QVL_STORE_FAILURE);
}

void qvl_Entity::setWritePolicy(WritePolicy policy)
{
    runTraced(
        QVL_SITE(qvl_Entity, setWritePolicy, "Could not update this entity's write policy. "),
        [&] { remote()->setWritePolicy(qvl_EnumConverter::makeEpWritePolicy(policy)); },
        QVL_AS_SYSTEM(EpDataStore::UnsupportedWritePolicyException), QVL_STORE_FAILURE);
}

bool qvl_Entity::isWriteNeeded() const
{
    return runTraced(
        QVL_SITE(qvl_Entity, isWriteNeeded,
                 "Could not determine if changes have been made to this entity without updating the "
                 "data store. "),
        [&] { return static_cast<bool>(remote()->needWrite()); }, QVL_STORE_FAILURE);
}

void qvl_Entity::writeChanges()
{
    runTraced(
        QVL_SITE(qvl_Entity, writeChanges, "Could not write changes to the data store. "),
        [&] { remote()->writeChanges(); }, QVL_STORE_FAILURE);
}

void qvl_Entity::discardCachedData()
{
    runTraced(
        QVL_SITE(qvl_Entity, discardCachedData, "Could not discard this entity's cached data. "),
        [&] { remote()->discardCachedData(); }, QVL_STORE_FAILURE);
}

// The one member whose failures stay off the channel.
qvl_Date qvl_Entity::getLastModifiedDate() const
{
    // Unlike its siblings this member calls qvl_failure::run directly, so nothing reaches the
    // channel; the server's string is parsed by qvl_Date::fromString.
    return qvl_failure::run(
        QVL_SITE(qvl_Entity, getLastModifiedDate, "Could not return the date this entity was last modified. "),
        [&] { return qvl_Date::fromString(qvl_idl::fromIdl(remote()->getLastModifiedDate())); }, QVL_STORE_FAILURE);
}

void qvl_Entity::removeFromStore()
{
    runTraced(
        QVL_SITE(qvl_Entity, removeFromStore, "Could not remove this entity from the data store. "),
        [&] {
            // A failure here ends the member through QVL_STORE_FAILURE, and remove() is then never
            // tried.
            remote()->removeFromStore();
            try {
                remote()->remove();
            } catch (const CORBA::Exception &) {
                // The data are gone from the store, which is what was asked;
                // whether the server also ends the object is its own affair.
            }
        },
        QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_Entity::getDataKey() const
{
    return runTraced(
        QVL_SITE(qvl_Entity, getDataKey, "Could not return the entity's DataKey. "),
        [&] {
            EpDataStore::Store_var store = remote()->dataStore();
            // A nil store is refused before the key is fetched, so the key is never converted
            // without a store.
            if (CORBA::is_nil(store.in()))
                refuse("qvl_Entity::getDataKey: ", "The EpDataStore::Store came back NULL. ");
            EpDataStore::DataKey_var key = remote()->key();
            return qvl_idl::fromIdl(store->dataKeyToString(key.in()));
        },
        QVL_STORE_FAILURE);
}

qvl_Entity qvl_Entity::fromDataKey(const qvl_cppUtil::String &key, const qvl_Session &session)
{
    return runTraced(
        QVL_SITE(qvl_Entity, fromDataKey, "Couldn't return an entity object from given datakey. "),
        [&] {
            // When the answer does not narrow to an entity, the nil reference goes to wrap, which
            // meets the refusal in checkedStub.
            CORBA::Object_var answer = sessionOf(session, "qvl_Entity::fromDataKey: ")->dataKeyToObject(key.value());
            EpEntity::Entity_var entity = EpEntity::Entity::_narrow(answer.in());
            return wrap(entity.in());
        },
        QVL_AS_SYSTEM_WITH(EpTypes::KeyConversionException, KeyFailureText()));
}

qvl_Array<qvl_Entity> qvl_Entity::fromDataKeys(const qvl_Array<qvl_cppUtil::String> &keys, const qvl_Session &session,
                                               qvl_Array<qvl_KeyException> &errors)
{
    return runTraced(
        QVL_SITE(qvl_Entity, fromDataKeys, "Couldn't return a list of entity objects from datakeys. "), [&] {
            EpSession::Session_ptr remoteSession = sessionOf(session, "qvl_Entity::fromDataKeys: ");
            const DosTypes::StringSeq texts = stringSeq(keys);
            EpTypes::KeyConversionErrorSeq_var failed;
            // The failures come back through the out parameter and the objects through the return
            // value.
            DosTypes::ObjectSeq_var objects = remoteSession->dataKeysToObjects(texts, failed.out());
            // Each key gives an object or an error, never both.
            if (objects->length() > texts.length() || failed->length() > texts.length() - objects->length())
                throw qvl_SystemException("The server answered more objects and errors than keys were sent. ");
            const qvl_Array<qvl_Entity> found = entitiesOf(objects.in());
            // errors is overwritten only after the answer has passed the check, so a call that
            // throws leaves the caller's array as it was.
            errors = keyErrorsOf(failed.in());
            return found;
        });
}
