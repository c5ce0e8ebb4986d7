// Sets or clears an environment variable for one scope and restores what was
// there before. For TZ the C runtime is told to re-read the zone both ways.
#ifndef QVL_TESTS_SUPPORT_SCOPEDENVIRONMENT_H
#define QVL_TESTS_SUPPORT_SCOPEDENVIRONMENT_H

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace qvl_test {

class ScopedEnvironment {
public:
    /// Sets `name` to `value`, or clears it when `value` is empty.
    ScopedEnvironment(std::string name, const std::optional<std::string> &value) : _name(std::move(name))
    {
        if (const char *old = std::getenv(_name.c_str()))
            _old = old;
        apply(value);
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;
    ~ScopedEnvironment() { apply(_old); }

private:
    void apply(const std::optional<std::string> &value) const
    {
        if (value)
            setenv(_name.c_str(), value->c_str(), 1);
        else
            unsetenv(_name.c_str());
        if (_name == "TZ")
            tzset();
    }

    std::string _name;
    std::optional<std::string> _old;
};

} // namespace qvl_test

#endif
