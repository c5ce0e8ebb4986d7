// The leak suppressions of the fuzz targets (OrbLosses.cpp, linked into
// every target): what the ORB loses when it refuses bytes, for all of
// them, and what a target adds for a loss of the ORB's that only it meets.
#ifndef QVL_FUZZ_FUZZLOSSES_H
#define QVL_FUZZ_FUZZLOSSES_H

/// The suppressions a target adds, one "leak:<function>" line each: a
/// target that meets a loss of the ORB's of its own defines it.
extern "C" const char *qvl_fuzz_target_losses();

#endif
