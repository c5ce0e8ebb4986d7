/*
 * Wraps a remote EpiWell::WellBoreList as a qvl entity, and offers a project-wide lookup and two
 * ways of creating a list. Every remote call runs inside qvl_failure::run with a site naming the
 * method and a message, plus the remote failures it turns into user or system exceptions; the
 * setters and getLastModified add qvl_wells::refused() to that set. Bores go out one at a time
 * through boreOf or as a whole list through boreSequence, and come back through wrapAll. Both
 * creation methods share createList and differ only in the factory type and where that factory is
 * looked up.
 */
#include <qvl/qvl_WellBoreList.h>

#include "core/EntityClass.h"
#include "core/EntityFrames.h"
#include "core/wire/IdlText.h"
#include "wells/WellValues.h"

#include <qvl/qvl_Project.h>
#include <qvl/qvl_Session.h>

#include <EpiWell.hh>

// Explicit instantiation, so the array of lists is compiled here once for every user of the
// header.
template class qvl_Array<qvl_WellBoreList>;

namespace {

// Messages the entity-class machinery uses when it narrows one entity, goes through a generic
// entity, narrows a whole array, or rebuilds a list from its string form; where two are given, the
// first is the general failure and the second its cause.
constexpr auto kWellBoreListTexts =
    qvl_entity::Texts()
        .narrowing("Could not narrow the given entity object to a wellbore list object. ",
                   "The EpiWell::WellBoreList came back nil. ")
        .throughEntity("The EpEntity::Entity came back nil. ")
        .narrowingAll("Could not narrow the given list of entity objects to a list of wellbore list objects. ",
                      "The given entity array contains other types of entities than wellbore lists. ")
        .fromString("Couldn't create a wellbore list object from given stringified wellbore list. ",
                    "The EpiWell::WellBoreList came bcak nil. ");

} // namespace

// Ties qvl_WellBoreList to the EpiWell::WellBoreList interface under qvl_Entity, with the messages
// above for its failures.
QVL_DEFINE_ENTITY_CLASS(qvl_WellBoreList, qvl_Entity, EpiWell, WellBoreList, kWellBoreListTexts)

using qvl_idl::fromIdl;

namespace {

// The bore's reference as the list takes it; a nil bore is the caller's
// mistake.
EpiWell::WellBore_ptr boreOf(const qvl_WellBore &bore)
{
    // A nil bore is a user error here, while boreSequence reports a nil bore as a system error.
    if (bore.isNil())
        throw qvl_UserException("The supplied well bore is null. ");
    return qvl_RemoteAccess::reference<EpiWell::WellBore>(bore);
}

// The bores a list is made of, as the factory takes them; a nil one fails
// the creation.
EpiWell::WellBoreSeq boreSequence(const qvl_Array<qvl_WellBore> &bores)
{
    EpiWell::WellBoreSeq sequence;
    // The length is set first so that the loop can assign by index; an empty array yields an empty
    // sequence.
    sequence.length(bores.size());
    for (unsigned int i = 0; i < bores.size(); ++i) {
        // The first nil bore aborts the whole creation; the bores copied before it are released
        // with the local sequence as the exception leaves.
        if (bores[i].isNil())
            throw qvl_SystemException("At-least one of the supplied bores is being nil. ");
        // Assigning a plain reference into a CORBA object-reference sequence gives ownership to
        // the sequence, so _duplicate gives the element its own count and leaves the reference
        // held by bores[i] as it was.
        sequence[i] = EpiWell::WellBore::_duplicate(qvl_RemoteAccess::reference<EpiWell::WellBore>(bores[i]));
    }
    return sequence;
}

// Factory picks the remote factory interface, and where tells createThroughFactory whether to find
// it in the session or in the parent store; factoryNil is the message for a nil factory, and the
// fixed second message covers a nil list coming back.
template <class Factory>
qvl_WellBoreList createList(const qvl_Project &project, const qvl_cppUtil::String &first,
                            const qvl_cppUtil::String &second, const qvl_Array<qvl_WellBore> &bores,
                            const qvl_Session &session, qvl_entity::FactoryIn where, const qvl_failure::Site &site,
                            const char *factoryNil)
{
    return qvl_entity::createThroughFactory<qvl_WellBoreList, Factory>(
        project, session, where, site, {factoryNil, "The EpiWell::WellBoreList came back nil. "},
        [&](const auto &factory, EpSession::Session_ptr sessionReference) {
            const auto found = factory();
            // The sequence is built only after the factory has been obtained, so a nil bore fails
            // inside the creation's own failure handling.
            const EpiWell::WellBoreSeq sequence = boreSequence(bores);
            return found->createWellBoreList(qvl_RemoteAccess::reference<EpiProject::Project>(project), first.value(),
                                             second.value(), sequence, sessionReference);
        },
        QVL_WELL_CREATION_RULES);
}

} // namespace

// Asks the shared project lookup for this entity type, passing the project-name clause and this
// method's site.
qvl_Array<qvl_WellBoreList> qvl_WellBoreList::getWellBoreListsInProject(const qvl_Project &project)
{
    return qvl_entity::listInProject<qvl_WellBoreList>(
        project,
        QVL_SITE(qvl_WellBoreList, getWellBoreListsInProject,
                 "Couldn't return any wellbore list objects for given project. "),
        qvl_entity::kProjectNameClause);
}

