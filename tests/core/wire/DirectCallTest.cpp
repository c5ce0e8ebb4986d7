// Requests whose replies the library reads itself: a direct call sends what
// the stub sends and reads the reply where the caller says, over IIOP to
// the testbed's probe and to a servant in this process; replies that are
// not as asked come as they came, exceptions as the stub throws them.
#include "core/wire/ReplySamples.h"
#include "foundation/DirectCall.h"
#include "foundation/Orb.h"
#include "util/FileDescriptor.h"
#include "util/Iterators.h"

#include "tests/support/InAny.h"
#include "tests/support/Outage.h"
#include "tests/support/PausedTestbed.h"

#include "TestbedClient.h"

#include <EpGeometry.hh>
#include <EpiSeismic.hh>
#include <QvlTestbed.hh>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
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
        [&](cdrStream &in) { placed = qvl_dataSequence::read(in, place, other); });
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

// Makes the process's ORB with `callTimeOut` for every call and
// `cleanUpTimeOut` for the one-way clean-ups.
void makeOrb(std::chrono::milliseconds callTimeOut, std::chrono::milliseconds cleanUpTimeOut)
{
    qvl_cppUtil_Array<qvl_cppUtil::String> arguments;
    arguments.append(qvl_cppUtil::String("-ORBclientCallTimeOutPeriod"));
    arguments.append(qvl_cppUtil::String(std::to_string(callTimeOut.count()).c_str()));
    arguments.append(qvl_cppUtil::String("-qvlCleanUpTimeOutPeriod"));
    arguments.append(qvl_cppUtil::String(std::to_string(cleanUpTimeOut.count()).c_str()));
    qvl_util::setConnectionArgs(arguments);
    qvl_util::getOrb();
}

// A servant active in this process's root POA while this lives, and a
// reference to it. The POA owns the servant.
template <class Interface>
class InProcess {
public:
    explicit InProcess(PortableServer::ServantBase *servant)
        : _poa(PortableServer::POA::_duplicate(qvl_util::getRootPoa()))
    {
        PortableServer::POAManager_var manager = _poa->the_POAManager();
        manager->activate();
        _id = _poa->activate_object(servant);
        servant->_remove_ref();
        CORBA::Object_var object = _poa->id_to_reference(_id.in());
        _reference = Interface::_narrow(object.in());
    }
    InProcess(const InProcess &) = delete;
    InProcess &operator=(const InProcess &) = delete;
    ~InProcess()
    {
        try {
            _poa->deactivate_object(_id.in());
        } catch (...) {
        }
    }

    typename Interface::_ptr_type in() const { return _reference.in(); }

private:
    PortableServer::POA_var _poa;
    PortableServer::ObjectId_var _id;
    typename Interface::_var_type _reference;
};

// A probe in this process: handOut answers `length` floats 0, 0.5, 1...,
// or raises what `raiseNext` throws, once.
class LocalProbe : public POA_QvlTestbed::Probe {
public:
    EpTypes::DataSequence *echoDataSequence(const EpTypes::DataSequence &values) override
    {
        return new EpTypes::DataSequence(values);
    }
    EpTypes::DataValue echoDataValue(const EpTypes::DataValue &value) override { return value; }
    EpTypes::DataSequence *handOut(EpTypes::DataType, CORBA::ULong length) override
    {
        if (raiseNext) {
            const std::function<void()> raise = std::move(raiseNext);
            raiseNext = nullptr;
            raise();
        }
        EpTypes::DataSequence_var values = new EpTypes::DataSequence;
        values->floatValues(DosTypes::FloatSeq(length));
        values->floatValues().length(length);
        for (CORBA::ULong i = 0; i < length; ++i)
            values->floatValues()[i] = 0.5f * static_cast<float>(i);
        return values._retn();
    }
    void takeIn(const EpTypes::DataSequence &) override {}

    std::function<void()> raiseNext;
};

