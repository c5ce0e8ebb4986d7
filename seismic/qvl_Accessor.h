// The holder of one accessor a seismic server made for a sample accessor:
// it destroys the server-side accessor when it goes.
#ifndef QVL_SEISMIC_QVL_ACCESSOR_H
#define QVL_SEISMIC_QVL_ACCESSOR_H

#include "foundation/RemoteAccess.h"

#include <qvl/qvl_RemoteObject.h>

#include <omniORB4/CORBA.h>

#include <memory>

/// One server-side accessor (any EpiSeismic::Accessor), owned by one sample
/// accessor and never copied. When the holder goes it asks the server to
/// destroy the accessor, once, unless the accessor was found gone; that
/// request never throws (a failure is printed on the "qvl_Accessor" debug
/// channel). After a request to the accessor found its server silent or
/// out of reach (and no later one was answered), the destroy goes one way:
/// the clean-up after a failed transfer never waits out a time-out of its
/// own.
class qvl_Accessor : public qvl_RemoteObject {
public:
    /// What a kind of holder is called, and how it refuses a nil accessor.
    struct Kind {
        const char *className; // "qvl_PS3dPlaneAccessor"
        const char *nullText;  // "Trying to instantiate an qvl_PS3dPlaneAccessor using a NULL pointer."
    };

    /// Holds `accessor` with a count of its own. A nil one throws
    /// qvl_SystemException with the kind's text as message alone.
    qvl_Accessor(CORBA::Object_ptr accessor, const Kind &kind);
    ~qvl_Accessor() override;

    qvl_Accessor(const qvl_Accessor &) = delete;
    qvl_Accessor &operator=(const qvl_Accessor &) = delete;

    /// The accessor as `Interface`, not duplicated, by a checked conversion
    /// that makes no request.
    template <class Interface>
    typename Interface::_ptr_type as() const
    {
        return qvl_RemoteAccess::reference<Interface>(*this);
    }

    /// The server no longer has the accessor (OBJECT_NOT_EXIST): it is not
    /// destroyed, and the sample accessor makes a new one.
    void markGone() { gone_ = true; }
    bool isGone() const { return gone_; }

    /// A request to the accessor was not answered (the call timed out, the
    /// connection failed), or one was again.
    void markUnanswered(bool unanswered) { unanswered_ = unanswered; }

    /// Asks the server to destroy the accessor now, before a new one is
    /// made; the holder then destroys nothing when it goes. A server that
    /// does not answer the request (the call timed out, the connection
    /// failed) ends the transfer: its exception is thrown, and nothing more
    /// is sent to it. Any other failure is printed on the debug channel.
    void destroyNow();

protected:
    void *getBaseObject() const override;
    qvl_cppUtil::String getClassName() const override;

private:
    const char *className_;
    bool gone_ = false;
    bool unanswered_ = false;
};

namespace qvl_seismic {

inline constexpr qvl_Accessor::Kind kPS2dAccessor{"qvl_PS2dAccessor",
                                                  "Trying to instantiate an qvl_Accessor using a NULL pointer."};
inline constexpr qvl_Accessor::Kind kPS3dPlaneAccessor{
    "qvl_PS3dPlaneAccessor", "Trying to instantiate an qvl_PS3dPlaneAccessor using a NULL pointer."};
inline constexpr qvl_Accessor::Kind kPS3dSubVolumeAccessor{
    "qvl_PS3dSubVolumeAccessor", "Trying to instantiate an qvl_PS3dSubVolumeAccessor using a NULL pointer."};
inline constexpr qvl_Accessor::Kind kPS3dTraceSetAccessor{
    "qvl_PS3dTraceSetAccessor", "Trying to instantiate an qvl_PS3dTraceSetAccessor using a NULL pointer."};
inline constexpr qvl_Accessor::Kind kPS3dPointSetAccessor{
    "qvl_PS3dPointSetAccessor", "Trying to instantiate an qvl_PS3dPointSetAccessor using a NULL pointer."};

/// The server did not answer the request that raised `e`: the call timed
/// out, or the connection failed or could not be made. An exception the
/// server itself sent back, of whatever kind, is an answer.
bool unanswered(const CORBA::SystemException &e);

/// `call()`, a request to the held accessor. An accessor the server no
/// longer has (after a restart: OBJECT_NOT_EXIST) is marked gone before the
/// exception goes on, so the next transfer makes a new one instead of
/// failing again. One whose server did not answer is marked so until a
/// later request is answered: its destroy goes one way.
template <class Call>
void onAccessor(qvl_Accessor &holder, Call call)
{
    try {
        call();
    } catch (const CORBA::OBJECT_NOT_EXIST &) {
        holder.markGone();
        throw;
    } catch (const CORBA::SystemException &e) {
        if (unanswered(e))
            holder.markUnanswered(true);
        throw;
    }
    holder.markUnanswered(false);
}

/// `body`, a transfer through the server-side accessor `held` (which the
/// transfer may replace), as a call of no arguments: a request of it that
/// went unanswered, to the accessor or to anything else on its way (the
/// dataset, its factory), marks the accessor held then as unanswered, so
/// that its clean-up does not wait for the silent server.
template <class Body>
auto watched(const std::unique_ptr<qvl_Accessor> &held, Body &body)
{
    return [&held, &body]() -> decltype(body()) {
        try {
            return body();
        } catch (const CORBA::SystemException &e) {
            if (held && unanswered(e))
                held->markUnanswered(true);
            throw;
        }
    };
}

/// The held server-side accessor destroyed and let go before a new one is
/// made (qvl_Accessor::destroyNow): throws when the server did not answer,
/// the holder let go all the same.
inline void retire(std::unique_ptr<qvl_Accessor> &held)
{
    const std::unique_ptr<qvl_Accessor> going = std::move(held);
    if (going)
        going->destroyNow();
}

} // namespace qvl_seismic

#endif
