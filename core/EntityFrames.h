// The frames every entity family writes its listings and creations with:
// the refusal of a nil argument, the listing of a type in a project, and
// creation through a factory the session finds.
#ifndef QVL_CORE_ENTITYFRAMES_H
#define QVL_CORE_ENTITYFRAMES_H

#include "foundation/Failure.h"
#include "foundation/RemoteAccess.h"
#include "util/ServiceLookup.h"

#include <qvl/qvl_Array.h>
#include <qvl/qvl_EntityQuery.h>
#include <qvl/qvl_Project.h>
#include <qvl/qvl_Session.h>

#include <EpSession.hh>

namespace qvl_entity {

/// Refuses a nil `wrapper` before any request: qvl_UserException with
/// `failure` (the caller's message) and the single trace entry
/// "<class> input parameter is nil. ", the class being the argument's
/// declared one, `Wrapper`.
template <class Wrapper>
void refuseNil(const Wrapper &wrapper, const char *failure)
{
    if (wrapper.isNil())
        throw qvl_UserException(failure, qvl_RemoteAccess::className(Wrapper()) + " input parameter is nil. ");
}

/// Whether `left` and `right` are one object: equal ids (two requests, the
/// other's first), through `site`: a class's operator==.
inline bool sameId(const qvl_Entity &left, const qvl_Entity &right, const qvl_failure::Site &site)
{
    return qvl_failure::run(site, [&] {
        const qvl_cppUtil::String theirs = right.getId();
        return left.getId() == theirs;
    });
}

/// Whether `left`'s id comes before `right`'s in text order, through
/// `site`: a class's operator<.
inline bool idBefore(const qvl_Entity &left, const qvl_Entity &right, const qvl_failure::Site &site)
{
    return qvl_failure::run(site, [&] {
        const qvl_cppUtil::String theirs = right.getId();
        return left.getId() < theirs;
    });
}

/// The where clause of the wells' listings, after the entity type.
inline constexpr const char *kProjectNameClause = ".project.name = :prjname";
/// The same in the seismic and interpretation listings.
inline constexpr const char *kProjectNameAttributeClause = ".projectName = :prjname";

/// The objects of `Class` that `query` finds by a name: the where clause of
/// the entity type followed by `clause`, ":prjname" bound to `name`,
/// executed; every entity found must be of `Class`
/// (Class::narrow(result, true)).
template <class Class>
qvl_Array<Class> queryNamed(qvl_EntityQuery &query, const char *clause, const qvl_cppUtil::String &name)
{
    query.setWhereClause(Class::getEntityType() + clause);
    query.addParameter(":prjname", name);
    query.execute();
    return Class::narrow(query.getEntityResult(), true);
}

/// The objects of `Class` in `project`: queryNamed over
/// qvl_EntityQuery(project, Class::getEntityType()) with the project's name
/// (a request, after those of the query's construction).
template <class Class>
qvl_Array<Class> queryInProject(const qvl_Project &project, const char *clause)
{
    qvl_EntityQuery query(project, Class::getEntityType());
    return queryNamed<Class>(query, clause, project.getName());
}

/// queryInProject through `site`, a nil project being refused first, before
/// any request and outside the site (refuseNil: not wrapped again).
template <class Class>
qvl_Array<Class> listInProject(const qvl_Project &project, const qvl_failure::Site &site, const char *clause)
{
    refuseNil(project, site.failure);
    return qvl_failure::run(site, [&] { return queryInProject<Class>(project, clause); });
}

/// Where a creating factory is found: among the factories of the data store
/// the parent lives in (its store name, asked of it) or among those the
/// session offers without a store.
enum class FactoryIn { ParentStore, Session };

/// The inner failures of a creation: the factory found is no factory of the
/// kind, the factory created nothing.
struct CreationTexts {
    const char *factoryNil;
    const char *createdNil;
};

/// The factory of a creation, looked up when first asked for (so that the
/// caller converts its arguments first where its Part says so): the
/// parent's store name (FactoryIn::ParentStore), the session's factory
/// finder by the factory's repository ID (qvl_util::findStoreFactory or
/// findStorelessFactory), narrowed; one that does not narrow throws
/// qvl_SystemException `nilText`.
template <class Factory, class Parent>
class FactoryLookup {
public:
    FactoryLookup(const Parent &parent, EpSession::Session_ptr session, FactoryIn where, const char *nilText)
        : _parent(parent), _session(session), _where(where), _nilText(nilText)
    {
    }

    typename Factory::_ptr_type operator()() const
    {
        if (CORBA::is_nil(_factory.in())) {
            const char *id = Factory::_PD_repoId;
            CORBA::Object_var found;
            if (_where == FactoryIn::ParentStore) {
                const qvl_cppUtil::String store = _parent.getStoreName();
                found = qvl_util::findStoreFactory(_session, id, "", store.value());
            } else {
                found = qvl_util::findStorelessFactory(_session, id);
            }
            _factory = Factory::_narrow(found.in());
            qvl_failure::nonNil(_factory.in(), _nilText);
        }
        return _factory.in();
    }

private:
    const Parent &_parent;
    EpSession::Session_ptr _session;
    FactoryIn _where;
    const char *_nilText;
    mutable typename Factory::_var_type _factory;
};

/// A new `Class` object made by a factory of `Factory` that `session` finds
/// for `parent`, through `site` and `rules`:
/// 1. a nil parent, then a nil session, is refused before any request
///    (refuseNil, not wrapped again);
/// 2. `create(factory, session)` makes the object: `factory()` looks the
///    factory up (FactoryLookup) and `session` is the session's reference;
///    it returns the new reference (owned by the caller);
/// 3. a nil answer throws qvl_SystemException `texts.createdNil`; otherwise
///    the object is wrapped with a count of its own.
template <class Class, class Factory, class Parent, class Create, class... Rules>
Class createThroughFactory(const Parent &parent, const qvl_Session &session, FactoryIn where,
                           const qvl_failure::Site &site, const CreationTexts &texts, Create create,
                           const Rules &...rules)
{
    refuseNil(parent, site.failure);
    refuseNil(session, site.failure);
    return qvl_failure::run(
        site,
        [&] {
            EpSession::Session_ptr sessionReference = qvl_RemoteAccess::reference<EpSession::Session>(session);
            const FactoryLookup<Factory, Parent> factory(parent, sessionReference, where, texts.factoryNil);
            CORBA::Object_var created = create(factory, sessionReference);
            qvl_failure::nonNil(created.in(), texts.createdNil);
            return Class(qvl_RemoteAccess::stubOf(created.in()), true);
        },
        rules...);
}

} // namespace qvl_entity

#endif
