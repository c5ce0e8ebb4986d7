// Features, geologic features, faults and horizons end to end: narrowing
// along the hierarchy, the values they read and write, creation through
// the project's factories and listing, and every failure text.
#include "tests/support/InterpretationTest.h"

#include <qvl/qvl_GeologicFeature.h>
#include <qvl/qvl_Unit.h>

#include <EpDataStore.hh>

#include <functional>

namespace {

using qvl_test::Failure;
using qvl_test::failureOf;

// Builds the data-store failure that several tests inject. Its reason and detail are joined with
// no separator, so the expected traces end in "Store offline. Try later.".
EpDataStore::StoreException storeException()
{
    EpDataStore::StoreException e;
    e.reason = "Store offline. ";
    e.detail = "Try later.";
    return e;
}

// Adds nothing to qvl_test::InterpretationTest. The captureless lambdas below call entity(),
// horizon(), fault() and feature(), so those helpers must be callable without an object.
class FeatureTest : public qvl_test::InterpretationTest {};

// ---- Narrowing ----

TEST_F(FeatureTest, AFeatureNarrowsAlongItsInterfacesOnly)
{
    // Each row names a fixture object and says whether narrowing it to each of the four wrappers
    // gives a non-nil result. A horizon and a fault pass as feature and geologic feature as well,
    // GF stops at geologic feature, plainFeature stops at feature, and EM is none of them.
    struct Case {
        const char *object;
        bool feature, geologic, fault, horizon;
    };
    const Case cases[] = {
        {"H1", true, true, false, true},    {"F1", true, true, true, false},
        {"GF", true, true, false, false},   {"plainFeature", true, false, false, false},
        {"EM", false, false, false, false},
    };
    // Passing false as the second argument makes a failed narrow return nil instead of throwing,
    // so each flag is compared with !isNil().
    for (const Case &c : cases) {
        SCOPED_TRACE(c.object);
        const qvl_Entity given = entity(c.object);
        EXPECT_EQ(c.feature, !qvl_Feature::narrow(given, false).isNil());
        EXPECT_EQ(c.geologic, !qvl_GeologicFeature::narrow(given, false).isNil());
        EXPECT_EQ(c.fault, !qvl_GeologicFault::narrow(given, false).isNil());
        EXPECT_EQ(c.horizon, !qvl_Horizon::narrow(given, false).isNil());
    }
    // What narrows is the same object.
    EXPECT_TRUE(qvl_Horizon::narrow(entity("H1"), true) == horizon("H1"));
}

TEST_F(FeatureTest, NarrowingThatMustSucceedNamesTheInterfaceThatCameBackNull)
{
    // Each case pairs a narrow that must throw with the exact Failure it raises: the exception
    // type, the outer message and the trace lines in order.
    struct Case {
        std::function<void()> narrow;
        Failure expected;
    };
    // The first four rows try each interface on an object that is not of that type, so the trace
    // names the interface that came back NULL. The last row shows that a strict array narrow fails
    // as a whole when any element has another type, unlike the filtering shown in
    // AnArrayNarrowsToItsMatchesInOrder.
    const Case cases[] = {
        {[] { qvl_Horizon::narrow(entity("F1"), true); },
         {"qvl_SystemException",
          "Could not narrow the given entity object to a Horizon object. ",
          {"Caught an qvl_SystemException exception in the qvl_Horizon::narrow method. ",
           "The EpiInterpretation::Horizon came back NULL. "}}},
        {[] { qvl_GeologicFault::narrow(entity("H1"), true); },
         {"qvl_SystemException",
          "Could not narrow the given entity object to a GeologicFault object. ",
          {"Caught an qvl_SystemException exception in the qvl_GeologicFault::narrow method. ",
           "The EpiInterpretation::GeologicFault came back NULL. "}}},
        {[] { qvl_GeologicFeature::narrow(entity("plainFeature"), true); },
         {"qvl_SystemException",
          "Could not narrow the given entity object to a GeologicFeature object. ",
          {"Caught an qvl_SystemException exception in the qvl_GeologicFeature::narrow method. ",
           "The EpiInterpretation::GeologicFeature came back NULL. "}}},
        {[] { qvl_Feature::narrow(entity("EM"), true); },
         {"qvl_SystemException",
          "Could not narrow the given entity object to a Feature object. ",
          {"Caught an qvl_SystemException exception in the qvl_Feature::narrow method. ",
           "The EpiInterpretation::Feature came back NULL. "}}},
        // A nil entity is of no type: nil, or the same failure.
        {[] { qvl_Horizon::narrow(qvl_Entity(), true); },
         {"qvl_SystemException",
          "Could not narrow the given entity object to a Horizon object. ",
          {"Caught an qvl_SystemException exception in the qvl_Horizon::narrow method. ",
           "The EpiInterpretation::Horizon came back NULL. "}}},
        {[] {
             qvl_Array<qvl_Entity> mixed(2);
             mixed.set(0, entity("H1"));
             mixed.set(1, entity("F1"));
             qvl_Horizon::narrow(mixed, true);
         },
         {"qvl_SystemException",
          "Could not narrow the given list of entity objects to a list of Horizon objects. ",
          {"Caught an qvl_SystemException exception in the qvl_Horizon::narrow method. ",
           "The given entity array contains other types of entities than Horizon. "}}},
    };
    // The cases share no state, so their order does not matter; each one builds its own entity.
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, failureOf(c.narrow));
    // The non-strict narrow of a nil entity gives nil without throwing, which is the "nil" half of
    // the rule stated for the nil row above.
    EXPECT_TRUE(qvl_Horizon::narrow(qvl_Entity(), false).isNil());
}

