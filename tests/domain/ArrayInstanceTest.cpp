// The exported arrays whose element equality is not a plain comparison of
// contents: floating-point numbers, ranges, line annotations, query
// qualifiers, fault segments and listener addresses. Each row builds an
// array, a copy sharing it, an array of separately made elements and a
// value to find, and states what equality and both searches report.
#include <qvl/qvl_Array.h>
#include <qvl/qvl_DataStoreChangeEventListener.h>
#include <qvl/qvl_EventListener.h>
#include <qvl/qvl_Exception.h>
#include <qvl/qvl_FaultPolylineSet.h>
#include <qvl/qvl_LineGeometry2d.h>
#include <qvl/qvl_NumericRange.h>
#include <qvl/qvl_QueryQualifier.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {
namespace array_instance_test {

/// What the comparisons of one row report.
struct Outcome {
    // The rows expect true here even where an element is NaN, while the same NaN rows expect false
    // for the copy, so comparing an array with itself is not decided by comparing its elements.
    bool equalsItself;
    // The copy is made with the copy constructor before either search runs, so it holds the same
    // elements as the array.
    bool equalsItsCopy;
    bool equalsSeparateArray;
    // Holds the index of the first match, or -1 when nothing matches, as the rows show; only the
    // first overload's result is kept, after outcomeOf has checked that the second agrees.
    long found; // by findElement, both overloads

    // Needed by EXPECT_EQ to compare a row's expected outcome with the one it ran; every field
    // must match.
    bool operator==(const Outcome &o) const
    {
        return equalsItself == o.equalsItself && equalsItsCopy == o.equalsItsCopy &&
               equalsSeparateArray == o.equalsSeparateArray && found == o.found;
    }
};

// Lets gtest print both outcomes when a row fails, not just their bytes.
std::ostream &operator<<(std::ostream &out, const Outcome &o)
{
    return out << "{itself " << o.equalsItself << ", copy " << o.equalsItsCopy << ", separate " << o.equalsSeparateArray
               << ", found " << o.found << "}";
}

// Elements are appended in vector order, so index i of the vector is index i of the array; an
// empty vector gives an empty array.
template <class T>
qvl_Array<T> arrayOf(const std::vector<T> &elements)
{
    qvl_Array<T> array;
    for (const T &element : elements)
        array.addElement(element);
    return array;
}

/// `elements` stored in an array, `others` in another, `wanted` searched in
/// the first.
template <class T>
Outcome outcomeOf(const std::vector<T> &elements, const std::vector<T> &others, T wanted)
{
    qvl_Array<T> array = arrayOf(elements);
    const qvl_Array<T> copy(array);
    const qvl_Array<T> separate = arrayOf(others);
    // `wanted` is a non-const lvalue here, while the cast on the next line forces the
    // const-reference overload, so the two calls can reach different overloads of findElement.
    const long byReference = array.findElement(wanted);
    const long byValue = array.findElement(static_cast<const T &>(wanted));
    EXPECT_EQ(byReference, byValue) << "the two searches disagree";
    // `separate` holds elements built apart from `array`'s, so only element equality, not shared
    // storage, can make it equal.
    return Outcome{array == array, copy == array, separate == array, byReference};
}

// The y coordinate is the same for every annotation, so rows differ only in the fields passed in.
qvl_Line2dAnnotation annotation(unsigned int traceIndex, double x, float cdp, const char *shotPoint)
{
    qvl_Line2dAnnotation a;
    a.traceIndex = traceIndex;
    a.x = x;
    a.y = 6710000;
    a.cdp = cdp;
    a.shotPoint = shotPoint;
    return a;
}

// A qualifier made by name alone holds no value; this one gets a double, which the "stored
// separately" row relies on.
qvl_QueryQualifier qualifier(const char *name, double value)
{
    qvl_QueryQualifier q(name);
    q.setDouble(value);
    return q;
}

// Two vertices at the same x, plus an origin pair naming the axis the segment was picked along;
// the "other axes" row expects that axis name to make two segments unequal.
qvl_FaultSegment segment(const char *id, double x, const char *axis)
{
    qvl_FaultSegment s;
    s.polyline.id = id;
    s.polyline.vertices.addElement(qvl_CoordPoint(x, 0, 1000));
    s.polyline.vertices.addElement(qvl_CoordPoint(x, 10, 1100));
    s.origin.addElement(qvl_StringPair(qvl_FaultSegment::AXIS_NAME_KIND, qvl_cppUtil::String(axis)));
    return s;
}

// The smallest concrete listener: it ignores events, and its event type lets a test check that it
// is still alive.
class QuietListener : public qvl_EventListener {
public:
    qvl_cppUtil::String getEventType() const override { return "quiet"; }

protected:
    void handleEvent(void *) override {}
};

// `run` is kept as a function so each row's arrays are built and compared only when the loop
// reaches it.
struct Row {
    const char *what;
    std::function<Outcome()> run;
    Outcome expected;
};

TEST(ArrayInstanceComparisons, ElementEqualityDecidesWhatTheArraysReport)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    // Both arrays of the "stored separately" row are filled from this one qualifier, yet that row
    // expects them unequal and the search to miss, unlike the value-less qualifiers further down.
    const qvl_QueryQualifier stored = qualifier("depth", 1.5);
    // `firstsTwin` is a distinct object of the same type as `first`; the listener rows expect only
    // the very same pointer to match.
    QuietListener first, second, firstsTwin;
    qvl_DataStoreChangeEventListener watcher, otherWatcher;

