/*
 * Wraps a remote object seen as a CORBA property set and reads and writes its string and
 * string-sequence properties, lists its names and reads all name and value pairs. Each member
 * resolves the property set through propertySet, makes its request inside qvl_failure::run and
 * maps the listed CosPropertyService exceptions to user or system failures with the member's site
 * text. Copies share the remote reference, with counts taken through qvl_RemoteAccess, while
 * equality and ordering go by wrapper identity. getStringPropertyPairs builds on getPropertyNames
 * and getStringProperty.
 */
#include <qvl/qvl_PropertyObject.h>

#include "core/wire/qvl_Converter.h"
#include "foundation/Failure.h"
#include "foundation/RemoteAccess.h"
#include "util/Iterators.h"
#include "util/PropertyValueText.h"

#include <CosPropertyService.hh>
#include <DosTypes.hh>

#include <functional>

qvl_PropertyObject::qvl_PropertyObject() = default;

// The stub is checked for null before the base is built; with duplicate true the wrapper takes a
// new count on the remote reference, otherwise no count is taken here.
qvl_PropertyObject::qvl_PropertyObject(const qvl_RemoteStub &stub, bool duplicate)
    : qvl_RemoteObject(qvl_RemoteAccess::nonNull(stub, "Can't instantiate an qvl_PropertyObject with a NULL pointer"),
                       qvl_RemoteAccess::internal())
{
    if (duplicate)
        qvl_RemoteAccess::duplicate(*this);
}

qvl_PropertyObject::qvl_PropertyObject(const qvl_PropertyObject &other, bool duplicate)
    : qvl_RemoteObject(other, qvl_RemoteAccess::internal())
{
    // The copy shares other's reference and takes its own count only when duplicate is true.
    if (duplicate)
        qvl_RemoteAccess::takeCount(*this);
}

qvl_PropertyObject &qvl_PropertyObject::operator=(const qvl_PropertyObject &other)
{
    return qvl_failure::run(QVL_SITE(qvl_PropertyObject, operator=, "Could not copy the provided property object. "),
                            [&]() -> qvl_PropertyObject & {
                                // Self-assignment is skipped; otherwise the base takes other's
                                // reference and a count is always taken, with no flag as in the
                                // copy constructor.
                                if (&other != this) {
                                    qvl_RemoteObject::operator=(other);
                                    qvl_RemoteAccess::takeCount(*this);
                                }
                                return *this;
                            });
}

qvl_PropertyObject::~qvl_PropertyObject() = default;

// Internal constructors pass stub or object and tag straight to the base, with no null check and
// no count.
qvl_PropertyObject::qvl_PropertyObject(const qvl_RemoteStub &stub, const qvl_Internal &internal)
    : qvl_RemoteObject(stub, internal)
{
}

qvl_PropertyObject::qvl_PropertyObject(const qvl_RemoteObject &other, const qvl_Internal &internal)
    : qvl_RemoteObject(other, internal)
{
}

bool qvl_PropertyObject::operator==(const qvl_PropertyObject &other) const
{
    // Identity, not remote reference: two wrappers of the same remote object compare unequal.
    return this == &other;
}

bool qvl_PropertyObject::operator<(const qvl_PropertyObject &other) const
{
    // std::less gives a total order over pointers to unrelated objects, which the built-in
    // less-than does not promise.
    return std::less<const qvl_PropertyObject *>()(this, &other);
}

// ---- Properties ----

namespace {

using qvl_failure::Kind;

// The property set behind the wrapper. Narrowing a reference whose
// interface the ORB already knows (a session, a project set, a user) makes
// no remote call.
CosPropertyService::PropertySetDef_var propertySet(const qvl_RemoteObject &wrapper)
{
    CORBA::Object_ptr base = static_cast<CORBA::Object_ptr>(qvl_RemoteAccess::anyBaseObject(wrapper));
    CosPropertyService::PropertySetDef_var set = CosPropertyService::PropertySetDef::_narrow(base);
    // A nil result means the object does not support PropertySetDef, so every member fails here
    // before any property request.
    if (CORBA::is_nil(set.in()))
        throw qvl_SystemException("The remote object is no property set.");
    return set;
}

// The property a refused definition was about: " name = N : value = V".
struct NameAndValue {
    // References, not copies: an instance must not outlive the name and value it was made from,
    // which setStringProperty ensures by building it from its own parameters before run.
    const qvl_cppUtil::String &name;
    const qvl_cppUtil::String &value;

