// The modules nothing in the library calls (tasks, statistics, selection,
// data-type converters, dynamic properties) and the domain value types:
// one round trip per interface through the testbed's default servants and
// injected replies, the exceptions of their raises lists, values carried
// in anys, and their type codes.
#include "RefValueUserTest.h"

#include <DosProperties.hh>
#include <EpSelectionService.hh>
#include <EpStatistics.hh>
#include <EpTask.hh>
#include <EpTypesService.hh>
#include <EpiTypes.hh>

// After the stubs, whose exceptions its tables put into anys (see there).
#include "tests/support/InjectionTable.h"

#include <string>

namespace qvl_idl_test {
namespace {
namespace periphery_test {

// Adds reply injection to RefValueUserTest: each helper arranges the testbed's answer to one
// coming request, so a test sets the reply first and then makes the call.
class PeripheryTest : public RefValueUserTest {
protected:
    // The next request of `operation` on `target` is answered with `value`.
    void reply(const char *target, const char *operation, const CORBA::Any &value)
    {
        control_->injectReply(target, operation, value, 1);
    }

    // T may be a plain value, a string literal (which decays to const char* and goes in as a
    // string), an object reference, or a from_boolean, from_octet or from_char wrapper; the
    // wrappers exist because boolean, octet and char share C++ types with other IDL types and
    // would otherwise get the wrong type code.
    template <class T>
    void replyWith(const char *target, const char *operation, const T &value)
    {
        CORBA::Any any;
        any <<= value;
        reply(target, operation, any);
    }

