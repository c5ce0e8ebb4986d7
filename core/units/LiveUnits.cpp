/*
 * Keeps the per-thread chain of SentUnits scopes and does the work behind a retry. note records
 * each unit a call sends, and replaceGone later asks which of them are gone and looks those up
 * again. A thread_local pointer names the innermost scope, and each scope links to the one it hid,
 * so scopes must end in reverse order of creation. Replacements live in the scope's list, so note
 * can hand them out by reference to the repeated call.
 */
#include "core/units/LiveUnits.h"

#include "core/units/UnitCaches.h"
#include "foundation/RemoteAccess.h"

#include <algorithm>

namespace qvl_units {

namespace {

// Each thread has its own chain, so calls on different threads never note into one another's
// scope.
thread_local SentUnits *innermost = nullptr;

} // namespace

SentUnits::SentUnits() : _outer(innermost)
{
    innermost = this;
}

SentUnits::~SentUnits()
{
    // Restores the hidden scope. This is right only when scopes end innermost first, as stack
    // objects do.
    innermost = _outer;
}

SentUnits *SentUnits::current() noexcept
{
    return innermost;
}

const qvl_Unit *SentUnits::replacementOf(const qvl_Unit &unit) const
{
    for (const auto &replaced : _replaced)
        if (replaced.first == &unit)
            return &replaced.second;
    return nullptr;
}

const qvl_Unit &SentUnits::note(const qvl_Unit &unit)
{
    const qvl_Unit *replacement = replacementOf(unit);
    if (replacement != nullptr)
        return *replacement;
    // The first four units fill the fixed array with no allocation. A fifth and any later ones go
    // to _more.
    if (_count < _first.size())
        _first[_count++] = &unit;
    else
        _more.push_back(&unit);
    return unit;
}

bool SentUnits::replaceGone() noexcept
{
    bool replacedAny = false;
    try {
        std::vector<const qvl_Unit *> noted(_first.begin(), _first.begin() + _count);
        noted.insert(noted.end(), _more.begin(), _more.end());
        // Cleared before any asking, so the repeated call notes its units afresh.
        _count = 0;
        _more.clear();
        // One question per reference, however many of the noted units hold
        // it: the reference and the unit that replaced it (null: not gone).
        std::vector<std::pair<CORBA::Object_ptr, const qvl_Unit *>> asked;
        for (const qvl_Unit *unit : noted) {
            // A nil unit holds no reference to ask about. A unit already replaced in this scope
            // needs nothing more.
            if (unit->isNil() || replacementOf(*unit) != nullptr)
                continue;
            CORBA::Object_ptr reference = qvl_RemoteAccess::object(*unit);
            auto earlier =
                std::find_if(asked.begin(), asked.end(), [&](const auto &answer) { return answer.first == reference; });
            // Another noted unit held the same reference. This unit shares that earlier answer, so
            // each reference costs at most one request.
            if (earlier != asked.end()) {
                if (earlier->second != nullptr)
                    _replaced.emplace_front(unit, *earlier->second);
                continue;
            }
            asked.emplace_back(reference, nullptr);
            if (!qvl_util::isGone(reference))
                continue;
            try {
                _replaced.emplace_front(unit, qvl_UnitCaches::lookUpAgain(*unit));
            } catch (...) {
                continue; // not replaced: the call's own failure is reported
            }
            // forward_list nodes never move, so this pointer to the new replacement stays valid as
            // later entries are added at the front.
            asked.back().second = &_replaced.front().second;
            replacedAny = true;
        }
    } catch (...) {
        // Whatever was replaced so far is used.
    }
    return replacedAny;
}

} // namespace qvl_units
