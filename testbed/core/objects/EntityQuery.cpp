/*
 * Keeps one process-wide index of queryable entities, keyed by fixture name, and answers the small
 * SELECT language over it. fileQueryable and withdrawQueryable change the index under one mutex.
 * evaluateEntityQuery first parses the text into a Parsed and resolves the bound value with
 * boundValue; a malformed text or parameter leaves through invalid before the index is read. It
 * then gathers the matching names under the same mutex and builds the count or the entity sequence
 * after releasing it. noteQuery only journals and evaluates nothing.
 */
#include "EntityQuery.h"

#include "EntityServant.h"
#include "ServantSupport.h"

#include <CosPropertyService.hh>
#include <EpEntity.hh>
#include <EpSession.hh>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace qvl_testbed {
namespace {

// ---- The index ----

struct Filed {
    // Identifies the servant that filed the entry. It is compared on withdrawal and never
    // dereferenced here.
    const void *servant;
    QueryableEntity entity;
    // Further type names under which a query finds this entity, besides entityType.
    std::vector<std::string> baseTypes;
};

// Made on first call, like the table below, and guards every read and write of it.
std::mutex &indexMutex()
{
    static std::mutex m;
    return m;
}

// A std::map ordered by fixture name, which gives query answers in name order.
std::map<std::string, Filed> &index()
{
    static std::map<std::string, Filed> table;
    return table;
}

// ---- The query text ----

enum class Filter { None, ProjectName, Name };

// One query text broken into parts. With Filter::None the parameter stays empty and no parameter
// is needed.
struct Parsed {
    bool count = false;
    std::string type;
    Filter filter = Filter::None;
    std::string parameter; // as the clause names it, ":prjname"
};

[[noreturn]] void invalid(const std::string &why)
{
    throw CosQuery::QueryInvalid(why.c_str());
}

// compare clamps the count to the text's length, so a text shorter than the prefix compares
// unequal instead of throwing.
bool startsWith(const std::string &text, const std::string &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Accepts letters, digits, '_' and ':'. An empty type is rejected, so "SELECT  " fails here.
bool isTypeName(const std::string &text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        const bool allowed =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ':';
        if (!allowed)
            return false;
    }
    return true;
}

// ":prjname" passes. ":" alone, "prjname" and ":prj name" fail.
bool isParameterName(const std::string &text)
{
    if (text.size() < 2 || text[0] != ':')
        return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

// Example: "SELECT COUNT(EpiWell_Well) WHERE EpiWell_Well.name = :n" gives count, type
// "EpiWell_Well", filter Name and parameter ":n".
Parsed parse(const std::string &query)
{
    Parsed parsed;
    std::string rest;
    if (startsWith(query, "SELECT COUNT(")) {
        parsed.count = true;
        // 13 is the length of "SELECT COUNT(". The ')' must be followed by a blank, so "SELECT
        // COUNT(T)" without one is invalid.
        const std::size_t close = query.find(") ", 13);
        if (close == std::string::npos)
            invalid("A count query is written 'SELECT COUNT(<type>) '.");
        parsed.type = query.substr(13, close - 13);
        rest = query.substr(close + 2);
    } else if (startsWith(query, "SELECT ")) {
        // 7 is the length of "SELECT ". "SELECT T" has no blank after the type and fails, while
        // "SELECT T " passes with nothing after it.
        const std::size_t blank = query.find(' ', 7);
        if (blank == std::string::npos)
            invalid("An entity query is written 'SELECT <type> '.");
        parsed.type = query.substr(7, blank - 7);
        rest = query.substr(blank + 1);
    } else {
        invalid("An entity query begins with 'SELECT '.");
    }
    if (!isTypeName(parsed.type))
        invalid("'" + parsed.type + "' is no entity type.");
    if (rest.empty())
        return parsed;
    if (!startsWith(rest, "WHERE "))
        invalid("Only 'WHERE ' may follow the entity type.");
    const std::string clause = rest.substr(6);
    // Tried in order. Each prefix repeats the selected type exactly, so "SELECT A WHERE B.name =
    // :n" matches none.
    static const std::pair<const char *, Filter> conditions[] = {
        {".project.name = ", Filter::ProjectName},
        {".projectName = ", Filter::ProjectName},
        {".name = ", Filter::Name},
    };
    for (const auto &condition : conditions) {
        const std::string prefix = parsed.type + condition.first;
        if (!startsWith(clause, prefix))
            continue;
        parsed.filter = condition.second;
        // Everything after " = " must be the parameter name, so a trailing blank makes it invalid.
        parsed.parameter = clause.substr(prefix.size());
        if (!isParameterName(parsed.parameter))
            invalid("A condition compares with one bound parameter, ':<name>'.");
        return parsed;
    }
    invalid("The condition is none of <type>.project.name, <type>.projectName or <type>.name = :<name>.");
}

// The value of the clause's parameter, checking every parameter given.
std::string boundValue(const Parsed &parsed, const CosQuery::ParameterList &parameters)
{
    // Starts true when there is no filter, so no parameter is then required. With duplicate names,
    // the last value wins.
    bool found = parsed.filter == Filter::None;
    std::string value;
    for (CORBA::ULong i = 0; i < parameters.length(); ++i) {
        const std::string name = parameters[i].name.in();
        // Accepted whatever value they hold, and otherwise ignored.
        if (name == "Session" || name == "Limit")
            continue;
        const char *text = nullptr;
        if (name == "ResultType") {
            if (!(parameters[i].value >>= text) || std::string(text) != "EpEntity::EntitySeq")
                invalid("The result type must be 'EpEntity::EntitySeq'.");
            continue;
        }
        // Without a filter, every name except the three reserved ones is unknown.
        if (parsed.filter == Filter::None || name != parsed.parameter)
            invalid("Unknown parameter '" + name + "'.");
        if (!(parameters[i].value >>= text))
            invalid("The parameter '" + name + "' must be a string.");
        value = text;
        found = true;
    }
    if (!found)
        invalid("The parameter '" + parsed.parameter + "' is missing.");
    return value;
}

// An entity is of the queried type if it is its own type or one of the base types it was filed
// with.
bool matches(const Parsed &parsed, const std::string &value, const Filed &filed)
{
    const QueryableEntity &entity = filed.entity;
    if (entity.entityType != parsed.type &&
        std::find(filed.baseTypes.begin(), filed.baseTypes.end(), parsed.type) == filed.baseTypes.end())
        return false;
    switch (parsed.filter) {
    case Filter::ProjectName:
        return entity.projectName == value;
    case Filter::Name:
        return entity.name == value;
    case Filter::None:
        break;
    }
    return true;
}

// A parameter's value for the journal.
std::string parameterText(Testbed &testbed, const CORBA::Any &value)
{
    CORBA::TypeCode_var type = value.type();
    if (type->kind() == CORBA::tk_objref) {
        CORBA::Object_var reference; // to_object hands out a reference of its own
        // omniORB answers false for a nil reference.
        if (!(value >>= CORBA::Any::to_object(reference.out())))
            return "nil";
        return describe(testbed, reference.in());
    }
    const CosPropertyService::Property *property = nullptr;
    if (value >>= property)
        return std::string(property->property_name.in()) + "=" + valueText(property->property_value);
    return valueText(value);
}

} // namespace

// Files the entity with no base types.
void fileQueryable(const std::string &object, const void *servant, const QueryableEntity &entity)
{
    fileQueryable(object, servant, entity, {});
}

void fileQueryable(const std::string &object, const void *servant, const QueryableEntity &entity,
                   const std::vector<std::string> &baseTypes)
{
    std::lock_guard<std::mutex> lock(indexMutex());
    // Replaces any earlier entry under the same name, whichever servant filed it.
    index()[object] = Filed{servant, entity, baseTypes};
}

void withdrawQueryable(const std::string &object, const void *servant)
{
    std::lock_guard<std::mutex> lock(indexMutex());
    auto found = index().find(object);
    // Erases only the entry this servant filed, so a newer servant's entry under the same name
    // stays.
    if (found != index().end() && found->second.servant == servant)
        index().erase(found);
}

void noteQuery(Testbed &testbed, const char *query, const CosQuery::ParameterList &parameters)
{
    note("query", query);
    for (CORBA::ULong i = 0; i < parameters.length(); ++i) {
        note("parameter", parameters[i].name.in());
        note(parameters[i].name.in(), parameterText(testbed, parameters[i].value));
    }
}

CORBA::Any *evaluateEntityQuery(Testbed &testbed, const char *query, const CosQuery::ParameterList &parameters)
{
    // Parsing comes first, so a malformed text is reported before any parameter error.
    const Parsed parsed = parse(query);
    const std::string value = boundValue(parsed, parameters);
    std::vector<std::string> found;
    {
        std::lock_guard<std::mutex> lock(indexMutex());
        for (const auto &filed : index()) {
            if (matches(parsed, value, filed.second))
                found.push_back(filed.first);
        }
    }
    CORBA::Any_var result = new CORBA::Any;
    if (parsed.count) {
        // A count answer holds just the number of matches, as a CORBA::Long.
        result.inout() <<= static_cast<CORBA::Long>(found.size());
        return result._retn();
    }
    EpEntity::EntitySeq entities;
    entities.length(static_cast<CORBA::ULong>(found.size()));
    for (CORBA::ULong i = 0; i < entities.length(); ++i)
        entities[i] = servedUnchecked<EpEntity::Entity>(testbed, found[i]);
    result.inout() <<= entities;
    return result._retn();
}

} // namespace qvl_testbed
