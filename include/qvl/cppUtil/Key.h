// qvl_cppUtil::Key: names a kind of entity in one project of one data store,
// and travels as its XML key text.
#ifndef QVL_CPPUTIL_KEY_H
#define QVL_CPPUTIL_KEY_H

#include <qvl/Export.h>
#include <qvl/cppUtil/Array.h>
#include <qvl/cppUtil/String.h>

namespace qvl_cppUtil {

/// The data store's type, the data store, the project, the entity type (its
/// parts joined by "::"), the table name of the entity type (the entity with
/// its first "::" written "_") and a version (1 unless set).
///
/// The key text, written by `getXML`, is exactly
///   <key v="%u" type="%s" store="%s" project="%s" entity="%s">%s</key>
/// with the version, the four escaped texts and the vendor text of a derived
/// key. The table is not written; a reader derives it from the entity.
///
/// The entity and the table always agree: setting one sets the other. An
/// entity that begins or ends with its first "::" (a table that begins or
/// ends with its first "_") has no counterpart: setting it, or building a
/// key with it, throws the C string "String index out of bounds." (a
/// `const char *`, as `String::substring` does) and leaves the key as it was.
///
/// A plain value: copies hold their own texts, nothing is locked.
/// Applications may derive their own key and carry extra data inside the key
/// element through `getVendorXML` and `parseVendor`.
class QVL_API Key {
public:
    /// One child element found below the key element when a key text is
    /// read: `name` is its dotted path ("a", "a.c"), `value` its text (empty
    /// when it has none).
    struct Element {
        String name;
        String value;
    };

    /// Version, type and store; project, entity and table empty.
    explicit Key(unsigned version = 1, const char *type = "", const char *store = "");
    /// Entity, version, type and store; project empty, table derived.
    /// Throws "String index out of bounds." for an entity without table name.
    Key(const char *entity, unsigned version, const char *type, const char *store);
    /// Project, entity, version, type and store; table derived. Throws as
    /// the constructor above.
    Key(const char *project, const char *entity, unsigned version, const char *type, const char *store);
    /// Copies the five texts and the version.
    Key(const Key &other);
    /// Copies the five texts and the version; self-assignment does nothing.
    Key &operator=(const Key &other);
    virtual ~Key();

    const String &type() const { return _type; }
    const String &store() const { return _store; }
    const String &project() const { return _project; }
    const String &entity() const { return _entity; }
    const String &table() const { return _table; }
    unsigned version() const { return _version; }

    void type(const String &value);
    void store(const String &value);
    void project(const String &value);
    /// Sets the entity and the table derived from it (A::B::C gives the
    /// table A_B::C). Throws "String index out of bounds." when the entity
    /// begins or ends with its first "::"; the key is then unchanged.
    void entity(const String &value);
    /// Sets the table and the entity derived from it (A_B_C gives the entity
    /// A::B_C). Throws "String index out of bounds." when the table begins or
    /// ends with its first "_"; the key is then unchanged.
    void table(const String &value);
    void version(unsigned value);

    /// The key text (see the class comment). Throws only a failed allocation.
    String getXML() const;

    /// The texts of `keys` that read as keys and whose type, store, project
    /// and entity equal the non-empty ones of `filter` (empty filter fields
    /// match anything; version and table are not compared), in their input
    /// order. Each text is read into a fresh key, so a field that a text does
    /// not give never comes from an earlier text. Texts that do not read are
    /// left out; nothing is thrown but a failed allocation.
    static StringArray filterKeys(const StringArray &keys, Key &filter);

    /// Called after a key text was read into this key, with the child
    /// elements of the key element in the order of their start tags; false
    /// makes the read fail. The base accepts anything.
    virtual bool parseVendor(const qvl_cppUtil_Array<Element> &elements);

protected:
    /// The text that `getXML` puts, unescaped, inside the key element. The
    /// base gives the empty text.
    virtual String getVendorXML() const;

    /// `text` with the five XML characters written as references: " as
    /// "&quot;", ' as "&apos;", & as "&amp;", < as "&lt;", > as "&gt;".
    String encode(const char *text) const;
    /// The inverse of `encode`: each of the five references, scanned from
    /// the left, becomes its character; any other "&" stays as it is.
    String decode(const char *text) const;

private:
    static String convertToTable(const String &entity);
    static String convertToEntity(const String &table);

    String _type;
    String _store;
    String _project;
    String _entity;
    String _table;
    unsigned _version;
};

} // namespace qvl_cppUtil

#endif