TEST_F(FeatureTest, AnArrayNarrowsToItsMatchesInOrder)
{
    // With the order F1, H2, GF, H1, the non-strict horizon narrow keeps H2 then H1, in their
    // original order. The strict geologic-feature narrow succeeds because all four are geologic
    // features (a fault, two horizons and GF), so it returns every element unchanged.
    qvl_Array<qvl_Entity> mixed(4);
    mixed.set(0, entity("F1"));
    mixed.set(1, entity("H2"));
    mixed.set(2, entity("GF"));
    mixed.set(3, entity("H1"));
    EXPECT_EQ(idsOf({"H2", "H1"}), idsOf(qvl_Horizon::narrow(mixed, false)));
    EXPECT_EQ(idsOf({"F1", "H2", "GF", "H1"}), idsOf(qvl_GeologicFeature::narrow(mixed, true)));
}

TEST_F(FeatureTest, ANullStubIsRefusedWithTheEntitysText)
{
    // All three wrappers refuse an empty qvl_RemoteStub with the Entity-level text and an empty
    // trace, whichever flag is passed. So the null check is not one of the per-interface narrow
    // failures.
    const Failure expected{"qvl_SystemException", "Trying to instantiate an Entity object using a NULL pointer", {}};
    EXPECT_EQ(expected, failureOf([] { qvl_Horizon(qvl_RemoteStub(), true); }));
    EXPECT_EQ(expected, failureOf([] { qvl_GeologicFault(qvl_RemoteStub(), false); }));
    EXPECT_EQ(expected, failureOf([] { qvl_Feature(qvl_RemoteStub(), true); }));
}

TEST_F(FeatureTest, WrappersOfOneFeatureCompareEqualByTheirIds)
{
    // A Feature reached by narrowing an entity equals the Feature taken directly from the fixture,
    // so equality compares ids, not wrapper instances.
    const qvl_Feature asFeature = qvl_Feature::narrow(entity("H1"), true);
    EXPECT_TRUE(asFeature == feature("H1"));
    EXPECT_FALSE(feature("H1") == feature("H2"));
    // Ids "e1...01" < "e1...02".
    EXPECT_TRUE(horizon("H1") < horizon("H2"));
    // The reverse ordering must be false, which shows operator< is a strict order on ids and not a
    // constant true.
    EXPECT_FALSE(horizon("H2") < horizon("H1"));
}

// ---- Values ----

