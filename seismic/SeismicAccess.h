// How the seismic wrappers reach their remote objects and read the values
// several of them share.
#ifndef QVL_SEISMIC_SEISMICACCESS_H
#define QVL_SEISMIC_SEISMICACCESS_H

#include "core/wire/PointValues.h"
#include "foundation/RemoteAccess.h"

#include <qvl/cppUtil/String.h>
#include <qvl/qvl_CoordSystem.h>
#include <qvl/qvl_CoordinateArray.h>
#include <qvl/qvl_Project.h>

#include <DosTypes.hh>
#include <EpTypes.hh>
#include <EpiProject.hh>

namespace qvl_seismic {

/// The wrapper's reference as `Interface`, owned by the caller: nil for a
/// nil wrapper and for an object of another interface. A reference the
/// wrapper already holds typed is taken without a request; another is
/// narrowed (which may ask the object).
template <class Interface>
typename Interface::_ptr_type narrowed(const qvl_RemoteObject &wrapper)
{
    if (wrapper.isNil())
        return Interface::_nil();
    CORBA::Object_ptr object = qvl_RemoteAccess::object(wrapper);
    if (typename Interface::_ptr_type typed = dynamic_cast<typename Interface::_ptr_type>(object))
        return Interface::_duplicate(typed);
    return Interface::_narrow(object);
}

/// Comment lines as one text: each line followed by one blank.
inline qvl_cppUtil::String commentText(const DosTypes::StringSeq &lines)
{
    qvl_cppUtil::String text;
    for (CORBA::ULong i = 0; i < lines.length(); ++i) {
        text += lines[i].in();
        text += " ";
    }
    return text;
}

/// One comment line holding `text`, as the servers take a comment.
inline DosTypes::StringSeq commentLines(const qvl_cppUtil::String &text)
{
    DosTypes::StringSeq lines(1);
    lines.length(1);
    lines[0] = text.value() == nullptr ? "" : text.value();
    return lines;
}

/// Points a server answered, in order, with the system they are in.
inline qvl_CoordinateArray coordinatesOf(const qvl_CoordSystem &system, const EpTypes::PointSeq &points)
{
    return qvl_CoordinateArray(system, qvl_points::fromIdl(points));
}

/// What geometries and line sets answer alike: the name, the project (nil
/// when there is none) and the comments of `typed`.
template <class Typed>
qvl_cppUtil::String nameOf(Typed typed)
{
    CORBA::String_var name = typed->getName();
    return qvl_cppUtil::String(name.in());
}
template <class Typed>
qvl_Project projectOf(Typed typed)
{
    EpiProject::Project_var project = typed->getProject();
    return wrapOrNil<qvl_Project>(project.in());
}
template <class Typed>
qvl_cppUtil::String commentsOf(Typed typed)
{
    DosTypes::StringSeq_var lines = typed->getComments();
    return commentText(lines.in());
}

} // namespace qvl_seismic

#endif
