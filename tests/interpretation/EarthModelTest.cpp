// Earth models end to end: their values, their lists (one request each),
// the origins they send, and every failure text.
#include "tests/support/InterpretationTest.h"

#include <EpDataStore.hh>

#include <functional>

namespace {

using qvl_test::Failure;
using qvl_test::failureOf;

// Adds nothing to the shared interpretation fixture, so every helper used below (earthModel,
// received, sent, requests, journal, control_) comes from its base class.
class EarthModelTest : public qvl_test::InterpretationTest {};

TEST_F(EarthModelTest, AProjectListsItsEarthModelsInOneQuery)
{
    // EXPECT_EQ compares the two id vectors element by element, so the models must come back in
    // exactly this order, not just as the same set.
    EXPECT_EQ(idsOf({"EM", "shallowModel"}), idsOf(qvl_EarthModel::getEarthModelsInProject(domainProject())));
    // Only calls of evaluate on "northQueries" are collected; a size of exactly one proves the
    // whole list is fetched by a single query and not one request per model.
    const auto evaluated = received("northQueries", "evaluate");
    ASSERT_EQ(1U, evaluated.size());
    // The query text is matched character for character, and the project name travels separately
    // as the bound ":prjname" argument, not spliced into the text.
    EXPECT_EQ("SELECT EpiInterpretation_EarthModel WHERE EpiInterpretation_EarthModel.projectName = :prjname",
              qvl_idl_test::argument(evaluated[0], "query"));
    EXPECT_EQ("Troll", qvl_idl_test::argument(evaluated[0], ":prjname"));
    // A project with no models yields an empty list rather than a failure.
    EXPECT_EQ(0U, qvl_EarthModel::getEarthModelsInProject(emptyProject()).size());

    // A default-constructed qvl_Project is nil; the failure carries its kind, outer message and a
    // one-entry trace naming the nil parameter.
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Couldn't return any EarthModel objects for given project. ",
                       {"qvl_Project input parameter is nil. "}}),
              failureOf([] { qvl_EarthModel::getEarthModelsInProject(qvl_Project()); }));
}

TEST_F(EarthModelTest, ReadsItsValues)
{
    const qvl_EarthModel model = earthModel("EM");
    // value() yields a C string, so STREQ compares the text and not the pointers.
    EXPECT_STREQ("North sea model", model.getName().value());
    EXPECT_STREQ("Depth model of the northern block", model.getDescription().value());
    EXPECT_TRUE(model.getProject() == domainProject());
    // A wrapper narrowed from the generic entity of the same fixture object compares equal to the
    // typed one, while two different models never do.
    EXPECT_TRUE(model == qvl_EarthModel::narrow(entity("EM"), true));
    EXPECT_FALSE(model == earthModel("shallowModel"));
}

TEST_F(EarthModelTest, ThePrimaryDomainMapsTimeAndDepthAndAllElseToUnspecified)
{
    EXPECT_EQ(QVL_DEPTH_INTERP_DOMAIN, earthModel("EM").getPrimaryDomain());
    EXPECT_EQ(QVL_TIME_INTERP_DOMAIN, earthModel("shallowModel").getPrimaryDomain());
    // A model whose domain is neither time nor depth is compared as the raw value 2.
    EXPECT_EQ(2, earthModel("looseModel").getPrimaryDomain());

    // Beyond the last enumerator the reply cannot be read at all.
    CORBA::Any beyond;
    // The reply is an unsigned long one past the last enumerator, so the client cannot decode it
    // into the domain enum.
    beyond <<= static_cast<CORBA::ULong>(3);
    // Replaces the server's reply to getPrimaryDomain on "EM" with the out-of-range value.
    control_->injectReply("EM", "getPrimaryDomain", beyond, 1);
    // The decoding error surfaces as a CORBA::Exception, wrapped in qvl_SystemException with a
    // single trace entry naming the method.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "getPrimaryDomain call failed. ",
                       {"Caught a CORBA::Exception exception in the qvl_EarthModel::getPrimaryDomain method. "}}),
              failureOf([] { earthModel("EM").getPrimaryDomain(); }));
}

