// The bootstrap script's output, as outside text: every NAME=value line it
// loads must land in the environment as written, a bad line must be refused
// with the reason the reader promises, and nothing else may escape.
#include "FuzzCheck.h"

#include "util/Bootstrap.h"

#include <EpTypes.hh>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

bool isNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Output as a failure text quotes it: control bytes other than line feed,
// carriage return and tab, and DEL, as "\xNN".
std::string quoted(const std::string &text)
{
    std::string shown;
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\n' && c != '\r' && c != '\t') || c == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            shown += escape;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

// What reading `output` should do: the assignments in order, then either
// success or the refusal's reason.
struct Expected {
    std::vector<std::pair<std::string, std::string>> assignments;
    std::optional<std::string> refusal;
};

Expected model(const std::string &output)
{
    Expected e;
    const std::string text = output.substr(0, output.find('\0'));
    std::size_t first = 0;
    while (first < text.size() && isNameCharacter(text[first]))
        ++first;
    if (first >= text.size() || text[first] != '=') {
        e.refusal = "BootstrapIOR Error : " + quoted(text);
        return e;
    }
    std::size_t line = 0;
    while (line < text.size()) {
        std::size_t at = line;
        while (at < text.size() && isNameCharacter(text[at]))
            ++at;
        if (at >= text.size() || text[at] != '=') {
            e.refusal = "BootstrapIOR : Error when parsing variable: Didn't encounter '=' when reading name of "
                        "variable " +
                        quoted(text.substr(line));
            return e;
        }
        const std::string name = text.substr(line, at - line);
        if (name.empty()) {
            e.refusal = "BootstrapIOR : Could not set the environment variable : ";
            return e;
        }
        std::size_t end = at + 1;
        while (end < text.size() && !isLineEnd(text[end]))
            ++end;
        e.assignments.emplace_back(name, text.substr(at + 1, end - at - 1));
        line = end;
        while (line < text.size() && isLineEnd(text[line]))
            ++line;
    }
    return e;
}

// The variables a run may touch, with their values before it, so that each
// run starts from the same environment (the fuzzer's own settings included).
class Restore {
public:
    explicit Restore(const Expected &e)
    {
        for (const auto &a : e.assignments) {
            if (_saved.count(a.first) != 0)
                continue;
            const char *value = std::getenv(a.first.c_str());
            _saved[a.first] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    ~Restore()
    {
        for (const auto &s : _saved) {
            if (s.second)
                setenv(s.first.c_str(), s.second->c_str(), 1);
            else
                unsetenv(s.first.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> _saved;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string output(reinterpret_cast<const char *>(data), size);
    const Expected expected = model(output);
    Restore restore(expected);

    std::optional<std::string> refusal;
    try {
        FUZZ_CHECK(qvl_util::parseBootstrapOutput(output));
    } catch (const EpTypes::FailedOperationException &e) {
        refusal = std::string(e.reason.in());
    }
    FUZZ_CHECK(refusal == expected.refusal);

    // Every line before a bad one is loaded; the last value of a name wins,
    // and an empty one removes the variable.
    std::map<std::string, std::string> final;
    for (const auto &a : expected.assignments)
        final[a.first] = a.second;
    for (const auto &f : final) {
        const char *value = std::getenv(f.first.c_str());
        if (f.second.empty())
            FUZZ_CHECK(value == nullptr);
        else
            FUZZ_CHECK(value != nullptr && f.second == value);
    }
    return 0;
}
