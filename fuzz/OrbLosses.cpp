// What the ORB, and the code omniidl generated for our modules, lose when
// they refuse bytes, suppressed for every fuzz target alike: each target
// hands the ORB bytes it will refuse, and which of these a target meets
// depends only on what it decodes. Each entry names the function that
// itself allocates what is lost: the frame right above the allocator,
// which the fast unwinder (the default for malloc stacks) always finds,
// while frames further up are lost in the ORB's library, built without
// frame pointers. Under the slow unwinder an entry matches more, and still
// hides nothing of ours:
// - a reference whose IIOP profile does not decode: omniObjRef::_unMarshal
//   makes the reference's IOR (and its profile list) and drops it when the
//   profile's decoding throws; the ORB keeps every live reference on a list
//   of its own, so that no lost reference is ever reported anyway;
// - a string without its closing zero, in a reference or a type code:
//   cdrStream::unmarshalRawString makes it, then throws without freeing it;
// - a generated decoding (a data sequence, a bore list's change) that
//   throws half-way: what it made before, never handed on.
// A loss of the library's own is still reported under either unwinder: it
// is allocated beneath the library's functions, none of which is named.
// A target that meets a loss of the ORB's no other target meets adds it
// through qvl_fuzz_target_losses.

#include "FuzzLosses.h"

#include <string>

// The list is joined while the program starts, so that the leak checker,
// which asks for it while it holds the allocator, never makes it allocate.
namespace {

const std::string kLosses = std::string("leak:omniObjRef::_unMarshal\n"
                                        "leak:cdrStream::unmarshalRawString\n"
                                        "leak:EpTypes::DataSequence::operator<<=\n"
                                        "leak:_0RL_EpTypes_mDataSequence_unmarshal_fn\n"
                                        "leak:_0RL_EpiWell_mWellBoreList_mWellBoreListChange_unmarshal_fn\n") +
                            qvl_fuzz_target_losses();

} // namespace

// None of its own: a target's definition replaces this one.
extern "C" __attribute__((weak)) const char *qvl_fuzz_target_losses()
{
    return "";
}

extern "C" const char *__lsan_default_suppressions()
{
    return kLosses.c_str();
}