    // A void reply.
    void replyNothing(const char *target, const char *operation) { reply(target, operation, CORBA::Any()); }
};

TEST_F(PeripheryTest, AnAsynchronousTaskAnswersItsProgress)
{
    // Attribute reads travel as operations named _get_ plus the attribute, which is the name each
    // injection below uses.
    EpTask::AsynchronousTask_var task = object<EpTask::AsynchronousTask>("asynchronousTask");
    // The getter reads a float, so the reply is inserted as a CORBA float and not as a double
    // literal.
    replyWith("asynchronousTask", "_get_percentCompleted", CORBA::Float(42.5f));
    EXPECT_FLOAT_EQ(42.5f, task->percentCompleted());
    replyWith("asynchronousTask", "_get_taskCompleted", CORBA::Any::from_boolean(true));
    EXPECT_TRUE(task->taskCompleted());
    // Both wait for the server's reply.
    replyNothing("asynchronousTask", "cancel");
    task->cancel();
    replyNothing("asynchronousTask", "release");
    task->release(true);
    // Each void call was injected once and reached the server exactly once.
    EXPECT_EQ(1u, requests("asynchronousTask", "cancel"));
    EXPECT_EQ(1u, requests("asynchronousTask", "release"));
}

// Builds a descriptor with fixed text and the given id and percent; the status comes from the
// STATUS_RUNNING constant, which the test below reads back as Running.
EpTask::TaskDescriptor descriptor(const char *id, float percent)
{
    EpTask::TaskDescriptor task;
    task.taskID = id;
    task.name = "Statistics of north";
    task.kind = "statistics";
    task.percentComplete = percent;
    task.currentActivity = "reading traces";
    task.creationTime = "2004-03-12 09:30:00";
    task.updateTime = "2004-03-12 09:31:00";
    task.completionStatus = EpTask::STATUS_RUNNING;
    task.completionMessage = "";
    task.logURI = "file:///tmp/task.log";
    return task;
}

TEST_F(PeripheryTest, AControllerDescribesItsTasks)
{
    EpTask::Controller_var controller = object<EpTask::Controller>("taskController");
    replyWith("taskController", "createTask", "task-17");
    // The String_var temporary frees the returned string at the end of the full expression, after
    // EXPECT_STREQ has read it.
    EXPECT_STREQ("task-17", CORBA::String_var(controller->createTask("a", "b", "c")).in());

    // getTask's reply is a whole descriptor; each check below reads one member back after the
    // round trip.
    replyWith("taskController", "getTask", descriptor("task-17", 12.5f));
    EpTask::TaskDescriptor_var task = controller->getTask("task-17");
    EXPECT_STREQ("task-17", task->taskID.in());
    EXPECT_STREQ("statistics", task->kind.in());
    EXPECT_FLOAT_EQ(12.5f, task->percentComplete);
    EXPECT_STREQ("reading traces", task->currentActivity.in());
    EXPECT_STREQ("2004-03-12 09:31:00", task->updateTime.in());
    EXPECT_STREQ("Running", task->completionStatus.in());
    EXPECT_STREQ("file:///tmp/task.log", task->logURI.in());

    EpTask::TaskDescriptorSeq tasks;
    tasks.length(2);
    // Sequence elements take struct copies, so the two descriptors differ only in id and percent.
    tasks[0] = descriptor("task-17", 100.0f);
    tasks[1] = descriptor("task-18", 0.0f);
    replyWith("taskController", "getTasks", tasks);
    EpTask::TaskDescriptorSeq_var all = controller->getTasks();
    ASSERT_EQ(2u, all->length());
    // The _var's operator[] indexes the sequence it owns; the second entry keeps its own id.
    EXPECT_STREQ("task-18", all[1].taskID.in());

    // setStatus returns a boolean, which needs from_boolean to carry the boolean type code.
    replyWith("taskController", "setStatus", CORBA::Any::from_boolean(true));
    EXPECT_TRUE(controller->setStatus("task-17", 50.0f, "half"));
}

TEST_F(PeripheryTest, ALogTakesItsLinesAndAnswers)
{
    // write returns nothing, so an empty any is injected as its reply before the call.
    replyNothing("taskLog", "write");
    DosTypes::StringSeq lines;
    lines.length(2);
    lines[0] = "first";
    lines[1] = "second";
    // LEVEL_WARNING is a string constant, as the table below shows, so the level travels as text.
    object<EpTask::Log>("taskLog")->write("task-17", EpTask::LEVEL_WARNING, "north", lines);
    EXPECT_EQ(1u, requests("taskLog", "write"));
}

TEST(PeripheryConstantTest, TaskStatesAndLevelsInTheirOrder)
{
    // The eight constants in declaration order; values holds their expected texts at the same
    // positions.
    const char *const constants[] = {
        EpTask::STATUS_RUNNING,   EpTask::STATUS_FINISHED,   EpTask::STATUS_ERROR,  EpTask::STATUS_CANCEL_REQUESTED,
        EpTask::STATUS_CANCELLED, EpTask::LEVEL_INFORMATION, EpTask::LEVEL_WARNING, EpTask::LEVEL_ERROR};
    // "Error" and "ERROR" are two constants.
    const Names values = {"Running",   "Finished",    "Error",   "CancelRequested",
                          "Cancelled", "INFORMATION", "WARNING", "ERROR"};
    // Both lists must be the same length or the loop would read past the end of constants.
    ASSERT_EQ(values.size(), sizeof constants / sizeof constants[0]);
    // Each constant is compared by its text with the entry at the same index.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i], constants[i]);
}

TEST_F(PeripheryTest, AStatisticTaskIsATaskWithResults)
{
    EpStatistics::StatisticAsyncTask_var task = object<EpStatistics::StatisticAsyncTask>("statisticTask");
    EpStatistics::StatisticSeq statistics;
    statistics.length(2);
    statistics[0].name = "mean";
    statistics[0].values.length(2);
    statistics[0].values[0] = 1.5;
    statistics[0].values[1] = -2.5;
    statistics[0].percentSampled = 50.0f;
    statistics[0].dateCalculated = "2004-03-12";
    // The second statistic sets only its name, so its values sequence is empty and the check below
    // sees it arrive with length 0.
    statistics[1].name = "nothing sampled";
    replyWith("statisticTask", "getStatistics", statistics);
    EpStatistics::StatisticSeq_var got = task->getStatistics();
    ASSERT_EQ(2u, got->length());
    EXPECT_STREQ("mean", got[0].name.in());
    ASSERT_EQ(2u, got[0].values.length());
    EXPECT_DOUBLE_EQ(-2.5, got[0].values[1]);
    EXPECT_FLOAT_EQ(50.0f, got[0].percentSampled);
    EXPECT_STREQ("2004-03-12", got[0].dateCalculated.in());
    EXPECT_EQ(0u, got[1].values.length());

    // A task without asking the server; the base's requests on the same
    // object.
    EpTask::AsynchronousTask_var base = EpTask::AsynchronousTask::_narrow(task.in());
    // The stub already knows StatisticAsyncTask derives from AsynchronousTask, so the narrow above
    // needs no _is_a request, which the count below confirms.
    ASSERT_FALSE(CORBA::is_nil(base.in()));
    EXPECT_EQ(0u, requests("", "_is_a"));
    // A call through the base reference still goes to statisticTask, so the injection is made
    // under that name.
    replyWith("statisticTask", "_get_taskCompleted", CORBA::Any::from_boolean(true));
    EXPECT_TRUE(base->taskCompleted());
}

TEST_F(PeripheryTest, ASelectorKeepsTheSelectionItIsGiven)
{
    EpSelectionService::Selector_var selector = object<EpSelectionService::Selector>("selector");
    EpSelectionService::Clipboard_var clipboard = object<EpSelectionService::Clipboard>("clipboard");
    DosTypes::ObjectSeq objects;
    objects.length(2);
    // A sequence element takes ownership of the reference assigned to it, so the clipboard
    // reference is duplicated to leave clipboard's own _var intact.
    objects[0] = CORBA::Object::_duplicate(clipboard.in());
    // A nil entry, to show that nil travels as nil in the second position.
    objects[1] = CORBA::Object::_nil();
    // No reply is injected here or for getSelection: the testbed's default servant keeps the
    // selection it is given.
    selector->setSelection(objects);

    DosTypes::ObjectSeq_var selection = selector->getSelection();
    ASSERT_EQ(2u, selection->length());
    // _is_equivalent compares the objects, since the returned reference need not be the same
    // pointer.
    EXPECT_TRUE(selection[0]->_is_equivalent(clipboard.in()));
    EXPECT_TRUE(CORBA::is_nil(selection[1].in()));

    selector->setSelection(DosTypes::ObjectSeq());
    // Assigning to the _var frees the previous selection before taking the new one.
    selection = selector->getSelection();
    EXPECT_EQ(0u, selection->length());
    QvlTestbed::RequestSeq_var journal = control_->journal();
    // Four requests, set, get, set, get, so entries 0 and 2 are the two setSelection calls; their
    // first argument is recorded as text, here the sequence lengths 2 and 0.
    ASSERT_EQ(4u, journal->length());
    EXPECT_STREQ("2", journal[0].arguments[0].value.in());
    EXPECT_STREQ("0", journal[2].arguments[0].value.in());

    // A participant of a notification channel, both ways, without asking.
    CosNotifyComm::StructuredPushSupplier_var supplier = CosNotifyComm::StructuredPushSupplier::_narrow(selector.in());
    CosNotifyComm::StructuredPushConsumer_var consumer = CosNotifyComm::StructuredPushConsumer::_narrow(selector.in());
    EXPECT_FALSE(CORBA::is_nil(supplier.in()));
    EXPECT_FALSE(CORBA::is_nil(consumer.in()));
    // Neither narrow asked the server, so the stub knows both interfaces as bases of Selector.
    EXPECT_EQ(0u, requests("", "_is_a"));
}

TEST_F(PeripheryTest, AClipboardOffersAnyValue)
{
    CORBA::Any text;
    text <<= "copied";
    CORBA::Any_var selection = viaClipboard(text);
    const char *copied = nullptr;
    // Extracting a string yields a pointer into the any, valid only while selection lives.
    ASSERT_TRUE(selection.in() >>= copied);
    EXPECT_STREQ("copied", copied);
}

TEST_F(PeripheryTest, ConvertersAnswerWithTheTypeTheirReplyCarries)
{
    EpTypesService::DataTypeConverter_var converter = object<EpTypesService::DataTypeConverter>("defaultConverter");
    EpTypes::DataValue asDouble;
    asDouble.doubleValue(2.5);
    // The reply carries a double whatever the argument, so the check shows the stub returns the
    // type its reply carries.
    replyWith("defaultConverter", "convertValue", asDouble);
    EpTypes::DataValue asLong;
    asLong.longValue(2);
    // Asked with a long and DOUBLE_TYPE; the answer's discriminator, read by _d(), decides which
    // branch may be read.
    EpTypes::DataValue converted = converter->convertValue(asLong, EpTypes::DOUBLE_TYPE);
    ASSERT_EQ(EpTypes::DOUBLE_TYPE, converted._d());
    EXPECT_DOUBLE_EQ(2.5, converted.doubleValue());

    EpTypes::DataSequence shorts;
    DosTypes::ShortSeq values;
    values.length(3);
    values[0] = -1;
    values[1] = 0;
    values[2] = 1;
    // shortValues copies the sequence into the union and selects the short branch.
    shorts.shortValues(values);
    replyWith("defaultConverter", "convertDataSequence", shorts);
    EpTypes::DataSequence noShorts;
    noShorts.shortValues(DosTypes::ShortSeq());
    // The argument holds no shorts, so the three values in the result can only come from the
    // injected reply. A variable-length union comes back by pointer, owned by the _var.
    EpTypes::DataSequence_var sequence = converter->convertDataSequence(noShorts, EpTypes::SHORT_TYPE);
    ASSERT_EQ(EpTypes::SHORT_TYPE, sequence->_d());
    ASSERT_EQ(3u, sequence->shortValues().length());
    EXPECT_EQ(-1, sequence->shortValues()[0]);
}

TEST_F(PeripheryTest, ConverterAttributesTravelInTheirTypes)
{
    EpTypesService::DefaultScalingDataTypeConverter_var scaling =
        object<EpTypesService::DefaultScalingDataTypeConverter>("scalingConverter");
    // The byte null is an octet, the unsigned byte null a char.
    replyWith("scalingConverter", "_get_byteNull", CORBA::Any::from_octet(200));
    // from_octet gives the reply the octet type code that the byteNull getter reads.
    EXPECT_EQ(200, scaling->byteNull());
    replyWith("scalingConverter", "_get_ubyteNull", CORBA::Any::from_char(static_cast<CORBA::Char>(200)));
    EXPECT_EQ(200, scaling->ubyteNull());
    EpTypes::DoubleRange range;
    range.min = -1.0;
    range.max = 1.0;
    replyWith("scalingConverter", "_get_doubleDataRange", range);
    // The range's members are all fixed-size, so the struct comes back by value.
    EpTypes::DoubleRange got = scaling->doubleDataRange();
    EXPECT_DOUBLE_EQ(-1.0, got.min);
    EXPECT_DOUBLE_EQ(1.0, got.max);
    // Writing an attribute is the _set_ operation and returns nothing, so an empty any answers it.
    replyNothing("scalingConverter", "_set_doubleDataRange");
    scaling->doubleDataRange(range);
    EXPECT_EQ(1u, requests("scalingConverter", "_set_doubleDataRange"));

    EpTypesService::DefaultClipShiftScaleConverter_var clip =
        object<EpTypesService::DefaultClipShiftScaleConverter>("clipShiftScaleConverter");
    // Wrapping in CORBA::Double makes the literal's IDL type explicit for the insertion.
    replyWith("clipShiftScaleConverter", "_get_scale", CORBA::Double(0.25));
    EXPECT_DOUBLE_EQ(0.25, clip->scale());
}

TEST_F(PeripheryTest, FactoriesHandOutTheirConverters)
{
    EpTypesService::DefaultDataTypeConverter_var plain =
        object<EpTypesService::DefaultDataTypeConverter>("defaultConverter");
    // Inserting a reference does not consume it, so plain keeps its own; the factory's reply then
    // refers to the same object, which the equivalence check confirms.
    replyWith("defaultConverterFactory", "createDefaultDataTypeConverter", plain.in());
    EpTypesService::DefaultDataTypeConverter_var made =
        object<EpTypesService::DefaultDataTypeConverterFactory>("defaultConverterFactory")
            ->createDefaultDataTypeConverter();
    EXPECT_TRUE(made->_is_equivalent(plain.in()));

    EpTypesService::DefaultScalingDataTypeConverter_var scaling =
        object<EpTypesService::DefaultScalingDataTypeConverter>("scalingConverter");
    replyWith("scalingConverterFactory", "createDefaultScalingDataTypeConverter", scaling.in());
    EpTypesService::DefaultScalingDataTypeConverter_var madeScaling =
        object<EpTypesService::DefaultScalingDataTypeConverterFactory>("scalingConverterFactory")
            ->createDefaultScalingDataTypeConverter(200, 'x', -1, -1, -1.0f, -1.0, EpTypes::ByteRange(),
                                                    EpTypes::UByteRange(), EpTypes::ShortRange(), EpTypes::LongRange(),
                                                    EpTypes::FloatRange(), EpTypes::DoubleRange());
    EXPECT_TRUE(madeScaling->_is_equivalent(scaling.in()));

    EpTypesService::DefaultClipShiftScaleConverter_var clip =
        object<EpTypesService::DefaultClipShiftScaleConverter>("clipShiftScaleConverter");
    replyWith("clipShiftScaleConverterFactory", "createConverter", clip.in());
    EpTypesService::DefaultClipShiftScaleConverterFactory_var factory =
        object<EpTypesService::DefaultClipShiftScaleConverterFactory>("clipShiftScaleConverterFactory");
    EpTypesService::DefaultClipShiftScaleConverter_var madeClip = factory->createConverter(0.0, 1.0, 0.5, 2.0);
    EXPECT_TRUE(madeClip->_is_equivalent(clip.in()));

    // Refinements narrow to their bases without asking.
    control_->clearJournal();
    EpTypesService::DataTypeConverter_var converter = EpTypesService::DataTypeConverter::_narrow(madeClip.in());
    EpTypesService::DataTypeConverterFactory_var baseFactory =
        EpTypesService::DataTypeConverterFactory::_narrow(factory.in());
    EXPECT_FALSE(CORBA::is_nil(converter.in()));
    EXPECT_FALSE(CORBA::is_nil(baseFactory.in()));
    EXPECT_EQ(0u, requests("", "_is_a"));
}

TEST_F(PeripheryTest, DynamicPropertiesAnswerValuesFlagsAndSets)
{
    CORBA::Any seven;
    seven <<= CORBA::Long(7);
    CORBA::Any value;
    value <<= seven;
    // The operation returns an any, so the reply any must contain that any: seven is wrapped once
    // more, and the caller gets 7 back after one extraction.
    reply("dynamicEvaluation", "getPropertyValue", value);
    // The Any_var owns the outer any the stub decoded.
    CORBA::Any_var got = object<DosProperties::DynamicEvaluation>("dynamicEvaluation")->getPropertyValue("depth");
    CORBA::Long number = 0;
    ASSERT_TRUE(got.in() >>= number);
    EXPECT_EQ(7, number);

    DosProperties::DynamicPropertySet_var set = object<DosProperties::DynamicPropertySet>("dynamicPropertySet");
    // The high bit is set, so the check shows the unsigned long flags keep their full 32-bit
    // value.
    replyWith("dynamicPropertySet", "getPropertyFlags", CORBA::ULong(0x80000001u));
    EXPECT_EQ(0x80000001u, set->getPropertyFlags("depth"));

    replyWith("dynamicPropertySetFactory", "createDynamicPropertySet", set.in());
    DosProperties::DynamicPropertySet_var made =
        object<DosProperties::DynamicPropertySetFactory>("dynamicPropertySetFactory")->createDynamicPropertySet();
    EXPECT_TRUE(made->_is_equivalent(set.in()));

    // A property set of the standard, without asking.
    control_->clearJournal();
    // PropertySetDef is a standard base the stub knows statically, so no request is needed.
    CosPropertyService::PropertySetDef_var standard = CosPropertyService::PropertySetDef::_narrow(made.in());
    EXPECT_FALSE(CORBA::is_nil(standard.in()));
    EXPECT_EQ(0u, requests("", "_is_a"));
}

TEST_F(PeripheryTest, ADynamicValueCarriesAValueAnEvaluatorOrItsLabelAlone)
{
    DosProperties::DynamicEvaluation_var evaluator = object<DosProperties::DynamicEvaluation>("dynamicEvaluation");
    DosProperties::DynamicProperty property;
    property.propertyName = "depth";
    // Setting the EvaluatorObject branch sets the discriminator to 1, the label the check below
    // expects.
    property.propertyValue.EvaluatorObject(evaluator.in());
    property.propertyMode = CosPropertyService::read_only;
    property.propertyFlags = 0x5u;
    CORBA::Any any;
    any <<= property;
    CORBA::Any_var back = viaClipboard(any);
    const DosProperties::DynamicProperty *got = nullptr;
    // Extracting a struct gives a pointer owned by back.
    ASSERT_TRUE(back.in() >>= got);
    EXPECT_STREQ("depth", got->propertyName.in());
    ASSERT_EQ(1, got->propertyValue._d());
    EXPECT_TRUE(got->propertyValue.EvaluatorObject()->_is_equivalent(evaluator.in()));
    EXPECT_EQ(CosPropertyService::read_only, got->propertyMode);
    EXPECT_EQ(0x5u, got->propertyFlags);

    // A label of neither case travels alone and decodes.
    DosProperties::DynamicValue neither;
    // _default() picks a discriminator that matches no case label; the union has no default case,
    // so the value carries the label alone with no member.
    neither._default();
    // Assigning into the same any replaces its previous content.
    any <<= neither;
    back = viaClipboard(any);
    const DosProperties::DynamicValue *label = nullptr;
    ASSERT_TRUE(back.in() >>= label);
    // Any label other than 0 and 1 passes; which one _default chose is left open.
    EXPECT_NE(0, label->_d());
    EXPECT_NE(1, label->_d());
}

TEST_F(PeripheryTest, DomainValuesTravelInAnys)
{
    EpiTypes::DataQuantity quantity;
    // Only the value is set; measure stays nil and must come back nil.
    quantity.value.floatValue(3.5f);
    CORBA::Any any;
    any <<= quantity;
    CORBA::Any_var back = viaClipboard(any);
    const EpiTypes::DataQuantity *gotQuantity = nullptr;
    ASSERT_TRUE(back.in() >>= gotQuantity);
    ASSERT_EQ(EpTypes::FLOAT_TYPE, gotQuantity->value._d());
    EXPECT_FLOAT_EQ(3.5f, gotQuantity->value.floatValue());
    EXPECT_TRUE(CORBA::is_nil(gotQuantity->measure.in()));
    // Another type in the any: no priorities, not an empty list.
    const EpiTypes::StoreSourcePrioritiesSeq *wrong = nullptr;
    // Extraction with the wrong type code returns false instead of yielding an empty sequence.
    EXPECT_FALSE(back.in() >>= wrong);

    EpiTypes::StoreSourcePrioritiesSeq priorities;
    priorities.length(1);
    priorities[0].dataStoreName = "north";
    priorities[0].priorities.length(2);
    priorities[0].priorities[0].projectName = "Alpha";
    priorities[0].priorities[0].interpreters.length(2);
    priorities[0].priorities[0].interpreters[0] = "ann";
    priorities[0].priorities[0].interpreters[1] = "ben";
    // The second priority sets only its project name, so its interpreters arrive as an empty
    // sequence.
    priorities[0].priorities[1].projectName = "Beta";
    any <<= priorities;
    back = viaClipboard(any);
    const EpiTypes::StoreSourcePrioritiesSeq *gotPriorities = nullptr;
    ASSERT_TRUE(back.in() >>= gotPriorities);
    ASSERT_EQ(1u, gotPriorities->length());
    // A reference into the sequence the any still owns.
    const EpiTypes::StoreSourcePriorities &store = (*gotPriorities)[0];
    EXPECT_STREQ("north", store.dataStoreName.in());
    ASSERT_EQ(2u, store.priorities.length());
    ASSERT_EQ(2u, store.priorities[0].interpreters.length());
    EXPECT_STREQ("ben", store.priorities[0].interpreters[1].in());
    EXPECT_EQ(0u, store.priorities[1].interpreters.length());

    EpiTypes::CoordinateAngle angle;
    angle.angle = 45.0;
    // cs and unit are left nil; only angle and axis are set.
    angle.axis = EpCoordinateService::COORD_AXIS_3;
    any <<= angle;
    back = viaClipboard(any);
    const EpiTypes::CoordinateAngle *gotAngle = nullptr;
    ASSERT_TRUE(back.in() >>= gotAngle);
    EXPECT_DOUBLE_EQ(45.0, gotAngle->angle);
    EXPECT_EQ(EpCoordinateService::COORD_AXIS_3, gotAngle->axis);
    EXPECT_TRUE(CORBA::is_nil(gotAngle->cs.in()));
    EXPECT_TRUE(CORBA::is_nil(gotAngle->unit.in()));
}

// Returns a new _var each time; used inside the table's calls, the temporary is released at the
// end of each call's full expression.
DosProperties::DynamicPropertySet_var propertySet()
{
    return served<DosProperties::DynamicPropertySet>("dynamicPropertySet");
}

// Typed where the operation declares the exception, UNKNOWN elsewhere.
const ExceptionCase injected[] = {
    {"SetStatusOfAnUnknownTask", "taskController", "setStatus",
     holding([] { return EpTask::UnknownTaskIDException("task-99"); }),
     [] { served<EpTask::Controller>("taskController")->setStatus("task-99", 1.0f, ""); },
     is<EpTask::UnknownTaskIDException>(
         [](const EpTask::UnknownTaskIDException &e) { EXPECT_STREQ("task-99", e.taskID.in()); })},
    {"GetTasksDeclaresNothing", "taskController", "getTasks",
     holding([] { return EpTask::UnknownTaskIDException("task-99"); }),
     [] { EpTask::TaskDescriptorSeq_var t = served<EpTask::Controller>("taskController")->getTasks(); },
     is<CORBA::UNKNOWN>()},
    {"StatisticsFailed", "statisticTask", "getStatistics",
     holding([] { return EpTypes::FailedOperationException("no traces"); }),
     [] {
         // getStatistics declares FailedOperationException, so this case arrives typed, while the
         // next case injects UnknownTaskIDException into the same operation and gets UNKNOWN.
         EpStatistics::StatisticSeq_var s = served<EpStatistics::StatisticAsyncTask>("statisticTask")->getStatistics();
     },
     is<EpTypes::FailedOperationException>(
         [](const EpTypes::FailedOperationException &e) { EXPECT_STREQ("no traces", e.reason.in()); })},
    {"StatisticsDeclareNoTaskId", "statisticTask", "getStatistics",
     holding([] { return EpTask::UnknownTaskIDException("task-99"); }),
     [] {
         EpStatistics::StatisticSeq_var s = served<EpStatistics::StatisticAsyncTask>("statisticTask")->getStatistics();
     },
     is<CORBA::UNKNOWN>()},
    {"SelectionDeclaresNothing", "selector", "getSelection",
     holding([] { return EpTypes::FailedOperationException("nothing selected"); }),
     [] { DosTypes::ObjectSeq_var s = served<EpSelectionService::Selector>("selector")->getSelection(); },
     is<CORBA::UNKNOWN>()},
    {"ClipboardDeclaresNothing", "clipboard", "_get_selection",
     holding([] { return EpTypes::FailedOperationException("empty"); }),
     [] { CORBA::Any_var s = served<EpSelectionService::Clipboard>("clipboard")->selection(); }, is<CORBA::UNKNOWN>()},
    {"ConvertIntoAnInvalidType", "defaultConverter", "convertValue",
     holding([] { return EpTypes::InvalidDataTypeException(EpTypes::UBYTE_TYPE, "no room"); }),
     [] {
         served<EpTypesService::DataTypeConverter>("defaultConverter")
             ->convertValue(EpTypes::DataValue(), EpTypes::UBYTE_TYPE);
     },
     is<EpTypes::InvalidDataTypeException>([](const EpTypes::InvalidDataTypeException &e) {
         // The call asks for UBYTE_TYPE and the injected exception names the same type, so
         // invalidType is compared with it.
         EXPECT_EQ(EpTypes::UBYTE_TYPE, e.invalidType);
         EXPECT_STREQ("no room", e.reason.in());
     })},
    {"ConverterAttributeDeclaresNothing", "clipShiftScaleConverter", "_get_scale",
     holding([] { return EpTypes::InvalidDataTypeException(EpTypes::DOUBLE_TYPE, ""); }),
     [] { served<EpTypesService::DefaultClipShiftScaleConverter>("clipShiftScaleConverter")->scale(); },
     is<CORBA::UNKNOWN>()},
    {"EvaluatorConflict", "dynamicEvaluation", "setPropertyValue",
     holding([] { return CosPropertyService::ConflictingProperty(); }),
     [] { served<DosProperties::DynamicEvaluation>("dynamicEvaluation")->setPropertyValue("depth", CORBA::Any()); },
     is<CosPropertyService::ConflictingProperty>()},
    {"EvaluatorDeclaresNoNotFound", "dynamicEvaluation", "setPropertyValue",
     holding([] { return CosPropertyService::PropertyNotFound(); }),
     [] { served<DosProperties::DynamicEvaluation>("dynamicEvaluation")->setPropertyValue("depth", CORBA::Any()); },
     is<CORBA::UNKNOWN>()},
    {"DefineWithFlagsReadOnlyLast", "dynamicPropertySet", "definePropertyWithFlags",
     holding([] { return CosPropertyService::ReadOnlyProperty(); }),
     [] {
         // A value on the PropertyValue branch, holding an empty any.
         DosProperties::DynamicValue value;
         value.PropertyValue(CORBA::Any());
         // normal mode and zero flags; the injected ReadOnlyProperty stands last in the raises
         // list, as the case name says.
         propertySet()->definePropertyWithFlags("depth", value, CosPropertyService::normal, 0);
     },
     is<CosPropertyService::ReadOnlyProperty>()},
    {"SetValueReadOnlyLast", "dynamicPropertySet", "setPropertyValue",
     holding([] { return CosPropertyService::ReadOnlyProperty(); }),
     [] { propertySet()->setPropertyValue("depth", CORBA::Any()); }, is<CosPropertyService::ReadOnlyProperty>()},
    {"PropertyChangedDeclaresNothing", "dynamicPropertySet", "propertyChanged",
     holding([] { return CosPropertyService::PropertyNotFound(); }),
     [] { propertySet()->propertyChanged(DosProperties::PropertyChangeSeq()); }, is<CORBA::UNKNOWN>()},
    {"ConstrainedSetNotSupported", "dynamicPropertySetFactory", "createConstrainedDynamicPropertySet",
     holding([] { return CosPropertyService::ConstraintNotSupported(); }),
     [] {
         DosProperties::DynamicPropertySet_var s =
             served<DosProperties::DynamicPropertySetFactory>("dynamicPropertySetFactory")
                 ->createConstrainedDynamicPropertySet(CosPropertyService::PropertyTypes(),
                                                       CosPropertyService::PropertyDefs());
     },
     is<CosPropertyService::ConstraintNotSupported>()},
};

// Runs the table over the PeripheryTest fixture instead of the default fixture.
class PeripheryInjectedTest : public ExceptionCaseTest<PeripheryTest> {};

TEST_P(PeripheryInjectedTest, ArrivesAsItsRaisesListSays)
{
    expectArrival();
}

// caseName names each instance after its entry, so a failing exception case shows up by name.
INSTANTIATE_TEST_SUITE_P(FromTheServer, PeripheryInjectedTest, testing::ValuesIn(injected), caseName<ExceptionCase>);

TEST(PeripheryTypeTest, EveryModuleUsesTheOnePrefix)
{
    // Each entry pairs a type code with its module path below the shared prefix.
    const std::pair<CORBA::TypeCode_ptr, const char *> cases[] = {
        {EpTask::_tc_AsynchronousTask, "EpTask/AsynchronousTask"},
        {EpTask::_tc_UnknownTaskIDException, "EpTask/UnknownTaskIDException"},
        {EpTask::_tc_TaskDescriptor, "EpTask/TaskDescriptor"},
        {EpTask::_tc_TaskDescriptorSeq, "EpTask/TaskDescriptorSeq"},
        {EpTask::_tc_Controller, "EpTask/Controller"},
        {EpTask::_tc_Log, "EpTask/Log"},
        {EpStatistics::_tc_Statistic, "EpStatistics/Statistic"},
        {EpStatistics::_tc_StatisticSeq, "EpStatistics/StatisticSeq"},
        {EpStatistics::_tc_StatisticAsyncTask, "EpStatistics/StatisticAsyncTask"},
        {EpSelectionService::_tc_Selector, "EpSelectionService/Selector"},
        {EpSelectionService::_tc_Clipboard, "EpSelectionService/Clipboard"},
        {EpTypesService::_tc_DataTypeConverter, "EpTypesService/DataTypeConverter"},
        {EpTypesService::_tc_DataTypeConverterFactory, "EpTypesService/DataTypeConverterFactory"},
        {EpTypesService::_tc_DefaultDataTypeConverter, "EpTypesService/DefaultDataTypeConverter"},
        {EpTypesService::_tc_DefaultScalingDataTypeConverter, "EpTypesService/DefaultScalingDataTypeConverter"},
        {EpTypesService::_tc_DefaultClipShiftScaleConverter, "EpTypesService/DefaultClipShiftScaleConverter"},
        {EpTypesService::_tc_DefaultDataTypeConverterFactory, "EpTypesService/DefaultDataTypeConverterFactory"},
        {EpTypesService::_tc_DefaultScalingDataTypeConverterFactory,
         "EpTypesService/DefaultScalingDataTypeConverterFactory"},
        {EpTypesService::_tc_DefaultClipShiftScaleConverterFactory,
         "EpTypesService/DefaultClipShiftScaleConverterFactory"},
        {DosProperties::_tc_FlagSetMode, "DosProperties/FlagSetMode"},
        {DosProperties::_tc_IteratorMode, "DosProperties/IteratorMode"},
        {DosProperties::_tc_DynamicEvaluation, "DosProperties/DynamicEvaluation"},
        {DosProperties::_tc_DynamicValue, "DosProperties/DynamicValue"},
        {DosProperties::_tc_DynamicProperty, "DosProperties/DynamicProperty"},
        {DosProperties::_tc_PropertyFlags, "DosProperties/PropertyFlags"},
        {DosProperties::_tc_PropertyChange, "DosProperties/PropertyChange"},
        {DosProperties::_tc_DynamicPropertySeq, "DosProperties/DynamicPropertySeq"},
        {DosProperties::_tc_PropertyFlagsSeq, "DosProperties/PropertyFlagsSeq"},
        {DosProperties::_tc_PropertyChangeSeq, "DosProperties/PropertyChangeSeq"},
        {DosProperties::_tc_DynamicPropertySet, "DosProperties/DynamicPropertySet"},
        {DosProperties::_tc_DynamicPropertySetFactory, "DosProperties/DynamicPropertySetFactory"},
        {EpiTypes::_tc_DataQuantity, "EpiTypes/DataQuantity"},
        {EpiTypes::_tc_DataQuantities, "EpiTypes/DataQuantities"},
        {EpiTypes::_tc_DataQuantitiesSeq, "EpiTypes/DataQuantitiesSeq"},
        {EpiTypes::_tc_CoordinateAngle, "EpiTypes/CoordinateAngle"},
        {EpiTypes::_tc_CoordinateAngles, "EpiTypes/CoordinateAngles"},
        {EpiTypes::_tc_BinGridAxis, "EpiTypes/BinGridAxis"},
        {EpiTypes::_tc_BinGridAxisRange, "EpiTypes/BinGridAxisRange"},
        {EpiTypes::_tc_BinGrid2dPoint, "EpiTypes/BinGrid2dPoint"},
        {EpiTypes::_tc_BinGrid2dPointSeq, "EpiTypes/BinGrid2dPointSeq"},
        {EpiTypes::_tc_BadBinGrid2dPointException, "EpiTypes/BadBinGrid2dPointException"},
        {EpiTypes::_tc_BinGrid3dPoint, "EpiTypes/BinGrid3dPoint"},
        {EpiTypes::_tc_BinGrid3dPointSeq, "EpiTypes/BinGrid3dPointSeq"},
        {EpiTypes::_tc_BadBinGrid3dPointException, "EpiTypes/BadBinGrid3dPointException"},
        {EpiTypes::_tc_ProjectSourcePriorities, "EpiTypes/ProjectSourcePriorities"},
        {EpiTypes::_tc_ProjectSourcePrioritiesSeq, "EpiTypes/ProjectSourcePrioritiesSeq"},
        {EpiTypes::_tc_StoreSourcePriorities, "EpiTypes/StoreSourcePriorities"},
        {EpiTypes::_tc_StoreSourcePrioritiesSeq, "EpiTypes/StoreSourcePrioritiesSeq"},
    };
    // Every repository id must be the prefix, the module path and version 1.0; a type with any
    // other prefix fails the check here.
    for (const auto &entry : cases)
        EXPECT_EQ(std::string("IDL:qvl.org/") + entry.second + ":1.0", entry.first->id());
}

TEST(PeripheryTypeTest, MembersAndEnumeratorsInOrder)
{
    // Member names of structs and exceptions, case names of unions and enumerator names of enums,
    // each in declaration order.
    const std::pair<CORBA::TypeCode_ptr, Names> cases[] = {
        {EpTask::_tc_TaskDescriptor,
         {"taskID", "name", "kind", "percentComplete", "currentActivity", "creationTime", "updateTime",
          "completionStatus", "completionMessage", "logURI"}},
        {EpTask::_tc_UnknownTaskIDException, {"taskID"}},
        {EpStatistics::_tc_Statistic, {"name", "values", "percentSampled", "dateCalculated"}},
        {DosProperties::_tc_FlagSetMode, {"AND", "OR", "XOR", "SET"}},
        {DosProperties::_tc_IteratorMode, {"Immediate", "Deferred"}},
        {DosProperties::_tc_DynamicValue, {"PropertyValue", "EvaluatorObject"}},
        {DosProperties::_tc_DynamicProperty, {"propertyName", "propertyValue", "propertyMode", "propertyFlags"}},
        {DosProperties::_tc_PropertyFlags, {"name", "flags", "mode"}},
        {DosProperties::_tc_PropertyChange, {"propertyName", "newPropertyValue", "oldPropertyValue"}},
        {EpiTypes::_tc_DataQuantity, {"value", "measure"}},
        {EpiTypes::_tc_DataQuantities, {"values", "measure"}},
        {EpiTypes::_tc_DataQuantitiesSeq, {"values", "measure"}},
        {EpiTypes::_tc_CoordinateAngle, {"angle", "cs", "axis", "unit"}},
        {EpiTypes::_tc_CoordinateAngles, {"angles", "cs", "axis", "unit"}},
        {EpiTypes::_tc_BinGridAxis, {"INLINE", "CROSSLINE", "SAMPLES"}},
        {EpiTypes::_tc_BinGridAxisRange, {"axis", "firstNode", "lastNode"}},
        {EpiTypes::_tc_BadBinGrid2dPointException, {"badPoint"}},
        {EpiTypes::_tc_BadBinGrid3dPointException, {"badPoint"}},
        {EpiTypes::_tc_ProjectSourcePriorities, {"projectName", "interpreters"}},
        {EpiTypes::_tc_StoreSourcePriorities, {"dataStoreName", "priorities"}},
    };
    // The streamed id tells which type code failed.
    for (const auto &entry : cases)
        EXPECT_EQ(entry.second, memberNames(entry.first)) << entry.first->id();

    // DataQuantitiesSeq is one unit over a sequence of value sequences, not
    // a sequence of DataQuantities.
    EXPECT_EQ(CORBA::tk_struct, EpiTypes::_tc_DataQuantitiesSeq->kind());
    // member_type(0) is the values member; its type code is the sequence-of-sequences alias, so
    // the struct holds one measure for all its values.
    CORBA::TypeCode_var values = EpiTypes::_tc_DataQuantitiesSeq->member_type(0);
    EXPECT_STREQ("IDL:qvl.org/EpTypes/DataSequenceSeq:1.0", values->id());

    // The dynamic value's union: a short discriminator, labels 0 and 1, no
    // default case.
    CORBA::TypeCode_ptr dynamic = DosProperties::_tc_DynamicValue;
    // discriminator_type returns a new reference, released by the _var.
    CORBA::TypeCode_var discriminator = dynamic->discriminator_type();
    EXPECT_EQ(CORBA::tk_short, discriminator->kind());
    // default_index is negative when a union has no default case.
    EXPECT_LT(dynamic->default_index(), 0);
    for (CORBA::ULong i = 0; i < 2; ++i) {
        // member_label returns each label in an any; labels 0 and 1 sit at members 0 and 1, so the
        // loop compares index and label.
        CORBA::Any_var label = dynamic->member_label(i);
        CORBA::Short value = -1;
        ASSERT_TRUE(label.in() >>= value);
        EXPECT_EQ(static_cast<CORBA::Short>(i), value);
    }

    // The converters' nulls: an octet for bytes, a char for unsigned bytes.
    CORBA::TypeCode_var byteRange = EpTypes::_tc_ByteRange->member_type(0);
    // Member 0 of each range is its first member; its type code may be an alias.
    CORBA::TypeCode_var ubyteRange = EpTypes::_tc_UByteRange->member_type(0);
    // Follows aliases down to the underlying kind; each assignment to the _var releases the
    // previous type code.
    while (byteRange->kind() == CORBA::tk_alias)
        byteRange = byteRange->content_type();
    while (ubyteRange->kind() == CORBA::tk_alias)
        ubyteRange = ubyteRange->content_type();
    // Octet and char are distinct IDL kinds even though both map to byte-sized C++ types.
    EXPECT_EQ(CORBA::tk_octet, byteRange->kind());
    EXPECT_EQ(CORBA::tk_char, ubyteRange->kind());
}

} // namespace periphery_test
} // namespace
} // namespace qvl_idl_test
