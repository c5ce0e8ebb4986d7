// The nested sequences of a reply (runs of a trace set, polylines, fault
// segments, the lists and areas of GIS layers...) read entry by entry as
// their bytes are read, so that what is made follows the bytes that
// arrived, never the count the reply claims: one reader for every nested
// reply.
// Internal: not installed, not exported.
#ifndef QVL_CORE_REPLYENTRIES_H
#define QVL_CORE_REPLYENTRIES_H

#include "core/wire/ReplySamples.h"
#include "foundation/FreshArray.h"

#include <qvl/qvl_Array.h>

#include <omniORB4/CORBA.h>

#include <deque>
#include <optional>
#include <utility>

namespace qvl_reply {

/// The entries of a sequence as they were read: how many the sequence
/// holds, and those of them that hold something, each at its place. The
/// others are an element's default value, made only with the array
/// (array()).
template <class T>
class Arrived {
public:
    /// The sequence's length, the entries that hold nothing among them.
    CORBA::ULong size() const { return _size; }

    /// `take(place, entry)` for each entry that holds something, in their
    /// order, each let go of once taken.
    template <class Take>
    void drain(Take take)
    {
        if (!_made)
            return;
        while (!_made->empty()) {
            take(_made->front().first, _made->front().second);
            _made->pop_front();
        }
        _made.reset();
    }

    /// The array of all the entries, made at once: `make(entry)` at the
    /// place of each that holds something (taken as drain takes them), a
    /// default element at the others.
    template <class U, class Make>
    qvl_Array<U> array(Make make)
    {
        qvl_util::FreshArray<U> entries(_size);
        U *at = entries.elements();
        drain([&](CORBA::ULong place, T &entry) { at[place] = make(entry); });
        return entries;
    }

    /// The same of the entries as they are.
    qvl_Array<T> array()
    {
        return array<T>([](const T &entry) -> const T & { return entry; });
    }

    /// The entries of the sequence that follows in `in`, each made as its
    /// bytes are read: `readOne(in)` reads one and answers it, or none when
    /// what it read is the element's default value (an empty list, a
    /// nameless feature of nothing...). Only the entries that hold something
    /// are kept while the rest comes, in a deque, which moves none of them
    /// as it grows, made at the first of them (a deque takes memory as soon
    /// as it is made, and most nested lists hold nothing). A count that the
    /// bytes left cannot hold at `leastEach` bytes an entry throws
    /// CORBA::MARSHAL at once (qvl_dataSequence::readLength); one that
    /// claims entries that do not come fails at the first missing byte,
    /// nothing planned for them.
    /// Throws what `readOne` throws, and nothing else but CORBA system
    /// exceptions.
    template <class ReadOne>
    static Arrived read(cdrStream &in, CORBA::ULong leastEach, ReadOne readOne)
    {
        Arrived arrived;
        arrived._size = qvl_dataSequence::readLength(in, leastEach, omni::ALIGN_1);
        for (CORBA::ULong i = 0; i < arrived._size; ++i) {
            if (std::optional<T> entry = readOne(in)) {
                if (!arrived._made)
                    arrived._made.emplace();
                arrived._made->emplace_back(i, std::move(*entry));
            }
        }
        return arrived;
    }

private:
    CORBA::ULong _size = 0;
    std::optional<std::deque<std::pair<CORBA::ULong, T>>> _made;
};

/// The entries of the sequence that follows in `in` as one array
/// (Arrived::read, then Arrived::array): made once the last entry has been
/// read, at the count read, the entries that hold something assigned over
/// its default ones.
template <class T, class ReadOne>
qvl_Array<T> readEntries(cdrStream &in, CORBA::ULong leastEach, ReadOne readOne)
{
    return Arrived<T>::read(in, leastEach, readOne).array();
}

} // namespace qvl_reply

#endif
