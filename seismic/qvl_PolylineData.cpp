/*
 * Gives qvl_PolylineData default copying, assignment and destruction, instantiates qvl_Array for
 * it, and counts two values equal when their ids and vertices match.
 */
#include <qvl/qvl_PolylineData.h>

template class qvl_Array<qvl_PolylineData>;

qvl_PolylineData::qvl_PolylineData() = default;
qvl_PolylineData::qvl_PolylineData(const qvl_PolylineData &other) = default;
qvl_PolylineData::~qvl_PolylineData() = default;
qvl_PolylineData &qvl_PolylineData::operator=(const qvl_PolylineData &other) = default;

bool qvl_PolylineData::operator==(const qvl_PolylineData &other) const
{
    return id == other.id.value() && vertices == other.vertices;
}
