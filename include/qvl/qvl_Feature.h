// qvl_Feature is declared with the earth models and representations it
// belongs with.
#ifndef QVL_FEATURE_H
#define QVL_FEATURE_H

#include <qvl/qvl_EarthModel.h>

#endif
