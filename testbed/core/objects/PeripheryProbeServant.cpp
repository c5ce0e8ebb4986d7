// Kinds for the periphery modules, which nothing in the library calls:
// their interfaces are otherwise served by default servants answering
// injected replies. A replied value shows what comes back, not what went
// out; the kinds here keep what the client sends, so a test can see it
// round-trip.
//
// Kind "Selector": an EpSelectionService::Selector whose selection
// (empty at first) setSelection replaces and getSelection answers.
#include "Fixture.h"

#include <EpSelectionServiceDefaults.hh>

#include <mutex>

namespace qvl_testbed {
namespace {

class Selector : public qvl_defaults::EpSelectionService_Selector {
public:
    DosTypes::ObjectSeq *getSelection() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return new DosTypes::ObjectSeq(selection_);
    }

    void setSelection(const DosTypes::ObjectSeq &objects) override
    {
        note("count", std::to_string(objects.length()));
        std::lock_guard<std::mutex> lock(mutex_);
        selection_ = objects;
    }

private:
    std::mutex mutex_;
    DosTypes::ObjectSeq selection_;
};

const bool peripheryProbeServantRegistered = registerKind<Selector>("Selector");

} // namespace
} // namespace qvl_testbed