TEST_F(EarthModelTest, EachListIsOneRequestOfTheModel)
{
    const qvl_EarthModel model = earthModel("EM");
    // One row per list operation: a trace name, the operation that must appear in the first
    // journaled request, a call returning ids, and the ids it must return.
    struct Case {
        const char *name;
        const char *operation;
        // A std::function holds both capturing and capture-free lambdas, so every row has the same
        // type.
        std::function<std::vector<std::string>()> list;
        std::vector<const char *> expected;
    };
    // Passing qvl_Feature::FEATURE_KIND as the kind returns features of every kind (all five),
    // while "Horizon" returns only H1 and H2.
    const Case cases[] = {
        {"features of a kind", "getFeatures", [&] { return idsOf(model.getFeatures("Horizon")); }, {"H1", "H2"}},
        {"every feature",
         "getFeatures",
         [&] { return idsOf(model.getFeatures(qvl_Feature::FEATURE_KIND)); },
         {"H1", "H2", "F1", "GF", "plainFeature"}},
        {"representations of a kind",
         "getFeatureRepresentations",
         [&] { return idsOf(model.getFeatureRepresentations("GeologicFault")); },
         {"FPS", "FPS2"}},
        {"representations of a feature",
         "getRepresentationsByFeature",
         [&] { return idsOf(model.getRepresentationsByFeature(feature("H1"))); },
         {"HG"}},
        {"every representation",
         "getAllRepresentations",
         [&] { return idsOf(model.getAllRepresentations()); },
         {"HG", "FPS", "FPS2"}},
        {"no representation",
         "getAllRepresentations",
         [] { return idsOf(earthModel("shallowModel").getAllRepresentations()); },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Converted before the journal is cleared, so nothing this conversion requests is counted
        // against the case.
        const std::vector<std::string> expected = idsOf(c.expected);
        // Each case starts from an empty journal, so requested holds only this case's traffic.
        control_->clearJournal();
        const std::vector<std::string> found = c.list();
        // Every request the list made (the ids asked for above aside).
        const std::vector<std::string> requested = journal();
        EXPECT_EQ(expected, found);
        // ASSERT ends the whole test, not just this row, so later cases are skipped if a list made
        // no request.
        ASSERT_FALSE(requested.empty());
        // The first request must name the list operation; the journal entry is printed when it
        // does not.
        EXPECT_NE(std::string::npos, requested[0].find(c.operation)) << requested[0];
        // Every later request may only read an element's id for idsOf; any other per-element call
        // fails here and names the request.
        for (std::size_t i = 1; i < requested.size(); ++i)
            EXPECT_NE(std::string::npos, requested[i].find("._get_id")) << "an element was asked: " << requested[i];
    }
}

TEST_F(EarthModelTest, AnEmptyKindReachesTheServerForFeaturesOnly)
{
    const qvl_EarthModel model = earthModel("EM");
    // An empty kind is passed on unchanged to getFeatures; the server's BadArgumentsException
    // comes back as a qvl_UserException with the server's text appended.
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not getFeatures from the EarthModel. ",
                       {"Caught a EpTypes::BadArgumentsException exception in EarthModel::getFeatures method. "
                        "There is no feature kind ''."}}),
              failureOf([&] { model.getFeatures(""); }));
    // The server received the kind argument as an empty string.
    EXPECT_EQ("", sent("EM", "getFeatures", "kind"));

    // From here on the journal must stay empty, so only the two calls below are checked.
    control_->clearJournal();
    // getFeatureRepresentations refuses the empty kind itself; its own qvl_UserException is caught
    // and rethrown, so the trace holds the wrapper line, the inner message and the reason.
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not getFeatureRepresentations from the EarthModel. ",
                       {"Caught an qvl_UserException exception in the qvl_EarthModel::getFeatureRepresentations "
                        "method. ",
                        "Could not getFeatureRepresentations from the EarthModel. ",
                        "Invald featureKind input parameter. "}}),
              failureOf([&] { model.getFeatureRepresentations(""); }));
    // The kind is checked before the origin is converted: even with a valid geometry key, no
    // dataKeyToObject lookup happens.
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not getRepresentationsByOrigin from the EarthModel. ",
                       {"Caught an qvl_UserException exception in the qvl_EarthModel::getRepresentationsByOrigin "
                        "method. ",
                        "Could not getRepresentationsByOrigin from the EarthModel. ",
                        "Invald featureKind input parameter. "}}),
              failureOf([&] {
                  model.getRepresentationsByOrigin("", origin({{"SeismicGeometry", kSurveyKey}}));
              }));
    EXPECT_TRUE(journal().empty()) << "no list, session or key request";
}