TEST_F(FeatureTest, ReadsWhatTheServerStores)
{
    // H1's stored name, classification, colour components and owning project all read back as
    // stored.
    const qvl_Horizon top = horizon("H1");
    EXPECT_STREQ("Top chalk", top.getName().value());
    EXPECT_STREQ("Cretaceous", top.getClassification().value());
    const qvl_Color colour = top.getColor();
    // The three components are compared as one vector, so a failure shows all of them together.
    EXPECT_EQ((std::vector<unsigned>{255, 128, 0}),
              (std::vector<unsigned>{colour.getRed(), colour.getGreen(), colour.getBlue()}));
    EXPECT_TRUE(top.getProject() == domainProject());
    // The kind is the server's word, which need not be FEATURE_KIND.
    EXPECT_STREQ("Horizon", top.getKind().value());
    // Kinds come from the server, so GF reports "SaltBody", which matches none of the FEATURE_KIND
    // constants checked at the end of this file.
    EXPECT_STREQ("GeologicFault", fault("F1").getKind().value());
    EXPECT_STREQ("SaltBody", qvl_GeologicFeature::narrow(entity("GF"), true).getKind().value());
    EXPECT_STREQ("Feature", feature("plainFeature").getKind().value());
    // Through the base class, the most derived wrapper's own call.
    const qvl_Feature &asBase = top;
    // The value alone cannot show which getKind ran. EveryMemberFailsWithItsOwnTexts does show it:
    // a failing horizon("H1").getKind() is traced in qvl_Horizon::getKind.
    EXPECT_STREQ("Horizon", asBase.getKind().value());
}

TEST_F(FeatureTest, StoredComponentsAbove255ReadAs255WithAnEmptyName)
{
    // H2 stores red and blue above 255. They read as 255, while green keeps its stored 7.
    const qvl_Color colour = horizon("H2").getColor();
    EXPECT_EQ((std::vector<unsigned>{255, 7, 255}),
              (std::vector<unsigned>{colour.getRed(), colour.getGreen(), colour.getBlue()}));
    // The clamped colour equals a colour built from 255, 7, 255, so clamping leaves nothing else
    // that tells the two apart.
    EXPECT_TRUE(colour == qvl_Color(255, 7, 255));
    // H2's name reads back as an empty string, not as a failure or a nil value.
    EXPECT_STREQ("", horizon("H2").getName().value());
}

TEST_F(FeatureTest, SetColorSendsTheComponentsOnly)
{
    qvl_Horizon top = horizon("H1");
    // A default qvl_Color goes out as the three components "255,255,255" and nothing else. Its
    // client-side name never appears in the journaled "color" argument.
    top.setColor(qvl_Color());
    EXPECT_EQ("255,255,255", sent("H1", "setColor", "color"));
    const qvl_Color stored = top.getColor();
    // What reads back is the server's copy, so it compares equal to plain white.
    EXPECT_TRUE(stored == qvl_Color(255, 255, 255)) << "the name 'UNKNOWN' stays on the client";
}

TEST_F(FeatureTest, WritesReachTheServerAtOnce)
{
    qvl_Horizon top = horizon("H1");
    // Both setters are journaled on H1 before any getter runs, so each write reaches the server at
    // its own call, not at a later flush. The getters then return the new text.
    top.setName("Top chalk, revised");
    top.setClassification("Upper Cretaceous");
    EXPECT_EQ("Top chalk, revised", sent("H1", "setName", "name"));
    EXPECT_EQ("Upper Cretaceous", sent("H1", "setClassification", "classification"));
    EXPECT_STREQ("Top chalk, revised", top.getName().value());
    EXPECT_STREQ("Upper Cretaceous", top.getClassification().value());
}

