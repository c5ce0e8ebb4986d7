/*
 * Models a data-store row change: its query type, installation, project, table, key strings and
 * column names, each stored under its own name in the body. The void* constructor walks the body
 * entries by name. The first unknown name, unreadable value or query type other than insert,
 * update or delete marks the event invalid and stops the walk. Callers therefore check isValid
 * rather than catch an error. createFilterableData writes the same names back, but writes the
 * column names only when there are any. The copy constructor reuses operator=.
 */
#include <qvl/qvl_DataStoreChangeEvent.h>

#include "core/events/EventKinds.h"
#include "util/PropertyValueText.h"

#include <EpQuery.hh>

#include <cstring>

using qvl_cppUtil::String;
using namespace qvl_eventkinds;

namespace {

// These entry names are shared by the decoding constructor and createFilterableData, so renaming
// one must change both sides together.
const char *const kQueryType = "DataStoreChangeQueryType";
const char *const kInstallationName = "DataStoreInstallationName";
const char *const kProjectName = "DataStoreProjectName";
const char *const kTableName = "DataStoreTableName";
const char *const kKeyStrings = "DataStoreKeyStrings";
const char *const kColumnNames = "DataStoreColumnNames";

bool isChange(long queryType)
{
    // Only the three change kinds count; any other query type makes a received event invalid, and
    // when sending it is written as an empty value.
    return queryType == qvl_DataStoreChangeEvent::QT_INSERT || queryType == qvl_DataStoreChangeEvent::QT_UPDATE ||
           queryType == qvl_DataStoreChangeEvent::QT_DELETE;
}

// The text form of a name's value into `text`; false (text untouched) for a
// value that is no text, number, boolean or character. The event comes
// from outside: a reference, or a composite that may carry one, is never
// called out to for its text.
bool readText(const CORBA::Any &value, String &text)
{
    CORBA::TypeCode_var type = value.type();
    // Aliases are unwrapped to the type they name, so a typedef of string is read like a string.
    while (type->kind() == CORBA::tk_alias)
        type = type->content_type();
    switch (type->kind()) {
    case CORBA::tk_string:
    case CORBA::tk_short:
    case CORBA::tk_long:
    case CORBA::tk_longlong:
    case CORBA::tk_ushort:
    case CORBA::tk_ulong:
    case CORBA::tk_ulonglong:
    case CORBA::tk_float:
    case CORBA::tk_double:
    case CORBA::tk_boolean:
    case CORBA::tk_char:
    case CORBA::tk_octet:
        break;
    // Every other kind, including object references, structs and sequences, returns false without
    // reading the value.
    default:
        return false;
    }
    qvl_util::String written;
    // The value goes to the shared property-value helper only after its kind passed the check
    // above.
    qvl_util::anyToString(written, value);
    text = String(written.c_str());
    return true;
}

// The texts of the sequence of strings `value` holds, into `texts`; false
// (texts untouched) when it holds anything else.
bool readStrings(const CORBA::Any &value, qvl_Array<String> &texts)
{
    const CORBA::StringSeq *received = nullptr;
    // Extracting through a const pointer leaves the sequence owned by the Any; only the texts are
    // copied out.
    if (!(value >>= received))
        return false;
    qvl_Array<String> result;
    for (CORBA::ULong i = 0; i < received->length(); ++i)
        result.addElement(String((*received)[i].in()));
    // Assigned whole, so it replaces any earlier texts instead of adding to them.
    texts = result;
    return true;
}

} // namespace

// The fixed base name used for events built locally; a received event takes its name from its
// header.
qvl_DataStoreChangeEvent::qvl_DataStoreChangeEvent() : qvl_Event("DataStoreChangeEvent") {}

// The base gets the fixed name first, then operator= copies every field, including the base part,
// from other.
qvl_DataStoreChangeEvent::qvl_DataStoreChangeEvent(const qvl_DataStoreChangeEvent &other)
    : qvl_Event("DataStoreChangeEvent")
{
    *this = other;
}

qvl_DataStoreChangeEvent::qvl_DataStoreChangeEvent(void *structuredEvent) : qvl_Event(structuredEvent)
{
    // Starts out valid; any entry below may clear the flag, and the loop condition then ends the
    // walk.
    _valid = true;
    qvl_failure::run(QVL_SITE(qvl_DataStoreChangeEvent, qvl_DataStoreChangeEvent,
                              "Could not construct an Data Store Change Event object. "),
                     [&] {
                         // A private copy: the received event stays as it came.
                         const Body body = structured(structuredEvent).filterable_data;
                         // Duplicate names are accepted, and the later entry overwrites the
                         // earlier one; two table-name entries leave the second.
                         for (CORBA::ULong i = 0; _valid && i < body.length(); ++i) {
                             const char *name = body[i].name.in();
                             const CORBA::Any &value = body[i].value;
                             if (std::strcmp(name, kQueryType) == 0) {
                                 EpQuery::QueryType queryType;
                                 // Extraction fails if the value is not that enum; a value outside
                                 // insert, update and delete also clears validity and leaves
                                 // _queryType as it was.
                                 if ((value >>= queryType) && isChange(static_cast<long>(queryType)))
                                     _queryType = static_cast<QueryType>(queryType);
                                 else
                                     _valid = false;
                             } else if (std::strcmp(name, kInstallationName) == 0) {
                                 _valid = readText(value, _installationName);
                             } else if (std::strcmp(name, kProjectName) == 0) {
                                 _valid = readText(value, _projectName);
                             } else if (std::strcmp(name, kTableName) == 0) {
                                 _valid = readText(value, _tableName);
                             } else if (std::strcmp(name, kKeyStrings) == 0) {
                                 _valid = readStrings(value, _keyStrings);
                             } else if (std::strcmp(name, kColumnNames) == 0) {
                                 _valid = readStrings(value, _columnNames);
                             } else {
                                 // Any name not listed above marks the whole event invalid.
                                 _valid = false;
                             }
                         }
                     });
}