TEST_F(EarthModelTest, RepresentationsOfANilFeatureOrOfNoFeatureAreRefused)
{
    const qvl_EarthModel model = earthModel("EM");
    // A default-constructed qvl_Feature is nil and is refused with a one-entry trace.
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not getRepresentationsByFeature from the EarthModel. ",
                       {"qvl_Feature input parameter is nil. "}}),
              failureOf([&] { model.getRepresentationsByFeature(qvl_Feature()); }));
    // The refusal happens before any request is journaled.
    EXPECT_TRUE(journal().empty());

    // A wrapper over an object that is no feature.
    const qvl_Feature notAFeature = fixtureObject<qvl_Feature, EpiInterpretation::EarthModel>("shallowModel");
    // Failed narrowing is reported as a nil parameter, but inside a caught and rethrown
    // qvl_UserException, so the trace is three entries deep.
    EXPECT_EQ((Failure{"qvl_UserException",
                       "Could not getRepresentationsByFeature from the EarthModel. ",
                       {"Caught an qvl_UserException exception in the qvl_EarthModel::getRepresentationsByFeature "
                        "method. ",
                        "Could not getRepresentationsByFeature from the EarthModel. ",
                        "qvl_Feature input parameter is nil. "}}),
              failureOf([&] { model.getRepresentationsByFeature(notAFeature); }));
    // The server method is never reached for either refusal.
    EXPECT_EQ(0U, requests("EM", "getRepresentationsByFeature"));
}

TEST_F(EarthModelTest, AnOriginSendsItsKnownKeysInOrder)
{
    // For each origin: the pairs given, the text the server must receive, the ids it must return,
    // and how many geometry key lookups the session must see.
    struct Case {
        const char *name;
        Pairs pairs;
        const char *sent;
        std::vector<const char *> found;
        unsigned keyLookups;
    };
    // Keys match case-sensitively, so "seismicGeometry" is dropped; AxisIndex is read like C's
    // integer parse: "2020abc" gives 2020, "  -3" gives -3, "x12" gives 0; a geometry key costs
    // one lookup each and is sent by its object's id, or as "nil" when it names no geometry; an
    // origin with no known key matches both sets.
    const Case cases[] = {
        {"known keys only, in order",
         {{"AxisIndex", "1010"}, {"seismicGeometry", kSurveyKey}, {"AxisName", "Inline"}},
         "AxisIndex=1010;AxisName=Inline",
         {"FPS"},
         0},
        {"an index read as C reads it", {{"AxisIndex", "2020abc"}}, "AxisIndex=2020", {"FPS"}, 0},
        {"a signed index", {{"AxisIndex", "  -3"}}, "AxisIndex=-3", {}, 0},
        {"an index without digits", {{"AxisIndex", "x12"}}, "AxisIndex=0", {}, 0},
        {"a geometry by its key",
         {{"SeismicGeometry", kSurveyKey}, {"AxisName", "Crossline"}},
         "SeismicGeometry=survey;AxisName=Crossline",
         {"FPS"},
         1},
        {"a key naming no geometry", {{"SeismicGeometry", kWellKey}}, "SeismicGeometry=nil", {"FPS"}, 1},
        {"two geometries",
         {{"SeismicGeometry", kSurveyKey}, {"SeismicGeometry", kLineKey}},
         "SeismicGeometry=survey;SeismicGeometry=line",
         {},
         2},
        {"nothing known", {{"Depth", "12"}}, "", {"FPS", "FPS2"}, 0},
        {"empty", {}, "", {"FPS", "FPS2"}, 0},
    };
    const qvl_EarthModel model = earthModel("EM");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        control_->clearJournal();
        // qvl_GeologicFault::FEATURE_KIND restricts the search to fault representations.
        const std::vector<std::string> found =
            idsOf(model.getRepresentationsByOrigin(qvl_GeologicFault::FEATURE_KIND, origin(c.pairs)));
        // The origin is sent as key=value pairs joined by ';', in the order given.
        EXPECT_EQ(c.sent, sent("EM", "getRepresentationsByOrigin", "origin"));
        EXPECT_EQ(idsOf(c.found), found);
        // Lookups are counted per case, because the journal was cleared just before the call.
        EXPECT_EQ(c.keyLookups, requests("domainSession", "dataKeyToObject"));
    }
}