TEST_F(FeatureTest, TheGeologicalAgeTravelsUnconvertedInItsUnit)
{
    // The age keeps its stored unit "Ma" and value 66.5; no conversion to another unit takes
    // place.
    const qvl_FloatQuantity age = horizon("H1").getGeologicalAge();
    EXPECT_FLOAT_EQ(66.5F, age.value);
    EXPECT_STREQ("Ma", age.unit.getAcronym().value());

    // A nil unit reads as a nil unit, the value as stored.
    const qvl_FloatQuantity bare = horizon("H2").getGeologicalAge();
    EXPECT_TRUE(bare.unit.isNil());
    EXPECT_FLOAT_EQ(12.5F, bare.value);

    qvl_Horizon base = horizon("H2");
    // Setting 70.25 in "Ma" sends the number as the text "70.25" and the unit by its name
    // "megaannum", not by its acronym.
    base.setGeologicalAge(qvl_FloatQuantity(qvl_Unit::getUnit("Ma"), 70.25F));
    EXPECT_EQ("70.25", sent("H2", "setGeologicalAge", "age"));
    EXPECT_EQ("megaannum", sent("H2", "setGeologicalAge", "unit"));
    // Clearing the journal keeps the next unit check from matching the first call's "megaannum".
    control_->clearJournal();
    // A nil unit is sent as "nil" and reads back nil.
    base.setGeologicalAge(qvl_FloatQuantity(qvl_Unit(), 3.5F));
    EXPECT_EQ("nil", sent("H2", "setGeologicalAge", "unit"));
    EXPECT_TRUE(base.getGeologicalAge().unit.isNil());
}

// ---- Creation and listing ----

TEST_F(FeatureTest, CreatedHorizonsAndFaultsAreListedInTheirProject)
{
    // Creation goes through the project's factories. Each factory receives the given name and the
    // project's session, here "domainSession".
    const qvl_Horizon created = qvl_Horizon::createHorizon(domainProject(), "New horizon");
    EXPECT_EQ("New horizon", sent("horizonFactory", "createHorizon", "name"));
    EXPECT_EQ("domainSession", sent("horizonFactory", "createHorizon", "session"));
    const qvl_GeologicFault createdFault = qvl_GeologicFault::create(domainProject(), "New fault");
    EXPECT_EQ("New fault", sent("faultFactory", "createGeologicFault", "name"));
    EXPECT_EQ("domainSession", sent("faultFactory", "createGeologicFault", "session"));

    // The created horizon's id equals the second listed horizon (H2), and the created fault's id
    // equals the only listed fault (F1).
    const qvl_Array<qvl_Horizon> horizons = qvl_Horizon::getHorizonsInProject(domainProject());
    EXPECT_EQ(idsOf({"H1", "H2"}), idsOf(horizons));
    EXPECT_EQ(created.getId(), horizons[1].getId());
    const qvl_Array<qvl_GeologicFault> faults = qvl_GeologicFault::getGeologicFaultsInProject(domainProject());
    EXPECT_EQ(idsOf({"F1"}), idsOf(faults));
    EXPECT_EQ(createdFault.getId(), faults[0].getId());

    // A project with no horizons gives an empty array, not a failure.
    EXPECT_EQ(0U, qvl_Horizon::getHorizonsInProject(emptyProject()).size());
    // The fault listing reaches northQueries as a query on EpiInterpretation_GeologicFault with
    // the project bound through :prjname; the check reads the latest evaluate call.
    const auto evaluated = received("northQueries", "evaluate");
    ASSERT_FALSE(evaluated.empty());
    EXPECT_EQ("SELECT EpiInterpretation_GeologicFault WHERE EpiInterpretation_GeologicFault.projectName = :prjname",
              qvl_idl_test::argument(evaluated.back(), "query"));
}

TEST_F(FeatureTest, AFaultIsCreatedWithTheProjectsSessionEvenANilOne)
{
    // unownedProject has a nil session. A fault is still created and the session is sent as "nil",
    // whereas createHorizon refuses the same project (see the "nil session" case below).
    const qvl_GeologicFault created = qvl_GeologicFault::create(project("unownedProject"), "Orphan fault");
    EXPECT_FALSE(created.isNil());
    EXPECT_EQ("nil", sent("faultFactory", "createGeologicFault", "session"));
}

