// Fixture fields shared by the user kinds (AliasService, UserProfile).
#ifndef QVL_TESTBED_USERFIXTURE_H
#define QVL_TESTBED_USERFIXTURE_H

#include "Fixture.h"

#include <EpUser.hh>

namespace qvl_testbed {

// { "host", "login", "osType", "scope" }, all but the scope required; the
// scope is "qvAS_SINGLE_HOST", "qvAS_OS_TYPE" or "qvAS_GLOBAL" (the
// default). Failures name the object the alias belongs to.
struct Alias {
    std::string host;
    std::string login;
    std::string osType;
    EpUser::AccountScope scope = EpUser::qvAS_GLOBAL;

    EpUser::AliasInfo idl() const;
};

// The field "aliases" of an object: an array of aliases.
template <class Values>
Field<Values> aliases(std::vector<Alias> Values::*member);

// The enumerator's name, as fixtures write it.
std::string scopeName(EpUser::AccountScope scope);

// A function, not a table object: tables of other sources take it up
// while the program starts.
const Fields<Alias> &aliasFields();

template <class Values>
Field<Values> aliases(std::vector<Alias> Values::*member)
{
    return records("aliases", member, "every entry of 'aliases' must be a JSON object", aliasFields());
}

} // namespace qvl_testbed

#endif
