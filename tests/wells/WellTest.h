// What the tests of the well wrappers share: the domain test's road, the
// fixture's objects by name, their ids for comparing what a call answers,
// what was sent (the journal), and the texts the failures carry.
#ifndef QVL_TESTS_WELLS_WELLTEST_H
#define QVL_TESTS_WELLS_WELLTEST_H

#include "tests/core/PublicFailure.h"
#include "tests/support/DomainTest.h"

#include <qvl/qvl_Entity.h>
#include <qvl/qvl_Unit.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace qvl_test {

class WellTest : public DomainTest {
protected:
    using Names = std::vector<std::string>;

    static qvl_Entity entity(const char *name) { return fixtureObject<qvl_Entity, EpEntity::Entity>(name); }
    static std::string id(const char *name) { return entity(name).getId().value(); }
    static qvl_Unit unit(const char *acronym) { return qvl_Unit::getUnit(acronym); }

    /// The fixture's objects `names` as entities, in order.
    static qvl_Array<qvl_Entity> entities(std::initializer_list<const char *> names)
    {
        qvl_Array<qvl_Entity> result;
        for (const char *name : names)
            result.addElement(entity(name));
        return result;
    }

    template <class Wrapper>
    static Names idsOf(const qvl_Array<Wrapper> &wrappers)
    {
        Names ids;
        for (unsigned int i = 0; i < wrappers.size(); ++i)
            ids.emplace_back(wrappers[i].getId().value());
        return ids;
    }

    /// The ids of the fixture's objects `names`, in order.
    static Names idsOf(std::initializer_list<const char *> names)
    {
        Names ids;
        for (const char *name : names)
            ids.push_back(id(name));
        return ids;
    }

    static Names texts(const qvl_Array<qvl_cppUtil::String> &values)
    {
        Names result;
        for (unsigned int i = 0; i < values.size(); ++i)
            result.emplace_back(values[i].value());
        return result;
    }

    /// The one request of `operation` on `target` since the test began;
    /// when there is not exactly one, the test fails and the last (or an
    /// empty request) stands in.
    QvlTestbed::Request sentOnce(const char *target, const char *operation)
    {
        const auto requests = received(target, operation);
        EXPECT_EQ(1u, requests.size()) << target << "." << operation;
        return requests.empty() ? QvlTestbed::Request() : requests.back();
    }

    /// The argument `word` of that request ("(not sent)" without one).
    std::string sent(const char *target, const char *operation, const char *word)
    {
        const auto requests = received(target, operation);
        EXPECT_EQ(1u, requests.size()) << target << "." << operation;
        return requests.empty() ? "(not sent)" : qvl_idl_test::argument(requests.back(), word);
    }

    /// A trace entry in the usual words: "Caught an " `what` " exception in
    /// the " `where` " method. " (every caught name here takes "an").
    static std::string caught(const char *what, const std::string &where)
    {
        return std::string("Caught an ") + what + " exception in the " + where + " method. ";
    }
};

/// One failure case of a table: what is done and what it throws.
struct FailureRow {
    const char *name;
    std::function<void()> action;
    Failure expected;
};

} // namespace qvl_test

#endif
