// The reference-value service through its stubs: the sets the library
// reads, their values, the colour map's bindings, the iterators that hand
// out the rest of a listing (drained, then destroyed), the service's
// listings, the administration interfaces, the exceptions of every raises
// list and the module's type codes.
#include "RefValueUserTest.h"

#include <EpReferenceValueService.hh>

// After the stubs, whose exceptions its tables put into anys (see there).
#include "tests/support/InjectionTable.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace qvl_idl_test {
namespace {
namespace reference_value_test {

namespace RV = EpReferenceValueService;

// Builds an Identification by assigning both texts to the struct's string members, which copy
// them, so callers can pass literals or temporaries.
RV::Identification identification(const char *authority, const char *name)
{
    RV::Identification id;
    id.authority_rename_me = authority;
    id.name = name;
    return id;
}

// Fixes the authority to the one that owns most sets in the fixture; only the other authority's
// lookups go through identification directly.
RV::Identification quorvel(const char *name)
{
    return identification("Quorvel", name);
}

// Keeps the names in sequence order, so comparing with a Names list checks the server's order as
// well as the contents.
Names valueNames(const RV::ReferenceValueSeq &values)
{
    Names names;
    for (CORBA::ULong i = 0; i < values.length(); ++i)
        names.emplace_back(values[i].name.in());
    return names;
}

// Same as valueNames, but takes each binding's source name, which is the key getBinding looks up.
Names sourceNames(const RV::ReferenceValueBindingSeq &bindings)
{
    Names names;
    for (CORBA::ULong i = 0; i < bindings.length(); ++i)
        names.emplace_back(bindings[i].sourceName.in());
    return names;
}

class ReferenceValueTest : public RefValueUserTest {
protected:
    // Resolves the registered service object again on each call, so each caller holds its own
    // reference.
    RV::ReferenceValueService_var service() { return object<RV::ReferenceValueService>("referenceValueService"); }

    // Reads an iterator of values to its end, as the library does with the
    // rest of a listing, and destroys it.
    Names drain(RV::ReferenceValueIterator_ptr rest)
    {
        // Pulls batches of three until nextN answers false. Each true batch must hold something,
        // and the false one must be empty. Example: five values left gives batches of 3 and 2,
        // then false with 0, so five names and one destroy.
        Names names;
        RV::ReferenceValueSeq_var more;
        // Each out() releases the previous batch before the call fills it again, so only the last
        // reply survives the loop.
        while (rest->nextN(3, more.out())) {
            EXPECT_GT(more->length(), 0u);
            for (const std::string &name : valueNames(more.in()))
                names.push_back(name);
        }
        // After the loop, more holds the reply of the call that answered false. If the first call
        // already answered false, this is that call's reply.
        EXPECT_EQ(0u, more->length());
        // Every drain sends exactly one destroy, which the tests below count in the journal to
        // tell drained iterators from released ones.
        rest->destroy();
        return names;
    }

