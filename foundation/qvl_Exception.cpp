/*
 * Exceptions that carry a message and a trace of detail texts, with user and system kinds that
 * differ only in the name getClassName returns. A constructor that wraps a nested exception
 * flattens it: the trace holds the new details, then the nested message, then the nested trace.
 * Every constructor except the message-only one sets its members inside qvl_failure::run with a
 * creation-failure message. toString prints the message and then each trace entry on its own line.
 */
#include <qvl/qvl_Exception.h>

#include "foundation/Failure.h"

namespace {

typedef qvl_cppUtil::String String;

// The trace of a wrapping exception: `leading` entries, then the nested
// exception's message and trace, built at its final size in one pass.
template <class Leading>
qvl_Array<String> wrappedTrace(unsigned int leadingCount, Leading leading, const qvl_Exception &nested)
{
    // Example: detail "d" over a nested exception with message "m" and trace [a, b] gives a
    // four-entry trace [d, m, a, b].
    const qvl_Array<String> &inner = nested.trace;
    const unsigned int innerCount = inner.size();
    qvl_Array<String> trace(leadingCount + 1 + innerCount);
    unsigned int at = 0;
    // `leading` is called once for each index from 0 to leadingCount minus one.
    for (; at < leadingCount; ++at)
        trace.set(at, leading(at));
    trace.set(at++, nested.message);
    for (unsigned int i = 0; i < innerCount; ++i)
        trace.set(at++, inner.get(i));
    return trace;
}

const char kCreateFailure[] = "Could not create a base exception object. ";

} // namespace

qvl_Exception::qvl_Exception(const String &msg) : message(msg) {}

qvl_Exception::qvl_Exception(const String &msg, const String &detail) : message(msg)
{
    qvl_failure::run({kCreateFailure, "qvl_Exception::qvl_Exception constructor. "}, [&] {
        // A single detail becomes a one-entry trace.
        qvl_Array<String> one(1);
        one.set(0, detail);
        trace = one;
    });
}

qvl_Exception::qvl_Exception(const String &msg, const qvl_Array<String> &given) : message(msg)
{
    qvl_failure::run({kCreateFailure, "second qvl_Exception::qvl_Exception constructor. "}, [&] { trace = given; });
}

qvl_Exception::qvl_Exception(const String &msg, const String &detail, const qvl_Exception &nested) : message(msg)
{
    qvl_failure::run({kCreateFailure, "third qvl_Exception::qvl_Exception constructor. "}, [&] {
        // One leading entry; the index is ignored because the detail is the same text.
        trace = wrappedTrace(
            1, [&](unsigned int) { return detail; }, nested);
    });
}

qvl_Exception::qvl_Exception(const String &msg, const qvl_Array<String> &given, const qvl_Exception &nested)
    : message(msg)
{
    qvl_failure::run({kCreateFailure, "fourth qvl_Exception::qvl_Exception constructor. "}, [&] {
        trace = wrappedTrace(
            given.size(), [&](unsigned int i) { return given.get(i); }, nested);
    });
}

qvl_Exception::qvl_Exception(const String &msg, const qvl_Exception &nested) : message(msg)
{
    qvl_failure::run({kCreateFailure, "fifth qvl_Exception::qvl_Exception constructor. "}, [&] {
        // With no leading entries the lambda is never called, and the trace starts with the nested
        // message.
        trace = wrappedTrace(
            0, [&](unsigned int) { return String(); }, nested);
    });
}

// The trace is copied in the initializer list, and the message is copied inside qvl_failure::run.
qvl_Exception::qvl_Exception(const qvl_Exception &other) : trace(other.trace)
{
    qvl_failure::run({kCreateFailure, "copy qvl_Exception::qvl_Exception constructor. "},
                     [&] { message = other.message; });
}

qvl_Exception::~qvl_Exception() = default;

qvl_Exception &qvl_Exception::operator=(const qvl_Exception &other)
{
    if (&other != this) {
        qvl_failure::run({"Could not copy a base exception object. ", "qvl_Exception::operator= method. "}, [&] {
            message = other.message;
            trace = other.trace;
        });
    }
    return *this;
}

// Equal only when the messages and the whole traces are both equal.
bool qvl_Exception::operator==(const qvl_Exception &other) const
{
    return message == other.message && trace == other.trace;
}

bool qvl_Exception::operator<(const qvl_Exception &other) const
{
    return message < other.message && trace < other.trace;
}

String qvl_Exception::toString() const
{
    return qvl_failure::run(
        {"Could not create a readable string of the exception object ", "qvl_Exception::toString method. "}, [&] {
            // The layout is a blank line, "Reason:", the message, then "Details:" and the entries;
            // an empty trace leaves just the headings.
            String text("\nReason: \n");
            text += message;
            text += "\nDetails:\n";
            for (unsigned int i = 0; i < trace.size(); ++i) {
                text += trace.get(i);
                text += '\n';
            }
            return text;
        });
}

qvl_UserException::qvl_UserException(const qvl_UserException &other) : qvl_Exception(other) {}
qvl_UserException::~qvl_UserException() = default;
// This fixed name is all that tells the two exception kinds apart; every other member forwards to
// qvl_Exception.
qvl_cppUtil::String qvl_UserException::getClassName() const
{
    return "qvl_UserException";
}
qvl_UserException &qvl_UserException::operator=(const qvl_UserException &other)
{
    qvl_Exception::operator=(other);
    return *this;
}
bool qvl_UserException::operator==(const qvl_UserException &other) const
{
    return qvl_Exception::operator==(other);
}
bool qvl_UserException::operator<(const qvl_UserException &other) const
{
    return qvl_Exception::operator<(other);
}

qvl_SystemException::qvl_SystemException(const qvl_SystemException &other) : qvl_Exception(other) {}
qvl_SystemException::~qvl_SystemException() = default;
qvl_cppUtil::String qvl_SystemException::getClassName() const
{
    return "qvl_SystemException";
}
qvl_SystemException &qvl_SystemException::operator=(const qvl_SystemException &other)
{
    qvl_Exception::operator=(other);
    return *this;
}
bool qvl_SystemException::operator==(const qvl_SystemException &other) const
{
    return qvl_Exception::operator==(other);
}
bool qvl_SystemException::operator<(const qvl_SystemException &other) const
{
    return qvl_Exception::operator<(other);
}