TEST_F(EarthModelTest, AnAxisIndexBeyond32BitsFailsTheCall)
{
    const qvl_EarthModel model = earthModel("EM");
    // 2147483648 is one above the 32-bit maximum, -2147483649 is one below the minimum, and the
    // twenty-digit value overflows even 64 bits.
    for (const char *index : {"2147483648", "-2147483649", "99999999999999999999"}) {
        SCOPED_TRACE(index);
        EXPECT_EQ((Failure{"qvl_UserException",
                           "Could not getRepresentationsByOrigin from the EarthModel. ",
                           {"Caught an qvl_UserException exception in the qvl_EarthModel::getRepresentationsByOrigin "
                            "method. ",
                            std::string("The AxisIndex value is beyond 32 bits: ") + index}}),
                  failureOf([&] {
                      // Each one fails before any request, with the offending text quoted verbatim
                      // at the end of the trace.
                      model.getRepresentationsByOrigin("Feature", origin({{"AxisIndex", index}}));
                  }));
    }
    // None of the three rejected indexes reached the server.
    EXPECT_EQ(0U, requests("EM", "getRepresentationsByOrigin"));
    // The extremes themselves pass.
    model.getRepresentationsByOrigin("Feature", origin({{"AxisIndex", "-2147483648"}}));
    // The minimum itself is accepted; the journal shows it in exponent form with six significant
    // digits.
    EXPECT_EQ("AxisIndex=-2.14748e+09", sent("EM", "getRepresentationsByOrigin", "origin"));
}

TEST_F(EarthModelTest, AFailedKeyConversionFailsTheCallUnderItsMessage)
{
    const Failure failure = failureOf([] {
        // A key that names no stored object fails during origin conversion, before the list is
        // asked for.
        earthModel("EM").getRepresentationsByOrigin("Feature", origin({{"SeismicGeometry", "no such key"}}));
    });
    EXPECT_EQ("qvl_SystemException", failure.kind);
    EXPECT_EQ("Could not getRepresentationsByOrigin from the EarthModel. ", failure.message);
    // Only the first trace entry is checked, and ASSERT keeps trace[0] from being read when the
    // trace is empty.
    ASSERT_FALSE(failure.trace.empty());
    EXPECT_EQ("Caught an qvl_SystemException exception in the qvl_EarthModel::getRepresentationsByOrigin method. ",
              failure.trace[0]);
    // The failed key conversion stops the call before getRepresentationsByOrigin is sent.
    EXPECT_EQ(0U, requests("EM", "getRepresentationsByOrigin"));
}