    template <class E>
    qvl_cppUtil::String operator()(const E &) const
    {
        qvl_cppUtil::String text(" name = ");
        text += name;
        text += " : value = ";
        text += value;
        return text;
    }
};

const char *reasonName(CosPropertyService::ExceptionReason reason)
{
    switch (reason) {
    case CosPropertyService::invalid_property_name:
        return "invalid_property_name";
    case CosPropertyService::conflicting_property:
        return "conflicting_property";
    case CosPropertyService::property_not_found:
        return "property_not_found";
    case CosPropertyService::unsupported_type_code:
        return "unsupported_type_code";
    case CosPropertyService::unsupported_property:
        return "unsupported_property";
    case CosPropertyService::unsupported_mode:
        return "unsupported_mode";
    case CosPropertyService::fixed_property:
        return "fixed_property";
    case CosPropertyService::read_only_property:
        return "read_only_property";
    // Reasons outside the eight listed get a fixed fallback text instead of failing.
    default:
        return "UNKOWN";
    }
}

// One trace entry per refused property, in the server's order, in place of
// the usual location entry.
qvl_Array<qvl_cppUtil::String> refusedProperties(const CosPropertyService::MultipleExceptions &e,
                                                 const qvl_failure::Site &)
{
    // The site is ignored; an entry reads "reason = read_only_property, failing_property_name =
    // size", and a reply with three refusals yields three entries.
    qvl_Array<qvl_cppUtil::String> trace;
    for (CORBA::ULong i = 0; i < e.exceptions.length(); ++i) {
        qvl_cppUtil::String entry("reason = ");
        entry += reasonName(e.exceptions[i].reason);
        entry += ", failing_property_name = ";
        entry += e.exceptions[i].failing_property_name.in();
        trace.addElement(entry);
    }
    return trace;
}

// The text of a property value: a string as it is, anything else as its
// display text.
qvl_cppUtil::String valueText(const CORBA::Any &value)
{
    CORBA::TypeCode_var type = value.type();
    // Aliases are unwrapped so a typedef of string is still read as a plain string.
    while (type->kind() == CORBA::tk_alias)
        type = type->content_type();
    if (type->kind() == CORBA::tk_string)
        return qvl_Converter::convertAnyToString(value);
    // Values of any other kind, numbers included, are turned into display text rather than
    // refused.
    qvl_util::String text;
    qvl_util::anyToString(text, value);
    return qvl_cppUtil::String(text.c_str());
}

// Names handed over in a batch, appended in order: never more than the
// reply holds.
void appendNames(qvl_Array<qvl_cppUtil::String> &names, const CosPropertyService::PropertyNames &batch)
{
    for (CORBA::ULong i = 0; i < batch.length(); ++i)
        names.addElement(qvl_cppUtil::String(batch[i].in()));
}

// How many names one request to the iterator asks for.
const CORBA::ULong kNamesPerBatch = 100;

// Reads the iterator to its end, keeping every name, and destroys it.
void drainNames(qvl_Array<qvl_cppUtil::String> &names, CosPropertyService::PropertyNamesIterator_ptr iterator)
{
    qvl_util::drainIterator(iterator, [&](CosPropertyService::PropertyNamesIterator_ptr it) {
        CosPropertyService::PropertyNames_var batch;
        const CORBA::Boolean more = it->next_n(kNamesPerBatch, batch.out());
        // The batch is appended before the check, so the names of the last reply are kept even
        // when it reports no more.
        appendNames(names, batch.in());
        // Stops when the server reports no more or sends an empty batch, so an iterator that keeps
        // answering true with nothing cannot loop forever.
        return more && batch->length() > 0;
    });
}

} // namespace

