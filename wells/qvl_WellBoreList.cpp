#include <qvl/qvl_WellBoreList.h>

#include "core/EntityClass.h"
#include "core/wire/IdlText.h"
#include "wells/WellValues.h"

#include <qvl/qvl_Project.h>
#include <qvl/qvl_Session.h>

#include <EpiWell.hh>

template class qvl_Array<qvl_WellBoreList>;

QVL_DEFINE_ENTITY_CLASS(qvl_WellBoreList, qvl_Entity, EpiWell, WellBoreList,
                        "Could not narrow the given entity object to a wellbore list object. ",
                        "Couldn't create a wellbore list object from given stringified wellbore list. ")

using qvl_idl::fromIdl;

namespace {

auto refused()
{
    return QVL_AS_USER(EpEntity::ValidationException);
}

// The bore's reference as the list takes it; a nil bore is the caller's
// mistake.
EpiWell::WellBore_ptr boreOf(const qvl_WellBore &bore)
{
    if (bore.isNil())
        throw qvl_UserException("The supplied well bore is null. ");
    return qvl_RemoteAccess::reference<EpiWell::WellBore>(bore);
}

} // namespace

bool qvl_WellBoreList::operator==(const qvl_WellBoreList &other) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBoreList, operator==, "Could not compare this wellbore list with given wellbore list. "), [&] {
            const qvl_cppUtil::String theirs = other.getId();
            return getId() == theirs;
        });
}

bool qvl_WellBoreList::operator<(const qvl_WellBoreList &other) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBoreList, operator<, "Could not compare this wellbore list with given wellbore list. "), [&] {
            const qvl_cppUtil::String theirs = other.getId();
            return getId() < theirs;
        });
}

qvl_Project qvl_WellBoreList::getProject() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBoreList, getProject, "Could not return the project which this wellbore list belongs to. "),
        [&] {
            EpiProject::Project_var project = remote()->getProject();
            if (CORBA::is_nil(project.in()))
                return qvl_Project();
            return qvl_Project(qvl_RemoteAccess::stubOf(project.in()), true);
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
    qvl_failure::run(
        QVL_SITE(qvl_WellBoreList, setDataSource, "Could not update the source of this wellbore list. "),
        [&] { remote()->setDataSource(dataSource.value()); }, QVL_STORE_FAILURE, refused());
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
        [&] { remote()->setName(name.value()); }, QVL_STORE_FAILURE, refused());
}

void qvl_WellBoreList::addBore(const qvl_WellBore &bore)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBoreList, addBore, "Could not add a wellbore to the wellbore list. "),
        [&] { remote()->addBore(boreOf(bore)); }, QVL_AS_USER(EpiWell::WellBoreList::DuplicateBoreException),
        QVL_AS_SYSTEM(EpiWell::WellBoreList::InvalidOperationException), QVL_STORE_FAILURE);
}

void qvl_WellBoreList::removeBore(const qvl_WellBore &bore)
{
    qvl_failure::run(
        QVL_SITE(qvl_WellBoreList, removeBore, "Could not remove the supplied well bore from the wellbore list. "),
        [&] { remote()->removeBore(boreOf(bore)); }, QVL_AS_USER(EpiWell::WellBoreList::BoreNotFoundException),
        QVL_STORE_FAILURE);
}

qvl_Date qvl_WellBoreList::getLastModified(qvl_cppUtil::String selector) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_WellBoreList, getLastModified, "Could not return the last modified date of this wellbore list. "),
        [&] {
            CORBA::String_var text = remote()->getLastModified(selector.value());
            return qvl_wells::dateOf(text.in());
        },
        QVL_STORE_FAILURE, refused());
}