// Takes the storeless factory from the session; createNewWellBoreList below takes its factory from
// the parent store instead.
qvl_WellBoreList qvl_WellBoreList::createStorelessWellBoreList(const qvl_Project &project,
                                                               const qvl_cppUtil::String &first,
                                                               const qvl_cppUtil::String &second,
                                                               const qvl_Array<qvl_WellBore> &bores,
                                                               const qvl_Session &session)
{
    return createList<EpiWell::StorelessWellBoreListFactory>(
        project, first, second, bores, session, qvl_entity::FactoryIn::Session,
        QVL_SITE(qvl_WellBoreList, createStorelessWellBoreList,
                 "Could not create a storeless wellbore list from given inputs. "),
        "The EpiWell::StorelessWellBoreListFactory came back nil. ");
}

qvl_WellBoreList qvl_WellBoreList::createNewWellBoreList(const qvl_Project &project, const qvl_cppUtil::String &first,
                                                         const qvl_cppUtil::String &second,
                                                         const qvl_Array<qvl_WellBore> &bores,
                                                         const qvl_Session &session)
{
    return createList<EpiWell::NewWellBoreListFactory>(
        project, first, second, bores, session, qvl_entity::FactoryIn::ParentStore,
        QVL_SITE(qvl_WellBoreList, createNewWellBoreList, "Could not create a new wellBore list from given inputs. "),
        "The EpiWell::NewWellBoreListFactory came back nil. ");
}

qvl_Array<qvl_WellBore> qvl_WellBoreList::getBores() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBoreList, getBores, "Could not return the well bores for this wellbore list. "),
        [&] {
            // The _var owns the sequence that getBores fills through out(), and frees it when the
            // lambda returns, after wrapAll has wrapped each bore.
            EpiWell::WellBoreSeq_var bores;
            remote()->getBores(bores.out());
            // The message given here is what wrapAll reports for a nil bore in the returned
            // sequence.
            return wrapAll<qvl_WellBore>(bores.in(), "A well bore of the list came back nil. ");
        },
        QVL_STORE_FAILURE);
}

bool qvl_WellBoreList::operator==(const qvl_WellBoreList &other) const
{
    // Equality and ordering go by the entities' ids through the shared helpers, not by name or
    // contents.
    return qvl_entity::sameId(
        *this, other,
        QVL_SITE(qvl_WellBoreList, operator==, "Could not compare this wellbore list with given wellbore list. "));
}

bool qvl_WellBoreList::operator<(const qvl_WellBoreList &other) const
{
    return qvl_entity::idBefore(
        *this, other,
        QVL_SITE(qvl_WellBoreList, operator<, "Could not compare this wellbore list with given wellbore list. "));
}

qvl_Project qvl_WellBoreList::getProject() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBoreList, getProject, "Could not return the project which this wellbore list belongs to. "),
        [&] {
            EpiProject::Project_var project = remote()->getProject();
            return wrapOrNil<qvl_Project>(project.in());
        },
        QVL_STORE_FAILURE);
}

qvl_cppUtil::String qvl_WellBoreList::getDataSource() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBoreList, getDataSource, "Could not return the source of this wellbore list. "),
        [&] { return fromIdl(remote()->getDataSource()); }, QVL_STORE_FAILURE);
}

void qvl_WellBoreList::setDataSource(const qvl_cppUtil::String &dataSource)
{
    // Setters pass qvl_wells::refused() as an extra failure mapping, as getLastModified does; the
    // other getters pass only QVL_STORE_FAILURE.
    qvl_failure::run(
        QVL_SITE(qvl_WellBoreList, setDataSource, "Could not update the source of this wellbore list. "),
        [&] { remote()->setDataSource(dataSource.value()); }, QVL_STORE_FAILURE, qvl_wells::refused());
}

qvl_cppUtil::String qvl_WellBoreList::getName() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBoreList, getName, "Could not return the name of this wellbore list. "),
        [&] { return fromIdl(remote()->getName()); }, QVL_STORE_FAILURE);
}

void qvl_WellBoreList::setName(const qvl_cppUtil::String &name)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBoreList, setName, "Could not update the name of this wellbore list. "),
        [&] { remote()->setName(name.value()); }, QVL_STORE_FAILURE, qvl_wells::refused());
}

void qvl_WellBoreList::addBore(const qvl_WellBore &bore)
{
    // A duplicate bore becomes a user exception and an invalid operation a system exception, and
    // other store failures go through QVL_STORE_FAILURE; boreOf has already turned a nil bore into
    // a user error.
    qvl_failure::run(
        QVL_SITE(qvl_WellBoreList, addBore, "Could not add a wellbore to the wellbore list. "),
        [&] {
            // The bore is refused before the list is taken.
            const EpiWell::WellBore_ptr added = boreOf(bore);
            remote()->addBore(added);
        },
        QVL_AS_USER(EpiWell::WellBoreList::DuplicateBoreException),
        QVL_AS_SYSTEM(EpiWell::WellBoreList::InvalidOperationException), QVL_STORE_FAILURE);
}

void qvl_WellBoreList::removeBore(const qvl_WellBore &bore)
{
    // Naming a bore that the list does not hold is reported as a user error.
    qvl_failure::run(
        QVL_SITE(qvl_WellBoreList, removeBore, "Could not remove the supplied well bore from the wellbore list. "),
        [&] {
            const EpiWell::WellBore_ptr removed = boreOf(bore);
            remote()->removeBore(removed);
        },
        QVL_AS_USER(EpiWell::WellBoreList::BoreNotFoundException), QVL_STORE_FAILURE);
}

qvl_Date qvl_WellBoreList::getLastModified(qvl_cppUtil::String selector) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBoreList, getLastModified, "Could not return the last modified date of this wellbore list. "),
        [&] {
            // The String_var frees the returned text once dateOf has parsed it; selector goes
            // through to the remote call as given.
            CORBA::String_var text = remote()->getLastModified(selector.value());
            return qvl_wells::dateOf(text.in());
        },
        QVL_STORE_FAILURE, qvl_wells::refused());
}