TEST_F(EarthModelTest, EveryMemberFailsWithItsOwnTexts)
{
    // The store failure's text is its reason followed directly by its detail, as storeText spells
    // out.
    EpDataStore::StoreException store;
    store.reason = "Store offline. ";
    store.detail = "Try later.";
    const char *const storeText = "Store offline. Try later.";
    const qvl_EarthModel model = earthModel("EM");
    struct Case {
        const char *operation;
        std::function<void()> call;
        Failure expected;
    };
    // Builds the expected failure: a qvl_SystemException whose only trace entry joins the caught
    // type, the location and the store text.
    const auto storeFailure = [&](const char *message, const char *location) {
        return Failure{"qvl_SystemException",
                       message,
                       {std::string("Caught a EpDataStore::StoreException exception in the ") + location + storeText}};
    };
    // Property reads name the location with the qvl_ prefix, while getProject and the lists use
    // the bare class name.
    const Case cases[] = {
        {"getName", [&] { model.getName(); },
         storeFailure("getName call failed. ", "qvl_EarthModel::getName method. ")},
        {"getDescription", [&] { model.getDescription(); },
         storeFailure("getDescription call failed. ", "qvl_EarthModel::getDescription method. ")},
        {"getPrimaryDomain", [&] { model.getPrimaryDomain(); },
         storeFailure("getPrimaryDomain call failed. ", "qvl_EarthModel::getPrimaryDomain method. ")},
        {"getProject", [&] { model.getProject(); },
         storeFailure("Could not getProject of this EarthModel. ", "EarthModel::getProject method. ")},
        {"getFeatures", [&] { model.getFeatures("Horizon"); },
         storeFailure("Could not getFeatures from the EarthModel. ", "EarthModel::getFeatures method. ")},
        {"getFeatureRepresentations", [&] { model.getFeatureRepresentations("Horizon"); },
         storeFailure("Could not getFeatureRepresentations from the EarthModel. ",
                      "EarthModel::getFeatureRepresentations method. ")},
        {"getRepresentationsByFeature", [&] { model.getRepresentationsByFeature(feature("H1")); },
         storeFailure("Could not getRepresentationsByFeature from the EarthModel. ",
                      "EarthModel::getRepresentationsByFeature method. ")},
        {"getAllRepresentations", [&] { model.getAllRepresentations(); },
         storeFailure("Could not getAllRepresentations from the EarthModel. ",
                      "EarthModel::getAllRepresentations method. ")},
        {"getRepresentationsByOrigin", [&] { model.getRepresentationsByOrigin("Horizon", origin({})); },
         storeFailure("Could not getRepresentationsByOrigin from the EarthModel. ",
                      "EarthModel::getRepresentationsByOrigin method. ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        // Clears the previous row's injection, so only this operation fails.
        control_->clearInjections();
        // The store exception is raised from the named operation on "EM".
        injectException("EM", c.operation, store);
        EXPECT_EQ(c.expected, failureOf(c.call));
    }
    // A list's CORBA failures name the method without the class, the
    // library's own failures with it.
    control_->clearInjections();
    // A CORBA system exception is caught as the general CORBA::Exception, so its trace carries no
    // store text.
    injectException("EM", "getAllRepresentations", CORBA::BAD_OPERATION());
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not getAllRepresentations from the EarthModel. ",
                       {"Caught a CORBA::Exception exception in the EarthModel::getAllRepresentations method. "}}),
              failureOf([&] { model.getAllRepresentations(); }));
    // A nil model fails without any injection: getProject cannot narrow to the server interface
    // and reports that inside a rethrown qvl_SystemException.
    EXPECT_EQ((Failure{"qvl_SystemException",
                       "Could not getProject of this EarthModel. ",
                       {"Caught an qvl_SystemException exception in the qvl_EarthModel::getProject method. ",
                        "Could not narrow to EpiInterpretation::EarthModel. "}}),
              failureOf([] { qvl_EarthModel().getProject(); }));
}

} // namespace