    Names drain(RV::ReferenceValueBindingIterator_ptr rest)
    {
        // The same loop for binding iterators. Here only the collected source names and the final
        // destroy are checked, not the batch sizes.
        Names names;
        RV::ReferenceValueBindingSeq_var more;
        while (rest->nextN(3, more.out())) {
            for (const std::string &name : sourceNames(more.in()))
                names.push_back(name);
        }
        rest->destroy();
        return names;
    }
};

// The sets the library's colour and well-enumeration wrappers read.
struct LibrarySet {
    // The set's name under the main authority; the authority itself is added by quorvel.
    const char *name;
    // Every value of the set in the order the server lists them; its size is the count the set
    // must report.
    Names values;
};

// Lets the test framework print a parameter by its set name when a case fails.
std::ostream &operator<<(std::ostream &out, const LibrarySet &set)
{
    return out << set.name;
}

// The row order only decides the order of the cases. The order inside each row is checked, because
// valueNames keeps the server's order.
const LibrarySet librarySets[] = {
    {"RGBColors", {"255:0:0", "0:255:0", "0:0:255", "255:255:255", "0:0:0", "128:128:128", "190:190:190", "255:255:0"}},
    {"FlowDirection", {"Injection", "Production", "Crossflow", "Unknown"}},
    {"WellboreStatus", {"Planned", "Drilling", "Completed", "Producing", "Injecting", "Suspended", "Abandoned"}},
    {"GenericFluidComponent", {"Oil", "Gas", "Water", "Condensate", "Steam"}},
    {"ConfidenceFactor", {"High", "Medium", "Low", "Unknown"}},
};

class LibrarySetTest : public ReferenceValueTest, public testing::WithParamInterface<LibrarySet> {};

TEST_P(LibrarySetTest, CountAndValuesComeWholeAndTheDrainedIteratorIsDestroyed)
{
    // Asks for exactly count values, so the whole set comes in the first batch and the iterator
    // has nothing left.
    const LibrarySet &expected = GetParam();
    RV::ReferenceValueSet_var set = service()->getSet(quorvel(expected.name));
    ASSERT_FALSE(CORBA::is_nil(set.in()));

    const CORBA::ULong count = set->count();
    EXPECT_EQ(expected.values.size(), count);

    RV::ReferenceValueSeq_var values;
    RV::ReferenceValueIterator_var rest;
    // howMany is a signed Long, hence the cast. Later tests pass 0 and -1 through the same
    // parameter.
    set->getAllValues(static_cast<CORBA::Long>(count), values.out(), rest.out());
    EXPECT_EQ(expected.values, valueNames(values.in()));
    // Even with nothing left the server hands out an iterator, which still has to be destroyed.
    ASSERT_FALSE(CORBA::is_nil(rest.in()));
    EXPECT_TRUE(drain(rest.in()).empty());

    // The destroy must name the iterator of this set. Its label is the authority, a slash, the set
    // name and " values".
    const std::vector<NamedArguments> destroyed = argumentsOf("destroy");
    ASSERT_EQ(1u, destroyed.size());
    EXPECT_EQ("Quorvel/" + std::string(expected.name) + " values", destroyed[0].at("iterator"));
    const std::vector<NamedArguments> asked = argumentsOf("getSet");
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("Quorvel", asked[0].at("authority"));
    EXPECT_EQ(expected.name, asked[0].at("name"));
    // Arguments are recorded as text, so a count of 8 shows up as "8".
    EXPECT_EQ(std::to_string(count), argumentsOf("getAllValues").at(0).at("howMany"));

    // Destroyed means gone on the server.
    RV::ReferenceValueSeq_var more;
    // Once destroyed, the iterator object is gone, so a second destroy fails like any other call.
    EXPECT_THROW(rest->nextN(1, more.out()), CORBA::OBJECT_NOT_EXIST);
    EXPECT_THROW(rest->destroy(), CORBA::OBJECT_NOT_EXIST);
}

INSTANTIATE_TEST_SUITE_P(Quorvel, LibrarySetTest, testing::ValuesIn(librarySets), caseName<LibrarySet>);

// WellboreStatus has seven values. They are read as 2 in the first batch, then 3 by nextN, then 1
// by next, then the last 1 by an oversized nextN.
TEST_F(ReferenceValueTest, AShortFirstBatchLeavesTheRestToTheIterator)
{
    RV::ReferenceValueSet_var set = service()->getSet(quorvel("WellboreStatus"));
    RV::ReferenceValueSeq_var values;
    RV::ReferenceValueIterator_var rest;
    // howMany 2 returns Planned and Drilling and leaves five values to the iterator.
    set->getAllValues(2, values.out(), rest.out());
    EXPECT_EQ((Names{"Planned", "Drilling"}), valueNames(values.in()));

    RV::ReferenceValueSeq_var more;
    ASSERT_TRUE(rest->nextN(3, more.out()));
    EXPECT_EQ((Names{"Completed", "Producing", "Injecting"}), valueNames(more.in()));
    RV::ReferenceValue_var one;
    // next hands out a single value and answers true while one was left.
    ASSERT_TRUE(rest->next(one.out()));
    EXPECT_STREQ("Suspended", one->name.in());
    // Asked for more than are left: what is left, never more.
    ASSERT_TRUE(rest->nextN(100, more.out()));
    EXPECT_EQ((Names{"Abandoned"}), valueNames(more.in()));
    // Once empty, nextN answers false and returns an empty sequence rather than no sequence.
    EXPECT_FALSE(rest->nextN(100, more.out()));
    EXPECT_EQ(0u, more->length());
    // At the end next answers false but still fills its out parameter with a default value whose
    // name is empty.
    EXPECT_FALSE(rest->next(one.out()));
    EXPECT_STREQ("", one->name.in());

    // reset rewinds to the start of what the iterator was given, not the start of the set. That is
    // why the drain yields five names starting at Completed, not Planned.
    rest->reset();
    EXPECT_EQ((Names{"Completed", "Producing", "Injecting", "Suspended", "Abandoned"}), drain(rest.in()));
    // Only drain destroyed anything, so the journal holds a single destroy.
    EXPECT_EQ(1u, requests("", "destroy"));

    // Unnamed in the fixture, the iterator labels each of its requests.
    const std::vector<NamedArguments> asked = argumentsOf("nextN");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ("Quorvel/WellboreStatus values", asked[0].at("iterator"));
    EXPECT_EQ("3", asked[0].at("howMany"));
}

TEST_F(ReferenceValueTest, AReleasedReferenceLeavesTheIteratorOnTheServer)
{
    RV::ReferenceValueSet_var set = service()->getSet(quorvel("ConfidenceFactor"));
    RV::ReferenceValueSeq_var values;
    RV::ReferenceValueIterator_var rest;
    set->getAllValues(1, values.out(), rest.out());
    // The stringified reference lets the same server iterator be reached again after the client
    // reference is dropped.
    CORBA::String_var address = orb()->object_to_string(rest.in());
    // Assigning nil releases only the client reference. No request reaches the server, so the
    // iterator stays alive there.
    rest = RV::ReferenceValueIterator::_nil();

    // Only destroy ends it; one never destroyed goes when the testbed stops
    // (whose stop fails on a leak report).
    CORBA::Object_var again = orb()->string_to_object(address.in());
    // Narrowing the object read back from the string gives a usable iterator stub for the same
    // server object.
    rest = RV::ReferenceValueIterator::_narrow(again.in());
    // ConfidenceFactor has four values and the first batch took High, so three remain for the
    // revived iterator.
    EXPECT_EQ((Names{"Medium", "Low", "Unknown"}), drain(rest.in()));

    // A second iterator is released without a destroy. It stays on the server and does not appear
    // among the destroy requests.
    set->getAllValues(1, values.out(), rest.out());
    rest = RV::ReferenceValueIterator::_nil();
    // The single destroy is the one sent by drain for the revived iterator.
    EXPECT_EQ(1u, requests("", "destroy"));
}

TEST_F(ReferenceValueTest, ANegativeOrZeroCountLeavesEverythingToTheIterator)
{
    RV::ReferenceValueSet_var set = service()->getSet(quorvel("FlowDirection"));
    // For both 0 and -1 the first batch is empty and all four flow directions are left to the
    // iterator. Each pass destroys its own iterator, which gives two destroys.
    for (CORBA::Long howMany : {0, -1}) {
        RV::ReferenceValueSeq_var values;
        RV::ReferenceValueIterator_var rest;
        set->getAllValues(howMany, values.out(), rest.out());
        EXPECT_EQ(0u, values->length());
        EXPECT_EQ((Names{"Injection", "Production", "Crossflow", "Unknown"}), drain(rest.in()));
    }
    EXPECT_EQ(2u, requests("", "destroy"));
}

TEST_F(ReferenceValueTest, AnIteratorAskedForNoItemsRefuses)
{
    RV::ReferenceValueSet_var set = service()->getSet(quorvel("FlowDirection"));
    RV::ReferenceValueSeq_var values;
    RV::ReferenceValueIterator_var rest;
    set->getAllValues(1, values.out(), rest.out());
    RV::ReferenceValueSeq_var more;
    // A request for zero items is rejected with BAD_PARAM and uses up nothing.
    EXPECT_THROW(rest->nextN(0, more.out()), CORBA::BAD_PARAM);
    // FlowDirection has four values and the first batch took one, so three are still left after
    // the refused call.
    EXPECT_EQ(3u, drain(rest.in()).size());
}

// Values keep the type of their any across the wire.
struct TypedValue {
    // Passed to identification, so a case can name a set of either authority.
    const char *authority;
    const char *set;
    const char *name;
    // Runs on the value as it arrived, to check the type inside its any and the other members.
    std::function<void(const RV::ReferenceValue &)> check;
};

TEST_F(ReferenceValueTest, ValuesTravelInAnysOfTheirOwnType)
{
    const TypedValue cases[] = {
        {"Quorvel", "RGBColors", "128:128:128",
         [](const RV::ReferenceValue &v) {
             // 0x808080 has 0x80, which is 128, in each of its three bytes. This matches the
             // value's name 128:128:128.
             CORBA::Long rgb = 0;
             EXPECT_TRUE(v.value >>= rgb);
             EXPECT_EQ(0x808080, rgb);
             EXPECT_STREQ("gray", v.description.in());
             EXPECT_FALSE(v.isProtected);
         }},
        {"Quorvel", "WellboreStatus", "Abandoned",
         [](const RV::ReferenceValue &v) {
             // Extracting into a const char pointer leaves the string owned by the any. The
             // pointer is only used while value is still alive.
             const char *code = nullptr;
             EXPECT_TRUE(v.value >>= code);
             EXPECT_STREQ("ABD", code);
             EXPECT_TRUE(v.isProtected);
         }},
        {"Quorvel", "GenericFluidComponent", "Water",
         [](const RV::ReferenceValue &v) {
             // Starts at true so that reading false proves the extraction wrote the flag.
             // to_boolean is needed because Boolean can share its C++ type with other small types,
             // so a plain >>= would be ambiguous.
             CORBA::Boolean flag = true;
             EXPECT_TRUE(v.value >>= CORBA::Any::to_boolean(flag));
             EXPECT_FALSE(flag);
         }},
        {"Quorvel", "ConfidenceFactor", "Medium",
         [](const RV::ReferenceValue &v) {
             // The value must arrive as a double; extraction would fail if it had been sent as
             // another numeric type.
             CORBA::Double factor = 0;
             EXPECT_TRUE(v.value >>= factor);
             EXPECT_DOUBLE_EQ(0.6, factor);
         }},
        {"Quorvel", "ConfidenceFactor", "Unknown",
         [](const RV::ReferenceValue &v) {
             // This value carries an empty any, whose type code has kind tk_null.
             CORBA::TypeCode_var type = v.value.type();
             EXPECT_EQ(CORBA::tk_null, type->kind());
         }},
        {"Quorvel", "FlowDirection", "Unknown",
         [](const RV::ReferenceValue &v) { EXPECT_STREQ("not recorded", v.description.in()); }},
        {"Acme", "Lithology", "Sandstone",
         [](const RV::ReferenceValue &v) {
             // 4294967296 is 2 to the 32nd, one more than the largest 32-bit unsigned value, so
             // only a 64-bit integer can hold it.
             CORBA::LongLong big = 0;
             EXPECT_TRUE(v.value >>= big);
             EXPECT_EQ(4294967296LL, big);
         }},
    };
    for (const TypedValue &c : cases) {
        // Labels any failure with the set and value being checked.
        SCOPED_TRACE(std::string(c.set) + " " + c.name);
        // Each case looks up its set again, so each one is a separate getSet request.
        RV::ReferenceValueSet_var set = service()->getSet(identification(c.authority, c.set));
        RV::ReferenceValue_var value = set->getValue(c.name);
        EXPECT_STREQ(c.name, value->name.in());
        c.check(value.in());
    }
}

TEST_F(ReferenceValueTest, TheColourMapTranslatesComponentsAndNames)
{
    RV::ReferenceValueSet_var colors = service()->getSet(quorvel("RGBColors"));
    // The map is looked up through its source set with the map's own identification.
    RV::ReferenceValueMap_var map = colors->getMap(quorvel("Color"));
    ASSERT_FALSE(CORBA::is_nil(map.in()));

    // From a name: every binding, the first whose target is the name.
    const CORBA::ULong count = map->count();
    // Eight bindings, one for each colour in RGBColors.
    EXPECT_EQ(8u, count);
    RV::ReferenceValueBindingSeq_var bindings;
    RV::ReferenceValueBindingIterator_var rest;
    // Asking for count bindings brings them all in the first batch and leaves an empty iterator.
    map->getAllBindings(static_cast<CORBA::Long>(count), bindings.out(), rest.out());
    ASSERT_EQ(count, bindings->length());
    std::string gray;
    // Two sources are bound to Gray, 128:128:128 and 190:190:190. The loop stops at the first,
    // which in the server's order is 128:128:128.
    for (CORBA::ULong i = 0; i < bindings->length() && gray.empty(); ++i) {
        if (std::string(bindings[i].targetName.in()) == "Gray")
            gray = bindings[i].sourceName.in();
    }
    EXPECT_EQ("128:128:128", gray);
    EXPECT_TRUE(drain(rest.in()).empty());
    // The binding iterator's label is the authority, a slash, the map name and " bindings".
    EXPECT_EQ("Quorvel/Color bindings", argumentsOf("destroy").at(0).at("iterator"));

    // From components: the one binding of that source name.
    RV::ReferenceValueBinding_var yellow = map->getBinding("255:255:0");
    EXPECT_STREQ("255:255:0", yellow->sourceName.in());
    EXPECT_STREQ("Yellow", yellow->targetName.in());
    EXPECT_FALSE(yellow->isProtected);
    RV::ReferenceValueBinding_var protectedGray = map->getBinding("128:128:128");
    // Protection is set binding by binding: Yellow is open, 128:128:128 is protected.
    EXPECT_TRUE(protectedGray->isProtected);
    EXPECT_EQ("255:255:0", argumentsOf("getBinding").at(0).at("sourceName"));
}

TEST_F(ReferenceValueTest, BindingsByTargetListEverySourceOfTheName)
{
    RV::ReferenceValueMap_var map = service()->getSet(quorvel("RGBColors"))->getMap(quorvel("Color"));
    RV::ReferenceValueBindingSeq_var bindings;
    RV::ReferenceValueBindingIterator_var rest;
    // With howMany 1 the first Gray binding comes in the batch, and the second source of Gray
    // waits in the iterator.
    map->getBindingsByTarget(1, "Gray", bindings.out(), rest.out());
    EXPECT_EQ((Names{"128:128:128"}), sourceNames(bindings.in()));
    RV::ReferenceValueBinding_var next;
    ASSERT_TRUE(rest->next(next.out()));
    EXPECT_STREQ("190:190:190", next->sourceName.in());
    EXPECT_STREQ("Gray", next->targetName.in());
    // After the second Gray binding the iterator is empty, so the drain that follows only destroys
    // it.
    EXPECT_FALSE(rest->next(next.out()));
    EXPECT_TRUE(drain(rest.in()).empty());
    // An iterator filtered by target carries " to " and the target name in its label.
    EXPECT_EQ("Quorvel/Color bindings to Gray", argumentsOf("destroy").at(0).at("iterator"));
}

TEST_F(ReferenceValueTest, SetsAndMapsAnswerTheirAttributes)
{
    RV::ReferenceValueService_var theService = service();
    RV::ReferenceValueSet_var colors = theService->getSet(quorvel("RGBColors"));
    RV::Identification_var id = colors->id();
    EXPECT_STREQ("Quorvel", id->authority_rename_me.in());
    EXPECT_STREQ("RGBColors", id->name.in());
    // The attribute returns a string owned by the caller, which the String_var frees once the
    // statement ends.
    EXPECT_STREQ("Colours by their red, green and blue components", CORBA::String_var(colors->description()).in());
    EXPECT_STREQ("2004-03-12 09:30:00", CORBA::String_var(colors->lastModifyDate()).in());
    EXPECT_TRUE(colors->isProtected());
    EXPECT_FALSE(colors->isExtensible());
    RV::ReferenceValueService_var back = colors->service();
    // _is_equivalent compares object references, which shows the set's service attribute leads
    // back to the same service.
    EXPECT_TRUE(back->_is_equivalent(theService.in()));

    RV::ReferenceValueMap_var map = colors->getMap(quorvel("Color"));
    RV::ReferenceValueSet_var source = map->sourceSet();
    RV::ReferenceValueSet_var target = map->targetSet();
    EXPECT_TRUE(source->_is_equivalent(colors.in()));
    RV::ReferenceValueSet_var names = object<RV::ReferenceValueSet>("colorNames");
    // The map's target is the set registered as colorNames.
    EXPECT_TRUE(target->_is_equivalent(names.in()));
    EXPECT_TRUE(map->isProtected());
    EXPECT_FALSE(map->isExtensible());
    EXPECT_STREQ("2004-03-12 09:31:00", CORBA::String_var(map->lastModifyDate()).in());
    back = map->service();
    EXPECT_TRUE(back->_is_equivalent(theService.in()));

    // The map belongs to both its sets, once as source, once as target.
    RV::ReferenceValueMapSeq_var maps = colors->getMaps();
    ASSERT_EQ(1u, maps->length());
    EXPECT_TRUE(maps[0]->_is_equivalent(map.in()));
    RV::ReferenceValueMapSeq_var asSource;
    RV::ReferenceValueMapSeq_var asTarget;
    // getAllMaps splits a set's maps by role. ColorNames is no map's source and one map's target.
    names->getAllMaps(asSource.out(), asTarget.out());
    EXPECT_EQ(0u, asSource->length());
    ASSERT_EQ(1u, asTarget->length());
    EXPECT_TRUE(asTarget[0]->_is_equivalent(map.in()));
    RV::ReferenceValueSet_var status = theService->getSet(quorvel("WellboreStatus"));
    maps = status->getMaps();
    EXPECT_EQ(0u, maps->length());
    // WellboreStatus has no maps and, unlike RGBColors, accepts new values.
    EXPECT_TRUE(status->isExtensible());

    // FlowDirection names Unknown as its default value. RGBColors has none, which the
    // raised-exception table checks.
    RV::ReferenceValue_var fallback = theService->getSet(quorvel("FlowDirection"))->getDefaultValue();
    EXPECT_STREQ("Unknown", fallback->name.in());
}

TEST_F(ReferenceValueTest, TheServiceListsSetsAndMaps)
{
    RV::ReferenceValueService_var theService = service();
    EXPECT_STREQ("3.1", CORBA::String_var(theService->version()).in());
    // Both administration objects have to come back non-nil; AdministrationRoundTrips uses them.
    RV::Administrator_var admin = theService->admin();
    RV::SuperAdministrator_var superAdmin = theService->superAdmin();
    EXPECT_FALSE(CORBA::is_nil(admin.in()));
    EXPECT_FALSE(CORBA::is_nil(superAdmin.in()));

    RV::IdentificationSeq_var ids;
    RV::AuthoritySeq_var descriptions;
    RV::SetDescriptionIterator_var rest;
    // ids and descriptions are parallel, so entry i of one describes entry i of the other. Three
    // come in the first batch.
    theService->getSetDescriptions(3, ids.out(), descriptions.out(), rest.out());
    ASSERT_EQ(3u, ids->length());
    ASSERT_EQ(3u, descriptions->length());
    EXPECT_STREQ("RGBColors", ids[0].name.in());
    EXPECT_STREQ("Names of colours", descriptions[1].in());
    EXPECT_STREQ("FlowDirection", ids[2].name.in());
    // The remaining four fit in one batch of ten, so seven sets are listed in all. The fourth of
    // them belongs to the other authority.
    ASSERT_TRUE(rest->nextN(10, ids.out(), descriptions.out()));
    ASSERT_EQ(4u, ids->length());
    ASSERT_EQ(4u, descriptions->length());
    EXPECT_STREQ("Acme", ids[3].authority_rename_me.in());
    EXPECT_STREQ("Rock types", descriptions[3].in());
    EXPECT_FALSE(rest->nextN(10, ids.out(), descriptions.out()));
    // These iterators are used by hand rather than through drain, so each one is destroyed
    // explicitly.
    rest->destroy();

    // howMany 0 leaves the other authority's only set, Lithology, to the iterator.
    theService->getSetDescriptionsByAuthority(0, "Acme", ids.out(), descriptions.out(), rest.out());
    EXPECT_EQ(0u, ids->length());
    RV::Identification_var id;
    CORBA::String_var description;
    ASSERT_TRUE(rest->next(id.out(), description.out()));
    EXPECT_STREQ("Lithology", id->name.in());
    EXPECT_STREQ("Rock types", description.in());
    EXPECT_FALSE(rest->next(id.out(), description.out()));
    rest->destroy();

    RV::ReferenceValueSetSeq_var sets;
    RV::ReferenceValueSetIterator_var setRest;
    // One set comes in the batch and the rest come from the iterator: 1 plus 1 plus 4 gives the
    // six sets of the main authority. Adding Lithology gives the seven descriptions above.
    theService->getSetsByAuthority(1, "Quorvel", sets.out(), setRest.out());
    ASSERT_EQ(1u, sets->length());
    RV::ReferenceValueSet_var colors = object<RV::ReferenceValueSet>("rgbColors");
    EXPECT_TRUE(sets[0]->_is_equivalent(colors.in()));
    RV::ReferenceValueSet_var next;
    ASSERT_TRUE(setRest->next(next.out()));
    id = next->id();
    EXPECT_STREQ("ColorNames", id->name.in());
    ASSERT_TRUE(setRest->nextN(10, sets.out()));
    EXPECT_EQ(4u, sets->length());
    EXPECT_FALSE(setRest->next(next.out()));
    // When the iterator is empty, next answers false and sets its out reference to nil.
    EXPECT_TRUE(CORBA::is_nil(next.in()));
    setRest->destroy();
    // Three iterators were handed out and each was destroyed once.
    EXPECT_EQ(3u, requests("", "destroy"));

    description = theService->getSetDescription(quorvel("WellboreStatus"));
    EXPECT_STREQ("Status of a wellbore", description.in());

    // A map is found by its source and target identifications. The reverse order finds nothing, as
    // the raised table shows.
    RV::ReferenceValueMap_var map = theService->getMap(quorvel("RGBColors"), quorvel("ColorNames"));
    RV::ReferenceValueMap_var colorMap = object<RV::ReferenceValueMap>("colorMap");
    EXPECT_TRUE(map->_is_equivalent(colorMap.in()));
    RV::ReferenceValueMapSeq_var maps = theService->getMapsBySource(quorvel("RGBColors"));
    ASSERT_EQ(1u, maps->length());
    EXPECT_TRUE(maps[0]->_is_equivalent(colorMap.in()));
    // RGBColors is no map's target; ColorNames is the target of the colour map.
    maps = theService->getMapsByTarget(quorvel("RGBColors"));
    EXPECT_EQ(0u, maps->length());
    maps = theService->getMapsByTarget(quorvel("ColorNames"));
    EXPECT_EQ(1u, maps->length());
}

// The tables' lambdas capture nothing and run outside any fixture, so they reach the server
// objects through these free functions instead of fixture members.
RV::ReferenceValueService_var theService()
{
    return qvl_testbed_client::object<RV::ReferenceValueService>("referenceValueService");
}

RV::ReferenceValueSet_var colorSet()
{
    return qvl_testbed_client::object<RV::ReferenceValueSet>("rgbColors");
}

RV::ReferenceValueMap_var colorMap()
{
    return qvl_testbed_client::object<RV::ReferenceValueMap>("colorMap");
}

// What the servants raise of themselves.
const RaisedCase raised[] = {
    {"UnknownSet", [] { RV::ReferenceValueSet_var s = theService()->getSet(quorvel("Nope")); },
     reason<RV::NotFoundException>("No set Quorvel/Nope.")},
    {"SetOfAnotherAuthority",
     [] { RV::ReferenceValueSet_var s = theService()->getSet(identification("Acme", "RGBColors")); },
     reason<RV::NotFoundException>("No set Acme/RGBColors.")},
    {"DescriptionOfUnknownSet", [] { CORBA::String_var d = theService()->getSetDescription(quorvel("Nope")); },
     reason<RV::NotFoundException>("No set Quorvel/Nope.")},
    {"NoAuthority",
     [] {
         // An empty authority name is rejected with InvalidAuthorityException.
         RV::IdentificationSeq_var ids;
         RV::AuthoritySeq_var texts;
         RV::SetDescriptionIterator_var rest;
         theService()->getSetDescriptionsByAuthority(5, "", ids.out(), texts.out(), rest.out());
     },
     reason<RV::InvalidAuthorityException>("An authority must be named.")},
    {"AuthorityWithoutSets",
     [] {
         RV::ReferenceValueSetSeq_var sets;
         RV::ReferenceValueSetIterator_var rest;
         // A named authority that owns no sets raises NotFoundException, not
         // InvalidAuthorityException.
         theService()->getSetsByAuthority(5, "Nobody", sets.out(), rest.out());
     },
     reason<RV::NotFoundException>("The authority Nobody owns no set.")},
    {"ServiceMapOfIncompleteIds",
     [] { RV::ReferenceValueMap_var m = theService()->getMap(quorvel(""), quorvel("ColorNames")); },
     reason<EpTypes::BadArgumentsException>("The source set's identification needs an authority and a name.")},
    {"ServiceMapTheWrongWayRound",
     [] { RV::ReferenceValueMap_var m = theService()->getMap(quorvel("ColorNames"), quorvel("RGBColors")); },
     reason<RV::NotFoundException>("No map leads from Quorvel/ColorNames to Quorvel/RGBColors.")},
    {"MapsOfUnknownSource", [] { RV::ReferenceValueMapSeq_var m = theService()->getMapsBySource(quorvel("Nope")); },
     reason<RV::NotFoundException>("No set Quorvel/Nope.")},
    {"SetMapOfIncompleteId", [] { RV::ReferenceValueMap_var m = colorSet()->getMap(identification("Quorvel", "")); },
     reason<EpTypes::BadArgumentsException>("A map identification needs an authority and a name.")},
    {"UnknownMapOfSet", [] { RV::ReferenceValueMap_var m = colorSet()->getMap(quorvel("Shade")); },
     reason<RV::NotFoundException>("The set Quorvel/RGBColors has no map Quorvel/Shade.")},
    {"UnknownValue", [] { RV::ReferenceValue_var v = colorSet()->getValue("1:2:3"); },
     reason<RV::NotFoundException>("The set Quorvel/RGBColors has no value '1:2:3'.")},
    {"NoDefaultValue", [] { RV::ReferenceValue_var v = colorSet()->getDefaultValue(); },
     reason<RV::NotFoundException>("The set Quorvel/RGBColors has no default value.")},
    {"UnknownBinding", [] { RV::ReferenceValueBinding_var b = colorMap()->getBinding("1:2:3"); },
     reason<RV::NotFoundException>("The map Quorvel/Color binds no source name '1:2:3'.")},
    {"NothingBoundToTheTarget",
     [] {
         RV::ReferenceValueBindingSeq_var bindings;
         RV::ReferenceValueBindingIterator_var rest;
         // No source is bound to Mauve, so the listing fails instead of returning an empty batch.
         colorMap()->getBindingsByTarget(5, "Mauve", bindings.out(), rest.out());
     },
     reason<RV::NotFoundException>("The map Quorvel/Color binds nothing to 'Mauve'.")},
};

// Each row of raised is run as its own case under the name given in the row.
class ReferenceValueRaisedTest : public ReferenceValueTest, public testing::WithParamInterface<RaisedCase> {};

TEST_P(ReferenceValueRaisedTest, ArrivesTypedWithItsReason)
{
    // Runs the row's call and checks the exception that arrives against the row's expected type
    // and reason.
    expectThrown(GetParam().call, GetParam().check);
    // A failed listing hands out no iterator.
    EXPECT_EQ(0u, requests("", "destroy"));
}

INSTANTIATE_TEST_SUITE_P(ByTheServant, ReferenceValueRaisedTest, testing::ValuesIn(raised), caseName<RaisedCase>);

// The set registered as lithology is the other authority's only set. The administration cases
// below pass it as an argument.
RV::ReferenceValueSet_var lithology()
{
    return qvl_testbed_client::object<RV::ReferenceValueSet>("lithology");
}

// Exceptions the servants never raise of themselves, sent as the server
// would: typed where the operation declares them, whatever their place in
// the raises list; UNKNOWN everywhere else.
const ExceptionCase injected[] = {
    {"ServiceGetMapBadArgumentsSecond", "referenceValueService", "getMap",
     holding([] { return EpTypes::BadArgumentsException("two sets needed"); }),
     [] { RV::ReferenceValueMap_var m = theService()->getMap(quorvel("A"), quorvel("B")); },
     reason<EpTypes::BadArgumentsException>("two sets needed")},
    {"DescriptionsByAuthorityNotFoundSecond", "referenceValueService", "getSetDescriptionsByAuthority",
     holding([] { return RV::NotFoundException("gone"); }),
     [] {
         RV::IdentificationSeq_var ids;
         RV::AuthoritySeq_var texts;
         RV::SetDescriptionIterator_var rest;
         theService()->getSetDescriptionsByAuthority(5, "Quorvel", ids.out(), texts.out(), rest.out());
     },
     reason<RV::NotFoundException>("gone")},
    {"GetAllValuesDeclaresNothing", "rgbColors", "getAllValues", holding([] { return RV::NotFoundException("gone"); }),
     [] {
         // getAllValues declares no user exceptions, so the injected NotFoundException reaches the
         // client as UNKNOWN.
         RV::ReferenceValueSeq_var values;
         RV::ReferenceValueIterator_var rest;
         colorSet()->getAllValues(8, values.out(), rest.out());
     },
     is<CORBA::UNKNOWN>()},
    {"GetAllBindingsDeclaresNothing", "colorMap", "getAllBindings",
     holding([] { return RV::NotFoundException("gone"); }),
     [] {
         RV::ReferenceValueBindingSeq_var bindings;
         RV::ReferenceValueBindingIterator_var rest;
         colorMap()->getAllBindings(8, bindings.out(), rest.out());
     },
     is<CORBA::UNKNOWN>()},
    {"CountDeclaresNothing", "rgbColors", "_get_count", holding([] { return RV::NotFoundException("gone"); }),
     [] { colorSet()->count(); }, is<CORBA::UNKNOWN>()},
    {"GetSetOnlyDeclaresNotFound", "referenceValueService", "getSet",
     holding([] { return RV::InvalidAuthorityException("no such authority"); }),
     [] { RV::ReferenceValueSet_var s = theService()->getSet(quorvel("RGBColors")); }, is<CORBA::UNKNOWN>()},
    {"ValueIteratorInvalid", "valueIteratorProbe", "nextN",
     holding([] { return EpTypes::IteratorInvalidException("the set changed"); }),
     [] {
         RV::ReferenceValueSeq_var items;
         // The served probe iterators answer only with what is injected into them. This lets each
         // iterator interface's IteratorInvalidException be checked without a real listing.
         served<RV::ReferenceValueIterator>("valueIteratorProbe")->nextN(5, items.out());
     },
     reason<EpTypes::IteratorInvalidException>("the set changed")},
    {"BindingIteratorInvalid", "bindingIteratorProbe", "next",
     holding([] { return EpTypes::IteratorInvalidException("the map changed"); }),
     [] {
         RV::ReferenceValueBinding_var item;
         served<RV::ReferenceValueBindingIterator>("bindingIteratorProbe")->next(item.out());
     },
     reason<EpTypes::IteratorInvalidException>("the map changed")},
    {"DescriptionIteratorInvalid", "descriptionIteratorProbe", "nextN",
     holding([] { return EpTypes::IteratorInvalidException("sets changed"); }),
     [] {
         RV::IdentificationSeq_var ids;
         RV::AuthoritySeq_var texts;
         served<RV::SetDescriptionIterator>("descriptionIteratorProbe")->nextN(5, ids.out(), texts.out());
     },
     reason<EpTypes::IteratorInvalidException>("sets changed")},
    {"SetIteratorInvalid", "setIteratorProbe", "next",
     holding([] { return EpTypes::IteratorInvalidException("sets changed"); }),
     [] {
         RV::ReferenceValueSet_var item;
         served<RV::ReferenceValueSetIterator>("setIteratorProbe")->next(item.out());
     },
     reason<EpTypes::IteratorInvalidException>("sets changed")},
    {"IteratorDestroyDeclaresNothing", "valueIteratorProbe", "destroy",
     holding([] { return EpTypes::IteratorInvalidException("already gone"); }),
     [] { served<RV::ReferenceValueIterator>("valueIteratorProbe")->destroy(); }, is<CORBA::UNKNOWN>()},
    {"CreateSetDuplicateNameWithItsName", "referenceValueAdmin", "createSet",
     holding([] { return RV::DuplicateNameException("the set exists", "Lithology"); }),
     [] {
         // DuplicateNameException has a second member, name, so this case checks both members and
         // not just the reason.
         RV::ReferenceValueSet_var s =
             served<RV::Administrator>("referenceValueAdmin")
                 ->createSet("Acme", "Lithology", "Rock types", false, true, RV::ReferenceValue());
     },
     is<RV::DuplicateNameException>([](const RV::DuplicateNameException &e) {
         EXPECT_STREQ("the set exists", e.reason.in());
         EXPECT_STREQ("Lithology", e.name.in());
     })},
    {"CreateSetDeclaresNoPrivilegeCheck", "referenceValueAdmin", "createSet",
     holding([] { return RV::InsufficientPrivilegeException("not an administrator"); }),
     [] {
         // createSet does not declare InsufficientPrivilegeException, so it arrives as UNKNOWN
         // even though other administration operations declare it.
         RV::ReferenceValueSet_var s = served<RV::Administrator>("referenceValueAdmin")
                                           ->createSet("Acme", "Lithology", "", false, true, RV::ReferenceValue());
     },
     is<CORBA::UNKNOWN>()},
    {"RemoveValueInsufficientPrivilegeThird", "referenceValueAdmin", "removeValue",
     holding([] { return RV::InsufficientPrivilegeException("not an administrator"); }),
     [] { served<RV::Administrator>("referenceValueAdmin")->removeValue(lithology(), "Shale"); },
     reason<RV::InsufficientPrivilegeException>("not an administrator")},
    {"SetDefaultValueDeclaresNoBadArguments", "referenceValueAdmin", "setDefaultValue",
     holding([] { return EpTypes::BadArgumentsException("no set"); }),
     [] { served<RV::Administrator>("referenceValueAdmin")->setDefaultValue(RV::ReferenceValue()); },
     is<CORBA::UNKNOWN>()},
    {"InheritedAddBindingsNotFoundLast", "referenceValueSuperAdmin", "addBindingsToMap",
     holding([] { return RV::NotFoundException("no such value"); }),
     [] {
         // The row's name marks NotFoundException as last in this operation's raises list. It
         // still arrives typed.
         served<RV::SuperAdministrator>("referenceValueSuperAdmin")
             ->addBindingsToMap(colorMap(), RV::ReferenceValueBindingSeq());
     },
     reason<RV::NotFoundException>("no such value")},
    {"SetValueProtectionNotFoundSecond", "referenceValueSuperAdmin", "setValueProtection",
     holding([] { return RV::NotFoundException("no such value"); }),
     [] {
         // The row's name marks NotFoundException as second in this operation's raises list. It
         // still arrives typed.
         served<RV::SuperAdministrator>("referenceValueSuperAdmin")->setValueProtection(lithology(), "Granite", true);
     },
     reason<RV::NotFoundException>("no such value")},
    {"SuperAdministratorDeclaresNoPrivilegeCheck", "referenceValueSuperAdmin", "setMapProtection",
     holding([] { return RV::InsufficientPrivilegeException("not a super administrator"); }),
     [] { served<RV::SuperAdministrator>("referenceValueSuperAdmin")->setMapProtection(colorMap(), true); },
     is<CORBA::UNKNOWN>()},
};

// Picks the object, operation and exception to inject from each row of injected.
class ReferenceValueInjectedTest : public ExceptionCaseTest<ReferenceValueTest> {};

TEST_P(ReferenceValueInjectedTest, ArrivesAsItsRaisesListSays)
{
    // Injects the row's exception for its object and operation, runs the call, and checks what
    // arrives.
    expectArrival();
}

INSTANTIATE_TEST_SUITE_P(FromTheServer, ReferenceValueInjectedTest, testing::ValuesIn(injected),
                         caseName<ExceptionCase>);

// Nothing in the library administers reference values: one round trip
// each through the default servants shows the stubs and skeletons agree.
TEST_F(ReferenceValueTest, AdministrationRoundTrips)
{
    // The servants in this test have no behaviour of their own, so each reply is injected before
    // the call.
    RV::Administrator_var admin = service()->admin();
    RV::ReferenceValueSet_var rocks = lithology();
    CORBA::Any reply;
    // The reply any holds the set reference that createSet should return.
    reply <<= rocks.in();
    control_->injectReply("referenceValueAdmin", "createSet", reply, 1);
    RV::ReferenceValue firstValue;
    firstValue.name = "Sandstone";
    // The returned set is equivalent to the injected one, which shows a reference in a reply
    // survives the wire.
    RV::ReferenceValueSet_var created = admin->createSet("Acme", "Lithology", "Rock types", false, true, firstValue);
    EXPECT_TRUE(created->_is_equivalent(rocks.in()));

    RV::ReferenceValueMap_var map = colorMap();
    // Inserting into the same any replaces its earlier content, so the set reference is not sent
    // here.
    reply <<= map.in();
    control_->injectReply("referenceValueAdmin", "createMap", reply, 1);
    RV::ReferenceValueMap_var createdMap = admin->createMap(colorSet(), object<RV::ReferenceValueSet>("colorNames"),
                                                            true, false, RV::ReferenceValueBindingSeq());
    EXPECT_TRUE(createdMap->_is_equivalent(map.in()));

    // A super administrator is an administrator without asking the server.
    RV::SuperAdministrator_var superAdmin = service()->superAdmin();
    // The journal is cleared so the count below covers only the narrowing.
    control_->clearJournal();
    RV::Administrator_var asAdmin = RV::Administrator::_narrow(superAdmin.in());
    EXPECT_FALSE(CORBA::is_nil(asAdmin.in()));
    // The stub knows that SuperAdministrator derives from Administrator, so narrowing sends no
    // _is_a request.
    EXPECT_EQ(0u, requests("", "_is_a"));

    // The void operations are answered with an empty any.
    CORBA::Any nothing;
    control_->injectReply("referenceValueSuperAdmin", "setMapExtensibility", nothing, 1);
    control_->injectReply("referenceValueSuperAdmin", "removeSet", nothing, 1);
    superAdmin->setMapExtensibility(rocks.in(), true);
    // A call through the Administrator view still reaches the super administrator's servant, as
    // the journal shows.
    asAdmin->removeSet(rocks.in());
    EXPECT_EQ(1u, requests("referenceValueSuperAdmin", "setMapExtensibility"));
    EXPECT_EQ(1u, requests("referenceValueSuperAdmin", "removeSet"));
    // Without an injected answer the default servant answers NO_IMPLEMENT.
    EXPECT_THROW(superAdmin->setValueSetProtection(rocks.in(), true), CORBA::NO_IMPLEMENT);
}

class ReferenceValueTypeTest : public OrbTest {};

TEST_F(ReferenceValueTypeTest, IdentificationNamesItsAuthorityMemberAndAliasInAnAny)
{
    // Inserting the struct takes the any's type code from the stubs.
    CORBA::Any any;
    any <<= quorvel("RGBColors");
    CORBA::TypeCode_var type = any.type();
    EXPECT_STREQ("IDL:qvl.org/EpReferenceValueService/Identification:1.0", type->id());
    ASSERT_EQ(2u, type->member_count());
    EXPECT_STREQ("authority_rename_me", type->member_name(0));
    EXPECT_STREQ("name", type->member_name(1));
    CORBA::TypeCode_var authority = type->member_type(0);
    // The authority member is typed as the Authority alias of string, not as a plain string.
    ASSERT_EQ(CORBA::tk_alias, authority->kind());
    EXPECT_STREQ("IDL:qvl.org/EpReferenceValueService/Authority:1.0", authority->id());
    CORBA::TypeCode_var text = authority->content_type();
    EXPECT_EQ(CORBA::tk_string, text->kind());
    CORBA::TypeCode_var name = type->member_type(1);
    EXPECT_EQ(CORBA::tk_string, name->kind());
}

TEST_F(ReferenceValueTest, IdentificationTypeCodeSurvivesTheWire)
{
    // The clipboard's any carries the type code as the server sent it.
    CORBA::Any inner;
    inner <<= quorvel("RGBColors");
    // The any goes out as the clipboard's selection and comes back with whatever type code the
    // server put on it.
    CORBA::Any_var received = viaClipboard(inner);

    CORBA::TypeCode_var type = received->type();
    EXPECT_STREQ("IDL:qvl.org/EpReferenceValueService/Identification:1.0", type->id());
    EXPECT_STREQ("authority_rename_me", type->member_name(0));
    CORBA::TypeCode_var authority = type->member_type(0);
    EXPECT_STREQ("IDL:qvl.org/EpReferenceValueService/Authority:1.0", authority->id());
    // equal compares the type codes in full, including member names and the alias.
    EXPECT_TRUE(type->equal(RV::_tc_Identification));
    const RV::Identification *id = nullptr;
    // Extracting into a const pointer leaves the struct owned by the any held in received.
    ASSERT_TRUE(received.in() >>= id);
    EXPECT_STREQ("Quorvel", id->authority_rename_me.in());
    EXPECT_STREQ("RGBColors", id->name.in());
}

TEST_F(ReferenceValueTest, AnotherMemberNameOrAPlainStringIsAnotherTypeCode)
{
    // Builds a struct type code with the Identification repository id but a chosen name and type
    // for its first member.
    auto structure = [](const char *member, CORBA::TypeCode_ptr type) {
        CORBA::StructMemberSeq members;
        members.length(2);
        members[0].name = member;
        // The member sequence releases the type codes it holds, so each one is duplicated on the
        // way in.
        members[0].type = CORBA::TypeCode::_duplicate(type);
        members[1].name = "name";
        members[1].type = CORBA::TypeCode::_duplicate(CORBA::_tc_string);
        return orb()->create_struct_tc(RV::_tc_Identification->id(), "Identification", members);
    };
    CORBA::TypeCode_var same = structure("authority_rename_me", RV::_tc_Authority);
    CORBA::TypeCode_var renamed = structure("authority", RV::_tc_Authority);
    CORBA::TypeCode_var plain = structure("authority_rename_me", CORBA::_tc_string);
    EXPECT_TRUE(RV::_tc_Identification->equal(same.in()));
    // Only the first member's name differs, yet equal tells the two type codes apart.
    EXPECT_FALSE(RV::_tc_Identification->equal(renamed.in()));
    // A plain string in place of the Authority alias also makes equal fail.
    EXPECT_FALSE(RV::_tc_Identification->equal(plain.in()));
}

TEST_F(ReferenceValueTypeTest, EveryDeclarationHasItsRepositoryId)
{
    const std::pair<CORBA::TypeCode_ptr, const char *> cases[] = {
        {RV::_tc_Authority, "Authority"},
        {RV::_tc_AuthoritySeq, "AuthoritySeq"},
        {RV::_tc_Identification, "Identification"},
        {RV::_tc_IdentificationSeq, "IdentificationSeq"},
        {RV::_tc_ReferenceValue, "ReferenceValue"},
        {RV::_tc_ReferenceValueSeq, "ReferenceValueSeq"},
        {RV::_tc_ReferenceValueBinding, "ReferenceValueBinding"},
        {RV::_tc_ReferenceValueBindingSeq, "ReferenceValueBindingSeq"},
        {RV::_tc_InvalidAuthorityException, "InvalidAuthorityException"},
        {RV::_tc_NotFoundException, "NotFoundException"},
        {RV::_tc_DuplicateNameException, "DuplicateNameException"},
        {RV::_tc_InsufficientPrivilegeException, "InsufficientPrivilegeException"},
        {RV::_tc_ReferenceValueSetSeq, "ReferenceValueSetSeq"},
        {RV::_tc_ReferenceValueMapSeq, "ReferenceValueMapSeq"},
        {RV::_tc_ReferenceValueService, "ReferenceValueService"},
        {RV::_tc_ReferenceValueMap, "ReferenceValueMap"},
        {RV::_tc_ReferenceValueIterator, "ReferenceValueIterator"},
        {RV::_tc_ReferenceValueBindingIterator, "ReferenceValueBindingIterator"},
        {RV::_tc_SetDescriptionIterator, "SetDescriptionIterator"},
        {RV::_tc_ReferenceValueSet, "ReferenceValueSet"},
        {RV::_tc_Administrator, "Administrator"},
        {RV::_tc_SuperAdministrator, "SuperAdministrator"},
        {RV::_tc_ReferenceValueSetIterator, "ReferenceValueSetIterator"},
    };
    for (const auto &entry : cases) {
        // Each repository id is the module prefix, the declaration's name and ":1.0". name()
        // returns just the declaration's name.
        EXPECT_EQ(std::string("IDL:qvl.org/EpReferenceValueService/") + entry.second + ":1.0", entry.first->id());
        EXPECT_STREQ(entry.second, entry.first->name());
    }
    // The interface stub and its type code carry the same repository id.
    EXPECT_STREQ(RV::_tc_ReferenceValueService->id(), RV::ReferenceValueService::_PD_repoId);
}

TEST_F(ReferenceValueTypeTest, MembersInOrderAndUnboundedSequencesOfTheirElements)
{
    // Member names come back in declaration order, which is also the order they go on the wire.
    EXPECT_EQ((Names{"name", "value", "description", "isProtected"}), memberNames(RV::_tc_ReferenceValue));
    EXPECT_EQ((Names{"sourceName", "targetName", "isProtected"}), memberNames(RV::_tc_ReferenceValueBinding));
    EXPECT_EQ((Names{"reason", "name"}), memberNames(RV::_tc_DuplicateNameException));
    // The three single-member exceptions carry only a reason.
    for (CORBA::TypeCode_ptr exception :
         {RV::_tc_InvalidAuthorityException, RV::_tc_NotFoundException, RV::_tc_InsufficientPrivilegeException})
        EXPECT_EQ((Names{"reason"}), memberNames(exception));

    const std::pair<CORBA::TypeCode_ptr, const char *> sequences[] = {
        {RV::_tc_AuthoritySeq, "IDL:qvl.org/EpReferenceValueService/Authority:1.0"},
        {RV::_tc_IdentificationSeq, "IDL:qvl.org/EpReferenceValueService/Identification:1.0"},
        {RV::_tc_ReferenceValueSeq, "IDL:qvl.org/EpReferenceValueService/ReferenceValue:1.0"},
        {RV::_tc_ReferenceValueBindingSeq, "IDL:qvl.org/EpReferenceValueService/ReferenceValueBinding:1.0"},
        {RV::_tc_ReferenceValueSetSeq, "IDL:qvl.org/EpReferenceValueService/ReferenceValueSet:1.0"},
        {RV::_tc_ReferenceValueMapSeq, "IDL:qvl.org/EpReferenceValueService/ReferenceValueMap:1.0"},
    };
    for (const auto &entry : sequences) {
        ASSERT_EQ(CORBA::tk_alias, entry.first->kind());
        CORBA::TypeCode_var sequence = entry.first->content_type();
        ASSERT_EQ(CORBA::tk_sequence, sequence->kind());
        // A sequence length of 0 in a type code means the sequence is unbounded.
        EXPECT_EQ(0u, sequence->length());
        CORBA::TypeCode_var element = sequence->content_type();
        EXPECT_STREQ(entry.second, element->id());
    }
}

TEST_F(ReferenceValueTypeTest, DefaultConstructedValuesHoldEmptyTexts)
{
    // A default-constructed string member holds an empty string rather than a null pointer, so
    // in() is safe to compare.
    RV::DuplicateNameException duplicate;
    EXPECT_STREQ("", duplicate.reason.in());
    EXPECT_STREQ("", duplicate.name.in());
    RV::ReferenceValue value;
    EXPECT_STREQ("", value.name.in());
    EXPECT_STREQ("", value.description.in());
    // A default-constructed any holds no value and reports kind tk_null.
    CORBA::TypeCode_var type = value.value.type();
    EXPECT_EQ(CORBA::tk_null, type->kind());
    RV::Identification id;
    EXPECT_STREQ("", id.authority_rename_me.in());
}

} // namespace reference_value_test
} // namespace
} // namespace qvl_idl_test
