// qvl_PostStack2d: a 2-D post-stack dataset along one line.
#ifndef QVL_POSTSTACK2D_H
#define QVL_POSTSTACK2D_H

#include <qvl/Export.h>
#include <qvl/cppUtil/DataType.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_LineGeometry2d.h>
#include <qvl/qvl_SeismicDataset.h>
#include <qvl/qvl_Session.h>
#include <qvl/qvl_Unit.h>

/// A seismic dataset of stacked traces along one 2-D line: the line, the
/// trace positions it covers; and the creation of one.
///
/// A wrapper whose object is no 2-D dataset answers 0 positions and a nil
/// line without a request.
class QVL_API qvl_PostStack2d : public qvl_SeismicDataset {
    QVL_ENTITY_CLASS(qvl_PostStack2d)
public:
    bool operator==(const qvl_PostStack2d &other) const;
    bool operator<(const qvl_PostStack2d &other) const;

    static qvl_Array<qvl_PostStack2d> getPostStack2dsInProject(const qvl_Project &project);

    /// Nil when the dataset's geometry is no 2-D line.
    qvl_LineGeometry2d getLineGeometry2d() const;
    /// The range the server answers; fewer than two values fail with the
    /// member's message.
    unsigned int getMinTracePosition() const;
    unsigned int getMaxTracePosition() const;

    /// A new dataset of positions `startPosition` to `endPosition` (counted
    /// from 0: the end must lie below the line's count) on `line`, made by
    /// the factory of the line's data server. A nil session, line or Z unit
    /// is refused before any request; every other failure throws "Could
    /// not create new PostStack2d. " with its cause chained.
    static qvl_PostStack2d createPostStack2d(const qvl_Session &session, const qvl_LineGeometry2d &line,
                                             const qvl_cppUtil::String &name, const qvl_cppUtil::String &sampleKind,
                                             const qvl_Unit &sampleUnit, const DataType &sampleType,
                                             unsigned short precision, unsigned int startPosition,
                                             unsigned int endPosition, float firstZ, float lastZ, float intervalZ,
                                             const qvl_Unit &zUnit, float compression);
};

extern template class QVL_API qvl_Array<qvl_PostStack2d>;

#endif