    const Row rows[] = {
        {"doubles holding a NaN",
         [&] {
             // NaN never equals NaN, so the separate array differs and the search for NaN gives
             // -1.
             return outcomeOf<double>({1.0, nan}, {1.0, nan}, nan);
         },
         {true, false, false, -1}},
        {"floats holding a NaN",
         [&] {
             // The NaN at index 0 never matches, but 2.0f at index 1 does, so the search gives 1.
             return outcomeOf<float>({fnan, 2.0f}, {fnan, 2.0f}, 2.0f);
         },
         {true, false, false, 1}},
        {"-0 and +0", [&] { return outcomeOf<double>({0.0}, {-0.0}, -0.0); }, {true, true, true, 0}},
        {"ranges differing in the sign of the increment",
         [&] {
             // The wanted range (5, 0, 1) is stored as (5, 0, -1), yet it is expected at index 1:
             // the sign of the increment plays no part in equality.
             return outcomeOf<qvl_NumericRange>({qvl_NumericRange(0, 10, 2), qvl_NumericRange(5, 0, -1)},
                                                {qvl_NumericRange(0, 10, -2), qvl_NumericRange(5, 0, 1)},
                                                qvl_NumericRange(5, 0, 1));
         },
         {true, true, true, 1}},
        {"ranges differing in their end",
         [&] {
             // An end of 10 against 10.5 is enough to make the ranges unequal, whatever the
             // increment's sign.
             return outcomeOf<qvl_NumericRange>({qvl_NumericRange(0, 10, 2)}, {qvl_NumericRange(0, 10.5f, 2)},
                                                qvl_NumericRange(0, 10.5f, -2));
         },
         {true, true, false, -1}},
        {"a range with a NaN",
         [&] {
             // A NaN start behaves like a NaN double: equal only to the array itself.
             return outcomeOf<qvl_NumericRange>({qvl_NumericRange(fnan, 10, 2)}, {qvl_NumericRange(fnan, 10, 2)},
                                                qvl_NumericRange(fnan, 10, 2));
         },
         {true, false, false, -1}},
        {"annotations differing in their trace index",
         [&] {
             // The wanted annotation has trace index 99 but is found at index 1, so the trace
             // index is left out of equality.
             return outcomeOf<qvl_Line2dAnnotation>({annotation(0, 453000, 1, "101"), annotation(1, 453025, 2, "102")},
                                                    {annotation(7, 453000, 1, "101"), annotation(8, 453025, 2, "102")},
                                                    annotation(99, 453025, 2, "102"));
         },
         {true, true, true, 1}},
        {"annotations differing in their shot point",
         [&] {
             // "101" against "101A" makes the annotations unequal, so the shot point counts.
             return outcomeOf<qvl_Line2dAnnotation>({annotation(0, 453000, 1, "101")},
                                                    {annotation(0, 453000, 1, "101A")},
                                                    annotation(0, 453000, 1, "101A"));
         },
         {true, true, false, -1}},
        {"qualifiers with values, stored separately",
         [&] { return outcomeOf<qvl_QueryQualifier>({stored}, {stored}, stored); },
         {true, true, false, -1}},
        {"qualifiers without a value",
         [&] {
             // Without values, qualifiers with the same name compare equal: "b" is found at index
             // 1.
             return outcomeOf<qvl_QueryQualifier>({qvl_QueryQualifier("a"), qvl_QueryQualifier("b")},
                                                  {qvl_QueryQualifier("a"), qvl_QueryQualifier("b")},
                                                  qvl_QueryQualifier("b"));
         },
         {true, true, true, 1}},
        {"fault segments of equal contents",
         [&] {
             return outcomeOf<qvl_FaultSegment>({segment("seg-1", 0, "Inline"), segment("seg-2", 5, "Crossline")},
                                                {segment("seg-1", 0, "Inline"), segment("seg-2", 5, "Crossline")},
                                                segment("seg-2", 5, "Crossline"));
         },
         {true, true, true, 1}},
        {"fault segments picked along other axes",
         [&] {
             return outcomeOf<qvl_FaultSegment>({segment("seg-1", 0, "Inline")}, {segment("seg-1", 0, "Crossline")},
                                                segment("seg-1", 0, "Crossline"));
         },
         {true, true, false, -1}},
        {"event listeners, the very ones",
         [&] {
             // The same two listener addresses in both arrays: equal, and &second is found at
             // index 1.
             return outcomeOf<qvl_EventListener *>({&first, &second}, {&first, &second}, &second);
         },
         {true, true, true, 1}},
        {"event listeners, an equal one",
         [&] { return outcomeOf<qvl_EventListener *>({&first}, {&firstsTwin}, &firstsTwin); },
         {true, true, false, -1}},
        {"data-store change listeners",
         [&] { return outcomeOf<qvl_DataStoreChangeEventListener *>({&watcher}, {&otherWatcher}, &otherWatcher); },
         {true, true, false, -1}},
    };
    // Only this final check names the row; a disagreement between the two searches inside
    // outcomeOf is reported without it.
    for (const Row &row : rows)
        EXPECT_EQ(row.expected, row.run()) << row.what;
}

