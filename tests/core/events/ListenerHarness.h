// What the application-side listener tests take from the test harness: the
// testbed's session, reached as the other event tests reach it, the ORB's
// end, and an event as a server writes it. Only public types cross this
// header, so the tests that use it are written as an application writes
// them.
#ifndef QVL_TESTS_CORE_LISTENERHARNESS_H
#define QVL_TESTS_CORE_LISTENERHARNESS_H

#include <qvl/qvl_Entity.h>
#include <qvl/qvl_Event.h>
#include <qvl/qvl_Session.h>

#include <memory>

namespace qvl_listener_test {

/// Brings the connection road to the testbed up for one test (as the
/// session tests' set-up does) and down again.
class Harness {
public:
    Harness();
    ~Harness();
    Harness(const Harness &) = delete;
    Harness &operator=(const Harness &) = delete;

    /// A wrapper of its own of the fixture's session: its channels share no
    /// side with another wrapper's.
    qvl_Session session() const;
    /// The fixture's entity `name`.
    qvl_Entity entity(const char *name) const;
    /// A property change of the one property `name`, as the servers send it.
    std::unique_ptr<qvl_Event> propertyChange(const char *name) const;
    /// Shuts the ORB down, which ends a single-threaded handler's `start`
    /// (what destroying the connection does in an application).
    void shutDownOrb() const;

private:
    struct Road;
    std::unique_ptr<Road> _road;
};

} // namespace qvl_listener_test

#endif
