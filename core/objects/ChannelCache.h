// Reading a wrapper's event-channel attribute once and handing out copies.
#ifndef QVL_CORE_CHANNELCACHE_H
#define QVL_CORE_CHANNELCACHE_H

#include "foundation/Failure.h"
#include "foundation/RemoteAccess.h"

#include <qvl/qvl_EventChannel.h>

#include <CosNotifyChannelAdmin.hh>

namespace qvl_channels {

/// The channel cached for `owner`'s present reference, or the one `read`
/// returns (a CosNotifyChannelAdmin::EventChannel_ptr the caller owns),
/// stored first. A nil channel throws qvl_SystemException `nilText`.
template <class Read>
qvl_EventChannel cached(const qvl_RemoteObject &owner, qvl_EventChannelCache &cache, const char *nilText, Read read)
{
    const void *key = qvl_RemoteAccess::object(owner);
    qvl_cppUtil::MutexLock lock(cache.mutex());
    qvl_EventChannel channel;
    if (cache.find(key, channel))
        return channel;
    CosNotifyChannelAdmin::EventChannel_var fresh = read();
    qvl_failure::nonNil(fresh.in(), nilText);
    cache.store(key, qvl_EventChannel(qvl_RemoteAccess::stubOf(fresh.in()), true));
    cache.find(key, channel);
    return channel;
}

} // namespace qvl_channels

#endif
