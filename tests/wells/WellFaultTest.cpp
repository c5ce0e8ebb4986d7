// Answers forced on the wells, bores, bore lists, log traces, picks and
// velocities of tests/wells/wellfault_fixture.json through the public API:
// each exception a member handles by name, one the operation declares but
// the member does not name, one it does not declare (the stubs make it
// UNKNOWN), a system exception, replies without a body or of another type,
// nil references, and a path whose parts fail, come short or long at any
// of its replies. Every failure is compared by kind, message and every
// trace line; none of them is ever reported as success.
#include "tests/support/InjectionTest.h"
#include "tests/support/ReplyBody.h"
#include "tests/wells/WellTest.h"

#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_Unit.h>
#include <qvl/qvl_Well.h>
#include <qvl/qvl_WellBore.h>
#include <qvl/qvl_WellBoreList.h>
#include <qvl/qvl_WellLogTrace.h>
#include <qvl/qvl_WellPick.h>
#include <qvl/qvl_WellVelocity.h>

#include <EpCoordinateService.hh>
#include <EpDataStore.hh>
#include <EpEntity.hh>
#include <EpGeometry.hh>
#include <EpTypes.hh>
#include <EpUnitOfMeasureService.hh>
#include <EpiProject.hh>
#include <EpiWell.hh>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {
namespace well_fault_test {

using qvl_test::Answer;
using qvl_test::coordinates;
using qvl_test::corbaFailure;
using qvl_test::Failure;
using qvl_test::failureOf;
using qvl_test::holding;
using qvl_test::Injection;
using qvl_test::nilOf;
using qvl_test::noBody;

// The kinds that failureOf reports are compared against these two strings. kSystem is the kind for
// every handler whose expected failure in this file reads as a system failure. kUser is the kind
// for the few exceptions a member treats as the caller's fault, such as validation, duplicates,
// not-found and sample-count errors.
const char *const kSystem = "qvl_SystemException";
const char *const kUser = "qvl_UserException";

// Builds the store exception that every "store" row forces. The first two texts are joined with
// nothing between them, so the handler line ends in "The store is offline. Try later.".
EpDataStore::StoreException storeFailure()
{
    // The second text starts with a blank. Without it, every named() row that expects "offline.
    // Try later." would instead see "offline.Try later." and fail. The nil store and the default
    // DataKey only fill the remaining fields, and no expected trace line shows them.
    return EpDataStore::StoreException("The store is offline.", " Try later.", EpDataStore::Store::_nil(),
                                       EpDataStore::DataKey());
}

// A system exception that no ORB retries.
CORBA::NO_PERMISSION refusedByTheOrb()
{
    // Minor code zero with COMPLETED_NO reports that the request never ran. Every "system" row
    // expects the same corbaFailure as the undeclared and malformed-reply rows, so a member's
    // output cannot tell an ORB refusal apart from those.
    return CORBA::NO_PERMISSION(0, CORBA::COMPLETED_NO);
}

// "Caught an <what> exception in the <method> method. " and what follows.
std::string caughtIn(const char *what, const std::string &method, const std::string &texts = "")
{
    // For example, caughtIn("EpDataStore::StoreException", "qvl_Well::getCountry", "The store is
    // offline. Try later.") gives "Caught an EpDataStore::StoreException exception in the
    // qvl_Well::getCountry method. The store is offline. Try later.". With no texts the line still
    // ends in one blank after "method.". The two-blank handler lines cannot be built this way, so
    // their rows spell them out.
    return std::string("Caught an ") + what + " exception in the " + method + " method. " + texts;
}

// The failure of a member whose handler for `what` appended `texts`.
Failure named(const char *kind, const std::string &message, const char *what, const std::string &method,
              const std::string &texts)
{
    // The member's kind and message are passed through unchanged. The trace holds exactly one
    // line, the handler's, so any extra chained line in the real failure makes the row fail.
    return Failure{kind, message, {caughtIn(what, method, texts)}};
}

// The failure of a member whose own check threw `inner`, a system exception.
Failure inner(const std::string &message, const std::string &method, const std::string &innerText)
{
    // Two trace lines: first the member's catch of the qvl_SystemException that its own check
    // threw, then that check's text. For example, inner(location, atDepths, "The EpiWell::WellBore
    // gave 1 locations for 2 measured depths. ") expects kind kSystem, message location, the
    // "Caught an qvl_SystemException exception in the qvl_WellBore::getLocation(md, coordSystem)
    // method. " line, and then the count line.
    return Failure{kSystem, message, {caughtIn("qvl_SystemException", method), innerText}};
}

// Coordinates in `system` of `count` points, and a nil iterator: a path's
// reply to getAllPoints that says it holds everything.
CORBA::Any pointsAndNoRest(const char *system, CORBA::ULong count)
{
    // The points are built in the named system. The path rows pass 2 or 8 here against the seven
    // the path counts, so the reply is short or long while the nil iterator claims nothing is left
    // to read.
    const EpCoordinateService::Coordinates points = coordinates(system, count);
    // A nil reference cannot come through an any into a dynamic one: the
    // body is made with a stand-in reference, which is then set to nil.
    CORBA::Object_var standIn = qvl_testbed_client::object<EpCoordinateService::System>(system);
    // The iterator's any gets the iterator's type code from _unchecked_narrow, which makes no
    // remote call. The reply body therefore carries the reference type that the member's decoder
    // expects.
    CORBA::Any iterator;
    iterator <<= EpGeometry::PointSetIterator::_unchecked_narrow(standIn.in());
    // The members go in this order: points first, then the iterator. The seek(1) below depends on
    // it, because index 0 would land on the points.
    const CORBA::Any body = qvl_test::replyBody({qvl_test::held(points), iterator});
    // The standard initial-reference name for the dynamic-any factory, resolved on the testbed
    // client's ORB.
    CORBA::Object_var made = qvl_testbed_client::orb()->resolve_initial_references("DynAnyFactory");
    DynamicAny::DynAnyFactory_var factory = DynamicAny::DynAnyFactory::_narrow(made.in());
    // The dynamic any holds a copy of the body whose members can be replaced one by one, which a
    // plain any does not allow.
    DynamicAny::DynAny_var reply = factory->create_dyn_any(body);
    // Moves the cursor to the second member, the iterator.
    reply->seek(1);
    // A handle on that member alone; writing to it changes the enclosing reply.
    DynamicAny::DynAny_var rest = reply->current_component();
    // Replaces the reference with nil while keeping the member's type code, so the reply still
    // decodes as points plus iterator.
    rest->insert_reference(CORBA::Object::_nil());
    // Gives back a new any with the nil applied; withoutRest owns it separately from the dynamic
    // any.
    CORBA::Any_var withoutRest = reply->to_any();
    // Frees the dynamic-any tree, including the component handle. The any already taken out by
    // to_any is unaffected.
    reply->destroy();
    // Returns a copy of the edited any, and withoutRest frees its own at scope end.
    return withoutRest.in();
}

// An iterator's reply: whether more follow, and `count` points.
CORBA::Any iteratorReply(bool more, const char *system, CORBA::ULong count)
{
    // An empty set is allowed: iteratorReply(false, "utm31", 0) is a part that holds nothing and
    // says nothing follows.
    const EpCoordinateService::Coordinates points = coordinates(system, count);
    CORBA::Any flag;
    // from_boolean picks the boolean type code. A plain bool insertion is not distinct in the
    // CORBA C++ mapping and could be read as another octet-sized type.
    flag <<= CORBA::Any::from_boolean(more);
    // The flag comes first and the points second, the reverse of the getAllPoints body built
    // above.
    return qvl_test::replyBody({flag, qvl_test::held(points)});
}

// Fixture for every test here. The helpers it inherits (system, well, bore, list, trace, pick,
// velocity, unit, quantities, received, control_) look objects up by the names used in the rows.
class WellFaultTest : public qvl_test::WellTest {
protected:
    // Each row gives, in order, a label, the target object's name, the operation to force, whether
    // to raise or reply, the forced value, the call to make, and the Failure that call must
    // produce. in() lends control_'s reference without giving up ownership.
    void run(const std::vector<Injection> &rows) { qvl_test::runInjections(control_.in(), rows); }
};

// ---- Wells ----

TEST_F(WellFaultTest, AWellsMembersNameWhatTheyCatch)
{
    // The coordinate system getLocation converts into. The noPath text below names it as well.
    const qvl_CoordSystem utm31 = system("utm31");
    const qvl_Well wellA = well("wellA");
    const qvl_Well wellB = well("wellB");
    // Each member's own message. Every failure of that member carries it as its message, whichever
    // exception was caught underneath.
    const std::string country = "Could not return the name of the country in which this well was drilled. ";
    const std::string setCountry = "Could not update the name of the country in which the well was drilled. ";
    const std::string location = "Could not return this well's surface coordinate location. ";
    const std::string aliases = "Could not return a list of this well's aliases. ";
    const std::string waterDepth = "Could not return the depth of the water. ";
    // The results are discarded: only whether and how each call throws is compared.
    const auto getCountry = [&] { wellA.getCountry(); };
    const auto putCountry = [&] {
        // setCountry is called on a non-const copy because wellA is const.
        qvl_Well changed = wellA;
        changed.setCountry("Norway");
    };
    const auto getLocation = [&] { wellA.getLocation(utm31); };
    const auto getAliases = [&] { wellA.getWellAliases(); };
    const auto getWaterDepth = [&] { wellA.getWaterDepth(unit("ft")); };
    // The same exception lands in different columns. It is the named user failure for setCountry
    // but an undeclared one for getCountry and getLocation, and there it becomes corbaFailure.
    // Only its first text reaches the trace line.
    const auto refused = EpEntity::ValidationException("Not a country.", "country", CORBA::Any());
    // Named by getLocation, which expects its text "No path to utm31." in the trace. It is
    // undeclared for setCountry and getWaterDepth.
    const auto noPath = EpCoordinateService::NoKnownTransformException("No path to utm31.");

    // Per operation, the rows cover each exception the member catches by name, then one undeclared
    // exception, an ORB system exception, and malformed replies such as no body, a number or text
    // where another type belongs, or a sequence length with no elements.
    run({
        {"getCountry store", "wellA", "getCountry", Answer::Raise, holding(storeFailure()), getCountry,
         named(kSystem, country, "EpDataStore::StoreException", "qvl_Well::getCountry",
               "The store is offline. Try later.")},
        {"getCountry undeclared", "wellA", "getCountry", Answer::Raise, holding(refused), getCountry,
         corbaFailure(country, "qvl_Well::getCountry")},
        {"getCountry system", "wellA", "getCountry", Answer::Raise, holding(refusedByTheOrb()), getCountry,
         corbaFailure(country, "qvl_Well::getCountry")},
        {"getCountry no body", "wellA", "getCountry", Answer::Reply, noBody(), getCountry,
         corbaFailure(country, "qvl_Well::getCountry")},
        {"getCountry a number", "wellA", "getCountry", Answer::Reply, holding(CORBA::ULong(7)), getCountry,
         corbaFailure(country, "qvl_Well::getCountry")},

        {"setCountry refused", "wellA", "setCountry", Answer::Raise, holding(refused), putCountry,
         named(kUser, setCountry, "EpEntity::ValidationException", "qvl_Well::setCountry", "Not a country.")},
        {"setCountry store", "wellA", "setCountry", Answer::Raise, holding(storeFailure()), putCountry,
         named(kSystem, setCountry, "EpDataStore::StoreException", "qvl_Well::setCountry",
               "The store is offline. Try later.")},
        {"setCountry undeclared", "wellA", "setCountry", Answer::Raise, holding(noPath), putCountry,
         corbaFailure(setCountry, "qvl_Well::setCountry")},
        {"setCountry system", "wellA", "setCountry", Answer::Raise, holding(refusedByTheOrb()), putCountry,
         corbaFailure(setCountry, "qvl_Well::setCountry")},

        {"getLocation no transform", "wellA", "getLocation", Answer::Raise, holding(noPath), getLocation,
         named(kSystem, location, "EpCoordinateService::NoKnownTransformException", "qvl_Well::getLocation",
               "No path to utm31.")},
        {"getLocation store", "wellA", "getLocation", Answer::Raise, holding(storeFailure()), getLocation,
         named(kSystem, location, "EpDataStore::StoreException", "qvl_Well::getLocation",
               "The store is offline. Try later.")},
        {"getLocation undeclared", "wellA", "getLocation", Answer::Raise, holding(refused), getLocation,
         corbaFailure(location, "qvl_Well::getLocation")},
        {"getLocation system", "wellA", "getLocation", Answer::Raise, holding(refusedByTheOrb()), getLocation,
         corbaFailure(location, "qvl_Well::getLocation")},
        {"getLocation a text", "wellA", "getLocation", Answer::Reply, holding("utm31"), getLocation,
         corbaFailure(location, "qvl_Well::getLocation")},

        {"getWellAliases store", "wellA", "getWellAliases", Answer::Raise, holding(storeFailure()), getAliases,
         named(kSystem, aliases, "EpDataStore::StoreException", "qvl_Well::getWellAliases",
               "The store is offline. Try later.")},
        {"getWellAliases system", "wellA", "getWellAliases", Answer::Raise, holding(refusedByTheOrb()), getAliases,
         corbaFailure(aliases, "qvl_Well::getWellAliases")},
        {"getWellAliases a count without its elements", "wellA", "getWellAliases", Answer::Reply,
         holding(CORBA::ULong(2)), getAliases, corbaFailure(aliases, "qvl_Well::getWellAliases")},

        {"getWaterDepth store", "wellA", "getWaterDepth", Answer::Raise, holding(storeFailure()), getWaterDepth,
         named(kSystem, waterDepth, "EpDataStore::StoreException", "qvl_Well::getWaterDepth",
               "The store is offline. Try later.")},
        {"getWaterDepth undeclared", "wellA", "getWaterDepth", Answer::Raise, holding(noPath), getWaterDepth,
         corbaFailure(waterDepth, "qvl_Well::getWaterDepth")},
        {"getWaterDepth no body", "wellA", "getWaterDepth", Answer::Reply, noBody(), getWaterDepth,
         corbaFailure(waterDepth, "qvl_Well::getWaterDepth")},

        // The other well is asked first; its failure comes chained.
        {"operator== the other's identity", "wellB", "_get_id", Answer::Raise, holding(refusedByTheOrb()),
         [&] { (void)(wellA == wellB); },
         Failure{kSystem,
                 "Could not compare this well with given well. ",
                 {caughtIn("qvl_SystemException", "qvl_Well::operator=="),
                  "Could not return the entity's UUID identification. ",
                  "Caught a CORBA::Exception exception in the qvl_Entity::getId method. "}}},
    });
    // Nothing stays forced: the members answer again.
    EXPECT_EQ("Norway", std::string(wellA.getCountry().value()));
    // Two aliases once replies are genuine again. The earlier row forced a length of 2 with no
    // elements behind it, and that one had to fail rather than yield two empty aliases.
    EXPECT_EQ(2u, wellA.getWellAliases().size());
    // With _get_id answering again, the two distinct wells compare unequal. The forced failure in
    // the operator== row had to surface as an exception, not as a false or true result.
    EXPECT_FALSE(wellA == wellB);
}

// ---- Bores ----

TEST_F(WellFaultTest, ABoresMembersNameWhatTheyCatch)
{
    const qvl_CoordSystem utm31 = system("utm31");
    // The time-domain system used with the checkshot velocity. getPath and the velocity overload
    // of getLocation both pass it.
    const qvl_CoordSystem surveyTime = system("surveyTime");
    const qvl_WellBore boreA1 = bore("boreA1");
    const qvl_WellVelocity checkshot = velocity("checkshot");
    const std::string totalDepth = "Could not return the measured depth from well datum to bottom hole. ";
    const std::string status = "Could not update the code representing the operational state of this wellbore. ";
    const std::string path = "Could not return the well path for this wellbore. ";
    const std::string location =
        "Could not return the coordinates for the given measured depths in the given coordinate system. ";
    const std::string traces = "Could not return the well log objects for this wellbore. ";
    // The method names in trace lines carry the overload signature, so the expected text tells
    // apart which overload's handler caught.
    const char *const timePath = "qvl_WellBore::getPath(velocity, coordSystem)";
    const char *const atDepths = "qvl_WellBore::getLocation(md, coordSystem)";
    // The unit overload. The default-unit row further down reaches the same remote getTotalDepth,
    // and its failure arrives chained through this member.
    const auto getTotalDepth = [&] { boreA1.getTotalDepth(unit("ft")); };
    const auto setStatus = [&] {
        qvl_WellBore changed = boreA1;
        changed.setBoreStatus("Producing");
    };
    // This getPath overload is what sends the remote createTimePath, which is why those rows
    // target createTimePath and not getPath.
    const auto getTimePath = [&] { boreA1.getPath(checkshot, surveyTime); };
    // Two measured depths. The short and long rows expect the count text to compare the returned
    // locations with this 2.
    const auto getLocation = [&] { boreA1.getLocation(quantities("m", {500.0f, 1500.0f}), utm31); };
    // The velocity overload has its own message, without "in the given coordinate system", and its
    // own signature in the trace.
    const auto getLocationInTime = [&] {
        boreA1.getLocation(quantities("m", {500.0f, 1500.0f}), checkshot, surveyTime);
    };
    const auto getTraces = [&] { boreA1.getLogTraces(); };
    const auto refused = EpEntity::ValidationException("Not a status.", "boreStatus", CORBA::Any());
    const auto noPath = EpCoordinateService::NoKnownTransformException("No path to surveyTime.");
    // Built with no text, so its handler line ends after "method. " with nothing appended, as the
    // rows that spell it out show.
    const auto noVelocity = EpiWell::WellBore::NoDefaultWellVelocityException();
    // InsufficientDataException is named by getLocation but undeclared for createTimePath and
    // getLogTraces, which report it through corbaFailure.
    const auto tooFew = EpTypes::InsufficientDataException("Two stations at least.");
    const auto noMetres = EpUnitOfMeasureService::ConversionException("No metres.");

    // NoDefaultWellVelocityException is reported as the user's kind by createTimePath and
    // getLocation, yet setBoreStatus treats it as undeclared.
    run({
        {"getTotalDepth store", "boreA1", "getTotalDepth", Answer::Raise, holding(storeFailure()), getTotalDepth,
         named(kSystem, totalDepth, "EpDataStore::StoreException", "qvl_WellBore::getTotalDepth",
               "The store is offline. Try later.")},
        {"getTotalDepth undeclared", "boreA1", "getTotalDepth", Answer::Raise, holding(refused), getTotalDepth,
         corbaFailure(totalDepth, "qvl_WellBore::getTotalDepth")},
        {"getTotalDepth system", "boreA1", "getTotalDepth", Answer::Raise, holding(refusedByTheOrb()), getTotalDepth,
         corbaFailure(totalDepth, "qvl_WellBore::getTotalDepth")},
        {"getTotalDepth a text", "boreA1", "getTotalDepth", Answer::Reply, holding("3000 m"), getTotalDepth,
         corbaFailure(totalDepth, "qvl_WellBore::getTotalDepth")},
        // In the default unit: the member with a unit fails, and its
        // failure comes chained.
        {"getTotalDepth() store", "boreA1", "getTotalDepth", Answer::Raise, holding(storeFailure()),
         [&] { boreA1.getTotalDepth(); },
         Failure{kSystem,
                 "Could not return the measured depth from well datum to bottom hole using default unit. ",
                 {caughtIn("qvl_SystemException", "qvl_WellBore::getTotalDepth"), totalDepth,
                  caughtIn("EpDataStore::StoreException", "qvl_WellBore::getTotalDepth",
                           "The store is offline. Try later.")}}},

        {"setBoreStatus refused", "boreA1", "setBoreStatus", Answer::Raise, holding(refused), setStatus,
         named(kUser, status, "EpEntity::ValidationException", "qvl_WellBore::setBoreStatus", "Not a status.")},
        {"setBoreStatus store", "boreA1", "setBoreStatus", Answer::Raise, holding(storeFailure()), setStatus,
         named(kSystem, status, "EpDataStore::StoreException", "qvl_WellBore::setBoreStatus",
               "The store is offline. Try later.")},
        {"setBoreStatus undeclared", "boreA1", "setBoreStatus", Answer::Raise, holding(noVelocity), setStatus,
         corbaFailure(status, "qvl_WellBore::setBoreStatus")},
        {"setBoreStatus system", "boreA1", "setBoreStatus", Answer::Raise, holding(refusedByTheOrb()), setStatus,
         corbaFailure(status, "qvl_WellBore::setBoreStatus")},

        {"createTimePath no default velocity", "boreA1", "createTimePath", Answer::Raise, holding(noVelocity),
         getTimePath,
         Failure{kUser,
                 path,
                 {"Caught an EpiWell::WellBore::NoDefaultWellVelocityException exception in the "
                  "qvl_WellBore::getPath(velocity, coordSystem) method. "}}},
        {"createTimePath no transform", "boreA1", "createTimePath", Answer::Raise, holding(noPath), getTimePath,
         named(kSystem, path, "EpCoordinateService::NoKnownTransformException", timePath, "No path to surveyTime.")},
        {"createTimePath store", "boreA1", "createTimePath", Answer::Raise, holding(storeFailure()), getTimePath,
         named(kSystem, path, "EpDataStore::StoreException", timePath, "The store is offline. Try later.")},
        {"createTimePath undeclared", "boreA1", "createTimePath", Answer::Raise, holding(tooFew), getTimePath,
         corbaFailure(path, timePath)},
        {"createTimePath system", "boreA1", "createTimePath", Answer::Raise, holding(refusedByTheOrb()), getTimePath,
         corbaFailure(path, timePath)},
        {"createTimePath nil", "boreA1", "createTimePath", Answer::Reply, nilOf<EpGeometry::Polyline>(), getTimePath,
         inner(path, timePath, "The EpGeometry::Polyline came back nil. ")},

        {"getLocation conversion", "boreA1", "getLocation", Answer::Raise, holding(noMetres), getLocation,
         named(kSystem, location, "EpUnitOfMeasureService::ConversionException", atDepths, "No metres.")},
        {"getLocation insufficient data", "boreA1", "getLocation", Answer::Raise, holding(tooFew), getLocation,
         named(kSystem, location, "EpTypes::InsufficientDataException", atDepths, "Two stations at least.")},
        {"getLocation no default velocity", "boreA1", "getLocation", Answer::Raise, holding(noVelocity), getLocation,
         Failure{kUser,
                 location,
                 {"Caught an EpiWell::WellBore::NoDefaultWellVelocityException exception in the "
                  "qvl_WellBore::getLocation(md, coordSystem) method. "}}},
        {"getLocation no transform", "boreA1", "getLocation", Answer::Raise, holding(noPath), getLocation,
         named(kSystem, location, "EpCoordinateService::NoKnownTransformException", atDepths,
               "No path to surveyTime.")},
        {"getLocation store", "boreA1", "getLocation", Answer::Raise, holding(storeFailure()), getLocation,
         named(kSystem, location, "EpDataStore::StoreException", atDepths, "The store is offline. Try later.")},
        {"getLocation undeclared", "boreA1", "getLocation", Answer::Raise, holding(refused), getLocation,
         corbaFailure(location, atDepths)},
        {"getLocation system", "boreA1", "getLocation", Answer::Raise, holding(refusedByTheOrb()), getLocation,
         corbaFailure(location, atDepths)},
        {"getLocation no body", "boreA1", "getLocation", Answer::Reply, noBody(), getLocation,
         corbaFailure(location, atDepths)},
        // One location per measured depth, or none of them.
        {"getLocation short", "boreA1", "getLocation", Answer::Reply, holding(coordinates("utm31", 1)), getLocation,
         inner(location, atDepths, "The EpiWell::WellBore gave 1 locations for 2 measured depths. ")},
        {"getLocation long", "boreA1", "getLocation", Answer::Reply, holding(coordinates("utm31", 3)), getLocation,
         inner(location, atDepths, "The EpiWell::WellBore gave 3 locations for 2 measured depths. ")},
        {"getLocation through a velocity, short", "boreA1", "getLocation", Answer::Reply,
         holding(coordinates("surveyTime", 0)), getLocationInTime,
         inner("Could not return the coordinates for the given measured depths. ",
               "qvl_WellBore::getLocation(md, velocity, coordSystem)",
               "The EpiWell::WellBore gave 0 locations for 2 measured depths. ")},

        {"getLogTraces store", "boreA1", "getLogTraces", Answer::Raise, holding(storeFailure()), getTraces,
         named(kSystem, traces, "EpDataStore::StoreException", "qvl_WellBore::getLogTraces",
               "The store is offline. Try later.")},
        {"getLogTraces undeclared", "boreA1", "getLogTraces", Answer::Raise, holding(tooFew), getTraces,
         corbaFailure(traces, "qvl_WellBore::getLogTraces")},
        {"getLogTraces system", "boreA1", "getLogTraces", Answer::Raise, holding(refusedByTheOrb()), getTraces,
         corbaFailure(traces, "qvl_WellBore::getLogTraces")},
        {"getLogTraces a count without its elements", "boreA1", "getLogTraces", Answer::Reply, holding(CORBA::ULong(2)),
         getTraces, corbaFailure(traces, "qvl_WellBore::getLogTraces")},
    });
    // Two traces once unforced, the same count the earlier row forced without any elements.
    EXPECT_EQ(2u, boreA1.getLogTraces().size());
    // Seven points through the velocity: the time path's replies decode again after the nil-reply
    // row.
    EXPECT_EQ(7u, boreA1.getPath(checkshot, surveyTime).points.size());
}

// ---- Bore lists ----

TEST_F(WellFaultTest, ABoreListsMembersNameWhatTheyCatch)
{
    // This list holds boreA1 alone, which the final check expects to be unchanged.
    const qvl_WellBoreList producers = list("producers");
    const qvl_WellBore boreA2 = bore("boreA2");
    const std::string add = "Could not add a wellbore to the wellbore list. ";
    const std::string remove = "Could not remove the supplied well bore from the wellbore list. ";
    const std::string bores = "Could not return the well bores for this wellbore list. ";
    const std::string name = "Could not return the name of this wellbore list. ";
    // addBore and removeBore are not const, so each call works on a copy of the const list.
    const auto addBore = [&] {
        qvl_WellBoreList changed = producers;
        changed.addBore(boreA2);
    };
    const auto removeBore = [&] {
        qvl_WellBoreList changed = producers;
        changed.removeBore(boreA2);
    };
    const auto getBores = [&] { producers.getBores(); };
    const auto getName = [&] { producers.getName(); };
    // DuplicateBoreException is the user's kind for addBore and undeclared for removeBore.
    const auto held = EpiWell::WellBoreList::DuplicateBoreException("Held already.");
    // InvalidOperationException is named by addBore but reported with the system kind, and it is
    // undeclared for getBores.
    const auto notNow = EpiWell::WellBoreList::InvalidOperationException("Not in this list.");
    // BoreNotFoundException is the user's kind for removeBore and undeclared for addBore and
    // getName.
    const auto missing = EpiWell::WellBoreList::BoreNotFoundException("Not held.");

    // getName has no malformed-reply row; only raised failures are forced on it.
    run({
        {"addBore duplicate", "producers", "addBore", Answer::Raise, holding(held), addBore,
         named(kUser, add, "EpiWell::WellBoreList::DuplicateBoreException", "qvl_WellBoreList::addBore",
               "Held already.")},
        {"addBore invalid operation", "producers", "addBore", Answer::Raise, holding(notNow), addBore,
         named(kSystem, add, "EpiWell::WellBoreList::InvalidOperationException", "qvl_WellBoreList::addBore",
               "Not in this list.")},
        {"addBore store", "producers", "addBore", Answer::Raise, holding(storeFailure()), addBore,
         named(kSystem, add, "EpDataStore::StoreException", "qvl_WellBoreList::addBore",
               "The store is offline. Try later.")},
        {"addBore undeclared", "producers", "addBore", Answer::Raise, holding(missing), addBore,
         corbaFailure(add, "qvl_WellBoreList::addBore")},
        {"addBore system", "producers", "addBore", Answer::Raise, holding(refusedByTheOrb()), addBore,
         corbaFailure(add, "qvl_WellBoreList::addBore")},

        {"removeBore not found", "producers", "removeBore", Answer::Raise, holding(missing), removeBore,
         named(kUser, remove, "EpiWell::WellBoreList::BoreNotFoundException", "qvl_WellBoreList::removeBore",
               "Not held.")},
        {"removeBore store", "producers", "removeBore", Answer::Raise, holding(storeFailure()), removeBore,
         named(kSystem, remove, "EpDataStore::StoreException", "qvl_WellBoreList::removeBore",
               "The store is offline. Try later.")},
        {"removeBore undeclared", "producers", "removeBore", Answer::Raise, holding(held), removeBore,
         corbaFailure(remove, "qvl_WellBoreList::removeBore")},
        {"removeBore system", "producers", "removeBore", Answer::Raise, holding(refusedByTheOrb()), removeBore,
         corbaFailure(remove, "qvl_WellBoreList::removeBore")},

        {"getBores store", "producers", "getBores", Answer::Raise, holding(storeFailure()), getBores,
         named(kSystem, bores, "EpDataStore::StoreException", "qvl_WellBoreList::getBores",
               "The store is offline. Try later.")},
        {"getBores undeclared", "producers", "getBores", Answer::Raise, holding(notNow), getBores,
         corbaFailure(bores, "qvl_WellBoreList::getBores")},
        {"getBores system", "producers", "getBores", Answer::Raise, holding(refusedByTheOrb()), getBores,
         corbaFailure(bores, "qvl_WellBoreList::getBores")},
        {"getBores no body", "producers", "getBores", Answer::Reply, noBody(), getBores,
         corbaFailure(bores, "qvl_WellBoreList::getBores")},

        {"getName store", "producers", "getName", Answer::Raise, holding(storeFailure()), getName,
         named(kSystem, name, "EpDataStore::StoreException", "qvl_WellBoreList::getName",
               "The store is offline. Try later.")},
        {"getName undeclared", "producers", "getName", Answer::Raise, holding(missing), getName,
         corbaFailure(name, "qvl_WellBoreList::getName")},
        {"getName system", "producers", "getName", Answer::Raise, holding(refusedByTheOrb()), getName,
         corbaFailure(name, "qvl_WellBoreList::getName")},
    });
    // None of the refused changes reached the list.
    EXPECT_EQ(idsOf({"boreA1"}), idsOf(producers.getBores()));
}

// ---- Log traces ----

TEST_F(WellFaultTest, ALogTracesMembersNameWhatTheyCatch)
{
    const qvl_WellLogTrace porosity = trace("porosity");
    // Shared by both getTraceData overloads. The kind-only overload puts this text in its chained
    // trace beneath its own message.
    const std::string read = "Could not return the trace data and the index for supplied indexKind and unit. ";
    const std::string write = "Could not update the supplied trace data and the index. ";
    const std::string add = "Could not add N values in the LogTrace for the trace and the index. ";
    // Trace-line method names, used in several rows each.
    const char *const reading = "qvl_WellLogTrace::getTraceData";
    const char *const adding = "qvl_WellLogTrace::addNValues";
    // One index value of 3290 m paired with one sample of 0.5 %. Every setTraceData and addNValues
    // row forces a raise, so these values only need to marshal, and no row checks them.
    qvl_WellLogTrace::TraceData samples;
    samples.index = quantities("m", {3290.0f});
    // The trace takes an array of arrays; a single inner array holding the one percentage is
    // added.
    qvl_Array<qvl_Array<float>> values;
    values.addElement(quantities("%", {0.5f}).values);
    // The samples are wrapped with their unit, so the request carries "%" alongside the nested
    // values.
    samples.trace = qvl_FloatQuantitiesSeq(unit("%"), values);
    // ZMD index kind in metres, the overload whose failures are named directly. The kind-only
    // overload gets its own chained row.
    const auto getTraceData = [&] { porosity.getTraceData(unit("m"), qvl_WellLogTrace::ZMD); };
    const auto setTraceData = [&] {
        qvl_WellLogTrace changed = porosity;
        changed.setTraceData(samples);
    };
    const auto addNValues = [&] {
        qvl_WellLogTrace changed = porosity;
        changed.addNValues(samples);
    };
    // ConversionException is named by getTraceData but undeclared for addNValues.
    const auto noMetres = EpUnitOfMeasureService::ConversionException("No metres.");
    // ImpossibleConversionException is worded with two blanks by getTraceData but through caughtIn
    // by addNValues, where one blank follows the name.
    const auto impossible = EpiWell::WellLogTrace::ImpossibleConversionException("No time index.");
    const auto badIndex = EpiWell::WellLogTrace::InvalidIndexException("No such index.");
    // InvalidNumSamplesException is the user's kind for both setTraceData and addNValues.
    const auto counts = EpiWell::WellLogTrace::InvalidNumSamplesException("One index value, two samples.");
    // NonMonotonicIndexException is named only by addNValues. getTraceData and setTraceData report
    // it through corbaFailure.
    const auto falling = EpiWell::WellLogTrace::NonMonotonicIndexException("The index falls.");

    // addNValues names five exceptions; four of them come out as the user's kind and only the
    // store failure as the system kind.
    run({
        {"getTraceData conversion", "porosity", "getTraceData", Answer::Raise, holding(noMetres), getTraceData,
         named(kSystem, read, "EpUnitOfMeasureService::ConversionException", reading, "No metres.")},
        // The member has always worded this one with two blanks.
        {"getTraceData impossible conversion", "porosity", "getTraceData", Answer::Raise, holding(impossible),
         getTraceData,
         Failure{kSystem,
                 read,
                 {"Caught an EpiWell::WellLogTrace::ImpossibleConversionException  exception in the "
                  "qvl_WellLogTrace::getTraceData method. No time index."}}},
        {"getTraceData invalid index", "porosity", "getTraceData", Answer::Raise, holding(badIndex), getTraceData,
         named(kSystem, read, "EpiWell::WellLogTrace::InvalidIndexException", reading, "No such index.")},
        {"getTraceData store", "porosity", "getTraceData", Answer::Raise, holding(storeFailure()), getTraceData,
         named(kSystem, read, "EpDataStore::StoreException", reading, "The store is offline. Try later.")},
        {"getTraceData undeclared", "porosity", "getTraceData", Answer::Raise, holding(falling), getTraceData,
         corbaFailure(read, reading)},
        {"getTraceData system", "porosity", "getTraceData", Answer::Raise, holding(refusedByTheOrb()), getTraceData,
         corbaFailure(read, reading)},
        {"getTraceData no body", "porosity", "getTraceData", Answer::Reply, noBody(), getTraceData,
         corbaFailure(read, reading)},
        {"getTraceData(kind) store", "porosity", "getTraceData", Answer::Raise, holding(storeFailure()),
         [&] { porosity.getTraceData(qvl_WellLogTrace::ZMD); },
         Failure{kSystem,
                 "Could not return the trace data and the index with default unit and supplied indexKind. ",
                 {caughtIn("qvl_SystemException", reading), read,
                  caughtIn("EpDataStore::StoreException", reading, "The store is offline. Try later.")}}},

        {"setTraceData sample counts", "porosity", "setTraceData", Answer::Raise, holding(counts), setTraceData,
         Failure{kUser,
                 write,
                 {"Caught an EpiWell::WellLogTrace::InvalidNumSamplesException exception in the "
                  "qvl_WellLogTrace::setTraceData method. One index value, two samples."}}},
        {"setTraceData store", "porosity", "setTraceData", Answer::Raise, holding(storeFailure()), setTraceData,
         named(kSystem, write, "EpDataStore::StoreException", "qvl_WellLogTrace::setTraceData",
               "The store is offline. Try later.")},
        {"setTraceData undeclared", "porosity", "setTraceData", Answer::Raise, holding(falling), setTraceData,
         corbaFailure(write, "qvl_WellLogTrace::setTraceData")},
        {"setTraceData system", "porosity", "setTraceData", Answer::Raise, holding(refusedByTheOrb()), setTraceData,
         corbaFailure(write, "qvl_WellLogTrace::setTraceData")},

        {"addNValues sample counts", "porosity", "addNValues", Answer::Raise, holding(counts), addNValues,
         named(kUser, add, "EpiWell::WellLogTrace::InvalidNumSamplesException", adding,
               "One index value, two samples.")},
        {"addNValues falling index", "porosity", "addNValues", Answer::Raise, holding(falling), addNValues,
         named(kUser, add, "EpiWell::WellLogTrace::NonMonotonicIndexException", adding, "The index falls.")},
        {"addNValues impossible conversion", "porosity", "addNValues", Answer::Raise, holding(impossible), addNValues,
         named(kUser, add, "EpiWell::WellLogTrace::ImpossibleConversionException", adding, "No time index.")},
        {"addNValues invalid index", "porosity", "addNValues", Answer::Raise, holding(badIndex), addNValues,
         named(kUser, add, "EpiWell::WellLogTrace::InvalidIndexException", adding, "No such index.")},
        {"addNValues store", "porosity", "addNValues", Answer::Raise, holding(storeFailure()), addNValues,
         named(kSystem, add, "EpDataStore::StoreException", adding, "The store is offline. Try later.")},
        {"addNValues undeclared", "porosity", "addNValues", Answer::Raise, holding(noMetres), addNValues,
         corbaFailure(add, adding)},
        {"addNValues system", "porosity", "addNValues", Answer::Raise, holding(refusedByTheOrb()), addNValues,
         corbaFailure(add, adding)},
    });
    // The refused writes left the samples as they were.
    EXPECT_EQ(8u, porosity.getTraceData(unit("m"), qvl_WellLogTrace::ZMD).index.values.size());
}

// ---- Picks ----

TEST_F(WellFaultTest, APicksMembersNameWhatTheyCatch)
{
    // The system that pick locations are asked for, which the noPath text names.
    const qvl_CoordSystem utm31 = system("utm31");
    const qvl_WellPick top = pick("topReservoir");
    const qvl_WellVelocity checkshot = velocity("checkshot");
    const std::string location = "Could not return this pick's location. ";
    const std::string value = "Could not return the pick value in the specified PickReference. ";
    const char *const locating = "qvl_WellPick::getLocation";
    // The location is asked in utm31 through the checkshot velocity. Its handler names four
    // exceptions, and all of them come out as the system kind.
    const auto getLocation = [&] { top.getLocation(utm31, checkshot); };
    // MD reference. A text reply such as "1500 m" must fail to decode rather than give a value.
    const auto getPickValue = [&] { top.getPickValue(qvl_WellPick::MD); };
    const auto tooFew = EpTypes::InsufficientDataException("No velocity.");
    const auto noMetres = EpUnitOfMeasureService::ConversionException("No metres.");
    const auto noPath = EpCoordinateService::NoKnownTransformException("No path to utm31.");
    // BadArgumentsException is declared by neither pick operation here, so both report it through
    // corbaFailure.
    const auto badArguments = EpTypes::BadArgumentsException("Not declared here.");

    // No check follows this run: the pick rows force only reads, so nothing could have changed.
    run({
        {"getLocation insufficient data", "topReservoir", "getLocation", Answer::Raise, holding(tooFew), getLocation,
         named(kSystem, location, "EpTypes::InsufficientDataException", locating, "No velocity.")},
        {"getLocation conversion", "topReservoir", "getLocation", Answer::Raise, holding(noMetres), getLocation,
         named(kSystem, location, "EpUnitOfMeasureService::ConversionException", locating, "No metres.")},
        {"getLocation no transform", "topReservoir", "getLocation", Answer::Raise, holding(noPath), getLocation,
         named(kSystem, location, "EpCoordinateService::NoKnownTransformException", locating, "No path to utm31.")},
        {"getLocation store", "topReservoir", "getLocation", Answer::Raise, holding(storeFailure()), getLocation,
         named(kSystem, location, "EpDataStore::StoreException", locating, "The store is offline. Try later.")},
        {"getLocation undeclared", "topReservoir", "getLocation", Answer::Raise, holding(badArguments), getLocation,
         corbaFailure(location, locating)},
        {"getLocation system", "topReservoir", "getLocation", Answer::Raise, holding(refusedByTheOrb()), getLocation,
         corbaFailure(location, locating)},
        {"getLocation no body", "topReservoir", "getLocation", Answer::Reply, noBody(), getLocation,
         corbaFailure(location, locating)},

        {"getPickValue store", "topReservoir", "getPickValue", Answer::Raise, holding(storeFailure()), getPickValue,
         named(kSystem, value, "EpDataStore::StoreException", "qvl_WellPick::getPickValue",
               "The store is offline. Try later.")},
        {"getPickValue undeclared", "topReservoir", "getPickValue", Answer::Raise, holding(badArguments), getPickValue,
         corbaFailure(value, "qvl_WellPick::getPickValue")},
        {"getPickValue system", "topReservoir", "getPickValue", Answer::Raise, holding(refusedByTheOrb()), getPickValue,
         corbaFailure(value, "qvl_WellPick::getPickValue")},
        {"getPickValue a text", "topReservoir", "getPickValue", Answer::Reply, holding("1500 m"), getPickValue,
         corbaFailure(value, "qvl_WellPick::getPickValue")},
    });
}

// ---- Velocities ----

TEST_F(WellFaultTest, AVelocitysMembersNameWhatTheyCatch)
{
    const qvl_WellVelocity checkshot = velocity("checkshot");
    // Each velocity member's message, reused as the failure message in every row for that member.
    const std::string table = "Could not return the well velocities' time, depth and velocity values. ";
    const std::string setTable = "Could not set the well velocities' time, depth and velocity values. ";
    const std::string insert = "Could not insert data into the current list of well velocity data samples. ";
    const std::string remove = "Could not remove well velocity data samples based upon the supplied times. ";
    const std::string anisotropy = "Could not return the the p-wave anisotropy factors. ";
    const std::string toTimes =
        "Could not return the well velocities' time values and corresponding array of depth values. ";
    // Trace-line method names, used in several rows each.
    const char *const reading = "qvl_WellVelocity::getVelocityData";
    const char *const inserting = "qvl_WellVelocity::insertWellVelocityPairs";
    const char *const converting = "qvl_WellVelocity::convertDepthsToTimes";
    // Two samples per column, in consistent units. The writes are all forced to raise, so the
    // values only need to marshal.
    qvl_WellVelocity::WellVelocityData columns;
    columns.twoWayTime = quantities("ms", {0.0f, 1000.0f});
    columns.md = quantities("m", {25.0f, 925.0f});
    columns.tvd = quantities("m", {25.0f, 875.0f});
    columns.Vi = quantities("m/s", {1800.0f, 2000.0f});
    columns.Ve = quantities("m/s", {1800.0f, 1900.0f});
    // One time of 1500 ms paired with one interval velocity. insertWellVelocityPairs also takes a
    // separate array of one value.
    qvl_WellVelocity::VelocityDataPairs pairs;
    pairs.times = quantities("ms", {1500.0f});
    pairs.others = quantities("m/s", {2100.0f});
    pairs.timeType = qvl_WellTypes::TWO_WAY_TIME;
    pairs.otherType = qvl_WellVelocity::VI;
    // A single two-way time of 1000 ms, the time the TimeNotFoundException text mentions.
    qvl_WellTypes::Times times;
    times.values = quantities("ms", {1000.0f});
    times.type = qvl_WellTypes::TWO_WAY_TIME;
    // A single measured depth of 925 m, the last md in columns.
    qvl_WellTypes::Depths depths;
    depths.values = quantities("m", {925.0f});
    depths.type = qvl_WellTypes::MD;
    // Three output units: time, depth and velocity.
    const auto getVelocityData = [&] { checkshot.getVelocityData(unit("ms"), unit("m"), unit("m/s")); };
    const auto setVelocityData = [&] {
        qvl_WellVelocity changed = checkshot;
        changed.setVelocityData(columns);
    };
    const auto insertPairs = [&] {
        qvl_WellVelocity changed = checkshot;
        // Only the raw float values of the unitless quantities are passed.
        changed.insertWellVelocityPairs(pairs, quantities("unitless", {1.0f}).values);
    };
    const auto deleteTimes = [&] {
        qvl_WellVelocity changed = checkshot;
        changed.deleteTimes(times);
    };
    const auto getAnisotropy = [&] { checkshot.getAnisotropy(); };
    const auto convert = [&] { checkshot.convertDepthsToTimes(depths, unit("ms"), qvl_WellTypes::TWO_WAY_TIME); };
    // InvalidNumSamplesException is named with the system kind by insertWellVelocityPairs and
    // undeclared for getAnisotropy.
    const auto counts = EpiWell::WellVelocity::InvalidNumSamplesException("One value per pair.");
    // InvalidDataPairException is worded with two blanks by both setVelocityData and
    // insertWellVelocityPairs. It is undeclared for getVelocityData and deleteTimes.
    const auto badPair = EpiWell::WellVelocity::InvalidDataPairException("Times must rise.");
    const auto noTime = EpiWell::WellVelocity::TimeNotFoundException("No sample at 1000 ms.");
    // Built with no text, so the named() row passes "" and the line ends at "method. ".
    const auto notSupported = EpiWell::WellVelocity::ConversionNotSupportedException();
    // Only the message text reaches the trace line; the FLOAT_TYPE code does not appear in any
    // expected string.
    const auto badType = EpTypes::InvalidDataTypeException(EpTypes::FLOAT_TYPE, "Doubles only.");
    const auto noMetres = EpUnitOfMeasureService::ConversionException("No metres.");

    // Every velocity failure, including the not-found and pair errors, is expected with the system
    // kind; no velocity row expects kUser.
    run({
        {"getVelocityData store", "checkshot", "getVelocityData", Answer::Raise, holding(storeFailure()),
         getVelocityData,
         named(kSystem, table, "EpDataStore::StoreException", reading, "The store is offline. Try later.")},
        {"getVelocityData data type", "checkshot", "getVelocityData", Answer::Raise, holding(badType), getVelocityData,
         named(kSystem, table, "EpTypes::InvalidDataTypeException", reading, "Doubles only.")},
        {"getVelocityData conversion", "checkshot", "getVelocityData", Answer::Raise, holding(noMetres),
         getVelocityData, named(kSystem, table, "EpUnitOfMeasureService::ConversionException", reading, "No metres.")},
        {"getVelocityData undeclared", "checkshot", "getVelocityData", Answer::Raise, holding(badPair), getVelocityData,
         corbaFailure(table, reading)},
        {"getVelocityData system", "checkshot", "getVelocityData", Answer::Raise, holding(refusedByTheOrb()),
         getVelocityData, corbaFailure(table, reading)},
        {"getVelocityData no body", "checkshot", "getVelocityData", Answer::Reply, noBody(), getVelocityData,
         corbaFailure(table, reading)},
        // A text where the table's first column begins: its length is no
        // data type. (A reply cut short inside a column's values fails as
        // well, but the stubs omniidl generates leak the column then.)
        {"getVelocityData a text", "checkshot", "getVelocityData", Answer::Reply, holding("Two-way times"),
         getVelocityData, corbaFailure(table, reading)},
        // In the default units the member's own text stands twice.
        {"getTimeDepths(kinds) store", "checkshot", "getTimeDepths", Answer::Raise, holding(storeFailure()),
         [&] { checkshot.getTimeDepths(qvl_WellTypes::TWO_WAY_TIME, qvl_WellTypes::MD); },
         Failure{kSystem,
                 toTimes,
                 {caughtIn("qvl_SystemException", "qvl_WellVelocity::getTimeDepths"), toTimes,
                  caughtIn("EpDataStore::StoreException", "qvl_WellVelocity::getTimeDepths",
                           "The store is offline. Try later.")}}},

        // The member has always worded this one with two blanks.
        {"setVelocityData data pair", "checkshot", "setVelocityData", Answer::Raise, holding(badPair), setVelocityData,
         Failure{kSystem,
                 setTable,
                 {"Caught an EpiWell::WellVelocity::InvalidDataPairException  exception in the "
                  "qvl_WellVelocity::setVelocityData method. Times must rise."}}},
        {"setVelocityData store", "checkshot", "setVelocityData", Answer::Raise, holding(storeFailure()),
         setVelocityData,
         named(kSystem, setTable, "EpDataStore::StoreException", "qvl_WellVelocity::setVelocityData",
               "The store is offline. Try later.")},
        {"setVelocityData undeclared", "checkshot", "setVelocityData", Answer::Raise, holding(noTime), setVelocityData,
         corbaFailure(setTable, "qvl_WellVelocity::setVelocityData")},
        {"setVelocityData system", "checkshot", "setVelocityData", Answer::Raise, holding(refusedByTheOrb()),
         setVelocityData, corbaFailure(setTable, "qvl_WellVelocity::setVelocityData")},

        {"insertWellVelocityPairs sample counts", "checkshot", "insertWellVelocityPairs", Answer::Raise,
         holding(counts), insertPairs,
         named(kSystem, insert, "EpiWell::WellVelocity::InvalidNumSamplesException", inserting, "One value per pair.")},
        {"insertWellVelocityPairs data pair", "checkshot", "insertWellVelocityPairs", Answer::Raise, holding(badPair),
         insertPairs,
         Failure{kSystem,
                 insert,
                 {"Caught an EpiWell::WellVelocity::InvalidDataPairException  exception in the "
                  "qvl_WellVelocity::insertWellVelocityPairs method. Times must rise."}}},
        {"insertWellVelocityPairs store", "checkshot", "insertWellVelocityPairs", Answer::Raise,
         holding(storeFailure()), insertPairs,
         named(kSystem, insert, "EpDataStore::StoreException", inserting, "The store is offline. Try later.")},
        {"insertWellVelocityPairs undeclared", "checkshot", "insertWellVelocityPairs", Answer::Raise, holding(noTime),
         insertPairs, corbaFailure(insert, inserting)},
        {"insertWellVelocityPairs system", "checkshot", "insertWellVelocityPairs", Answer::Raise,
         holding(refusedByTheOrb()), insertPairs, corbaFailure(insert, inserting)},

        {"deleteTimes time not found", "checkshot", "deleteTimes", Answer::Raise, holding(noTime), deleteTimes,
         named(kSystem, remove, "EpiWell::WellVelocity::TimeNotFoundException", "qvl_WellVelocity::deleteTimes",
               "No sample at 1000 ms.")},
        {"deleteTimes store", "checkshot", "deleteTimes", Answer::Raise, holding(storeFailure()), deleteTimes,
         named(kSystem, remove, "EpDataStore::StoreException", "qvl_WellVelocity::deleteTimes",
               "The store is offline. Try later.")},
        {"deleteTimes undeclared", "checkshot", "deleteTimes", Answer::Raise, holding(badPair), deleteTimes,
         corbaFailure(remove, "qvl_WellVelocity::deleteTimes")},
        {"deleteTimes system", "checkshot", "deleteTimes", Answer::Raise, holding(refusedByTheOrb()), deleteTimes,
         corbaFailure(remove, "qvl_WellVelocity::deleteTimes")},

        {"getAnisotropy data type", "checkshot", "getAnisotropy", Answer::Raise, holding(badType), getAnisotropy,
         named(kSystem, anisotropy, "EpTypes::InvalidDataTypeException", "qvl_WellVelocity::getAnisotropy",
               "Doubles only.")},
        {"getAnisotropy store", "checkshot", "getAnisotropy", Answer::Raise, holding(storeFailure()), getAnisotropy,
         named(kSystem, anisotropy, "EpDataStore::StoreException", "qvl_WellVelocity::getAnisotropy",
               "The store is offline. Try later.")},
        {"getAnisotropy undeclared", "checkshot", "getAnisotropy", Answer::Raise, holding(counts), getAnisotropy,
         corbaFailure(anisotropy, "qvl_WellVelocity::getAnisotropy")},
        {"getAnisotropy system", "checkshot", "getAnisotropy", Answer::Raise, holding(refusedByTheOrb()), getAnisotropy,
         corbaFailure(anisotropy, "qvl_WellVelocity::getAnisotropy")},
        {"getAnisotropy no body", "checkshot", "getAnisotropy", Answer::Reply, noBody(), getAnisotropy,
         corbaFailure(anisotropy, "qvl_WellVelocity::getAnisotropy")},

        {"convertDepthsToTimes not supported", "checkshot", "convertDepthsToTimes", Answer::Raise,
         holding(notSupported), convert,
         named(kSystem, toTimes, "EpiWell::WellVelocity::ConversionNotSupportedException", converting, "")},
        {"convertDepthsToTimes data type", "checkshot", "convertDepthsToTimes", Answer::Raise, holding(badType),
         convert, named(kSystem, toTimes, "EpTypes::InvalidDataTypeException", converting, "Doubles only.")},
        {"convertDepthsToTimes conversion", "checkshot", "convertDepthsToTimes", Answer::Raise, holding(noMetres),
         convert, named(kSystem, toTimes, "EpUnitOfMeasureService::ConversionException", converting, "No metres.")},
        {"convertDepthsToTimes store", "checkshot", "convertDepthsToTimes", Answer::Raise, holding(storeFailure()),
         convert,
         named(kSystem, toTimes, "EpDataStore::StoreException", converting, "The store is offline. Try later.")},
        {"convertDepthsToTimes undeclared", "checkshot", "convertDepthsToTimes", Answer::Raise, holding(noTime),
         convert, corbaFailure(toTimes, converting)},
        {"convertDepthsToTimes system", "checkshot", "convertDepthsToTimes", Answer::Raise, holding(refusedByTheOrb()),
         convert, corbaFailure(toTimes, converting)},
    });
    // The refused writes left the table as it was.
    EXPECT_EQ(4u, checkshot.getVelocityData(unit("ms"), unit("m"), unit("m/s")).twoWayTime.values.size());
}

// ---- Nil references ----

// Where a member reads a related object that may be missing, a nil reply
// gives a nil wrapper and no failure.
TEST_F(WellFaultTest, ANilRelatedObjectComesBackNil)
{
    // Each row names a related-object getter, the nil reply to force on it, and a check that the
    // member returned a nil wrapper.
    struct Row {
        const char *name;
        const char *target;
        const char *operation;
        // Produces an any holding a nil reference of the related object's type, so the reply
        // decodes as the right type.
        std::function<CORBA::Any()> nil;
        // Calls the member and reports only whether the wrapper it returned is nil.
        std::function<bool()> isNil;
    };
    const qvl_WellBore boreA1 = bore("boreA1");
    const qvl_WellBoreList producers = list("producers");
    const qvl_WellLogTrace porosity = trace("porosity");
    const qvl_WellVelocity checkshot = velocity("checkshot");
    // The (target, operation) pairs are all different, so the count of one below holds even though
    // the journal is not cleared between rows.
    const std::vector<Row> rows = {
        {"a bore's project", "boreA1", "getProject", nilOf<EpiProject::Project>(),
         [&] { return boreA1.getProject().isNil(); }},
        {"a bore's default velocity", "boreA1", "getDefaultWellVelocity", nilOf<EpiWell::WellVelocity>(),
         [&] { return boreA1.getDefaultWellVelocity().isNil(); }},
        {"a list's project", "producers", "getProject", nilOf<EpiProject::Project>(),
         [&] { return producers.getProject().isNil(); }},
        {"a trace's bore", "porosity", "getBore", nilOf<EpiWell::WellBore>(),
         [&] { return porosity.getBore().isNil(); }},
        {"a trace's project", "porosity", "getProject", nilOf<EpiProject::Project>(),
         [&] { return porosity.getProject().isNil(); }},
        {"a velocity's bore", "checkshot", "getBore", nilOf<EpiWell::WellBore>(),
         [&] { return checkshot.getBore().isNil(); }},
    };
    for (const Row &row : rows) {
        // Labels any failed expectation with the row's name.
        SCOPED_TRACE(row.name);
        control_->injectReply(row.target, row.operation, row.nil(), 1);
        // Starts false, so a throw that skips the assignment also fails EXPECT_TRUE, not only the
        // failure comparison.
        bool nil = false;
        // "none" with an empty message and trace is the Failure expected from a call that throws
        // nothing.
        EXPECT_EQ((Failure{"none", "", {}}), failureOf([&] { nil = row.isNil(); }));
        EXPECT_TRUE(nil);
        // Exactly one request went out for the operation: the nil answer did not make the member
        // ask again.
        EXPECT_EQ(1u, received(row.target, row.operation).size());
    }
    // Removes what the loop forced so the unforced reads below get the fixture's answers.
    control_->clearInjections();
    // Unforced, they are there.
    EXPECT_FALSE(porosity.getBore().isNil());
    // The checkshot velocity has a bore when not forced, so the nil in the loop came from the
    // forced reply alone.
    EXPECT_FALSE(checkshot.getBore().isNil());
}

// ---- A path read in parts ----

// boreA1's path has seven points, three a reply: the reply to getAllPoints,
// then the iterator's 1st (three points) and 2nd (one point) replies, then
// destroy.
TEST_F(WellFaultTest, APathThatFailsShortOrLongAtAnyPartFailsWhole)
{
    const qvl_CoordSystem utm31 = system("utm31");
    const qvl_WellBore boreA1 = bore("boreA1");
    const std::string path = "Could not return the well path for this wellbore. ";
    // The blank before "(coordSystem)" is part of the member's name in its trace line, so it must
    // match exactly.
    const char *const inUtm = "qvl_WellBore::getPath (coordSystem)";
    // For example, gave(6) expects "The EpGeometry::Polyline gave 6 points of the 7 it counts. "
    // as the second trace line under inner().
    const auto gave = [&](int given) {
        return inner(path, inUtm,
                     "The EpGeometry::Polyline gave " + std::to_string(given) + " points of the 7 it counts. ");
    };
    struct Row {
        const char *name;
        const char *operation;
        CORBA::ULong call; // the request answered so, from 1
        Answer answer;
        std::function<CORBA::Any()> value;
        Failure expected;
        unsigned destroys; // the iterator's destroy requests
    };
    // Counts traced: a second iterator part of 0 points gives 3+3+0=6. An empty first part that
    // claims more gives 3, so the member reads no further. A first part of 5 gives 3+5=8, and the
    // second part is never added. Rows that fail before an iterator exists, or whose reply carries
    // a nil one, expect no destroy.
    const std::vector<Row> rows = {
        {"the count fails", "_get_numPoints", 1, Answer::Raise, holding(refusedByTheOrb()), corbaFailure(path, inUtm),
         0},
        {"the first reply fails", "getAllPoints", 1, Answer::Raise, holding(refusedByTheOrb()),
         corbaFailure(path, inUtm), 0},
        {"the first reply is short, and says it holds all", "getAllPoints", 1, Answer::Reply,
         [] { return pointsAndNoRest("utm31", 2); }, gave(2), 0},
        {"the first reply is long", "getAllPoints", 1, Answer::Reply, [] { return pointsAndNoRest("utm31", 8); },
         gave(8), 0},
        {"the first reply has another type", "getAllPoints", 1, Answer::Reply, holding(CORBA::ULong(7)),
         corbaFailure(path, inUtm), 0},
        {"the iterator's 1st part fails", "getNextNPointsSetToNext", 1, Answer::Raise, holding(refusedByTheOrb()),
         corbaFailure(path, inUtm), 1},
        {"the iterator's 2nd part fails", "getNextNPointsSetToNext", 2, Answer::Raise, holding(storeFailure()),
         corbaFailure(path, inUtm), 1},
        {"the iterator's 2nd part ends early", "getNextNPointsSetToNext", 2, Answer::Reply,
         [] { return iteratorReply(false, "utm31", 0); }, gave(6), 1},
        {"the iterator's 1st part is empty yet says more follow", "getNextNPointsSetToNext", 1, Answer::Reply,
         [] { return iteratorReply(true, "utm31", 0); }, gave(3), 1},
        {"the iterator's 1st part is long", "getNextNPointsSetToNext", 1, Answer::Reply,
         [] { return iteratorReply(true, "utm31", 5); }, gave(8), 1},
        {"the iterator's 2nd part has no body", "getNextNPointsSetToNext", 2, Answer::Reply, noBody(),
         corbaFailure(path, inUtm), 1},
        // Every point came, the iterator could not be given back: the
        // server keeps it, and the caller is told.
        {"the iterator cannot be destroyed", "destroy", 1, Answer::Raise, holding(refusedByTheOrb()),
         corbaFailure(path, inUtm), 1},
    };
    // Each row starts from an empty set of injections and an empty journal, so call numbers and
    // request counts refer to this row alone.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        control_->clearInjections();
        control_->clearJournal();
        // A raise is forced with the exception's any, and a reply with the body's any, in both
        // cases at the row's call number on the unnamed path object "boreA1/path".
        if (row.answer == Answer::Raise)
            control_->injectExceptionAt("boreA1/path", row.operation, row.value(), row.call);
        else
            control_->injectReplyAt("boreA1/path", row.operation, row.value(), row.call);
        // The whole read must fail with exactly this kind, message and trace. Any partial path
        // returned instead makes failureOf report "none".
        EXPECT_EQ(row.expected, failureOf([&] { boreA1.getPath(utm31); }));
        // The forced answer went out: the path's requests are journaled
        // under no name, and the one answered so among them.
        EXPECT_LE(row.call, received("", row.operation).size());
        // An iterator handed out is given back, whatever came of the read
        // (one way when the read failed: it may reach the testbed later).
        EXPECT_EQ(row.destroys, receivedOnceSent("", "destroy", row.destroys).size());
    }
    // Clears the last row's injection before the final unforced read.
    control_->clearInjections();
    // All seven points, the count that every gave() text compares against.
    EXPECT_EQ(7u, boreA1.getPath(utm31).points.size());
}

} // namespace well_fault_test
} // namespace
