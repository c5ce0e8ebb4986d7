// What the seismic creators share: the creating factory of the data server
// that holds the new object's parent, and the check of the new name
// against the factory's maximum.
#ifndef QVL_SEISMIC_SEISMICCREATION_H
#define QVL_SEISMIC_SEISMICCREATION_H

#include "util/ServiceLookup.h"

#include <qvl/cppUtil/String.h>
#include <qvl/qvl_Exception.h>

#include <iostream>

namespace qvl_seismic {

/// The first factory of interface `Factory` that the data server of
/// `parent` (any persistent object) offers, owned by the caller. A server
/// that offers none raises CosLifeCycle::NoFactory; one that offers another
/// kind of object is refused with qvl_SystemException `failure`, `nilText`.
template <class Factory, class Parent>
typename Factory::_ptr_type factoryOn(Parent parent, const char *failure, const qvl_cppUtil::String &nilText)
{
    EpServer::Server_var server = parent->server();
    CORBA::Object_var found = qvl_util::findFactory(server.in(), Factory::_PD_repoId);
    typename Factory::_ptr_type factory = Factory::_narrow(found.in());
    if (CORBA::is_nil(factory))
        throw qvl_SystemException(failure, nilText);
    return factory;
}

/// The check of a new object's name against the factory's maximum (a name
/// of exactly the maximum passes): an empty name prints `emptyLine` on
/// standard output and is refused with qvl_UserException `failure`, `empty`;
/// a longer one prints `longLine`, "the maximum length is: " and the
/// maximum (asked again) and is refused with `tooLong`.
template <class Factory>
void checkName(const char *failure, const qvl_cppUtil::String &name, Factory factory, const char *emptyLine,
               const char *longLine, const char *empty, const char *tooLong)
{
    if (name.length() == 0) {
        std::cout << emptyLine << std::endl;
        throw qvl_UserException(failure, empty);
    }
    if (name.length() > factory->getMaxNameLength()) {
        std::cout << longLine << "the maximum length is: " << factory->getMaxNameLength() << std::endl;
        throw qvl_UserException(failure, tooLong);
    }
}

} // namespace qvl_seismic

#endif
