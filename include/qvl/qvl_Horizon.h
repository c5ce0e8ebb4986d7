// qvl_Horizon: a horizon of a project.
#ifndef QVL_HORIZON_H
#define QVL_HORIZON_H

#include <qvl/Export.h>
#include <qvl/qvl_GeologicFeature.h>

/// A horizon, created and listed in a project.
///
/// Copies, narrowing and the null stub as for qvl_Feature, with the texts
/// "Could not narrow the given entity object to a Horizon object. " and
/// "The EpiInterpretation::Horizon came back NULL. ".
class QVL_API qvl_Horizon : public qvl_GeologicFeature {
    QVL_ENTITY_CLASS(qvl_Horizon)
public:
    /// "Horizon".
    static const qvl_cppUtil::String FEATURE_KIND;

    /// The same object: equal ids (two requests). Throws "Could not compare
    /// this Horizon with given Horizon. ".
    bool operator==(const qvl_Horizon &other) const;
    bool operator<(const qvl_Horizon &other) const;

    /// The horizons of `project` (an entity query). A nil project throws
    /// qvl_UserException "Couldn't return any Horizon objects for given
    /// project. " with the trace entry "qvl_Project input parameter is nil. ".
    static qvl_Array<qvl_Horizon> getHorizonsInProject(const qvl_Project &project);

    /// A new horizon named `name`, made by the horizon factory of the
    /// project's data server with the project's session. Throws "Could not
    /// createHorizon. ": a nil project with the trace entry "qvl_Project
    /// input parameter is nil. " before any request; a project without a
    /// session ("Session is nil in the qvl_Horizon::createHorizon method. ")
    /// before any factory is looked up; no factory at all, a factory of
    /// another kind ("couldn't get the NewHorizon factory in the
    /// qvl_Horizon::createHorizon method. ") or the factory's refusal.
    static qvl_Horizon createHorizon(const qvl_Project &project, const qvl_cppUtil::String &name);

    /// The kind the server stores ("getKind call failed. ").
    qvl_cppUtil::String getKind() const override;
};

extern template class QVL_API qvl_Array<qvl_Horizon>;

#endif
