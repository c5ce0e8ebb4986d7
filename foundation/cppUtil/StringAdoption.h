// Texts the library receives from the servers, made strings without a copy.
#ifndef QVL_FOUNDATION_CPPUTIL_STRINGADOPTION_H
#define QVL_FOUNDATION_CPPUTIL_STRINGADOPTION_H

#include <qvl/cppUtil/String.h>

namespace qvl_cppUtil {

struct StringAdoption {
    /// Makes `text` the text of `s`, whose old text is freed. `text` must
    /// come from array `new` and hold a terminator (the buffer may be longer
    /// than the text); `s` owns it from now on.
    static void adopt(String &s, char *text) { s.adopt(text); }
};

} // namespace qvl_cppUtil

#endif
