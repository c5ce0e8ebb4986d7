// The control interface: how tests look inside the testbed and steer it.
#ifndef QVL_TESTBED_CONTROL_H
#define QVL_TESTBED_CONTROL_H

#include "Testbed.h"

#include <string>

namespace qvl_testbed {

// Not observed: control requests never show in the journal.
class Control : public POA_QvlTestbed::Control {
public:
    // Keeps only a reference, so the Testbed must outlive this servant.
    explicit Control(Testbed &testbed) : testbed_(testbed) {}

    QvlTestbed::RequestSeq *journal() override;
    void clearJournal() override;
    // Counts come from the testbed's journal, which never holds requests made to this servant.
    CORBA::ULong requestCount(const char *target, const char *operation) override;
    void injectException(const char *target, const char *operation, const CORBA::Any &error,
                         CORBA::ULong times) override;
    void injectReply(const char *target, const char *operation, const CORBA::Any &result, CORBA::ULong times) override;
    void injectExceptionAt(const char *target, const char *operation, const CORBA::Any &error,
                           CORBA::ULong call) override;
    void injectReplyAt(const char *target, const char *operation, const CORBA::Any &result, CORBA::ULong call) override;
    void clearInjections() override;
    void killObject(const char *name) override;
    void restartObject(const char *name) override;
    void restartObjectAnew(const char *name) override;
    void reloadFixture() override;
    CORBA::Object_ptr objectNamed(const char *name) override;
    DosTypes::StringSeq *objectNames() override;
    void pushEvent(const char *source, const CORBA::Any &event) override;
    CORBA::Any *echoAny(const CORBA::Any &value) override;
    void shapeAccessors(const char *shape, CORBA::ULong &created, CORBA::ULong &destroyed,
                        CORBA::ULong &alive) override;
    void tamperGrid(const char *grid, const char *operation, const char *how, CORBA::ULong call,
                    const CORBA::Any &error) override;
    void acceptLogin(const char *store, const char *login, const char *password) override;

private:
    // Shared by all four inject methods: it decides whether the injection belongs to the exact
    // target or to the group of a handed-out object.
    void place(const std::string &target, const std::string &operation, const Injection &injection);

    // Not owned; every request is forwarded to it.
    Testbed &testbed_;
};

} // namespace qvl_testbed

#endif
