// Entity queries as the testbed answers them, in one place for the project
// sets and the data servers' query managers.
//
// A query text is "SELECT <T> " or "SELECT COUNT(<T>) ", optionally
// followed by "WHERE " and one condition on a bound parameter:
//   <T>.project.name = :<p>   <T>.projectName = :<p>   <T>.name = :<p>
// <T> is an entity type in the library's form ("EpiWell_Well"), the same
// in both places; <p> is looked up in the parameter list under the name as
// the clause writes it, colon included (":prjname"). The parameter's value
// must be a string and is compared as a value, never read as text of the
// query. Besides that parameter the list may hold "Session", "Limit" and
// "ResultType" (which must be "EpEntity::EntitySeq"); any other name, a
// missing or non-string parameter and a text of another form raise
// CosQuery::QueryInvalid.
//
// The entities queried are those of the index below: the Entity kind files
// each of its objects with its fixture fields "entityType", "projectName"
// and "entityName"; <T> finds an entity of that type or of a base type it
// was filed with. The answer is an any holding an EpEntity::EntitySeq
// (in the order of the objects' fixture names) or, for COUNT, a
// CORBA::Long.
#ifndef QVL_TESTBED_ENTITYQUERY_H
#define QVL_TESTBED_ENTITYQUERY_H

#include "Testbed.h"

#include <CosQuery.hh>

#include <string>
#include <vector>

namespace qvl_testbed {

// What a query sees of one served entity.
struct QueryableEntity {
    std::string entityType;  // "EpiWell_Well"
    std::string projectName; // the project it belongs to
    std::string name;        // its own name
};

// The index of queryable entities, by fixture name. A servant files itself
// while it is made and withdraws when it goes; a reload's new servant
// replaces the old one's entry, which the old one's withdrawal leaves be.
void fileQueryable(const std::string &object, const void *servant, const QueryableEntity &entity);
// The same for an entity that queries for any of `baseTypes` find too, as
// an interface's base types list it ("EpiSeismic_SeismicDataset" for a
// post-stack volume).
void fileQueryable(const std::string &object, const void *servant, const QueryableEntity &entity,
                   const std::vector<std::string> &baseTypes);
void withdrawQueryable(const std::string &object, const void *servant);

// Records the query text as "query" and each parameter as "parameter"
// (its name) followed by an argument under its own name holding its value
// as text (a string as it is, a number in decimal, a reference by its
// fixture name).
void noteQuery(Testbed &testbed, const char *query, const CosQuery::ParameterList &parameters);

// The answer to `query` (see above); a new any the caller owns.
CORBA::Any *evaluateEntityQuery(Testbed &testbed, const char *query, const CosQuery::ParameterList &parameters);

} // namespace qvl_testbed

#endif
