// Requests whose replies the library reads itself: a direct call sends what
// the stub sends and reads the reply where the caller says, over IIOP to
// the testbed's probe and to a servant in this process; replies that are
// not as asked come as they came, exceptions as the stub throws them.
#include "core/wire/ReplySamples.h"
#include "foundation/DirectCall.h"
#include "foundation/Orb.h"

#include "tests/support/InAny.h"
#include "tests/support/Outage.h"
#include "tests/support/PausedTestbed.h"

#include "TestbedClient.h"

#include <QvlTestbed.hh>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {
namespace direct_call_test {

using Raises = qvl_direct::Raises<EpTypes::BadArgumentsException>;

// handOut(type, length) of `probe`, its samples read into `place`.
bool handOut(QvlTestbed::Probe_ptr probe, EpTypes::DataType type, CORBA::ULong length,
             const qvl_dataSequence::Place &place, EpTypes::DataSequence &other)
{
    bool placed = false;
    qvl_direct::invoke<Raises>(
        probe, "handOut",
        [&](cdrStream &out) {
            type >>= out;
            length >>= out;
        },
        [&](cdrStream &in) { placed = qvl_dataSequence::read(in, place, other); },
        [&](cdrStream &reply) {
            EpTypes::DataSequence_var values = probe->handOut(type, length);
            values.in() >>= reply;
        });
    return placed;
}

class DirectCallTest : public testing::Test {
protected:
    void SetUp() override
    {
        qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
        probe_ = qvl_testbed_client::object<QvlTestbed::Probe>("probe");
        control_ = qvl_testbed_client::control();
    }

