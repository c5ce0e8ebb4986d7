// qvl_SeismicBinGridSystem: the coordinate system of a 3-D survey's bin
// grid, placed on a map system.
#ifndef QVL_SEISMICBINGRIDSYSTEM_H
#define QVL_SEISMICBINGRIDSYSTEM_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_MapSystem.h>
#include <qvl/qvl_Point2d.h>
#include <qvl/qvl_Unit.h>

/// A coordinate system (qvl_CoordSystem) whose remote object is a seismic
/// bin grid: the inline and crossline annotation grid of a 3-D survey on a
/// reference map system. Every value is the coordinate service's; nothing
/// is cached or computed here.
///
/// Copies and assignments hold a reference of their own (see
/// QVL_REMOTE_CLASS). A stub that holds no reference is refused with
/// qvl_CoordSystem's text, "Trying to instantiate an qvl_CoordSystem using
/// a NULL pointer.".
class QVL_API qvl_SeismicBinGridSystem : public qvl_CoordSystem {
    QVL_REMOTE_CLASS(qvl_SeismicBinGridSystem)
public:
    /// The same remote system: equal identifiers, the other's asked first.
    /// Failures are qvl_CoordSystem::getId's.
    bool operator==(const qvl_SeismicBinGridSystem &other) const;
    bool operator<(const qvl_SeismicBinGridSystem &other) const;

    /// The grid's values, one request each. A nil system throws
    /// qvl_SystemException "qvl_SeismicBinGridSystem has not been
    /// initialized in qvl_RemoteObject::getRemoteObject."; a failed request
    /// throws qvl_SystemException "Could not return <member> for this
    /// qvl_SeismicBinGridSystem. " ("Could not return firstX for this
    /// qvl_SeismicBinGridSystem. ").
    double firstX() const;
    double firstY() const;
    double incX() const;
    double incY() const;
    double est0() const;
    double nrt0() const;
    /// The attribute hgt0.
    double height() const;
    double azimuth() const;
    double deltaX() const;
    double deltaY() const;
    /// True for any non-zero answer.
    bool zPositiveUp() const;
    /// The reference map system; nil when the server answers none.
    qvl_MapSystem reference() const;

    /// The units as the server specifies them (two requests). Throw
    /// qvl_SystemException "Could not return horizontalUnit for this
    /// qvl_SeismicBinGridSystem. " (resp. verticalUnit), a nil system's
    /// refusal or a nil unit's "The EpUnitOfMeasureService::Unit came back
    /// null. " chained.
    qvl_Unit horizontalUnit() const;
    qvl_Unit verticalUnit() const;

    /// The bin-grid system the coordinate factory knows by `key`. Throws
    /// "Couldn't create an object from given key. ", the key at the end of
    /// the trace entry.
    static qvl_SeismicBinGridSystem getFromKey(const qvl_cppUtil::String &key);

    /// A new system from the grid's ten values, in the factory's order
    /// (deltaX, deltaY, firstX, firstY, incX, incY, est0, nrt0, hgt0,
    /// azimuth), its vertical unit (nil passes nil), whether Z is positive
    /// upwards, its map system (nil passes nil) and the survey's name. An
    /// empty name prints "Survey name is invalid, " on standard output and
    /// throws qvl_UserException "Could not create new SeismicBinGridSystem
    /// . " chained over "Input Survey name is Null. ".
    static qvl_SeismicBinGridSystem newSeismicBinGridSystem(double deltaX, double deltaY, double firstX, double firstY,
                                                            double incX, double incY, double est0, double nrt0,
                                                            double hgt0, double azimuth, const qvl_Unit &verticalUnit,
                                                            bool zPositiveUp, const qvl_MapSystem &reference,
                                                            const qvl_cppUtil::String &surveyName);
    /// The same from six points, two counts and one value, passed in order
    /// to the factory; failures under "qvl_SeismicBinGridSystem::
    /// newSeismicBinGridSystemUsing3Points failed . ". The counts travel as
    /// IDL longs: one above 2147483647 is refused (qvl_UserException
    /// "Invalid count input parameter. " chained) before any request.
    static qvl_SeismicBinGridSystem
    newSeismicBinGridSystemUsing3Points(const qvl_Point2d &p1, const qvl_Point2d &p2, const qvl_Point2d &p3,
                                        const qvl_Point2d &p4, const qvl_Point2d &p5, const qvl_Point2d &p6,
                                        unsigned int count1, unsigned int count2, double value,
                                        const qvl_Unit &verticalUnit, bool zPositiveUp, const qvl_MapSystem &reference,
                                        const qvl_cppUtil::String &surveyName);
};

#endif
