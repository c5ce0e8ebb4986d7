// What the well wrappers do in a program that never connects: the alias
// setters build their properties (anys holding texts, which need the ORB's
// code sets) before they ask for the remote reference, so a nil wrapper
// fails with its message instead of crashing.
#include "tests/support/PublicFailure.h"

#include <qvl/qvl_Well.h>
#include <qvl/qvl_WellBore.h>

#include <gtest/gtest.h>

namespace {

using qvl_test::Failure;
using qvl_test::failureOf;

TEST(WellUnconnectedTest, ANilWellsAliasSetterFailsWithItsMessage)
{
    qvl_Array<qvl_StringPair> aliases;
    aliases.addElement(qvl_StringPair("short", "T1"));
    qvl_Well well;
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not update this well's list of aliases. ",
                       {"Caught an qvl_SystemException exception in the qvl_Well::setWellAliases method. ",
                        "qvl_Well has not been initialized in qvl_RemoteObject::getRemoteObject."}}),
              failureOf([&] { well.setWellAliases(aliases); }));
    qvl_WellBore bore;
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not update this wellbore's list of aliases. ",
                       {"Caught an qvl_SystemException exception in the qvl_WellBore::setBoreAliases method. ",
                        "qvl_WellBore has not been initialized in qvl_RemoteObject::getRemoteObject."}}),
              failureOf([&] { bore.setBoreAliases(aliases); }));
}

} // namespace