// The ORB serves a target in this process from the call's own writing and
// reading, with the replies and exceptions a remote target gives; the
// stub's calls on the same reference go on as before, and the direct call
// after them too.
TEST_F(DirectCallTest, ATargetInThisProcessIsServedFromTheCallsOwnWritingAndReading)
{
    auto *servant = new LocalProbe;
    InProcess<QvlTestbed::Probe> local(servant);

    std::vector<float> place(3);
    EpTypes::DataSequence other;
    EXPECT_TRUE(handOut(local.in(), EpTypes::FLOAT_TYPE, 3, {place.data(), DATA_TYPE_FLOAT, 3}, other));
    EXPECT_EQ(place, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_FALSE(handOut(local.in(), EpTypes::FLOAT_TYPE, 4, {place.data(), DATA_TYPE_FLOAT, 3}, other));
    EXPECT_EQ(other.floatValues().length(), 4u);
    EXPECT_EQ(other.floatValues()[3], 1.5f);

    const qvl_dataSequence::Place asked{place.data(), DATA_TYPE_FLOAT, 3};
    servant->raiseNext = [] { throw EpTypes::BadArgumentsException("no such samples"); };
    try {
        handOut(local.in(), EpTypes::FLOAT_TYPE, 3, asked, other);
        ADD_FAILURE() << "no exception";
    } catch (const EpTypes::BadArgumentsException &e) {
        EXPECT_STREQ(e.reason.in(), "no such samples");
    }
    servant->raiseNext = [] { throw EpTypes::FailedOperationException("not declared"); };
    EXPECT_THROW(handOut(local.in(), EpTypes::FLOAT_TYPE, 3, asked, other), CORBA::UNKNOWN);
    servant->raiseNext = [] { throw CORBA::NO_RESOURCES(0, CORBA::COMPLETED_NO); };
    EXPECT_THROW(handOut(local.in(), EpTypes::FLOAT_TYPE, 3, asked, other), CORBA::NO_RESOURCES);

    EpTypes::DataSequence_var byStub = local.in()->handOut(EpTypes::FLOAT_TYPE, 2);
    ASSERT_EQ(byStub->floatValues().length(), 2u);
    EXPECT_EQ(byStub->floatValues()[1], 0.5f);
    place.assign(3, -1.0f);
    EXPECT_TRUE(handOut(local.in(), EpTypes::FLOAT_TYPE, 3, asked, other));
    EXPECT_EQ(place, (std::vector<float>{0.0f, 0.5f, 1.0f}));
}

// A reader that cannot get the memory it needs, or meets an assertion of
// the ORB's own decoding (bytes it should have refused), fails the call
// with the system exception the stubs raise for such bytes, remote or in
// this process, and the next call on the same reference is whole.
TEST_F(DirectCallTest, AReaderOutOfMemoryOrOnTheOrbsAssertionFailsWithTheOrbsExceptionWhereverItsTargetIs)
{
    InProcess<QvlTestbed::Probe> local(new LocalProbe);
    const struct {
        const char *what;
        QvlTestbed::Probe_ptr target;
        float fifth; // the fifth value the target hands out
    } targets[] = {{"remote", probe_.in(), 4.0f}, {"in this process", local.in(), 2.0f}};
    const auto noMemory = [](cdrStream &) { throw std::bad_alloc(); };
    const auto orbAssertion = [](cdrStream &) { throw omniORB::fatalException(__FILE__, __LINE__, "asserted"); };
    for (const auto &t : targets) {
        SCOPED_TRACE(t.what);
        const auto failing = [&](auto read) {
            qvl_direct::invoke<Raises>(
                t.target, "handOut",
                [&](cdrStream &out) {
                    EpTypes::FLOAT_TYPE >>= out;
                    CORBA::ULong(1000) >>= out;
                },
                read);
        };
        EXPECT_THROW(failing(noMemory), CORBA::NO_MEMORY);
        EXPECT_THROW(failing(orbAssertion), CORBA::MARSHAL);
        std::vector<float> place(5);
        EpTypes::DataSequence other;
        EXPECT_TRUE(handOut(t.target, EpTypes::FLOAT_TYPE, 5, {place.data(), DATA_TYPE_FLOAT, 5}, other));
        EXPECT_EQ(place[4], t.fifth);
    }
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
    qvl_direct::sendOneWay(control.in(), "clearJournal");
    const steady_clock::time_point until = steady_clock::now() + seconds(5);
    while (control->requestCount("probe", "") != 0 && steady_clock::now() < until)
        std::this_thread::sleep_for(milliseconds(5));
    EXPECT_EQ(control->requestCount("probe", ""), 0u) << "the server ran the one-way request";

    // A reference never used yet, as an accessor a failed transfer never
    // reached: no lookup of it waits for the server either.
    CORBA::ORB_ptr orb = qvl_testbed_client::orb();
    CORBA::String_var text = orb->object_to_string(control.in());
    CORBA::Object_var unused = orb->string_to_object(text.in());
    {
        qvl_test::PausedTestbed paused(seconds(20));
        for (CORBA::Object_ptr target : {static_cast<CORBA::Object_ptr>(control.in()), unused.in()}) {
            const steady_clock::time_point start = steady_clock::now();
            qvl_direct::sendOneWay(target, "clearJournal");
            EXPECT_LT(steady_clock::now() - start, milliseconds(1500)) << "no time-out is waited out";
        }
    }
    qvl_direct::sendOneWay(QvlTestbed::Control::_nil(), "clearJournal");
}

// An accessor in this process, counting its destroys.
class LocalAccessor : public POA_EpiSeismic::Accessor {
public:
    char *theAccessorType() override { return CORBA::string_dup("local"); }
    CORBA::Boolean writeAccess() override { return false; }
    EpTypes::DataType dataType() override { return EpTypes::FLOAT_TYPE; }
    EpTypesService::DataTypeConverter_ptr converter() override { return EpTypesService::DataTypeConverter::_nil(); }
    void destroy() override { ++destroyed; }

    std::atomic<int> destroyed{0};
};

TEST(DirectCallOneWay, AServantInThisProcessRunsIt)
{
    qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
    auto *servant = new LocalAccessor;
    InProcess<EpiSeismic::Accessor> local(servant);
    qvl_direct::sendOneWay(local.in(), "destroy");
    EXPECT_EQ(servant->destroyed, 1);
    EXPECT_STREQ(CORBA::String_var(local.in()->theAccessorType()).in(), "local");
}

// A listening socket on 127.0.0.1 that accepts nothing. Its queue holds
// one connection (a backlog of 0): Linux completes the handshake of the
// first connect and then drops every later one's, as from a host that has
// gone or drops packets. `full`: that one place is taken here at once.
class Unanswering {
public:
    explicit Unanswering(bool full)
    {
        _listener = qvl_util::FileDescriptor(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (!_listener.valid() || bind(_listener.get(), reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            listen(_listener.get(), 0) != 0 ||
            getsockname(_listener.get(), reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throw std::runtime_error("no listening socket");
        _port = ntohs(address.sin_port);
        if (full) {
            _queued = qvl_util::FileDescriptor(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
            if (!_queued.valid() || connect(_queued.get(), reinterpret_cast<sockaddr *>(&address), length) != 0)
                throw std::runtime_error("the queue's one place was not taken");
        }
    }

    // A reference of `Interface` to an object there.
    template <class Interface>
    typename Interface::_ptr_type reference() const
    {
        const std::string text = "corbaloc:iiop:1.2@127.0.0.1:" + std::to_string(_port) + "/unanswering";
        CORBA::Object_var object = qvl_testbed_client::orb()->string_to_object(text.c_str());
        return Interface::_unchecked_narrow(object.in());
    }

private:
    qvl_util::FileDescriptor _listener;
    qvl_util::FileDescriptor _queued;
    unsigned short _port = 0;
};

// An iterator read until its server fails, then destroyed one way: the
// whole ends within one call time-out plus the clean-up's own, whether the
// server completes the handshake and then answers nothing (the connection
// the failed call used is dropped, and the clean-up opens a new one) or
// never answers a connect. Without a deadline of its own the clean-up's
// connect would wait out a whole call time-out again.
TEST(DirectCallOneWay, AFailedTransferEndsWithinOneCallTimeOutPlusTheCleanUpTimeOut)
{
    using namespace std::chrono;
    const milliseconds callTimeOut(1500);
    const milliseconds cleanUpTimeOut(300);
    makeOrb(callTimeOut, cleanUpTimeOut);
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "never answers a connect" : "answers the handshake, then nothing");
        const Unanswering server(full);
        EpGeometry::PointSetIterator_var iterator = server.reference<EpGeometry::PointSetIterator>();
        int batches = 0;
        const steady_clock::time_point start = steady_clock::now();
        EXPECT_THROW(qvl_util::drainIterator(iterator.in(),
                                             [&](EpGeometry::PointSetIterator_ptr it) {
                                                 ++batches;
                                                 return it->setToNextPoint();
                                             }),
                     CORBA::SystemException);
        const milliseconds took = duration_cast<milliseconds>(steady_clock::now() - start);
        EXPECT_EQ(batches, 1);
        EXPECT_GE(took.count(), (callTimeOut - milliseconds(100)).count()) << "the call waited for its answer";
        EXPECT_LT(took.count(), (callTimeOut + cleanUpTimeOut + callTimeOut / 3).count())
            << "the clean-up kept to its own deadline";
        testing::Test::RecordProperty(std::string(full ? "unconnectable" : "silent") + ".ms",
                                      static_cast<int>(took.count()));
    }
}

// The clean-up's deadline is its own: calls on the reference it was sent
// on keep the call time-out (the ORB's: the reference is made from the
// control's address, without the longer time-out the testbed's client
// gives the control).
TEST(DirectCallOneWay, TheReferenceKeepsItsCallTimeOut)
{
    using namespace std::chrono;
    const milliseconds callTimeOut(1500);
    makeOrb(callTimeOut, milliseconds(100));
    CORBA::Object_var object =
        qvl_testbed_client::orb()->string_to_object(qvl_testbed_client::corbaloc("QVL_Testbed/Control").c_str());
    QvlTestbed::Control_var control = QvlTestbed::Control::_narrow(object.in());
    control->requestCount("", "");
    qvl_test::PausedTestbed paused(seconds(20));
    qvl_direct::sendOneWay(control.in(), "clearJournal");
    const steady_clock::time_point start = steady_clock::now();
    EXPECT_THROW(control->requestCount("", ""), CORBA::TIMEOUT);
    EXPECT_GE(duration_cast<milliseconds>(steady_clock::now() - start).count(),
              (callTimeOut - milliseconds(100)).count());
}

// One-way clean-ups on a reference that other threads use meanwhile, for
// calls and for clean-ups of their own: the clean-up touches nothing of
// the reference those threads read (the ThreadSanitizer build checks).
TEST(DirectCallOneWay, OtherThreadsUseTheReferenceMeanwhile)
{
    qvl_util::setConnectionArgs(qvl_cppUtil_Array<qvl_cppUtil::String>());
    QvlTestbed::Control_var control = qvl_testbed_client::control();
    CORBA::ORB_ptr orb = qvl_testbed_client::orb();
    CORBA::String_var text = orb->object_to_string(control.in());
    // Never used yet: its first call is what the clean-ups must not change.
    CORBA::Object_var shared = orb->string_to_object(text.in());
    QvlTestbed::Control_var sharedControl = QvlTestbed::Control::_unchecked_narrow(shared.in());
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                if (t % 2 == 0) {
                    qvl_direct::sendOneWay(sharedControl.in(), "clearInjections");
                } else {
                    sharedControl->requestCount("probe", "");
                    ++answered;
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(answered, 3 * 40);
}

} // namespace direct_call_test
} // namespace