qvl_DataStoreChangeEvent::~qvl_DataStoreChangeEvent() = default;

qvl_DataStoreChangeEvent &qvl_DataStoreChangeEvent::operator=(const qvl_DataStoreChangeEvent &other)
{
    if (&other == this)
        return *this;
    qvl_Event::operator=(other);
    _valid = other._valid;
    _queryType = other._queryType;
    _installationName = other._installationName;
    _projectName = other._projectName;
    _tableName = other._tableName;
    _keyStrings = other._keyStrings;
    _columnNames = other._columnNames;
    return *this;
}

bool qvl_DataStoreChangeEvent::operator==(const qvl_DataStoreChangeEvent &other) const
{
    return qvl_Event::operator==(other) && _valid == other._valid && _queryType == other._queryType &&
           _installationName == other._installationName && _projectName == other._projectName &&
           _tableName == other._tableName && _keyStrings == other._keyStrings && _columnNames == other._columnNames;
}

bool qvl_DataStoreChangeEvent::operator<(const qvl_DataStoreChangeEvent &other) const
{
    return qvl_Event::operator<(other) && _valid < other._valid && _queryType < other._queryType &&
           _installationName < other._installationName && _projectName < other._projectName &&
           _tableName < other._tableName && _keyStrings.size() < other._keyStrings.size() &&
           _columnNames.size() < other._columnNames.size();
}

qvl_DataStoreChangeEvent::QueryType qvl_DataStoreChangeEvent::getQueryType() const
{
    return _queryType;
}

String qvl_DataStoreChangeEvent::getInstallationName() const
{
    return _installationName;
}

String qvl_DataStoreChangeEvent::getProjectName() const
{
    return _projectName;
}

String qvl_DataStoreChangeEvent::getTableName() const
{
    return _tableName;
}

// Returns a reference into the event, which lasts only as long as the event does and shows later
// setter calls.
const qvl_Array<String> &qvl_DataStoreChangeEvent::getKeyStrings() const
{
    return _keyStrings;
}

const qvl_Array<String> &qvl_DataStoreChangeEvent::getColumnNames() const
{
    return _columnNames;
}

bool qvl_DataStoreChangeEvent::isValid() const
{
    return _valid;
}

// Any value is stored here; only the three change kinds produce a readable query type in
// createFilterableData.
void qvl_DataStoreChangeEvent::setQueryType(QueryType queryType)
{
    _queryType = queryType;
}

void qvl_DataStoreChangeEvent::setInstallationName(String installationName)
{
    _installationName = installationName;
}

void qvl_DataStoreChangeEvent::setProjectName(String projectName)
{
    _projectName = projectName;
}

void qvl_DataStoreChangeEvent::setTableName(String tableName)
{
    _tableName = tableName;
}

void qvl_DataStoreChangeEvent::setKeyStrings(const qvl_Array<String> &keyStrings)
{
    _keyStrings = keyStrings;
}

void qvl_DataStoreChangeEvent::setColumnNames(const qvl_Array<String> &columnNames)
{
    _columnNames = columnNames;
}

void *qvl_DataStoreChangeEvent::createFilterableData() const
{
    return qvl_failure::run(QVL_SITE(qvl_DataStoreChangeEvent, createFilterableData,
                                     "Could not construct Filterable Data for this Data Store Change Event. "),
                            [&] {
                                std::unique_ptr<Body> body = newBody();
                                CORBA::Any queryType;
                                // For an unlisted query type, queryType stays empty but is still
                                // appended, so a receiver finds the name, fails the extraction and
                                // marks the event invalid.
                                if (isChange(_queryType))
                                    queryType <<= static_cast<EpQuery::QueryType>(_queryType);
                                append(*body, kQueryType, queryType);
                                CORBA::Any text;
                                // Each <<= replaces the Any's previous content, so every append is
                                // given the text that was just stored.
                                text <<= _installationName.value();
                                append(*body, kInstallationName, text);
                                text <<= _projectName.value();
                                append(*body, kProjectName, text);
                                text <<= _tableName.value();
                                append(*body, kTableName, text);
                                CORBA::Any texts;
                                putStrings(texts, _keyStrings);
                                append(*body, kKeyStrings, texts);
                                // Column names are written only when there are some, while key
                                // strings are always written, even when empty.
                                if (_columnNames.size() > 0) {
                                    putStrings(texts, _columnNames);
                                    append(*body, kColumnNames, texts);
                                }
                                return static_cast<void *>(body.release());
                            });
}
