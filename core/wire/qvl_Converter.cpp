/*
 * Copies the string held in a CORBA any into a library string; qvl_failure::run attaches this
 * site's message to any failure.
 */
#include "core/wire/qvl_Converter.h"

#include "foundation/Failure.h"
#include "util/PropertyValueText.h"

qvl_cppUtil::String qvl_Converter::convertAnyToString(const CORBA::Any &value)
{
    return qvl_failure::run(
        QVL_SITE(qvl_Converter, convertAnyToString, "Could not convert given any to a qvl_String. "), [&] {
            CORBA::String_var text;
            if (!qvl_util::stringInAny(value, text))
                throw qvl_SystemException("The value holds no string.");
            // String_var frees its text when the scope ends, so the result copies the bytes first.
            return qvl_cppUtil::String(text.in());
        });
}