qvl_cppUtil::String qvl_PropertyObject::getStringProperty(const qvl_cppUtil::String &name) const
{
    // A missing or badly named property becomes a user failure with no extra detail.
    return qvl_failure::run(
        QVL_SITE(qvl_PropertyObject, getStringProperty, "Could not return the string value for given property name. "),
        [&] {
            CosPropertyService::PropertySetDef_var set = propertySet(*this);
            // The returned Any is owned by the _var and released after the text is made.
            CORBA::Any_var value = set->get_property_value(name.value());
            return valueText(value.in());
        },
        QVL_AS_USER_WITH(CosPropertyService::PropertyNotFound, qvl_failure::NoDetail()),
        QVL_AS_USER_WITH(CosPropertyService::InvalidPropertyName, qvl_failure::NoDetail()));
}

void qvl_PropertyObject::setStringProperty(const qvl_cppUtil::String &name, const qvl_cppUtil::String &value)
{
    const NameAndValue property{name, value};
    qvl_failure::run(
        QVL_SITE(qvl_PropertyObject, setStringProperty, "Could not insert/update the provided property. "),
        [&] {
            CosPropertyService::PropertySetDef_var set = propertySet(*this);
            CORBA::Any any;
            any <<= value.value();
            // define_property creates the property or replaces its value, so one call serves
            // insert and update; refusals become user or system failures carrying the name and
            // value.
            set->define_property(name.value(), any);
        },
        QVL_AS_USER_WITH(CosPropertyService::ConflictingProperty, property),
        QVL_AS_SYSTEM_WITH(CosPropertyService::UnsupportedTypeCode, property),
        QVL_AS_SYSTEM_WITH(CosPropertyService::UnsupportedProperty, property),
        QVL_AS_USER_WITH(CosPropertyService::ReadOnlyProperty, property),
        QVL_AS_USER_WITH(CosPropertyService::InvalidPropertyName, qvl_failure::NoDetail()));
}

qvl_Array<qvl_cppUtil::String> qvl_PropertyObject::getStringArrayProperty(const qvl_cppUtil::String &name) const
{
    return qvl_failure::run(
        QVL_SITE(qvl_PropertyObject, getStringArrayProperty,
                 "Could not return the string values for given property name. "),
        [&] {
            CosPropertyService::PropertySetDef_var set = propertySet(*this);
            CORBA::Any_var value = set->get_property_value(name.value());
            qvl_Array<qvl_cppUtil::String> result;
            CORBA::TypeCode_var type = value->type();
            while (type->kind() == CORBA::tk_alias)
                type = type->content_type();
            // After unwrapping aliases the value must be a sequence; anything else is refused as a
            // user failure.
            if (type->kind() != CORBA::tk_sequence)
                throw qvl_UserException("Property is not a sequence.");
            CORBA::StringSeq strings;
            CosPropertyService::Properties list;
            // A string sequence is tried first, then a property list whose values become display
            // text; a sequence of any other element type yields an empty array without error.
            if (qvl_util::stringsInAny(value.in(), strings)) {
                for (CORBA::ULong i = 0; i < strings.length(); ++i)
                    result.addElement(qvl_cppUtil::String(strings[i].in()));
            } else if (qvl_util::propertiesInAny(value.in(), list)) {
                for (CORBA::ULong i = 0; i < list.length(); ++i) {
                    qvl_util::String text;
                    qvl_util::propertyValueToString(text, list[i]);
                    result.addElement(qvl_cppUtil::String(text.c_str()));
                }
            }
            return result;
        },
        QVL_AS_USER_WITH(CosPropertyService::PropertyNotFound, qvl_failure::NoDetail()),
        QVL_AS_USER_WITH(CosPropertyService::InvalidPropertyName, qvl_failure::NoDetail()));
}

