// Values put into anys by templates. The stubs declare each type's
// insertion operator in the global namespace, and a template finds only the
// global operators declared before its own definition: one defined before a
// module's header would put that module's exceptions in through omniORB's
// insertion of CORBA::Exception, its references through CORBA::Object's,
// and its structs not at all. Which headers come first depends on the
// including source, and in a unity build on the sources before it.
// inAny looks the operator up where it is used, among every header's, and
// hands back an any that survives copies: omniORB loses a reference's value
// when it copies an any still holding it unpacked (a nil one among them),
// and whether a returned any is copied is the compiler's choice.
#ifndef QVL_TESTS_SUPPORT_INANY_H
#define QVL_TESTS_SUPPORT_INANY_H

#include <omniORB4/CORBA.h>

// An any as the left operand of an insertion: a class of the global
// namespace, so an insertion into it in a template is looked up again where
// the template is used, and the stubs' operators take it as the any it
// refers to. CORBA::Any's own insertions (basic types, texts, references of
// no particular interface) it forwards.
class qvl_AnyInsertion {
public:
    explicit qvl_AnyInsertion(CORBA::Any &any) : any_(any) {}

    operator CORBA::Any &() const { return any_; }

    template <class V, class = decltype(static_cast<void (CORBA::Any::*)(V)>(&CORBA::Any::operator<<=))>
    void operator<<=(V value) const
    {
        any_ <<= value;
    }

    template <class V, class = decltype(static_cast<void (CORBA::Any::*)(const V &)>(&CORBA::Any::operator<<=))>
    void operator<<=(const V &value) const
    {
        any_ <<= value;
    }

private:
    CORBA::Any &any_;
};

namespace qvl_test {

/// `value` in an any, by the insertion operator of its own type, packed.
template <class T>
CORBA::Any inAny(const T &value)
{
    CORBA::Any any;
    const qvl_AnyInsertion insertion(any);
    insertion <<= value;
    any.PR_streamToRead(); // packed: a copy holds the bytes
    return any;
}

} // namespace qvl_test

#endif
