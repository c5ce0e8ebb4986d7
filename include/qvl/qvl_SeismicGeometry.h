// qvl_SeismicGeometry and qvl_SeismicGeometry3d: the survey layouts on
// which seismic datasets are recorded.
#ifndef QVL_SEISMICGEOMETRY_H
#define QVL_SEISMICGEOMETRY_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_CoordinateArray.h>
#include <qvl/qvl_Entity.h>
#include <qvl/qvl_MapSystem.h>
#include <qvl/qvl_Project.h>
#include <qvl/qvl_SeismicBinGridSystem.h>
#include <qvl/qvl_Session.h>

class qvl_SeismicDataset;

/// A seismic geometry: a 3-D survey or a 2-D line, with its name, comments,
/// project, datasets and map systems. Every reader asks the server.
///
/// Copies and assignments hold a reference of their own (see
/// QVL_ENTITY_CLASS). A stub that holds no reference is refused with the
/// entity's text. narrow gives nil for an entity of another type, or a nil
/// entity, and with `mustNarrow` throws "Could not narrow the given entity
/// object to a SeismicGeometry object. " chained over "The
/// EpiSeismic::SeismicGeometry came back NULL. ".
///
/// Failures throw qvl_UserException or qvl_SystemException with the
/// member's message ("getName call failed. "...), the cause chained or
/// named in the trace.
class QVL_API qvl_SeismicGeometry : public qvl_Entity {
    QVL_ENTITY_CLASS(qvl_SeismicGeometry)
public:
    /// The same entity: equal identifiers, the other's asked first.
    bool operator==(const qvl_SeismicGeometry &other) const;
    bool operator<(const qvl_SeismicGeometry &other) const;

    /// The geometries of `project` (3-D surveys and 2-D lines). A nil
    /// project is refused before any request: qvl_UserException
    /// "Couldn't return any SeismicGeometry objects for given project. ",
    /// "qvl_Project input parameter is nil. ".
    static qvl_Array<qvl_SeismicGeometry> getSeismicGeometrysInProject(const qvl_Project &project);

    qvl_cppUtil::String getName() const;
    /// The project; nil when the server answers none.
    qvl_Project getProject() const override;
    /// Each comment line followed by one blank, in order; empty for none.
    qvl_cppUtil::String getComments() const;
    qvl_Array<qvl_SeismicDataset> getSeismicDatasets() const;
    /// The map systems of time and depth; nil when the server answers none.
    qvl_MapSystem getMapTimeCoordinateSystem() const;
    qvl_MapSystem getMapDepthCoordinateSystem() const;
};

/// A 3-D survey: its two bin-grid systems, its inline and crossline counts
/// and its corners in any coordinate system; and the creation of a survey.
///
/// A wrapper whose object is no 3-D survey (or a nil one) answers 0 counts,
/// nil systems and an empty extent without a request.
class QVL_API qvl_SeismicGeometry3d : public qvl_SeismicGeometry {
    QVL_ENTITY_CLASS(qvl_SeismicGeometry3d)
public:
    bool operator==(const qvl_SeismicGeometry3d &other) const;
    bool operator<(const qvl_SeismicGeometry3d &other) const;

    static qvl_Array<qvl_SeismicGeometry3d> getSeismicGeometry3dsInProject(const qvl_Project &project);

    qvl_SeismicBinGridSystem getSeismicBinGridTimeCS() const;
    qvl_SeismicBinGridSystem getSeismicBinGridDepthCS() const;
    /// The counts the server answers; an answer of fewer than two counts,
    /// or a negative count, fails with the member's message.
    unsigned int getNumInlines() const;
    unsigned int getNumXlines() const;
    /// The survey's corners in `cs`, or in its time bin-grid system when
    /// `cs` is nil; the result carries the system used.
    qvl_CoordinateArray getExtent(const qvl_CoordSystem &cs) const;

    /// A new survey of `project` on `binGrid`, made by the factory of the
    /// project's data server. A nil session, then a nil project, is refused
    /// before any request. An empty name, or one longer than the factory's
    /// maximum, prints "Survey name is invalid, " (and the maximum) on
    /// standard output and fails with qvl_UserException "Could not create
    /// new SeismicGeometry3d . ".
    static qvl_SeismicGeometry3d createNewSeismicGeometry3d(const qvl_Session &session, const qvl_Project &project,
                                                            const qvl_cppUtil::String &name, unsigned int numInlines,
                                                            unsigned int numXlines, qvl_SeismicBinGridSystem binGrid);
};

extern template class QVL_API qvl_Array<qvl_SeismicGeometry>;
extern template class QVL_API qvl_Array<qvl_SeismicGeometry3d>;

#endif
