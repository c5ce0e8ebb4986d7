// qvl_WellLogTrace: one log trace of a well bore.
#ifndef QVL_WELLLOGTRACE_H
#define QVL_WELLLOGTRACE_H

#include <qvl/Export.h>
#include <qvl/qvl_Entity.h>

/// A log trace: a persistent entity (qvl_Entity) of a well bore, whose
/// samples are indexed by depth or time.
///
/// Copies hold their own reference (see QVL_REMOTE_CLASS).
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
};

#endif
