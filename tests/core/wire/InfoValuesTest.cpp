// The servers' descriptions as library values: conversion member by member,
// equality, and the member-wise order that is no total order.
#include "core/wire/InfoValues.h"

#include <gtest/gtest.h>

namespace {
namespace info_values_test {

// Checks that the library's description values come from the server's structures member by member,
// compare equal member by member, and order only where every member is less, so two values can be
// unequal yet neither less than the other. Text sequences are taken over buffer by buffer, leaving
// the sequence's elements null. This helper builds a user description from its five members so
// order cases differ in just the members named.
qvl_UserInfo user(int id, const char *name, const char *description, const char *host, const char *login)
{
    qvl_UserInfo info;
    info.ID = id;
    info.name = name;
    info.description = description;
    info.masterHost = host;
    info.masterLogin = login;
    return info;
}

TEST(InfoValues, DefaultsAreEmptyEqualAndUnordered)
{
    const qvl_SessionInfo a, b;
    EXPECT_TRUE(a == b);
    // Equal members give no member that is less, so neither default is less than the other.
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    const qvl_ProjectSetInfo set;
    EXPECT_FALSE(set.publicReadAccess);
    EXPECT_EQ(set.users.size(), 0u);
    EXPECT_EQ(qvl_UserInfo().ID, 0);
    EXPECT_EQ(qvl_AliasInfo().scope, qvl_AliasInfo::SINGLE_HOST);
}

TEST(InfoValues, UserOrderNeedsEveryMemberLess)
{
    const qvl_UserInfo low = user(1, "a", "a", "a", "a");
    EXPECT_TRUE(low < user(2, "b", "b", "b", "b"));
    // Four members are greater, but the equal masterLogin, 'a' against 'a', is enough to make low
    // not less.
    EXPECT_FALSE(low < user(2, "b", "b", "b", "a")) << "one member not less";
    EXPECT_FALSE(low < user(1, "b", "b", "b", "b")) << "equal IDs";
    // Differs from low only in description, 'b' against 'a', so the two are unequal, yet the four
    // equal members keep either from being less.
    const qvl_UserInfo other = user(1, "a", "b", "a", "a");
    EXPECT_FALSE(low == other);
    EXPECT_FALSE(low < other);
    EXPECT_FALSE(other < low);
}

TEST(InfoValues, ProjectSetArraysOrderBySizeOnly)
{
    qvl_ProjectSetInfo a, b;
    a.users.addElement("ann");
    b.users.addElement("bob");
    // Contents differ, so the sets are unequal, but one user against one user gives equal sizes
    // and no order either way.
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);

    qvl_ProjectSetInfo copy(a);
    EXPECT_EQ(copy.users.count(), 2u) << "a copy shares the array until one side changes it";
    // Assigning a value to itself must leave it whole and still equal to a.
    copy = copy;
    EXPECT_TRUE(copy == a);
}

TEST(InfoValues, ConvertMemberByMember)
{
    EpProject::ProjectSetInfo from;
    from.name = "North Sea";
    from.description = "all";
    from.publicReadAccess = true;
    from.owner = "ann";
    from.administrators.length(1);
    from.administrators[0] = "ann";
    from.users.length(2);
    from.users[0] = "bob";
    from.users[1] = "cy";
    from.creationDate = "2026-12-01 10:00:00";
    from.lastModifiedDate = "2026-12-02 11:00:00";
    from.setOwner = EpUser::UserInfo{7, "ann", "Ann", "master", "ann7"};
    from.setUsers.length(1);
    from.setUsers[0] = EpUser::UserInfo{8, "bob", "Bob", "h", "bob8"};

    const qvl_ProjectSetInfo info = qvl_info::toInfo(from);
    EXPECT_EQ(info.name, "North Sea");
    EXPECT_TRUE(info.publicReadAccess);
    ASSERT_EQ(info.users.size(), 2u);
    EXPECT_EQ(info.users[1], "cy");
    EXPECT_EQ(info.lastModifiedDate, "2026-12-02 11:00:00");
    EXPECT_TRUE(info.setOwner == user(7, "ann", "Ann", "master", "ann7"));
    ASSERT_EQ(info.setUsers.size(), 1u);
    EXPECT_EQ(info.setUsers[0].masterLogin, "bob8");
    EXPECT_EQ(info.setAdministrators.size(), 0u);

    EpProject::ProjectSetInfoSeq sets;
    sets.length(2);
    sets[0] = EpProject::ProjectSetInfo(); // scalars zero, not whatever length() left
    sets[1] = from;
    const qvl_Array<qvl_ProjectSetInfo> infos = qvl_info::toInfos(sets);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].name, "");
    EXPECT_TRUE(infos[1] == info);

    // The expectations below need "North Sea", the third initializer, to land in projectSetName
    // and the empty second one in description, so a swapped member mapping fails here.
    EpSession::SessionInfo session{"s1", "", "North Sea", "d1", "d2"};
    const qvl_SessionInfo sessionInfo = qvl_info::toInfo(session);
    EXPECT_EQ(sessionInfo.projectSetName, "North Sea");
    EXPECT_EQ(sessionInfo.description, "");
}

// Taken over, not copied: each string is the very buffer the sequence held,
// and the sequence is left without it. A never-set element (the ORB's
// shared empty text) and a null one come out empty and are not freed by the
// strings.
TEST(InfoValues, TakenTextsKeepTheReceivedBuffers)
{
    DosTypes::StringSeq texts;
    texts.length(5);
    texts[0] = CORBA::string_dup("geologist");
    texts[1] = CORBA::string_dup("");
    // Element 2 is left unset and element 3 is null; both must come out empty.
    texts[3] = static_cast<char *>(nullptr);
    texts[4] = CORBA::string_dup("petrophysicist with a long title");
    // The addresses are kept before the take so the strings can be checked to hold these very
    // buffers.
    const char *const first = texts[0].in();
    const char *const last = texts[4].in();

    const qvl_Array<qvl_cppUtil::String> taken = qvl_info::takeTexts(texts);
    ASSERT_EQ(taken.size(), 5u);
    EXPECT_EQ(taken[0], "geologist");
    EXPECT_EQ(taken[0].value(), first);
    EXPECT_EQ(taken[1], "");
    EXPECT_EQ(taken[2], "");
    EXPECT_EQ(taken[3], "");
    EXPECT_EQ(taken[4], "petrophysicist with a long title");
    EXPECT_EQ(taken[4].value(), last);
    // The 14 letters of "petrophysicist" plus the 18 characters of " with a long title" give 32.
    EXPECT_EQ(taken[4].length(), 32u);
    // The sequence keeps its length of 5; only its taken elements are left null.
    EXPECT_EQ(texts.length(), 5u);
    EXPECT_EQ(texts[0].in(), nullptr);
    EXPECT_EQ(texts[4].in(), nullptr);

    // A taken text grows like any other.
    qvl_cppUtil::String grown = taken[0];
    // A string made from a taken buffer must grow by appending, here from "geologist" to
    // "geologists".
    grown += 's';
    EXPECT_EQ(grown, "geologists");
}

} // namespace info_values_test
} // namespace
