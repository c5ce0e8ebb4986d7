/*
 * Builds the listener tests' harness on the session test fixture. Road is a SessionTestBase whose
 * SetUp and TearDown the Harness calls by hand in its constructor and destructor, so the testbed
 * connection lives as long as the Harness. session and entity go through Road's static lookups;
 * propertyChange returns an event whose body is written here.
 */
#include "tests/core/events/ListenerHarness.h"

#include "tests/support/SessionTestBase.h"

#include "foundation/Orb.h"

#include <CosNotification.hh>
#include <EpEntity.hh>

#include <string>

namespace qvl_listener_test {

namespace {

// A body of the tests' making behind the library's own sending.
class PropertyChange : public qvl_Event {
public:
    // Sends under the "EpEntity::PROPERTY_CHANGE_EVENT" type as sender "server".
    explicit PropertyChange(const char *name) : qvl_Event("EpEntity::PROPERTY_CHANGE_EVENT", "server"), _name(name) {}

protected:
    // Returns a new body the caller owns: one "ChangedData" record holding a one-element sequence
    // that names the property with old value 1.
    void *createFilterableData() const override
    {
        EpEntity::PropertyChangeDataSeq changed;
        changed.length(1);
        changed[0].name = CORBA::string_dup(_name.c_str());
        changed[0].oldValue <<= CORBA::Long(1);
        auto *body = new CosNotification::FilterableEventBody();
        body->length(1);
        (*body)[0].name = CORBA::string_dup("ChangedData");
        (*body)[0].value <<= changed;
        return body;
    }

private:
    std::string _name;
};

} // namespace

struct Harness::Road : qvl_test::SessionTestBase {
    using SessionTestBase::session;
    using SessionTestBase::SetUp;
    using SessionTestBase::TearDown;
    // TestBody is pure in the gtest base; this empty override makes Road constructible outside a
    // test.
    void TestBody() override {}

    static qvl_Entity entity(const char *name) { return wrapperOf<qvl_Entity, EpEntity::Entity>(name); }
};

Harness::Harness() : _road(new Road)
{
    _road->SetUp();
    qvl_util::prepareAnyCopies();
}

Harness::~Harness()
{
    _road->TearDown();
}

qvl_Session Harness::session() const
{
    return Road::session("session");
}

qvl_Entity Harness::entity(const char *name) const
{
    return Road::entity(name);
}

std::unique_ptr<qvl_Event> Harness::propertyChange(const char *name) const
{
    return std::unique_ptr<qvl_Event>(new PropertyChange(name));
}

void Harness::shutDownOrb() const
{
    qvl_util::shutdownOrb();
}

} // namespace qvl_listener_test
