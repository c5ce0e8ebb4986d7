// The foundation's own light exceptions: a message and a reason.
#ifndef QVL_CPPUTIL_EXCEPTION_H
#define QVL_CPPUTIL_EXCEPTION_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>

namespace qvl_cppUtil {

/// A failure inside the foundation classes (mutexes, threads, typed data
/// arrays), carrying what failed and why.
///
/// Thrown by value and caught by reference; a handler for `Exception &`
/// catches both subclasses. These exceptions never leave a public method of
/// the wrappers: those convert them into `qvl_SystemException`.
///
/// A copy owns copies of both texts; nothing is shared. Apart from an
/// exhausted allocator while copying the texts, nothing here throws.
class QVL_API Exception {
public:
    /// What failed; the reason is the empty text.
    explicit Exception(const String &message);
    /// What failed and why.
    Exception(const String &message, const String &reason);
    Exception(const Exception &other);
    Exception &operator=(const Exception &other);
    virtual ~Exception();

    /// What failed.
    String message;
    /// Why it failed; the empty text when not given.
    String reason;
};

/// An operation of the operating system or of the foundation failed (mutex
/// creation, locking and unlocking; thread start and wait).
class QVL_API FailedOperationException : public Exception {
public:
    explicit FailedOperationException(const String &message);
    FailedOperationException(const String &message, const String &reason);
    FailedOperationException(const FailedOperationException &other);
    FailedOperationException &operator=(const FailedOperationException &other);
    ~FailedOperationException() override;
};

/// A caller passed unusable arguments (the typed data arrays' constructors).
class QVL_API BadArgumentsException : public Exception {
public:
    explicit BadArgumentsException(const String &message);
    BadArgumentsException(const String &message, const String &reason);
    BadArgumentsException(const BadArgumentsException &other);
    BadArgumentsException &operator=(const BadArgumentsException &other);
    ~BadArgumentsException() override;
};

} // namespace qvl_cppUtil

#endif
