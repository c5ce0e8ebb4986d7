// qvl_ProjectIdentifier: a project named without a remote reference.
#ifndef QVL_PROJECTIDENTIFIER_H
#define QVL_PROJECTIDENTIFIER_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>

/// The three texts that name a project: the type of its data store, the
/// data-store installation and the project's name within it, in the member
/// order the servers use.
///
/// A plain value: copies own their texts. Nothing throws and nothing asks a
/// server.
class QVL_API qvl_ProjectIdentifier {
public:
    qvl_cppUtil::String dataStoreType;
    qvl_cppUtil::String dataStoreInstallationName;
    qvl_cppUtil::String projectName;

    /// Three empty texts.
    qvl_ProjectIdentifier();
    /// Data-store type, installation name and project name, in that order.
    qvl_ProjectIdentifier(qvl_cppUtil::String dataStoreType, qvl_cppUtil::String dataStoreInstallationName,
                          qvl_cppUtil::String projectName);
    qvl_ProjectIdentifier(const qvl_ProjectIdentifier &other);
    qvl_ProjectIdentifier &operator=(const qvl_ProjectIdentifier &other);
    ~qvl_ProjectIdentifier();

    /// All three texts equal.
    bool operator==(const qvl_ProjectIdentifier &other) const;
    /// Each of the three texts byte-wise less than the other's text of the
    /// same member: a member-wise test, not an order (an identifier whose
    /// type sorts first but whose installation sorts last is neither less
    /// nor greater).
    bool operator<(const qvl_ProjectIdentifier &other) const;
};

extern template class QVL_API qvl_Array<qvl_ProjectIdentifier>;

#endif
