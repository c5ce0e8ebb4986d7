// qvl_StringPair: a key text with a value text.
#ifndef QVL_STRINGPAIR_H
#define QVL_STRINGPAIR_H

#include <qvl/Export.h>
#include <qvl/qvl_Array.h>
#include <qvl/cppUtil/String.h>

/// A named string property on the client side: the attributes of data stores
/// and projects, aliases, string properties and origins travel as lists of
/// pairs.
///
/// A plain value owned by its holder: copies own copies of both texts and
/// nothing is shared or locked. Nothing here throws except an exhausted
/// allocator while copying a text.
class QVL_API qvl_StringPair {
public:
    /// Empty key and empty value.
    qvl_StringPair();
    /// Copies of both character strings; a null pointer gives the empty text.
    qvl_StringPair(const char *key, const char *value);
    /// Copies of both texts.
    qvl_StringPair(const qvl_cppUtil::String &key, const qvl_cppUtil::String &value);
    qvl_StringPair(const qvl_StringPair &other);
    ~qvl_StringPair();

    /// Assigns the key, then the value; assigning a pair to itself leaves it
    /// unchanged.
    qvl_StringPair &operator=(const qvl_StringPair &other);

    /// True when the keys are equal texts and the values are equal texts
    /// (byte equality); the values are compared only when the keys are equal.
    bool operator==(const qvl_StringPair &other) const;
    /// True for any two pairs, a pair and itself included: pairs have no
    /// order, and nothing in the library sorts them.
    bool operator<(const qvl_StringPair &other) const;

    /// A copy of the key.
    qvl_cppUtil::String getKey() const;
    /// A copy of the value.
    qvl_cppUtil::String getValue() const;
    void setKey(const qvl_cppUtil::String &key);
    void setValue(const qvl_cppUtil::String &value);

private:
    qvl_cppUtil::String _key;
    qvl_cppUtil::String _value;
};

extern template class QVL_API qvl_Array<qvl_StringPair>;
extern template class QVL_API qvl_Array<qvl_Array<qvl_StringPair>>;

#endif
