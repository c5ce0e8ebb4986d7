// What the reference-value, user and periphery tests share: the clipboard
// of refvalue_user_fixture.json, whose selection answers whatever reply is
// injected into it, so that any value makes a trip through the wire.
#ifndef QVL_TESTS_IDL_REFVALUEUSERTEST_H
#define QVL_TESTS_IDL_REFVALUEUSERTEST_H

#include "tests/support/IdlTest.h"

#include <EpSelectionService.hh>

namespace qvl_idl_test {

class RefValueUserTest : public IdlTest {
protected:
    // The value comes back in an any read off the wire, with the type code
    // the server sent.
    CORBA::Any *viaClipboard(const CORBA::Any &value)
    {
        CORBA::Any outer;
        outer <<= value;
        control_->injectReply("clipboard", "_get_selection", outer, 1);
        return object<EpSelectionService::Clipboard>("clipboard")->selection();
    }
};

} // namespace qvl_idl_test

#endif
