#include <qvl/cppUtil/Exception.h>

namespace qvl_cppUtil {

Exception::Exception(const String &message_) : message(message_), reason() {}

Exception::Exception(const String &message_, const String &reason_) : message(message_), reason(reason_) {}

Exception::Exception(const Exception &other) = default;
Exception &Exception::operator=(const Exception &other) = default;
// Defined here so the class's type information is emitted once, in the
// library, and a throw in one module is caught by a handler in another.
Exception::~Exception() = default;

FailedOperationException::FailedOperationException(const String &message_) : Exception(message_) {}

FailedOperationException::FailedOperationException(const String &message_, const String &reason_)
    : Exception(message_, reason_)
{
}

FailedOperationException::FailedOperationException(const FailedOperationException &other) = default;
FailedOperationException &FailedOperationException::operator=(const FailedOperationException &other) = default;
FailedOperationException::~FailedOperationException() = default;

BadArgumentsException::BadArgumentsException(const String &message_) : Exception(message_) {}

BadArgumentsException::BadArgumentsException(const String &message_, const String &reason_)
    : Exception(message_, reason_)
{
}

BadArgumentsException::BadArgumentsException(const BadArgumentsException &other) = default;
BadArgumentsException &BadArgumentsException::operator=(const BadArgumentsException &other) = default;
BadArgumentsException::~BadArgumentsException() = default;

} // namespace qvl_cppUtil
