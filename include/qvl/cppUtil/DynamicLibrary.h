// qvl_cppUtil::DynamicLibrary: loading a shared library and finding a
// function in it.
#ifndef QVL_CPPUTIL_DYNAMICLIBRARY_H
#define QVL_CPPUTIL_DYNAMICLIBRARY_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>

namespace qvl_cppUtil {

/// A handle on a loaded module from which functions are looked up.
///
/// A loaded library is never unloaded (function pointers handed out stay
/// valid for the life of the process). Failures are reported through the
/// results, with the system's error text; nothing throws apart from an
/// exhausted allocator. A copy names the same module.
class QVL_API DynamicLibrary {
public:
    /// The untyped function pointer `getFunction` returns; the caller casts
    /// it to the function's real type.
    typedef void (*Function)();

    /// The running program itself, with the libraries loaded into its
    /// global scope.
    DynamicLibrary();
    DynamicLibrary(const DynamicLibrary &other) = default;
    /// Names the other's module.
    DynamicLibrary &operator=(const DynamicLibrary &other) = default;
    ~DynamicLibrary() = default;

    /// `name` followed by ".so", always (also when it already ends so).
    String normalize(const char *name) const;

    /// Loads the library `name` (unchanged: a path, or a name the dynamic
    /// loader searches for) with every symbol resolved at once. True when it
    /// was loaded: this object then names it. Otherwise false, the handle
    /// unchanged and the system's error text in `error`; a null or empty
    /// name fails too.
    bool loadLibrary(const char *name, String &error);

    /// The function `name` of this object's module, or null with the
    /// system's error text in `error` when there is none.
    Function getFunction(const char *name, String &error) const;

private:
    /// The dynamic loader's text for the last failure of this thread; empty
    /// when it has none.
    void getError(String &error) const;

    void *_handle;
};

} // namespace qvl_cppUtil

#endif
