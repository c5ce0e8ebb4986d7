// qvl_DataStoreChangeEvent: one change a data store reports through the
// shared services' data-store event manager.
#ifndef QVL_DATASTORECHANGEEVENT_H
#define QVL_DATASTORECHANGEEVENT_H

#include <qvl/Export.h>
#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Array.h>
#include <qvl/qvl_Event.h>

/// A query of one type (insert, update or delete) ran against a table of a
/// project of a data-store installation and touched the data named by the
/// key texts and column names.
///
/// The library builds these events only by decoding what the data-store
/// change listener receives (qvl_DataStoreChangeEventListener); the setters
/// are protected. On the wire the filterable data holds, in this order,
/// "DataStoreChangeQueryType" (an EpQuery::QueryType, no value for a query
/// type other than 1, 2 or 3), "DataStoreInstallationName",
/// "DataStoreProjectName", "DataStoreTableName" (strings),
/// "DataStoreKeyStrings" and, only when there are column names,
/// "DataStoreColumnNames" (sequences of strings).
///
/// A plain value; a copy shares the representation of the two lists
/// (copy-on-write, as qvl_Array does).
class QVL_API qvl_DataStoreChangeEvent : public qvl_Event {
public:
    /// The values of EpQuery::QueryType of the same names. An event that
    /// never received a query type holds 0 (no query type), which is none
    /// of these.
    enum QueryType { QT_INSERT = 1, QT_UPDATE = 2, QT_DELETE = 3 };

    /// Type "DataStoreChangeEvent", query type 0, empty texts and lists,
    /// not valid.
    qvl_DataStoreChangeEvent();
    qvl_DataStoreChangeEvent(const qvl_DataStoreChangeEvent &other);
    ~qvl_DataStoreChangeEvent() override;
    /// Copies the event part and every field; reports nothing of its own.
    qvl_DataStoreChangeEvent &operator=(const qvl_DataStoreChangeEvent &other);
    /// Event parts, valid flags, query types, texts and lists equal.
    bool operator==(const qvl_DataStoreChangeEvent &other) const;
    /// True only when EACH of these is less: the event part, the valid flag,
    /// the query type, the three texts, and the sizes of the two lists. No
    /// ordering of events.
    bool operator<(const qvl_DataStoreChangeEvent &other) const;

    QueryType getQueryType() const;
    qvl_cppUtil::String getInstallationName() const;
    qvl_cppUtil::String getProjectName() const;
    qvl_cppUtil::String getTableName() const;
    /// The key texts of the changed data (qvl_cppUtil::Key text form).
    const qvl_Array<qvl_cppUtil::String> &getKeyStrings() const;
    const qvl_Array<qvl_cppUtil::String> &getColumnNames() const;

protected:
    /// Decodes a received CosNotification::StructuredEvent. The event part's
    /// failures leave as qvl_Event's decoding constructor says. The
    /// filterable data is walked in order, names compared in full, until a
    /// property clears the valid flag: an unknown name, a query type other
    /// than 1, 2 or 3, or a key-string or column-name value that holds no
    /// sequence of strings makes the event not valid (fields read before it
    /// keep their values); a name given twice takes the later value. Other
    /// failures throw qvl_SystemException "Could not construct an Data Store
    /// Change Event object. ".
    explicit qvl_DataStoreChangeEvent(void *structuredEvent);

    /// True when decoding accepted every property.
    bool isValid() const;

    void setQueryType(QueryType queryType);
    void setInstallationName(qvl_cppUtil::String installationName);
    void setProjectName(qvl_cppUtil::String projectName);
    void setTableName(qvl_cppUtil::String tableName);
    void setKeyStrings(const qvl_Array<qvl_cppUtil::String> &keyStrings);
    void setColumnNames(const qvl_Array<qvl_cppUtil::String> &columnNames);

    /// A new CosNotification::FilterableEventBody of five records, six with
    /// column names; the caller owns it. Throws qvl_SystemException "Could
    /// not construct Filterable Data for this Data Store Change Event. ".
    void *createFilterableData() const override;

private:
    friend class qvl_DataStoreChangeEventListener;

    bool _valid = false;
    QueryType _queryType = static_cast<QueryType>(0);
    qvl_cppUtil::String _installationName;
    qvl_cppUtil::String _projectName;
    qvl_cppUtil::String _tableName;
    qvl_Array<qvl_cppUtil::String> _keyStrings;
    qvl_Array<qvl_cppUtil::String> _columnNames;
};

#endif
