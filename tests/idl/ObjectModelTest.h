// What the object-model tests share: the values of
// object_model_fixture.json and a structured push consumer hosted by the
// test program, to which the testbed's event producers and event manager
// send.
#ifndef QVL_TESTS_IDL_OBJECTMODELTEST_H
#define QVL_TESTS_IDL_OBJECTMODELTEST_H

#include "tests/support/IdlTest.h"

#include <CosNotifyComm.hh>

#include <mutex>
#include <string>
#include <vector>

namespace qvl_idl_test {

// ---- object_model_fixture.json ----

constexpr unsigned char logTraceId[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe,
                                          0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
// The log id of the log trace's key: above 2^53, so no double carries it.
constexpr CORBA::LongLong logId = 9007199254740993LL;
inline const char *const logTraceKeyText = "<key v=\"1\" type=\"LogTrace\" store=\"north\" project=\"north\" "
                                           "bore=\"B-7\" log=\"9007199254740993\"/>";
inline const char *const projectKeyText = "<key v=\"1\" type=\"Project\" store=\"north\" project=\"north\"/>";
inline const char *const storeKeyText = "<store name=\"north\"/>";

// ---- Events sent to the test program ----

// Keeps every structured event that arrives, in order.
class RecordingConsumer : public POA_CosNotifyComm::StructuredPushConsumer {
public:
    void push_structured_event(const CosNotification::StructuredEvent &event) override;
    void disconnect_structured_push_consumer() override;
    void offer_change(const CosNotification::EventTypeSeq &added,
                      const CosNotification::EventTypeSeq &removed) override;

    std::vector<CosNotification::StructuredEvent> received() const;

private:
    mutable std::mutex mutex_;
    std::vector<CosNotification::StructuredEvent> events_;
};

// A RecordingConsumer active on the test program's root POA while the
// holder lives. The program's ORB listens on the loopback only
// (ObjectModelTest.cpp), like the testbed.
class HostedConsumer {
public:
    HostedConsumer();
    ~HostedConsumer();
    HostedConsumer(const HostedConsumer &) = delete;
    HostedConsumer &operator=(const HostedConsumer &) = delete;

    CosNotifyComm::StructuredPushConsumer_ptr reference() const { return reference_.in(); }
    std::vector<CosNotification::StructuredEvent> received() const { return servant_->received(); }

private:
    PortableServer::Servant_var<RecordingConsumer> servant_;
    PortableServer::POA_var poa_;
    PortableServer::ObjectId_var id_;
    CosNotifyComm::StructuredPushConsumer_var reference_;
};

// A structured event of the given type with one filterable field per
// name and string value.
CosNotification::StructuredEvent structuredEvent(const char *domain, const char *type,
                                                 const std::vector<std::pair<std::string, std::string>> &fields);

} // namespace qvl_idl_test

#endif
