// qvl_HorizonGrid2d: a horizon of an earth model as a 2-D grid.
#ifndef QVL_HORIZONGRID2D_H
#define QVL_HORIZONGRID2D_H

#include <qvl/Export.h>
#include <qvl/cppUtil/AbstractDataArray.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_EarthModel.h>
#include <qvl/qvl_Grid2dShape.h>
#include <qvl/qvl_Horizon.h>
#include <qvl/qvl_InterpretationTypes.h>
#include <qvl/qvl_Project.h>
#include <qvl/qvl_SeismicGeometry.h>
#include <qvl/qvl_ShapeProperty.h>

/// The representation of one horizon in one earth model as a regular grid
/// over a 3-D survey: created on a survey, listed in a project, with a
/// patch name and pick references; its values are read and written through
/// the same remote object as a qvl_Grid2dShape, and its depths converted
/// between Z values and map depths against the survey's datum.
///
/// Copies, narrowing and the null stub as for qvl_Feature, with the texts
/// "Could not narrow the given entity object to a HorizonGrid2d object. "
/// and "The EpiInterpretation::HorizonGrid2d came back NULL. ". Each member
/// throws with its own message ("Couldn't getPatchName in HorizonGrid2d
/// objects. "...), the cause chained or named in the trace.
class QVL_API qvl_HorizonGrid2d : public qvl_FeatureRepresentation {
    QVL_ENTITY_CLASS(qvl_HorizonGrid2d)
public:
    /// The same object: equal ids (two requests). Throws "Could not compare
    /// this HorizonGrid2d with given HorizonGrid2d. ".
    bool operator==(const qvl_HorizonGrid2d &other) const;
    bool operator<(const qvl_HorizonGrid2d &other) const;

    /// The horizon grids of `project` (an entity query). Every failure, a
    /// nil project's refusal ("qvl_Project input parameter is nil. ") among
    /// them, is chained under qvl_UserException or qvl_SystemException
    /// "Couldn't return any HorizonGrid2d objects for given project. "; a
    /// nil project is refused before any request.
    static qvl_Array<qvl_HorizonGrid2d> getHorizonGrid2dsInProject(const qvl_Project &project);

    /// A new horizon grid of `horizon` in `model` on `geometry`, made by the
    /// horizon-grid factory of the model's data server with the property
    /// `property` (its name, type, unit, null value as a float and colour;
    /// not its data type); `created` receives the property the server made.
    /// A nil model, horizon or geometry is refused first, in that order,
    /// with qvl_UserException "Couldn't createOnSeismicGeometry3d from
    /// HorizonGrid2d objects. " and the single trace entry "<class> input
    /// parameter is nil. ".
    static qvl_HorizonGrid2d createOnSeismicGeometry3d(const qvl_EarthModel &model, const qvl_Horizon &horizon,
                                                       const qvl_SeismicGeometry3d &geometry,
                                                       const qvl_ShapeProperty &property, qvl_ShapeProperty &created);

    /// The same remote object as a grid; nil when it is none. Throws as
    /// qvl_Grid2dShape::narrow.
    qvl_Grid2dShape getGrid2dShape() const;

    qvl_cppUtil::String getPatchName() const;
    void setPatchName(const qvl_cppUtil::String &name);
    /// The reference picked for the text (the server's meaning), mapped as
    /// qvl_HorizonPickReference says.
    qvl_HorizonPickReference getPickReference(const qvl_cppUtil::String &text) const;
    void setPickReference(const qvl_cppUtil::String &text, qvl_HorizonPickReference reference);

    /// Converts, in place, the values of `property` read from this grid
    /// from Z values to map depths below the survey's datum D (D − value
    /// for every value but the null value; converting twice gives the
    /// values back). False, the array untouched, when the grid is not in
    /// the depth domain, is on a map system, or the property's type is not
    /// "Depth" (any case). D is the bin-grid system's hgt0 in its reference
    /// map system's vertical unit (0 without a unit request when hgt0 is
    /// 0, and on a system of another kind). The property's null value must
    /// be a float for a float array and a double for a double array, else
    /// qvl_UserException "The null value and DataSequence data types do not
    /// match" chained under "Couldn't convertMapDepthToZs in HorizonGrid2d
    /// object. ", the message of every failure of both directions.
    bool convertZsToMapDepth(qvl_cppUtil::AbstractDataArray &values, const qvl_cppUtil::String &property) const;
    /// The other direction; the same D − value.
    bool convertMapDepthToZs(qvl_cppUtil::AbstractDataArray &values, const qvl_cppUtil::String &property) const;

private:
    /// Both conversions: one failure site for the two directions.
    QVL_LOCAL bool convertZs(qvl_cppUtil::AbstractDataArray &values, const qvl_cppUtil::String &property,
                             bool toMapDepth) const;
};

extern template class QVL_API qvl_Array<qvl_HorizonGrid2d>;

#endif
