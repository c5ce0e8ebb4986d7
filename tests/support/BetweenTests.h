// What every test program of the suite does between two tests, so that its
// tests can share one process and still each start as in a fresh one: the
// process environment goes back to what it was when the program started,
// the library's process-wide state is reset, and whatever a program adds
// (a testbed program: its testbed back to the fixture's state) runs too.
//
// The suite's own main (TestMain.cpp) installs this; test fixtures need not
// repeat any of it.
#ifndef QVL_TESTS_SUPPORT_BETWEENTESTS_H
#define QVL_TESTS_SUPPORT_BETWEENTESTS_H

namespace qvl_test {

/// Adds `reset` to what runs before every test, after the environment is
/// restored and before the library's state is reset, in the order added.
/// A reset reports what goes wrong by throwing; the test about to start
/// then fails with that text. Call it before the first test starts, from a
/// namespace-scope static of a source file linked into the program.
bool addResetBetweenTests(void (*reset)());

/// Adds `finish` to what runs once after the last test, after the
/// library's state is reset for the last time.
bool addFinishAfterTests(void (*finish)());

} // namespace qvl_test

#endif