TEST_F(FeatureTest, CreationFailuresNameWhatWasMissing)
{
    // factoryAsked says whether exactly one find_factories request, summed over the three finders,
    // is expected. No case may reach either factory's create operation.
    struct Case {
        const char *name;
        std::function<void()> create;
        Failure expected;
        bool factoryAsked;
    };
    // Nil projects fail first, as user errors, before any request. A nil session stops
    // createHorizon before the finder is asked. emptyProject's finder raises NoFactory, and
    // westProject's finder returns a factory of another kind.
    const Case cases[] = {
        {"nil project, horizon",
         [] { qvl_Horizon::createHorizon(qvl_Project(), "H"); },
         {"qvl_UserException", "Could not createHorizon. ", {"qvl_Project input parameter is nil. "}},
         false},
        {"nil project, fault",
         [] { qvl_GeologicFault::create(qvl_Project(), "F"); },
         {"qvl_UserException", "Could not create. ", {"qvl_Project input parameter is nil. "}},
         false},
        {"nil session",
         [] { qvl_Horizon::createHorizon(project("unownedProject"), "H"); },
         {"qvl_SystemException",
          "Could not createHorizon. ",
          {"Caught an qvl_SystemException exception in the qvl_Horizon::createHorizon method. ",
           "Could not createHorizon. ", "Session is nil in the qvl_Horizon::createHorizon method. "}},
         false},
        {"no factory, horizon",
         [this] { qvl_Horizon::createHorizon(emptyProject(), "H"); },
         {"qvl_SystemException",
          "Could not createHorizon. ",
          {"Caught a CosLifeCycle::NoFactory exception in qvl_Horizon::createHorizon method. "}},
         true},
        {"no factory, fault",
         [this] { qvl_GeologicFault::create(emptyProject(), "F"); },
         {"qvl_SystemException",
          "Could not create. ",
          {"Caught a CosLifeCycle::NoFactory exception in qvl_GeologicFault::create method. "}},
         true},
        {"factory of another kind, horizon",
         [] { qvl_Horizon::createHorizon(project("westProject"), "H"); },
         {"qvl_SystemException",
          "Could not createHorizon. ",
          {"Caught an qvl_SystemException exception in the qvl_Horizon::createHorizon method. ",
           "Could not createHorizon. ",
           "couldn't get the NewHorizon factory in the qvl_Horizon::createHorizon method. "}},
         true},
        {"factory of another kind, fault",
         [] { qvl_GeologicFault::create(project("westProject"), "F"); },
         {"qvl_SystemException",
          "Could not create. ",
          {"Caught an qvl_SystemException exception in the qvl_GeologicFault::create method. ", "Could not create. ",
           "couldn't get the NewGeologicFault factory in the qvl_GeologicFault::create method. "}},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The journal is cleared for each case, so the request counts below cover only that case's
        // call.
        control_->clearJournal();
        EXPECT_EQ(c.expected, failureOf(c.create));
        // Summing all three finders keeps the check independent of which finder a project uses:
        // only the total of one or zero lookups matters.
        const CORBA::ULong lookups = requests("northFinder", "find_factories") +
                                     requests("southFinder", "find_factories") +
                                     requests("westFinder", "find_factories");
        EXPECT_EQ(c.factoryAsked ? 1U : 0U, lookups);
        EXPECT_EQ(0U, requests("horizonFactory", "createHorizon") + requests("faultFactory", "createGeologicFault"));
    }
}

TEST_F(FeatureTest, TheFactorysRefusalsKeepTheirTexts)
{
    // The factory's BadArgumentsException becomes a qvl_UserException whose single trace line has
    // the factory's own text appended. The line reads "in qvl_Horizon::..." with no "the", and the
    // strings must match exactly.
    EpTypes::BadArgumentsException refused("The name is taken. ");
    injectException("horizonFactory", "createHorizon", refused);
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not createHorizon. ",
                       {"Caught a EpTypes::BadArgumentsException exception in qvl_Horizon::createHorizon method. "
                        "The name is taken. "}}),
              failureOf([this] { qvl_Horizon::createHorizon(domainProject(), "H1"); }));
    // A StoreException from the fault factory becomes a qvl_SystemException whose trace line reads
    // "in the qvl_GeologicFault::create method", followed by reason and detail.
    injectException("faultFactory", "createGeologicFault", storeException());
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not create. ",
                       {"Caught a EpDataStore::StoreException exception in the qvl_GeologicFault::create method. "
                        "Store offline. Try later."}}),
              failureOf([this] { qvl_GeologicFault::create(domainProject(), "F"); }));
}

