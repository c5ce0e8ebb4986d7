#include <qvl/cppUtil/DynamicLibrary.h>

#include <cstring>

#include <dlfcn.h>

namespace qvl_cppUtil {

namespace {

const char *const kNoName = "No name was given.";

} // namespace

DynamicLibrary::DynamicLibrary() : _handle(dlopen(nullptr, RTLD_NOW)) {}

String DynamicLibrary::normalize(const char *name) const
{
    String normalized(name);
    normalized += ".so";
    return normalized;
}

bool DynamicLibrary::loadLibrary(const char *name, String &error)
{
    // The loader would hand back the running program for no name at all.
    if (name == nullptr || *name == '\0') {
        error = kNoName;
        return false;
    }
    dlerror();
    void *handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        getError(error);
        return false;
    }
    _handle = handle;
    return true;
}

DynamicLibrary::Function DynamicLibrary::getFunction(const char *name, String &error) const
{
    if (name == nullptr || *name == '\0') {
        error = kNoName;
        return nullptr;
    }
    dlerror();
    void *symbol = dlsym(_handle, name);
    if (symbol == nullptr) {
        getError(error);
        return nullptr;
    }
    // The loader hands out functions as object pointers; POSIX guarantees
    // the two have the same representation.
    Function function = nullptr;
    static_assert(sizeof function == sizeof symbol, "function and object pointers differ in size");
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}

void DynamicLibrary::getError(String &error) const
{
    const char *text = dlerror();
    error = text != nullptr ? text : "";
}

} // namespace qvl_cppUtil
