#include <qvl/qvl_Debug.h>

#include "foundation/cppUtil/Environment.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

// What the environment configured, shared by every channel of the process.
class Channels {
public:
    // Reads the environment; built once, by the first channel.
    Channels()
    {
        qvl_cppUtil::String list;
        if (qvl_cppUtil::safeGetenv(list, "QVL_CPP_DEBUG") == 0 || list.length() == 0)
            return;
        // Entries are cut at each ";" and kept as they are: an empty entry
        // between two separators stays in the list, nothing is trimmed.
        const std::string value(list.value());
        std::string::size_type begin = 0;
        for (;;) {
            const std::string::size_type end = value.find(';', begin);
            _classNames.push_back(value.substr(begin, end - begin));
            if (end == std::string::npos)
                break;
            begin = end + 1;
        }
        qvl_cppUtil::String logFile;
        if (qvl_cppUtil::safeGetenv(logFile, "QVL_CPP_DEBUG_LOG") != 0) {
            _logFileName = logFile.value();
            _logFile = std::fopen(_logFileName.c_str(), "w+");
            if (_logFile == nullptr)
                _logFileName.clear(); // falls back to standard output for good
        }
        _out.store(_logFile != nullptr ? _logFile : stdout);
    }

    bool turnsOn(const char *className) const
    {
        if (_classNames.empty())
            return false;
        if (_classNames.front() == ".*")
            return true;
        const std::string name(className != nullptr ? className : "");
        for (const std::string &entry : _classNames)
            if (entry == name)
                return true;
        return false;
    }

    void channelBuilt()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        ++_liveChannels;
        // The file was closed when the last channel went; a later channel
        // keeps what was written and appends to it.
        if (_logFile == nullptr && !_logFileName.empty()) {
            _logFile = std::fopen(_logFileName.c_str(), "a");
            _out.store(_logFile != nullptr ? _logFile : stdout);
        }
    }

    void channelDestroyed()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (--_liveChannels > 0 || _logFile == nullptr)
            return;
        // No channel is left that could write to the file, so it is closed
        // exactly once and never written after closing.
        _out.store(stdout);
        std::fclose(_logFile);
        _logFile = nullptr;
    }

    std::FILE *out() const { return _out.load(); }

private:
    std::vector<std::string> _classNames;
    std::string _logFileName; // empty when no log file is in use
    std::mutex _mutex;        // guards the count and the opening and closing
    long _liveChannels = 0;
    std::FILE *_logFile = nullptr;
    std::atomic<std::FILE *> _out{nullptr};
};

Channels &channels()
{
    // Never destroyed, so a channel that outlives the static objects of the
    // process (a leaked one, one used from an exit handler) still finds it.
    static Channels &instance = *new Channels();
    return instance;
}

// Keeps a message and its prefix together when threads print at once, and
// flushes it so it reaches its destination even if the process ends abruptly.
class Message {
public:
    Message(const char *className, bool prefix) : _out(channels().out())
    {
        flockfile(_out);
        if (prefix)
            std::fprintf(_out, "%s: ", className != nullptr ? className : "");
    }
    ~Message()
    {
        std::fflush(_out);
        funlockfile(_out);
    }
    Message(const Message &) = delete;
    Message &operator=(const Message &) = delete;

    std::FILE *out() const { return _out; }

private:
    std::FILE *_out;
};

} // namespace

qvl_Debug::qvl_Debug(const char *className, bool prefix) : _className(className), _prefix(prefix), _turnedOn(false)
{
    Channels &all = channels();
    all.channelBuilt();
    _turnedOn = all.turnsOn(className);
}

qvl_Debug::qvl_Debug(const qvl_Debug &other)
    : _className(other._className), _prefix(other._prefix), _turnedOn(other._turnedOn)
{
    channels().channelBuilt();
}

qvl_Debug &qvl_Debug::operator=(const qvl_Debug &other)
{
    _className = other._className;
    _prefix = other._prefix;
    _turnedOn = other._turnedOn;
    return *this;
}

qvl_Debug::~qvl_Debug()
{
    channels().channelDestroyed();
}

void qvl_Debug::printf(const char *format, ...) const
{
    if (!_turnedOn || format == nullptr)
        return;
    Message message(_className, _prefix);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(message.out(), format, arguments);
    va_end(arguments);
}

void qvl_Debug::print(const char *text) const
{
    if (!_turnedOn || text == nullptr)
        return;
    Message message(_className, _prefix);
    std::fputs(text, message.out());
}

// The callers' formats are checked where they are written (see the format
// attributes in the header); here they can only be passed on.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

void qvl_Debug::print(const char *format, char c) const
{
    printf(format, c);
}

void qvl_Debug::print(const char *format, int i) const
{
    printf(format, i);
}

void qvl_Debug::print(const char *format, const char *s) const
{
    printf(format, s);
}

void qvl_Debug::print(const char *format, double d) const
{
    printf(format, d);
}

#pragma GCC diagnostic pop