TEST_F(FeatureTest, ListingANilProjectFailsAtOnce)
{
    // Both listings refuse a nil project as a user error with one trace line, not wrapped in a
    // caught-exception line.
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Couldn't return any Horizon objects for given project. ",
                       {"qvl_Project input parameter is nil. "}}),
              failureOf([] { qvl_Horizon::getHorizonsInProject(qvl_Project()); }));
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Couldn't return any GeologicFault objects for given project. ",
                       {"qvl_Project input parameter is nil. "}}),
              failureOf([] { qvl_GeologicFault::getGeologicFaultsInProject(qvl_Project()); }));
    // The refusal happens before anything is sent, so the journal stays empty.
    EXPECT_TRUE(journal().empty());
}

// ---- Failures of the members ----

TEST_F(FeatureTest, EveryMemberFailsWithItsOwnTexts)
{
    // Each case injects either the store exception or the BadArgumentsException into one operation
    // of one fixture object, then checks the exact failure the wrapper raises.
    const EpTypes::BadArgumentsException refused("Refused. ");
    const char *const storeText = "Store offline. Try later.";
    struct Case {
        const char *object;
        const char *operation;
        bool store; // else BadArgumentsException
        std::function<void()> call;
        Failure expected;
    };
    // A StoreException always maps to a qvl_SystemException and a BadArgumentsException to a
    // qvl_UserException. The article ("a" or "an") and the "in"/"in the" wording vary by method,
    // so each expected text is spelled out in full.
    const Case cases[] = {
        // The attribute declares no exception: the ORB reports it unknown.
        {"H1",
         "_get_kind",
         true,
         [] { feature("H1").getKind(); },
         {"qvl_SystemException",
          "getKind call failed. ",
          {"Caught a CORBA::Exception exception in the qvl_Feature::getKind method. "}}},
        {"H1",
         "getName",
         true,
         [] { feature("H1").getName(); },
         {"qvl_SystemException",
          "getName call failed. ",
          {std::string("Caught a EpDataStore::StoreException exception in the qvl_Feature::getName method. ") +
           storeText}}},
        {"H1",
         "setName",
         false,
         [] { feature("H1").setName("x"); },
         {"qvl_UserException",
          "Could not setName of this Feature. ",
          {"Caught a EpTypes::BadArgumentsException exception in qvl_Feature::setName method. Refused. "}}},
        {"H1",
         "setName",
         true,
         [] { feature("H1").setName("x"); },
         {"qvl_SystemException",
          "Could not setName of this Feature. ",
          {std::string("Caught a EpDataStore::StoreException exception in the qvl_Feature::setName method. ") +
           storeText}}},
        {"H1",
         "getColor",
         true,
         [] { feature("H1").getColor(); },
         {"qvl_SystemException",
          "getColor call failed. ",
          {std::string("Caught a EpDataStore::StoreException exception in the qvl_Feature::getColor method. ") +
           storeText}}},
        {"H1",
         "setColor",
         false,
         [] { feature("H1").setColor(qvl_Color(1, 2, 3)); },
         {"qvl_UserException",
          "Could not setColor of this Feature. ",
          {"Caught a EpTypes::BadArgumentsException exception in qvl_Feature::setColor method. Refused. "}}},
        {"H1",
         "getProject",
         true,
         [] { feature("H1").getProject(); },
         {"qvl_SystemException",
          "Could not getProject of this Feature. ",
          {std::string("Caught a EpDataStore::StoreException exception in the qvl_Feature::getProject method. ") +
           storeText}}},
        {"GF",
         "_get_kind",
         true,
         [] { qvl_GeologicFeature::narrow(entity("GF"), true).getKind(); },
         {"qvl_SystemException",
          "Could not getKind of the GeologicFeature. ",
          {"Caught a CORBA::Exception exception in the qvl_GeologicFeature::getKind method. "}}},
        {"H1",
         "getClassification",
         true,
         [] { horizon("H1").getClassification(); },
         {"qvl_SystemException",
          "Could not getClassification of the GeologicFeature. ",
          {std::string("Caught an EpDataStore::StoreException exception in the "
                       "qvl_GeologicFeature::getClassification method. ") +
           storeText}}},
        {"H1",
         "setClassification",
         false,
         [] { horizon("H1").setClassification("x"); },
         {"qvl_UserException",
          "Could not setClassification of the GeologicFeature. ",
          {"Caught a EpTypes::BadArgumentsException exception in qvl_GeologicFeature::setClassification method. "
           "Refused. "}}},
        {"H1",
         "getGeologicalAge",
         true,
         [] { horizon("H1").getGeologicalAge(); },
         {"qvl_SystemException",
          "Could not getGeologicalAge from the GeologicFeature. ",
          {std::string("Caught an EpDataStore::StoreException exception in the "
                       "qvl_GeologicFeature::getGeologicalAge method. ") +
           storeText}}},
        {"H1",
         "setGeologicalAge",
         false,
         [] { horizon("H1").setGeologicalAge(qvl_FloatQuantity(1.0F)); },
         {"qvl_UserException",
          "Could not setGeologicalAge of the GeologicFeature. ",
          {"Caught a EpTypes::BadArgumentsException exception in qvl_GeologicFeature::setGeologicalAge method. "
           "Refused. "}}},
        // getKind of faults and horizons converts like qvl_Feature's, at
        // its own method.
        {"H1",
         "_get_kind",
         true,
         [] { horizon("H1").getKind(); },
         {"qvl_SystemException",
          "getKind call failed. ",
          {"Caught a CORBA::Exception exception in the qvl_Horizon::getKind method. "}}},
        {"F1",
         "_get_kind",
         true,
         [] { fault("F1").getKind(); },
         {"qvl_SystemException",
          "getKind call failed. ",
          {"Caught a CORBA::Exception exception in the qvl_GeologicFault::getKind method. "}}},
    };
    // Injections are cleared before each case so that only that case's exception is armed. The
    // journal is not cleared because no case counts requests.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.object) + "." + c.operation);
        control_->clearInjections();
        if (c.store)
            injectException(c.object, c.operation, storeException());
        else
            injectException(c.object, c.operation, refused);
        EXPECT_EQ(c.expected, failureOf(c.call));
    }
}

