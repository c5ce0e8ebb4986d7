/*
 * Checks the contract shared by Exception, FailedOperationException and BadArgumentsException.
 * Each keeps a message and a reason, and the reason is empty when only a message is given. Copies
 * and assignments carry independent texts, and any of the three can be caught through a handler
 * for the base or destroyed through a base pointer. A typed suite runs the shared checks once per
 * type, while plain tests cover handler order and the dynamic type. The static assertions fix the
 * class relations at compile time, so a broken hierarchy stops the build instead of failing a
 * test.
 */
#include <qvl/cppUtil/Exception.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

namespace {
namespace cpp_util_exception_test {

using qvl_cppUtil::BadArgumentsException;
using qvl_cppUtil::Exception;
using qvl_cppUtil::FailedOperationException;
using qvl_cppUtil::String;

// Turns a String into std::string so EXPECT_EQ compares the text and prints it on failure.
std::string text(const String &s)
{
    return s.value();
}

// Compile-time checks: both subclasses derive from Exception, and the base's virtual destructor is
// what lets DestroyedThroughTheBase release a subclass through a base pointer.
static_assert(std::is_base_of_v<Exception, FailedOperationException>);
static_assert(std::is_base_of_v<Exception, BadArgumentsException>);
static_assert(std::has_virtual_destructor_v<Exception>);

// The same contract holds for the base and both subclasses.
template <typename E>
class FoundationExceptionTest : public ::testing::Test {
};

using ExceptionTypes = ::testing::Types<Exception, FailedOperationException, BadArgumentsException>;
// Each TYPED_TEST below runs once for each of the three types listed in ExceptionTypes.
TYPED_TEST_SUITE(FoundationExceptionTest, ExceptionTypes);

TYPED_TEST(FoundationExceptionTest, MessageAloneLeavesTheReasonEmpty)
{
    const TypeParam e(String("what failed"));
    EXPECT_EQ(text(e.message), "what failed");
    EXPECT_EQ(text(e.reason), "");
}

TYPED_TEST(FoundationExceptionTest, KeepsMessageAndReason)
{
    const TypeParam e(String("what failed"), String("why"));
    EXPECT_EQ(text(e.message), "what failed");
    EXPECT_EQ(text(e.reason), "why");
}

// Changing the original after the copy is taken must not reach the copy's message or reason.
TYPED_TEST(FoundationExceptionTest, CopyHasItsOwnTexts)
{
    TypeParam original(String("message"), String("reason"));
    const TypeParam copy(original);
    original.message = "changed";
    original.reason += " too";
    EXPECT_EQ(text(copy.message), "message");
    EXPECT_EQ(text(copy.reason), "reason");
}

// Assignment returns the target itself. Assigning from an exception built without a reason empties
// the target's old reason, so the reason is not kept from before.
TYPED_TEST(FoundationExceptionTest, AssignmentCopiesBothTexts)
{
    const TypeParam source(String("message"), String("reason"));
    TypeParam target(String("old message"), String("old reason"));
    TypeParam &result = (target = source);
    EXPECT_EQ(&result, &target);
    EXPECT_EQ(text(target.message), "message");
    EXPECT_EQ(text(target.reason), "reason");

    TypeParam withoutReason(String("only a message"));
    target = withoutReason;
    EXPECT_EQ(text(target.message), "only a message");
    EXPECT_EQ(text(target.reason), "");
}

TYPED_TEST(FoundationExceptionTest, CaughtByTheBaseHandler)
{
    try {
        throw TypeParam(String("message"), String("reason"));
    } catch (const Exception &e) {
        EXPECT_EQ(text(e.message), "message");
        EXPECT_EQ(text(e.reason), "reason");
        return;
    }
    FAIL() << "not caught by a handler for Exception";
}

// A handler that catches by base reference keeps the dynamic type, so the caught object can be
// cast back and copied whole into a BadArgumentsException that outlives the handler.
TEST(FoundationException, BadArgumentsCaughtAsBaseAndCopiedKeepsBothTexts)
{
    std::unique_ptr<Exception> kept;
    try {
        throw BadArgumentsException("Bad size", "The size must be positive");
    } catch (const Exception &e) {
        EXPECT_NE(dynamic_cast<const BadArgumentsException *>(&e), nullptr);
        kept = std::make_unique<BadArgumentsException>(dynamic_cast<const BadArgumentsException &>(e));
    }
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(text(kept->message), "Bad size");
    EXPECT_EQ(text(kept->reason), "The size must be positive");
}

// The BadArgumentsException handler is tried first and must not match a FailedOperationException,
// so the two subclasses are told apart.
TEST(FoundationException, SubclassesAreDistinguishedByTheirHandlers)
{
    try {
        throw FailedOperationException("message");
    } catch (const BadArgumentsException &) {
        FAIL() << "a failed operation is no bad argument";
    } catch (const FailedOperationException &e) {
        EXPECT_EQ(text(e.message), "message");
    }
}

TEST(FoundationException, DestroyedThroughTheBase)
{
    // The virtual destructor releases the subclass's texts (checked by the
    // address sanitizer's leak detection).
    std::unique_ptr<Exception> e =
        std::make_unique<FailedOperationException>("a long enough message to be allocated", "and a reason");
    EXPECT_EQ(text(e->reason), "and a reason");
}

} // namespace cpp_util_exception_test
} // namespace
