// qvl_FeatureRepresentation is declared with the earth models and features
// it belongs with.
#ifndef QVL_FEATUREREPRESENTATION_H
#define QVL_FEATUREREPRESENTATION_H

#include <qvl/qvl_EarthModel.h>

#endif