TEST_F(FeatureTest, TheProjectOfANilFeatureCannotBeNarrowed)
{
    // A default qvl_Horizon is nil. Its getProject fails inside qvl_Feature::getProject because
    // the narrow to EpiInterpretation::Feature fails, and the wrapper reports that caught system
    // exception under its usual message.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not getProject of this Feature. ",
                       {"Caught an qvl_SystemException exception in the qvl_Feature::getProject method. ",
                        "Could not narrow to EpiInterpretation::Feature. "}}),
              failureOf([] { qvl_Horizon().getProject(); }));
}

TEST_F(FeatureTest, TheFeatureKindsAreTheInterfacesNames)
{
    // Each wrapper's FEATURE_KIND is its interface's name and equals the constant that
    // EpiInterpretation declares for it. For Horizon, GeologicFault and GeologicFeature those
    // constants have their own names (HORIZON_KIND, GEOLOGIC_FAULT_KIND, GEOLOGIC_FEATURE_KIND),
    // not FEATURE_KIND.
    EXPECT_STREQ("Feature", qvl_Feature::FEATURE_KIND.value());
    EXPECT_STREQ("GeologicFeature", qvl_GeologicFeature::FEATURE_KIND.value());
    EXPECT_STREQ("GeologicFault", qvl_GeologicFault::FEATURE_KIND.value());
    EXPECT_STREQ("Horizon", qvl_Horizon::FEATURE_KIND.value());
    EXPECT_EQ(std::string(EpiInterpretation::Feature::FEATURE_KIND), qvl_Feature::FEATURE_KIND.value());
    EXPECT_EQ(std::string(EpiInterpretation::Horizon::HORIZON_KIND), qvl_Horizon::FEATURE_KIND.value());
    EXPECT_EQ(std::string(EpiInterpretation::GeologicFault::GEOLOGIC_FAULT_KIND),
              qvl_GeologicFault::FEATURE_KIND.value());
    EXPECT_EQ(std::string(EpiInterpretation::GeologicFeature::GEOLOGIC_FEATURE_KIND),
              qvl_GeologicFeature::FEATURE_KIND.value());
}

} // namespace
