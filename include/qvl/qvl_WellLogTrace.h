// qvl_WellLogTrace: one log trace of a well bore.
#ifndef QVL_WELLLOGTRACE_H
#define QVL_WELLLOGTRACE_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Date.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_Quantity.h>
#include <qvl/qvl_Unit.h>

class qvl_Project;
class qvl_Session;
class qvl_WellBore;

/// A log trace: a persistent entity (qvl_Entity) of a well bore, a curve of
/// index values (depths or times) with one or more trace values for each,
/// and its name, kind, unit, null value, processing state and bookkeeping
/// texts.
///
/// Nothing is cached: every member asks the server (one request, unless
/// said otherwise); decimation, range selection, statistics and the unit
/// conversion of the samples run there. Copies hold their own reference
/// (see QVL_REMOTE_CLASS). Failures throw qvl_SystemException, or
/// qvl_UserException for a value or samples the store refuses or an
/// argument the caller got wrong, with the member's message and the cause
/// in the trace; a nil trace fails in every member that asks the server.
class QVL_API qvl_WellLogTrace : public qvl_Entity {
    QVL_ENTITY_CLASS(qvl_WellLogTrace)
public:
    /// What a trace's index values are, with the servers' numbers: the
    /// depth kinds (default unit: the vertical distance unit) and the time
    /// kinds (default unit: the time unit). The underlying type is fixed, so
    /// any int is a valid value; the trace refuses the numbers beyond the
    /// five.
    enum IndexKind : int { ZMD = 0, ZTVD = 1, ZSSEA = 2, ZOWT = 3, ZTWT = 4 };

    /// How far a trace has been processed, with the servers' numbers.
    enum TraceProcessState : int {
        RAW = 0,
        EDITED = 1,
        DEPTHADJUSTED = 2,
        CORRECTED = 3,
        JOINED = 4,
        SYNTHETIC = 5,
        OTHER_TRACE_PROCESS = 6
    };

    /// A trace's samples: the index values with their unit, the trace values
    /// (arrays of floats, laid out as the server lays them out) with theirs,
    /// and the kind of the index. A plain value: copies copy the units and
    /// share the arrays copy-on-write. Default construction gives no values
    /// in the dimensionless unit and ZMD.
    struct TraceData {
        qvl_FloatQuantities index;
        qvl_FloatQuantitiesSeq trace;
        IndexKind ikind = ZMD;
    };

    /// The same trace: equal UUIDs (two requests).
    bool operator==(const qvl_WellLogTrace &other) const;
    /// The UUID texts in byte order (two requests).
    bool operator<(const qvl_WellLogTrace &other) const;

    /// The traces of `project` (an entity query); every entity found must be
    /// a trace. A nil project throws qvl_UserException before any request.
    static qvl_Array<qvl_WellLogTrace> getWellLogTracesInProject(const qvl_Project &project);
    /// A new trace of `bore` known only to `session`, holding `data` with
    /// `nullValue` (sent as a FLOAT_TYPE value) as its null value; the three
    /// texts go to the server's factory unchanged and in order. A nil bore,
    /// then a nil session, throw qvl_UserException before any request.
    static qvl_WellLogTrace createStorelessWellLogTrace(const qvl_WellBore &bore, const qvl_cppUtil::String &text1,
                                                        const qvl_cppUtil::String &text2,
                                                        const qvl_cppUtil::String &text3, const TraceData &data,
                                                        float nullValue, const qvl_Session &session);
    /// The same in the bore's data store, through the factory the session
    /// finds for that store (the bore is asked for its store's name first).
    static qvl_WellLogTrace createNewWellLogTrace(const qvl_WellBore &bore, const qvl_cppUtil::String &text1,
                                                  const qvl_cppUtil::String &text2, const qvl_cppUtil::String &text3,
                                                  const TraceData &data, float nullValue, const qvl_Session &session);

    /// The trace's project; nil when the store names none.
    qvl_Project getProject() const override;
    /// The trace's bore; nil when the store names none.
    qvl_WellBore getBore() const;

    qvl_cppUtil::String getComment() const;
    void setComment(const qvl_cppUtil::String &comment);
    /// The null date when the store holds none.
    qvl_Date getCreationDate() const;
    qvl_cppUtil::String getDataSource() const;
    void setDataSource(const qvl_cppUtil::String &source);
    /// The value that stands for a missing sample, whatever element type
    /// the server holds it in.
    float getNullValue() const;
    /// Sent as a FLOAT_TYPE value.
    void setNullValue(float value);
    /// The number of trace values per index value.
    long getNumElements() const;
    long getNumSamples() const;
    qvl_cppUtil::String getSoftSource() const;
    void setSoftSource(const qvl_cppUtil::String &program);
    qvl_cppUtil::String getTraceKind() const;
    void setTraceKind(const qvl_cppUtil::String &kind);
    qvl_cppUtil::String getTraceName() const;
    void setTraceName(const qvl_cppUtil::String &name);
    TraceProcessState getTraceProcess() const;
    /// A number beyond the seven is refused before any request.
    void setTraceProcess(TraceProcessState state);
    /// The unit of the trace values, from the process's unit cache. A trace
    /// without one fails.
    qvl_Unit getTraceUnit() const;
    /// A unit without a remote reference is refused before any request.
    void setTraceUnit(const qvl_Unit &unit);
    long getTraceVersion() const;
    qvl_cppUtil::String getUser() const;
    void setUser(const qvl_cppUtil::String &user);
    /// The kind the trace is stored in.
    IndexKind getNativeIndexKind() const;
    /// The date of the last change; `selector` goes to the server as it is.
    qvl_Date getLastModified(const qvl_cppUtil::String &selector) const;

