// qvl_LineGeometry2d and qvl_LineGeometry2dSet: 2-D seismic lines and the
// sets (2-D surveys) that hold them; qvl_Line2dAnnotation and
// qvl_Line2dAnnotationCoordinates, the values their annotations travel in.
#ifndef QVL_LINEGEOMETRY2D_H
#define QVL_LINEGEOMETRY2D_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_CoordinateArray.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_Project.h>
#include <qvl/qvl_SeismicGeometry.h>
#include <qvl/qvl_Session.h>
#include <qvl/qvl_Unit.h>

/// One trace position of a line: its index, map location, CDP value and
/// shot-point label. A plain value; the numbers start at 0.
class QVL_API qvl_Line2dAnnotation {
public:
    qvl_Line2dAnnotation();

    /// Equal locations, CDP values and labels; the trace index is not
    /// compared.
    bool operator==(const qvl_Line2dAnnotation &other) const;

    unsigned int traceIndex = 0;
    double x = 0;
    double y = 0;
    float cdp = 0;
    qvl_cppUtil::String shotPoint;
};

extern template class QVL_API qvl_Array<qvl_Line2dAnnotation>;

/// Annotations with the coordinate system of their x and y. Copies share
/// the array (copy-on-write) and hold a reference of their own to the
/// system.
class QVL_API qvl_Line2dAnnotationCoordinates {
public:
    /// No annotations, a nil system.
    qvl_Line2dAnnotationCoordinates();
    qvl_Line2dAnnotationCoordinates(const qvl_Array<qvl_Line2dAnnotation> &annotations,
                                    const qvl_CoordSystem &coordSystem);

    qvl_Array<qvl_Line2dAnnotation> annotations;
    qvl_CoordSystem coordSystem;
};

class qvl_LineGeometry2dSet;

/// A 2-D line: its trace positions, its set, its annotations in any
/// system, its extent; and the creation of a line in a set.
///
/// A wrapper whose object is no line answers 0 positions, a nil set and
/// empty annotations and extent without a request.
class QVL_API qvl_LineGeometry2d : public qvl_SeismicGeometry {
    QVL_ENTITY_CLASS(qvl_LineGeometry2d)
public:
    /// A last position that always reaches the line's end.
    static constexpr unsigned int LAST_POSITION = 0xFFFFFFFFu;
    /// The null values of the framework, for callers; the library passes
    /// values through unchanged.
    static constexpr float NULL_FLOAT = -1e37f;
    static constexpr double NULL_DOUBLE = -1e37;

    bool operator==(const qvl_LineGeometry2d &other) const;
    bool operator<(const qvl_LineGeometry2d &other) const;

    static qvl_Array<qvl_LineGeometry2d> getLineGeometry2dsInProject(const qvl_Project &project);

    unsigned int getNumPositions() const;
    qvl_LineGeometry2dSet getLineGeometry2dSet() const;
    /// The annotations of positions `first` to `last` in `system` (nil
    /// passes nil), the server selecting them with `length` in `unit`; the
    /// result carries the given system.
    qvl_Line2dAnnotationCoordinates getAnnotations(const qvl_CoordSystem &system, unsigned int first, unsigned int last,
                                                   float length, const qvl_Unit &unit) const;
    /// The whole line's extent from the server (first 0, last at least the
    /// last position), else the corners of the box of the annotations of
    /// `first` to `last`: (minX, minY), (maxX, minY), (maxX, maxY), (minX,
    /// maxY), z 0. A nil system works in the default system.
    qvl_CoordinateArray getExtent(const qvl_CoordSystem &system, unsigned int first, unsigned int last) const;

    /// A new line in `set`, made by the factory of the set's data server;
    /// the coordinates' system must be a map system. A nil session, then a
    /// nil set, is refused before any request. An empty or too long name
    /// prints a line on standard output and fails with qvl_UserException
    /// "Could not create new LineGeometry2d . ".
    static qvl_LineGeometry2d createLineGeometry2d(const qvl_Session &session, const qvl_LineGeometry2dSet &set,
                                                   const qvl_cppUtil::String &name,
                                                   const qvl_Line2dAnnotationCoordinates &coordinates);
};

/// A set of 2-D lines (a 2-D survey) of a project.
class QVL_API qvl_LineGeometry2dSet : public qvl_Entity {
    QVL_ENTITY_CLASS(qvl_LineGeometry2dSet)
public:
    bool operator==(const qvl_LineGeometry2dSet &other) const;
    bool operator<(const qvl_LineGeometry2dSet &other) const;

    static qvl_Array<qvl_LineGeometry2dSet> getLineGeometry2dSetsInProject(const qvl_Project &project);

    qvl_cppUtil::String getName() const;
    qvl_Project getProject() const override;
    qvl_cppUtil::String getComments() const;
    void setComments(const qvl_cppUtil::String &text);
    qvl_Array<qvl_LineGeometry2d> getLineGeometry2ds() const;

    /// A new set of `project`, made by the factory of the project's data
    /// server. A nil session, then a nil project, is refused before any
    /// request; an empty or too long name prints "Survey name is invalid,
    /// " (and the maximum) on standard output.
    static qvl_LineGeometry2dSet createNewLineGeometry2dSet(const qvl_Session &session, const qvl_Project &project,
                                                            const qvl_cppUtil::String &name);
};

extern template class QVL_API qvl_Array<qvl_LineGeometry2d>;
extern template class QVL_API qvl_Array<qvl_LineGeometry2dSet>;

#endif
