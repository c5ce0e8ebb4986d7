// The path arguments of the file and directory classes.
#ifndef QVL_FOUNDATION_CPPUTIL_PATHARGUMENT_H
#define QVL_FOUNDATION_CPPUTIL_PATHARGUMENT_H

namespace qvl_cppUtil {

/// Whether a path argument names anything: a null path and an empty one
/// are refused alike.
inline bool given(const char *path)
{
    return path != nullptr && *path != '\0';
}

} // namespace qvl_cppUtil

#endif
