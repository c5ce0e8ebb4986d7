// Journal and injections for servants of skeletons that the default
// servant generator does not cover (the COS interfaces).
#ifndef QVL_TESTBED_OBSERVED_H
#define QVL_TESTBED_OBSERVED_H

#include "QvlDefaults.h"

namespace qvl_testbed {

template <class Skeleton>
class Observed : public virtual Skeleton {
public:
    CORBA::Boolean _dispatch(omniCallHandle &handle) override
    {
        CORBA::Boolean handled = false;
        if (qvl_defaults::intercept(*this, handle, handled))
            return handled;
        return Skeleton::_dispatch(handle);
    }
};

} // namespace qvl_testbed

#endif
