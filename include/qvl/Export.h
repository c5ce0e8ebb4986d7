// Symbol visibility of the qvl shared library: everything is hidden unless
// marked QVL_API.
#ifndef QVL_EXPORT_H
#define QVL_EXPORT_H

#if defined(__GNUC__)
#define QVL_API __attribute__((visibility("default")))
#define QVL_LOCAL __attribute__((visibility("hidden")))
#else
#define QVL_API
#define QVL_LOCAL
#endif

#endif
