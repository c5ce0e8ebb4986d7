// The testbed's journal as a list of "target.operation" texts, in order of
// arrival: what request-count tables compare. Objects a served object
// hands out (accessors, factories, iterators) have no name in the fixture
// and show as "*".
#ifndef QVL_TESTS_SUPPORT_REQUESTJOURNAL_H
#define QVL_TESTS_SUPPORT_REQUESTJOURNAL_H

#include <QvlTestbed.hh>

#include <string>
#include <vector>

namespace qvl_test {

using Requests = std::vector<std::string>;

inline Requests requestJournal(QvlTestbed::Control_ptr control)
{
    QvlTestbed::RequestSeq_var all = control->journal();
    Requests result;
    for (CORBA::ULong i = 0; i < all->length(); ++i) {
        const std::string target = all[i].target.in();
        result.push_back((target.empty() ? std::string("*") : target) + "." + all[i].operation.in());
    }
    return result;
}

/// The requests `call` makes, on a journal emptied first.
template <class Call>
Requests requestsOf(QvlTestbed::Control_ptr control, Call call)
{
    control->clearJournal();
    call();
    return requestJournal(control);
}

} // namespace qvl_test

#endif
