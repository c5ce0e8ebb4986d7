// Units a call sends, looked up again when the call finds them gone.
//
// A unit keeps the reference it was fetched with for as long as it lives,
// and the unit cache hands the same one out again without any request; when
// the unit service is restarted, those references name objects that no
// longer exist. Nothing on the normal path notices (a cached unit costs no
// request), so it is the failed call that does: a call run through
// retryingGoneUnits that fails as a stale unit would make it fail asks each
// unit it sent whether it is gone, replaces every gone one by the unit the
// service now serves under its acronym (qvl_UnitCaches::lookUpAgain), and is
// made once more with the replacements, where a second call is safe: a
// read, or a change the server did not carry out (see Effect). A call that
// succeeds makes no request more than before.
#ifndef QVL_CORE_UNITS_LIVEUNITS_H
#define QVL_CORE_UNITS_LIVEUNITS_H

#include "util/ProbedCache.h"

#include <qvl/qvl_Unit.h>

#include <omniORB4/CORBA.h>

#include <array>
#include <cstddef>
#include <forward_list>
#include <utility>
#include <vector>

namespace qvl_units {

/// The units a call sends, noted (through `sent`) while retryingGoneUnits
/// runs it on this thread. Scopes nest: the innermost one notes.
class SentUnits {
public:
    SentUnits();
    ~SentUnits();
    SentUnits(const SentUnits &) = delete;
    SentUnits &operator=(const SentUnits &) = delete;

    /// The innermost scope of this thread; null outside any.
    static SentUnits *current() noexcept;

    /// The unit to send for `unit`: the unit that replaced it in this
    /// scope, otherwise `unit` itself, noted. `unit` must outlive the scope
    /// (the arguments of the method that makes the call do).
    const qvl_Unit &note(const qvl_Unit &unit);

    /// Asks each noted unit that holds a reference whether it is gone
    /// (qvl_util::isGone; one request per reference) and looks every gone
    /// one up again; true when at least one was replaced. The noted units
    /// are forgotten. Never throws: a unit that cannot be looked up again is
    /// not replaced.
    bool replaceGone() noexcept;

private:
    const qvl_Unit *replacementOf(const qvl_Unit &unit) const;

    SentUnits *_outer;
    // Most calls send one to three units: no allocation for those.
    std::array<const qvl_Unit *, 4> _first{};
    std::size_t _count = 0;
    std::vector<const qvl_Unit *> _more;
    // Gone units and what replaced them (the replacements stay in place
    // while the scope lives: `note` hands out references to them).
    std::forward_list<std::pair<const qvl_Unit *, qvl_Unit>> _replaced;
};

/// The unit to send for `unit` in the call retryingGoneUnits runs on this
/// thread (see SentUnits::note); `unit` itself outside any.
inline const qvl_Unit &sent(const qvl_Unit &unit)
{
    SentUnits *scope = SentUnits::current();
    return scope == nullptr ? unit : scope->note(unit);
}

/// What a call run through retryingGoneUnits does on the server: whether
/// it may be made a second time after a failure that left it unknown
/// whether the server carried it out.
enum class Effect {
    /// It only reads: made once more whatever its failure's completion.
    Reads,
    /// It changes what the server holds (a declaration): made once more
    /// only when its failure says the server did not carry it out
    /// (COMPLETED_NO, or a user exception: the server refused it). After a
    /// COMPLETED_MAYBE it may have been carried out, and a second one would
    /// meet the first (a duplicate), so that failure passes unchanged.
    Changes,
};

/// Whether a call that does `effect` and failed with `failure`, a failure
/// a gone unit could have caused, may be made once more.
inline bool mayRepeat(Effect effect, const CORBA::SystemException &failure)
{
    return qvl_util::foundGone(failure) && (effect == Effect::Reads || failure.completed() == CORBA::COMPLETED_NO);
}

/// Runs `call`, which takes every unit it sends through `sent` and does
/// `effect` on the server. When it fails in a way a gone unit could have
/// caused (a user exception, which a server may raise for a unit it cannot
/// reach, or TRANSIENT, COMM_FAILURE or OBJECT_NOT_EXIST) and may be made
/// again (mayRepeat), the units it sent are asked whether they are gone;
/// when one was gone and is replaced, `call` is made once more with the
/// replacements, and its outcome is the result. Otherwise, and after any
/// other failure (a time-out asks nothing more of a silent server), the
/// failure passes unchanged.
template <class Call>
auto retryingGoneUnits(Effect effect, Call &&call) -> decltype(call())
{
    SentUnits units;
    try {
        return call();
    } catch (const CORBA::UserException &) {
        if (!units.replaceGone())
            throw;
    } catch (const CORBA::SystemException &failure) {
        if (!mayRepeat(effect, failure) || !units.replaceGone())
            throw;
    }
    return call();
}

} // namespace qvl_units

#endif
