// qvl_GeologicFault: a fault of a project.
#ifndef QVL_GEOLOGICFAULT_H
#define QVL_GEOLOGICFAULT_H

#include <qvl/Export.h>
#include <qvl/qvl_GeologicFeature.h>

/// A geologic fault, created and listed in a project.
///
/// Copies, narrowing and the null stub as for qvl_Feature, with the texts
/// "Could not narrow the given entity object to a GeologicFault object. "
/// and "The EpiInterpretation::GeologicFault came back NULL. ".
class QVL_API qvl_GeologicFault : public qvl_GeologicFeature {
    QVL_ENTITY_CLASS(qvl_GeologicFault)
public:
    /// "GeologicFault".
    static const qvl_cppUtil::String FEATURE_KIND;

    /// The same object: equal ids (two requests). Throws "Could not compare
    /// this GeologicFault with given GeologicFault. ".
    bool operator==(const qvl_GeologicFault &other) const;
    bool operator<(const qvl_GeologicFault &other) const;

    /// The faults of `project` (an entity query). A nil project throws
    /// qvl_UserException "Couldn't return any GeologicFault objects for given
    /// project. " with the trace entry "qvl_Project input parameter is nil. ".
    static qvl_Array<qvl_GeologicFault> getGeologicFaultsInProject(const qvl_Project &project);

    /// A new fault named `name`, made by the fault factory of the project's
    /// data server with the project's session (sent as it is, nil or not).
    /// Throws "Could not create. ": a nil project with the trace entry
    /// "qvl_Project input parameter is nil. " before any request; no
    /// factory at all, a factory of another kind ("couldn't get the
    /// NewGeologicFault factory in the qvl_GeologicFault::create method. ")
    /// or the factory's refusal after requests.
    static qvl_GeologicFault create(const qvl_Project &project, const qvl_cppUtil::String &name);

    /// The kind the server stores ("getKind call failed. ").
    qvl_cppUtil::String getKind() const override;
};

extern template class QVL_API qvl_Array<qvl_GeologicFault>;

#endif
