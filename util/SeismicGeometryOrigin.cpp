#include "util/SeismicGeometryOrigin.h"

namespace qvl_util {

CosPropertyService::Properties *makeSeismicGeometryOrigin(EpiSeismic::SeismicGeometry_ptr geometry)
{
    // Held until complete, so that a failure of the insertion frees it.
    CosPropertyService::Properties_var origin = new CosPropertyService::Properties(1);
    origin->length(1);
    origin[0].property_name = "SeismicGeometry";
    origin[0].property_value <<= geometry; // the copying form: duplicates
    return origin._retn();
}

} // namespace qvl_util
