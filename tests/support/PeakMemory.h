// The resident memory of this process: what it holds now, with the memory
// its allocator holds freed given back first, and the most it held over a
// stretch of work (the kernel's high-water mark, reset when the stretch
// begins); and the bytes its allocator has handed out, now and at most
// over a stretch of work. Bounds on these are what the memory tests
// assert, never times.
#ifndef QVL_TESTS_SUPPORT_PEAKMEMORY_H
#define QVL_TESTS_SUPPORT_PEAKMEMORY_H

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

// What the sanitizer of this build does to memory: either one's allocator
// takes the place of glibc's and counts what it hands out; the address
// sanitizer's keeps freed blocks back; the thread sanitizer shadows what is
// written.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#include <sanitizer/allocator_interface.h>
#define QVL_TEST_COUNTING_ALLOCATOR 1
#endif
#if __has_feature(address_sanitizer)
#define QVL_TEST_SANITIZED_ALLOCATOR 1
#endif
#if __has_feature(thread_sanitizer)
#define QVL_TEST_SHADOWED_MEMORY 1
#endif
#endif

namespace qvl_test {

/// The most memory already freed that the allocator may keep resident: the
/// address sanitizer's quarantine (256 MiB unless its options say
/// otherwise) holds freed blocks back to catch later uses of them, so a
/// peak under it counts freed memory a plain allocator would reuse.
#ifdef QVL_TEST_SANITIZED_ALLOCATOR
constexpr std::uint64_t kFreedKept = std::uint64_t{256} << 20;
#else
constexpr std::uint64_t kFreedKept = 0;
#endif

/// Resident bytes for each byte the program writes: the thread sanitizer
/// keeps shadow cells for the application memory it sees written (up to
/// four times its size), so a bound in bytes of data grows by as much.
#ifdef QVL_TEST_SHADOWED_MEMORY
constexpr std::uint64_t kResidentPerByte = 5;
#else
constexpr std::uint64_t kResidentPerByte = 1;
#endif

/// The most a read of `bytes` may hold resident above `base` when it costs
/// `copies` times its bytes (the reply's bytes, the result made of them):
/// those, a small constant, and what the sanitizer of this build holds
/// besides (freed memory it keeps, shadow of what was written).
inline std::uint64_t boundOfCopies(std::uint64_t base, std::uint64_t bytes, std::uint64_t copies)
{
    return base + copies * bytes * kResidentPerByte + (std::uint64_t{32} << 20) + kFreedKept;
}

/// Gives the memory the allocator holds freed back to the system (the
/// sanitizer's quarantine among it), so that what is resident afterwards
/// is what lives.
inline void giveFreedMemoryBack()
{
#ifdef QVL_TEST_SANITIZED_ALLOCATOR
    __sanitizer_purge_allocator();
#else
    malloc_trim(0);
#endif
}

/// The resident memory of this process now (/proc/self/statm), in bytes.
inline std::uint64_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

/// The resident memory of this process now, after the allocator gave back
/// what it holds freed, so that only live memory counts.
inline std::uint64_t liveResidentBytes()
{
    giveFreedMemoryBack();
    return residentBytes();
}

/// A size of this process that /proc/self/status gives (`field` as it
/// names it, "VmSize:", "VmHWM:"...), in bytes; 0 when it gives none.
inline std::uint64_t statusBytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    const std::string name(field);
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, name.size(), name) == 0)
            return std::stoull(line.substr(name.size())) * 1024;
    return 0;
}

/// The most resident memory this process held since it was made (or since
/// `restart`), in bytes: the kernel's high-water mark of /proc/self/status,
/// which /proc/self/clear_refs resets.
class PeakResident {
public:
    PeakResident() { restart(); }

    /// Starts a new stretch: the mark drops to what is resident now. False
    /// when the kernel refused (the mark then holds the process's peak).
    bool restart()
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.flush();
        return static_cast<bool>(clear);
    }

    std::uint64_t bytes() const { return statusBytes("VmHWM:"); }
};

/// The bytes of the blocks this process's allocator has handed out and not
/// had back: what the process's objects take, without the freed memory an
/// allocator keeps (the sanitizer's quarantine, glibc's free lists), which
/// resident memory counts.
inline std::uint64_t allocatedBytes()
{
#ifdef QVL_TEST_COUNTING_ALLOCATOR
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

/// The most `measure()` (allocatedBytes, a resident size...) reached while
/// `work` ran: taken at its start and end and every millisecond between, on
/// a thread of its own, so that whatever is held for longer than that is
/// seen.
inline std::uint64_t peakDuring(const std::function<std::uint64_t()> &measure, const std::function<void()> &work)
{
    std::atomic<std::uint64_t> peak{measure()};
    const auto sample = [&] {
        const std::uint64_t now = measure();
        std::uint64_t seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
    };
    {
        // Stopped and joined on every way out of the work.
        struct Sampler {
            ~Sampler()
            {
                done = true;
                thread.join();
            }
            std::atomic<bool> done{false};
            std::thread thread;
        } sampler;
        sampler.thread = std::thread([&] {
            while (!sampler.done) {
                sample();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        work();
    }
    sample();
    return peak.load();
}

} // namespace qvl_test

#endif