    // ---- Samples ----
    //
    // The readers with a unit ask for the index in `unit` (a unit without a
    // remote reference is sent as none: the server then chooses) and take
    // what the server answers as it is. Those without one ask in a default
    // unit of the default unit set (qvl_UnitMeasureSet::getDefaultUnits):
    // its vertical distance unit for the depth kinds, its time unit for the
    // time kinds; a default unit without a remote reference is replaced by
    // the dimensionless unit. A kind beyond the five is refused before any
    // request. Values travel as FLOAT_TYPE.

    /// The whole trace.
    TraceData getTraceData(const qvl_Unit &unit, IndexKind kind) const;
    TraceData getTraceData(IndexKind kind) const;
    /// Every `step`-th sample from the first (the server's decimation; 0
    /// goes as it is). A step beyond 4294967295 (it travels in 32 bits)
    /// throws qvl_UserException before any request.
    TraceData getDecimatedTraceData(const qvl_Unit &unit, IndexKind kind, unsigned long step) const;
    TraceData getDecimatedTraceData(IndexKind kind, unsigned long step) const;
    /// The samples whose index lies between the bounds (each sent in its
    /// own unit).
    TraceData getLogTraceByIndexRange(const qvl_Unit &unit, IndexKind kind, qvl_FloatQuantity from,
                                      qvl_FloatQuantity to) const;
    TraceData getLogTraceByIndexRange(IndexKind kind, qvl_FloatQuantity from, qvl_FloatQuantity to) const;
    /// The samples whose trace values lie between the bounds.
    TraceData getLogTraceByTraceRange(const qvl_Unit &unit, IndexKind kind, qvl_FloatQuantity from,
                                      qvl_FloatQuantity to) const;
    TraceData getLogTraceByTraceRange(IndexKind kind, qvl_FloatQuantity from, qvl_FloatQuantity to) const;

    /// The index increment, minimum and maximum, and the server's flag, in
    /// the server's order. A later failure leaves the earlier out
    /// parameters assigned.
    void getIndexInfo(const qvl_Unit &unit, IndexKind kind, qvl_FloatQuantity &increment, qvl_FloatQuantity &minimum,
                      qvl_FloatQuantity &maximum, bool &flag) const;
    void getIndexInfo(IndexKind kind, qvl_FloatQuantity &increment, qvl_FloatQuantity &minimum,
                      qvl_FloatQuantity &maximum, bool &flag) const;
    /// The first index value in `unit`, converted here from the unit the
    /// server answers in when the acronyms differ. An answer without a
    /// unit, or a nil `unit`, comes back as the server gave it.
    qvl_FloatQuantity getTopIndex(const qvl_Unit &unit, IndexKind kind) const;
    qvl_FloatQuantity getTopIndex(IndexKind kind) const;
    /// The last index value, as getTopIndex.
    qvl_FloatQuantity getBottomIndex(const qvl_Unit &unit, IndexKind kind) const;
    qvl_FloatQuantity getBottomIndex(IndexKind kind) const;
    /// Every index value at which the trace takes its largest (smallest)
    /// value.
    qvl_FloatQuantities getMaxTraceIndexValue(const qvl_Unit &unit, IndexKind kind) const;
    qvl_FloatQuantities getMaxTraceIndexValue(IndexKind kind) const;
    qvl_FloatQuantities getMinTraceIndexValue(const qvl_Unit &unit, IndexKind kind) const;
    qvl_FloatQuantities getMinTraceIndexValue(IndexKind kind) const;
    /// The largest (smallest) trace value, in the unit the server chooses.
    qvl_FloatQuantity getMaxTraceValue() const;
    qvl_FloatQuantity getMinTraceValue() const;

    /// Replaces the trace's index and values. The server checks the counts;
    /// a refusal throws qvl_UserException.
    void setTraceData(const TraceData &data);
    /// Appends the index and trace values; the server checks the counts and
    /// that the index keeps rising (a refusal throws qvl_UserException).
    void addNValues(const TraceData &data);
    void removeAllValues();
};

extern template class QVL_API qvl_Array<qvl_WellLogTrace>;

#endif