// Arrays of different sizes are unequal and only sizes order arrays,
// whatever their elements are.
TEST(ArrayInstanceComparisons, SizesDecideFirst)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(arrayOf<double>({nan}) == arrayOf<double>({nan, nan}));
    // One element orders before two even though 5 is greater than 0.
    EXPECT_TRUE(arrayOf<double>({5.0}) < arrayOf<double>({0.0, 0.0}));
    EXPECT_FALSE(arrayOf<double>({0.0, 0.0}) < arrayOf<double>({5.0}));
    // Two empty arrays are equal.
    EXPECT_TRUE(qvl_Array<qvl_FaultSegment>() == qvl_Array<qvl_FaultSegment>());
    // Searching an empty array gives -1.
    EXPECT_EQ(-1, qvl_Array<qvl_QueryQualifier>().findElement(qvl_QueryQualifier("a")));
}

// Destroying the last array that holds a listener leaves the listener.
TEST(ArrayInstanceComparisons, ArraysOfListenersOwnNone)
{
    auto *listener = new QuietListener;
    {
        // Three elements made by the constructor; only index 1 is set to the listener.
        qvl_Array<qvl_EventListener *> listeners(3);
        listeners.set(1, listener);
        qvl_Array<qvl_EventListener *> copy(listeners);
        // Removing index 0 moves the listener from index 1 to index 0 of the copy.
        copy.removeElement(0);
        EXPECT_EQ(0, copy.findElement(listener));
    }
    EXPECT_EQ(std::string("quiet"), listener->getEventType().value());
    // This is the only delete of the listener; the arrays going out of scope above must not have
    // deleted it.
    delete listener; // the sanitizers would see a second delete
}

/// The name of each qualifier and whether it holds a value (its double).
std::vector<std::string> describe(const qvl_Array<qvl_QueryQualifier> &qualifiers)
{
    std::vector<std::string> texts;
    for (unsigned int i = 0; i < qualifiers.size(); ++i) {
        std::string text = qualifiers[i].getName().value();
        try {
            // getDouble throws qvl_UserException when the qualifier holds no value, which is how a
            // missing value is told apart; std::to_string gives six decimals, so 2.5 reads
            // "2.500000".
            text += "=" + std::to_string(qualifiers[i].getDouble());
        } catch (const qvl_UserException &) {
            text += " (no value)";
        }
        texts.push_back(text);
    }
    return texts;
}

// Every way an array copies its elements into new storage copies a
// qualifier without a value as one without a value, and one with a value
// with a copy of it.
TEST(ArrayInstanceComparisons, QualifiersWithoutValuesCopyAsSuch)
{
    // The two constructed elements come first, so the added ones land at indices 2 and 3.
    qvl_Array<qvl_QueryQualifier> grown(2); // two new elements: no name, no value
    grown.addElement(qualifier("depth", 2.5));
    grown.addElement(qvl_QueryQualifier("top"));
    EXPECT_EQ((std::vector<std::string>{" (no value)", " (no value)", "depth=2.500000", "top (no value)"}),
              describe(grown));

    qvl_Array<qvl_QueryQualifier> removed(grown);
    // Dropping index 0 leaves three elements, the second value-less one first.
    removed.removeElement(0);
    EXPECT_EQ((std::vector<std::string>{" (no value)", "depth=2.500000", "top (no value)"}), describe(removed));

    qvl_Array<qvl_QueryQualifier> resized(grown);
    // Growing from four to six adds two value-less, nameless elements at the end.
    resized.resize(6);
    EXPECT_EQ((std::vector<std::string>{" (no value)", " (no value)", "depth=2.500000", "top (no value)", " (no value)",
                                        " (no value)"}),
              describe(resized));

    qvl_Array<qvl_QueryQualifier> detached(grown); // shared: the set copies every element first
    // Setting one element must leave `grown` untouched, which the next two checks show.
    detached.set(0, qualifier("base", 3.0));
    EXPECT_EQ((std::vector<std::string>{"base=3.000000", " (no value)", "depth=2.500000", "top (no value)"}),
              describe(detached));
    EXPECT_EQ((std::vector<std::string>{" (no value)", " (no value)", "depth=2.500000", "top (no value)"}),
              describe(grown));
    // After `removed`, `resized` and `detached` have each been changed, grown's count() is
    // expected back at 1.
    EXPECT_EQ(1U, grown.count());
}

} // namespace array_instance_test
} // namespace