void qvl_PropertyObject::setStringArrayProperty(const qvl_cppUtil::String &name,
                                                const qvl_Array<qvl_cppUtil::String> &values)
{
    // Unlike setStringProperty, no CosPropertyService exception gets its own mapping here.
    qvl_failure::run(QVL_SITE(qvl_PropertyObject, setStringArrayProperty,
                              "Could not insert/update the given list of provided properties. "),
                     [&] {
                         CosPropertyService::PropertySetDef_var set = propertySet(*this);
                         DosTypes::StringSeq strings;
                         // Sized first so every index up to size minus one can be assigned; an
                         // empty array defines the property as an empty sequence.
                         strings.length(values.size());
                         for (unsigned i = 0; i < values.size(); ++i)
                             strings[i] = values[i].value();
                         CORBA::Any any;
                         any <<= strings;
                         set->define_property(name.value(), any);
                     });
}

void qvl_PropertyObject::setStringPropertyPairs(const qvl_Array<qvl_StringPair> &pairs)
{
    qvl_failure::run(
        QVL_SITE(qvl_PropertyObject, setStringPropertyPairs,
                 "Could not insert/update the given list of provided properties. "),
        [&] {
            CosPropertyService::PropertySetDef_var set = propertySet(*this);
            CosPropertyService::Properties list;
            // All pairs go in one define_properties request; a MultipleExceptions reply becomes a
            // user failure whose trace lists each refused property in place of the location entry.
            list.length(pairs.size());
            for (unsigned i = 0; i < pairs.size(); ++i) {
                list[i].property_name = pairs[i].getKey().value();
                list[i].property_value <<= pairs[i].getValue().value();
            }
            set->define_properties(list);
        },
        QVL_RAISE(CosPropertyService::MultipleExceptions, User, qvl_failure::siteFailure, refusedProperties));
}

qvl_Array<qvl_cppUtil::String> qvl_PropertyObject::getPropertyNames() const
{
    return qvl_failure::run(
        QVL_SITE(qvl_PropertyObject, getPropertyNames, "Could not return a list of property names for this object. "),
        [&] {
            CosPropertyService::PropertySetDef_var set = propertySet(*this);
            // The count is asked first so the first reply can be asked for every name at once,
            // which takes two requests before any iterator is read.
            const CORBA::ULong count = set->get_number_of_properties();
            CosPropertyService::PropertyNames_var names;
            CosPropertyService::PropertyNamesIterator_var rest;
            set->get_all_property_names(count, names.out(), rest.out());
            qvl_Array<qvl_cppUtil::String> result;
            appendNames(result, names.in());
            // Names the server did not put in the answer (it may have more
            // than it counted, or hand out fewer) are read too, and the
            // iterator does not outlive the call on the server.
            if (!CORBA::is_nil(rest.in()))
                drainNames(result, rest.in());
            return result;
        });
}

qvl_Array<qvl_StringPair> qvl_PropertyObject::getStringPropertyPairs() const
{
    // Built outside the try so the catch can still use it.
    const qvl_failure::Site site = QVL_SITE(qvl_PropertyObject, getStringPropertyPairs,
                                            "Could not return the string values for given property names. ");
    try {
        const qvl_Array<qvl_cppUtil::String> names = getPropertyNames();
        // Sized up front and filled by index; each value costs its own getStringProperty request,
        // so three properties mean three value requests after the listing, and a property removed
        // in between fails the whole call.
        qvl_Array<qvl_StringPair> pairs(names.size());
        for (unsigned i = 0; i < names.size(); ++i)
            pairs.set(i, qvl_StringPair(names[i], getStringProperty(names[i])));
        return pairs;
    } catch (...) {
        // Whatever failed, one text: the names and every value belong to
        // one answer.
        qvl_failure::raise(Kind::System, site, qvl_failure::locationText("Caught an Unknown Exception in the ", site));
    }
}
