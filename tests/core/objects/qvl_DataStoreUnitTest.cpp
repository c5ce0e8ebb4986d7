// Data stores and data-store types without a server: the two written forms
// of entity-type names, the value records, and what nil wrappers and
// refused password calls throw, word for word.
#include "tests/support/PublicFailure.h"

#include <qvl/qvl_DataStore.h>
#include <qvl/qvl_DataStoreType.h>
#include <qvl/qvl_User.h>

#include <gtest/gtest.h>

#include <string>

namespace {
namespace data_store_unit_test {

using qvl_test::Failure;
using qvl_test::failureOf;

// Reaches the protected name mappings.
class EntityTypeNames : public qvl_DataStoreType {
public:
    static std::string toIdl(const char *name) { return toIDLEntityType(name).value(); }
    static std::string toQvl(const char *name) { return toQVLEntityType(name).value(); }
};

struct Mapping {
    const char *from;
    const char *to;
};

TEST(EntityTypeNames, PublicToIdlAtTheFirstUnderscore)
{
    const Mapping cases[] = {
        {"EpiWell_WellBore", "EpiWell::WellBore"},
        {"A_B_C", "A::B_C"},   // only the first separator
        {"A_B::C", "A::B::C"}, // a later double colon passes unchanged
        {"A_B", "A::B"},       // shortest usable name
        {"_X", ""},            // separator first
        {"X_", ""},            // first separator last
        {"X", ""},             // none
        {"", ""},
        {"X__Y", "X::_Y"},         // the second underscore belongs to the rest
        {"EpiWell::WellBore", ""}, // already the other form: no underscore
        {"__", ""},
    };
    for (const Mapping &c : cases)
        EXPECT_EQ(EntityTypeNames::toIdl(c.from), c.to) << c.from;
}

TEST(EntityTypeNames, IdlToPublicAtTheFirstDoubleColon)
{
    const Mapping cases[] = {
        {"EpiWell::WellBore", "EpiWell_WellBore"},
        {"EpiSeismic::PostStack3d", "EpiSeismic_PostStack3d"},
        {"A::B::C", "A_B::C"}, // only the first separator
        {"A::B_C", "A_B_C"},
        {"A::B", "A_B"},
        {"::X", ""}, // separator first
        {"X::", ""}, // first separator last
        {"X", ""},   // none
        {"X:Y", ""}, // a single colon is no separator
        {"", ""},
        {"::", ""},
        {"X:::Y", "X_:Y"}, // the first "::" wins
    };
    for (const Mapping &c : cases)
        EXPECT_EQ(EntityTypeNames::toQvl(c.from), c.to) << c.from;
}

TEST(EntityTypeNames, RoundTripsForNamesOfOneSeparator)
{
    for (const char *name : {"EpiWell_WellBore", "A_B_C", "EpiProject_Project"})
        EXPECT_EQ(EntityTypeNames::toQvl(EntityTypeNames::toIdl(name).c_str()), name);
}

TEST(DataStoreValues, DefaultsAndCopies)
{
    const qvl_ProjectAccess empty;
    EXPECT_STREQ(empty.dataStoreName.value(), "");
    EXPECT_STREQ(empty.password.value(), "");
    const qvl_ProjectAccess access("north", "Troll", "geo", "secret");
    qvl_ProjectAccess copy;
    copy = access;
    EXPECT_STREQ(copy.dataStoreName.value(), "north");
    EXPECT_STREQ(copy.projectName.value(), "Troll");
    EXPECT_STREQ(copy.accountName.value(), "geo");
    EXPECT_STREQ(copy.password.value(), "secret");

    const qvl_ProjectPasswordInfo info;
    EXPECT_FALSE(info.passwordExists);
    EXPECT_STREQ(info.accountName.value(), "");
    EXPECT_EQ(info.passwordLength, 0);

    EXPECT_EQ(qvl_ProjectAccessPolicy::DATASTORE_TYPE_SCOPE, 0);
    EXPECT_EQ(qvl_ProjectAccessPolicy::DATASTORE_INSTALLATION_SCOPE, 1);
    EXPECT_EQ(qvl_ProjectAccessPolicy::PROJECT_SCOPE, 2);
    EXPECT_EQ(qvl_ProjectAccessPolicy::DEPENDENT_DATASTORE_SCOPE, 3);

    EXPECT_STREQ(qvl_DataStoreType::PROP_DATASTORE_PASSWORD.value(), "PROP_DATASTORE_PASSWORD");
}

TEST(NilDataStores, NamesAreEmptyAndRemoteMembersFail)
{
    const qvl_DataStore store;
    const qvl_DataStoreType type;
    EXPECT_TRUE(store.isNil());
    EXPECT_STREQ(store.getName().value(), "");
    EXPECT_STREQ(type.getType().value(), "");

    EXPECT_EQ(failureOf([&] { store.supportsAddProject(); }),
              (Failure{"qvl_SystemException",
                       "Unable to get attribute information from the data store object.",
                       {"Caught an qvl_SystemException exception in the qvl_DataStore::supportsAddProject method. ",
                        "qvl_DataStore has not been initialized in qvl_RemoteObject::getRemoteObject."}}));
    EXPECT_EQ(failureOf([&] { type.getAttributes(); }),
              (Failure{"qvl_SystemException",
                       "Unable to get attributes from data store type object.",
                       {"Caught an qvl_SystemException exception in the qvl_DataStoreType::getAttributes method. ",
                        "qvl_DataStoreType has not been initialized in qvl_RemoteObject::getRemoteObject."}}));
    // The caller's name, untranslated, ends the text.
    EXPECT_EQ(failureOf([&] { type.supportsEntityType("Bad"); }).message,
              "Unable to get support flag for entity type.Bad");

    // Copies of nil wrappers stay nil and keep the name.
    qvl_DataStore copy(store);
    EXPECT_TRUE(copy.isNil());
    qvl_DataStoreType typeCopy;
    typeCopy = type;
    EXPECT_TRUE(typeCopy.isNil());
}

// A refused password call names the project and nothing else; its trace is
// empty.
TEST(NilDataStores, RefusedPasswordCallsNameOnlyTheProject)
{
    const qvl_DataStore store;
    qvl_User nobody;
    EXPECT_EQ(
        failureOf([&] { store.setProjectPassword("Troll", "geo", "Never-Shown-1", nobody); }),
        (Failure{"qvl_SystemException", "Unknown exception caught in setProjectPasswordProjectName = 'Troll'", {}}));
    EXPECT_EQ(
        failureOf([&] { store.getProjectPasswordInfo("Troll", nobody); }),
        (Failure{"qvl_SystemException", "Unknown exception caught in projectPasswordExists for project 'Troll'", {}}));
}

} // namespace data_store_unit_test
} // namespace
