// An application's own key: a key of the library that also names one well,
// by its name and its numeric id, carried inside the key element.
#ifndef QVL_CONSUMER_WELLKEY_H
#define QVL_CONSUMER_WELLKEY_H

#include <qvl/cppUtil/Array.h>
#include <qvl/cppUtil/Key.h>
#include <qvl/cppUtil/String.h>

#include <cerrno>
#include <cstdlib>

/// Writes its well as <well><name>..</name><id>..</id></well> inside the key
/// element; a key text without both of them, or with an id that is not a
/// whole number, does not read as a well key.
class WellKey : public qvl_cppUtil::Key {
public:
    WellKey() = default;
    WellKey(const char *project, const char *entity, unsigned version, const char *type, const char *store,
            const char *wellName, long wellId)
        : Key(project, entity, version, type, store), _wellName(wellName), _wellId(wellId)
    {
    }

    const qvl_cppUtil::String &wellName() const { return _wellName; }
    long wellId() const { return _wellId; }

    bool parseVendor(const qvl_cppUtil_Array<Element> &elements) override
    {
        const Element *name = nullptr;
        const Element *id = nullptr;
        for (unsigned i = 0; i < elements.size(); ++i) {
            if (elements[i].name == "well.name")
                name = &elements[i];
            else if (elements[i].name == "well.id")
                id = &elements[i];
        }
        long number = 0;
        if (name == nullptr || id == nullptr || !readId(id->value.value(), number))
            return false;
        // Only a complete well replaces the one the key held.
        _wellName = name->value;
        _wellId = number;
        return true;
    }

protected:
    qvl_cppUtil::String getVendorXML() const override
    {
        qvl_cppUtil::String text("<well><name>");
        text += encode(_wellName);
        text += "</name><id>";
        text << _wellId;
        text += "</id></well>";
        return text;
    }

private:
    static bool readId(const char *text, long &number)
    {
        if (*text == '\0')
            return false;
        char *end = nullptr;
        errno = 0;
        const long value = std::strtol(text, &end, 10);
        if (errno == ERANGE || *end != '\0')
            return false;
        number = value;
        return true;
    }

    qvl_cppUtil::String _wellName;
    long _wellId = 0;
};

#endif
