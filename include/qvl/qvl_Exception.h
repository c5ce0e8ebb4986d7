// The public exceptions: the only ones that leave a public method of qvl.
#ifndef QVL_EXCEPTION_H
#define QVL_EXCEPTION_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>

/// A failure reported by qvl: what failed (`message`) and the story of how
/// it travelled (`trace`: where it was caught, then the message and trace of
/// every exception it wraps, oldest last).
///
/// Thrown by value and caught by reference. Copies share the trace's array
/// representation (see qvl_Array). A wrapped exception is copied into the
/// trace as text; no exception holds another.
class QVL_API qvl_Exception {
public:
    typedef qvl_cppUtil::String String;

    /// Message only; empty trace.
    qvl_Exception(const String &msg);
    /// Trace: `detail`.
    qvl_Exception(const String &msg, const String &detail);
    /// Trace: the given array, shared.
    qvl_Exception(const String &msg, const qvl_Array<String> &trace);
    /// Trace: `detail`, nested.message, then nested.trace.
    qvl_Exception(const String &msg, const String &detail, const qvl_Exception &nested);
    /// Trace: every entry of `trace`, nested.message, then nested.trace.
    qvl_Exception(const String &msg, const qvl_Array<String> &trace, const qvl_Exception &nested);
    /// Trace: nested.message, then nested.trace.
    qvl_Exception(const String &msg, const qvl_Exception &nested);
    /// Copies the message; shares the trace.
    qvl_Exception(const qvl_Exception &other);
    virtual ~qvl_Exception();

    /// "qvl_UserException" or "qvl_SystemException".
    virtual String getClassName() const = 0;

    /// Takes `other`'s message and shares its trace.
    qvl_Exception &operator=(const qvl_Exception &other);
    /// Equal messages and equal traces.
    bool operator==(const qvl_Exception &other) const;
    /// The message sorts first AND the trace has fewer entries: no ordering.
    bool operator<(const qvl_Exception &other) const;

    /// "\nReason: \n", the message, "\nDetails:\n", then each trace entry
    /// followed by "\n".
    String toString() const;

    String message;
    qvl_Array<String> trace;
};

/// A failure caused by the caller or the data: bad arguments, missing
/// objects, refused permissions, validation failures.
class QVL_API qvl_UserException : public qvl_Exception {
public:
    using qvl_Exception::qvl_Exception;
    qvl_UserException(const qvl_UserException &other);
    ~qvl_UserException() override;

    String getClassName() const override;

    qvl_UserException &operator=(const qvl_UserException &other);
    bool operator==(const qvl_UserException &other) const;
    bool operator<(const qvl_UserException &other) const;
};

/// A failure of the system, the communication or a server.
class QVL_API qvl_SystemException : public qvl_Exception {
public:
    using qvl_Exception::qvl_Exception;
    qvl_SystemException(const qvl_SystemException &other);
    ~qvl_SystemException() override;

    String getClassName() const override;

    qvl_SystemException &operator=(const qvl_SystemException &other);
    bool operator==(const qvl_SystemException &other) const;
    bool operator<(const qvl_SystemException &other) const;
};

#endif