    QvlTestbed::Probe_var probe_;
    QvlTestbed::Control_var control_;
};

TEST_F(DirectCallTest, TheReplysSamplesLandWhereTheCallerSays)
{
    const CORBA::ULong n = 300000;
    std::vector<float> place(n + 1, -1.0f);
    EpTypes::DataSequence other;
    ASSERT_TRUE(handOut(probe_.in(), EpTypes::FLOAT_TYPE, n, {place.data(), DATA_TYPE_FLOAT, n}, other));
    for (CORBA::ULong i = 0; i < n; i += 997)
        ASSERT_EQ(place[i], static_cast<float>(i % 251)) << i;
    EXPECT_EQ(place[n - 1], static_cast<float>((n - 1) % 251));
    EXPECT_EQ(place[n], -1.0f) << "nothing is written beyond the place";
    EXPECT_EQ(control_->requestCount("probe", "handOut"), 1u);

    // Every sample type, bytes and characters included.
    std::vector<unsigned char> bytes(300);
    ASSERT_TRUE(handOut(probe_.in(), EpTypes::UBYTE_TYPE, 300, {bytes.data(), DATA_TYPE_UNSIGNED_CHAR, 300}, other));
    EXPECT_EQ(bytes[250], 250);
    EXPECT_EQ(bytes[251], 0);
    std::vector<double> doubles(5);
    ASSERT_TRUE(handOut(probe_.in(), EpTypes::DOUBLE_TYPE, 5, {doubles.data(), DATA_TYPE_DOUBLE, 5}, other));
    EXPECT_EQ(doubles[4], 4.0);
    // No samples at all are as asked when none were asked for.
    EXPECT_TRUE(handOut(probe_.in(), EpTypes::SHORT_TYPE, 0, {nullptr, DATA_TYPE_SHORT, 0}, other));
}

TEST_F(DirectCallTest, AReplyNotAsAskedComesAsItCameAndLeavesThePlaceAlone)
{
    struct Case {
        const char *what;
        EpTypes::DataSequence reply;
    };
    EpTypes::DataSequence doubles;
    doubles.doubleValues(DosTypes::DoubleSeq(3));
    doubles.doubleValues().length(3);
    doubles.doubleValues()[2] = 2.5;
    EpTypes::DataSequence shortFloats;
    shortFloats.floatValues(DosTypes::FloatSeq(5));
    shortFloats.floatValues().length(5);
    shortFloats.floatValues()[4] = 4.5f;
    const Case cases[] = {{"another type", doubles}, {"fewer samples", shortFloats}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        control_->injectReply("probe", "handOut", qvl_test::inAny(c.reply), 1);
        std::vector<float> place(8, -1.0f);
        EpTypes::DataSequence other;
        EXPECT_FALSE(handOut(probe_.in(), EpTypes::FLOAT_TYPE, 8, {place.data(), DATA_TYPE_FLOAT, 8}, other));
        EXPECT_EQ(other._d(), c.reply._d());
        if (other._d() == EpTypes::DOUBLE_TYPE)
            EXPECT_EQ(other.doubleValues()[2], 2.5);
        else
            EXPECT_EQ(other.floatValues()[4], 4.5f);
        EXPECT_EQ(place, std::vector<float>(8, -1.0f));
    }
    // The next call is whole again.
    std::vector<float> place(8);
    EpTypes::DataSequence other;
    EXPECT_TRUE(handOut(probe_.in(), EpTypes::FLOAT_TYPE, 8, {place.data(), DATA_TYPE_FLOAT, 8}, other));
}

TEST_F(DirectCallTest, ExceptionsComeAsTheStubThrowsThem)
{
    std::vector<float> place(8);
    EpTypes::DataSequence other;
    const qvl_dataSequence::Place asked{place.data(), DATA_TYPE_FLOAT, 8};

    // A reply cut off where its body begins.
    control_->injectReply("probe", "handOut", CORBA::Any(), 1);
    EXPECT_THROW(handOut(probe_.in(), EpTypes::FLOAT_TYPE, 8, asked, other), CORBA::MARSHAL);

    EpTypes::BadArgumentsException declared;
    declared.reason = CORBA::string_dup("no such samples");
    control_->injectException("probe", "handOut", qvl_test::inAny(declared), 1);
    try {
        handOut(probe_.in(), EpTypes::FLOAT_TYPE, 8, asked, other);
        ADD_FAILURE() << "no exception";
    } catch (const EpTypes::BadArgumentsException &e) {
        EXPECT_STREQ(e.reason.in(), "no such samples");
    }

    EpTypes::FailedOperationException undeclared;
    control_->injectException("probe", "handOut", qvl_test::inAny(undeclared), 1);
    EXPECT_THROW(handOut(probe_.in(), EpTypes::FLOAT_TYPE, 8, asked, other), CORBA::UNKNOWN);

    control_->injectException("probe", "handOut", qvl_test::inAny(CORBA::TRANSIENT(0, CORBA::COMPLETED_NO)), 1);
    EXPECT_THROW(handOut(probe_.in(), EpTypes::FLOAT_TYPE, 8, asked, other), CORBA::TRANSIENT);

    EXPECT_THROW(handOut(QvlTestbed::Probe::_nil(), EpTypes::FLOAT_TYPE, 8, asked, other), CORBA::INV_OBJREF);
    EXPECT_TRUE(handOut(probe_.in(), EpTypes::FLOAT_TYPE, 8, asked, other));
}

// A probe in this process, answering three floats.
class LocalProbe : public POA_QvlTestbed::Probe {
public:
    EpTypes::DataSequence *echoDataSequence(const EpTypes::DataSequence &values) override
    {
        return new EpTypes::DataSequence(values);
    }
    EpTypes::DataValue echoDataValue(const EpTypes::DataValue &value) override { return value; }
    EpTypes::DataSequence *handOut(EpTypes::DataType, CORBA::ULong length) override
    {
        EpTypes::DataSequence_var values = new EpTypes::DataSequence;
        values->floatValues(DosTypes::FloatSeq(length));
        values->floatValues().length(length);
        for (CORBA::ULong i = 0; i < length; ++i)
            values->floatValues()[i] = 0.5f * static_cast<float>(i);
        return values._retn();
    }
    void takeIn(const EpTypes::DataSequence &) override {}
};

TEST_F(DirectCallTest, ATargetInThisProcessIsReadThroughTheStub)
{
    PortableServer::POA_ptr poa = qvl_util::getRootPoa();
    PortableServer::POAManager_var manager = poa->the_POAManager();
    manager->activate();
    auto *servant = new LocalProbe;
    PortableServer::ObjectId_var id = poa->activate_object(servant);
    servant->_remove_ref();
    CORBA::Object_var object = poa->id_to_reference(id.in());
    QvlTestbed::Probe_var local = QvlTestbed::Probe::_narrow(object.in());

    std::vector<float> place(3);
    EpTypes::DataSequence other;
    EXPECT_TRUE(handOut(local.in(), EpTypes::FLOAT_TYPE, 3, {place.data(), DATA_TYPE_FLOAT, 3}, other));
    EXPECT_EQ(place, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_FALSE(handOut(local.in(), EpTypes::FLOAT_TYPE, 4, {place.data(), DATA_TYPE_FLOAT, 3}, other));
    EXPECT_EQ(other.floatValues().length(), 4u);
    poa->deactivate_object(id.in());
}

// The clean-up after a failure goes one way: the server runs it, and the
// caller does not wait for a server that stopped answering.
TEST(DirectCallOneWay, TheServerRunsItAndNobodyWaits)
{
    using namespace std::chrono;
    qvl_test::makeOrbWithCallTimeOut(milliseconds(1500));
    QvlTestbed::Control_var control = qvl_testbed_client::control();
    QvlTestbed::Probe_var probe = qvl_testbed_client::object<QvlTestbed::Probe>("probe");
    EpTypes::DataValue value;
    value.floatValue(1.0f);
    probe->echoDataValue(value);
    ASSERT_EQ(control->requestCount("probe", ""), 1u);
    bool ranHere = false;
    qvl_direct::sendOneWay(control.in(), "clearJournal", [&] { ranHere = true; });
    const steady_clock::time_point until = steady_clock::now() + seconds(5);
    while (control->requestCount("probe", "") != 0 && steady_clock::now() < until)
        std::this_thread::sleep_for(milliseconds(5));
    EXPECT_EQ(control->requestCount("probe", ""), 0u) << "the server ran the one-way request";
    EXPECT_FALSE(ranHere);

    // A reference never used yet, as an accessor a failed transfer never
    // reached: no lookup of it waits for the server either.
    CORBA::ORB_ptr orb = qvl_testbed_client::orb();
    CORBA::String_var text = orb->object_to_string(control.in());
    CORBA::Object_var unused = orb->string_to_object(text.in());
    {
        qvl_test::PausedTestbed paused(seconds(20));
        for (CORBA::Object_ptr target : {static_cast<CORBA::Object_ptr>(control.in()), unused.in()}) {
            const steady_clock::time_point start = steady_clock::now();
            qvl_direct::sendOneWay(target, "clearJournal", [] {});
            EXPECT_LT(steady_clock::now() - start, milliseconds(1500)) << "no time-out is waited out";
        }
    }
    qvl_direct::sendOneWay(QvlTestbed::Control::_nil(), "clearJournal", [] {});
}

} // namespace direct_call_test
} // namespace
