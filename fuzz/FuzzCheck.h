// Helpers shared by the fuzz targets: a property check that fails loudly.
#ifndef QVL_FUZZ_FUZZCHECK_H
#define QVL_FUZZ_FUZZCHECK_H

#include <cstdio>
#include <cstdlib>

// A broken property is a finding: print where, then abort so that libFuzzer
// saves the input that led here.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition);                      \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

#endif
