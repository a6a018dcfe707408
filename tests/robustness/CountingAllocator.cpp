// Replaces the C allocation functions in this test binary (the executable's
// definitions win over the C library's for every shared library too) with
// wrappers that count the bytes held, over glibc's __libc_* entry points.
// Sizes are taken from malloc_usable_size on both sides so that every free
// takes back exactly what its allocation added.
#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstdint>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define LINDORA_SANITIZER_OWNS_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LINDORA_SANITIZER_OWNS_MALLOC 1
#endif
#endif

#ifdef LINDORA_SANITIZER_OWNS_MALLOC

namespace allocations
{
bool counted() { return false; }
void beginPeak() {}
size_t peakSinceBegin() { return 0; }
}  // namespace allocations

#else

extern "C"
{
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void __libc_free(void* pointer);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
}

namespace
{

// A request this large or larger counts as this much, so that sums stay in range.
constexpr size_t kLargestCounted = size_t(INT64_MAX / 2);

int64_t counted(size_t requested)
{
    return int64_t(requested < kLargestCounted ? requested : kLargestCounted);
}

std::atomic<int64_t> held{0};
std::atomic<int64_t> peak{0};
std::atomic<int64_t> base{0};

void raisePeak(int64_t level)
{
    int64_t seen = peak.load(std::memory_order_relaxed);
    while (level > seen && !peak.compare_exchange_weak(seen, level, std::memory_order_relaxed))
    {
    }
}

// Books a granted block, or a refused request of `requested` bytes.
void* booked(void* pointer, size_t requested)
{
    if (pointer == nullptr)
    {
        if (requested != 0)
            raisePeak(held.load(std::memory_order_relaxed) + counted(requested));
        return nullptr;
    }
    const int64_t size = int64_t(malloc_usable_size(pointer));
    raisePeak(held.fetch_add(size, std::memory_order_relaxed) + size);
    return pointer;
}

void released(void* pointer)
{
    if (pointer != nullptr)
        held.fetch_sub(int64_t(malloc_usable_size(pointer)), std::memory_order_relaxed);
}

}  // namespace

namespace allocations
{

bool counted()
{
    return true;
}

void beginPeak()
{
    const int64_t now = held.load(std::memory_order_relaxed);
    base.store(now, std::memory_order_relaxed);
    peak.store(now, std::memory_order_relaxed);
}

size_t peakSinceBegin()
{
    const int64_t above = peak.load(std::memory_order_relaxed) - base.load(std::memory_order_relaxed);
    return above > 0 ? size_t(above) : 0;
}

}  // namespace allocations

extern "C"
{

void* malloc(size_t size)
{
    return booked(__libc_malloc(size), size);
}

void* calloc(size_t count, size_t size)
{
    size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total))
        total = SIZE_MAX;
    return booked(__libc_calloc(count, size), total);
}

void* realloc(void* pointer, size_t size)
{
    const int64_t before = pointer != nullptr ? int64_t(malloc_usable_size(pointer)) : 0;
    void* moved = __libc_realloc(pointer, size);
    if (moved == nullptr)
    {
        // realloc(p, 0) frees p; any other failure leaves p as it was.
        if (size == 0)
            held.fetch_sub(before, std::memory_order_relaxed);
        else
            raisePeak(held.load(std::memory_order_relaxed) + counted(size));
        return nullptr;
    }
    const int64_t after = int64_t(malloc_usable_size(moved));
    raisePeak(held.fetch_add(after - before, std::memory_order_relaxed) + after - before);
    return moved;
}

void* reallocarray(void* pointer, size_t count, size_t size)
{
    size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total))
    {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(pointer, total);
}

void free(void* pointer)
{
    released(pointer);
    __libc_free(pointer);
}

void* memalign(size_t alignment, size_t size)
{
    return booked(__libc_memalign(alignment, size), size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    return booked(__libc_memalign(alignment, size), size);
}

int posix_memalign(void** result, size_t alignment, size_t size)
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* pointer = booked(__libc_memalign(alignment, size), size);
    if (pointer == nullptr && size != 0)
        return ENOMEM;
    *result = pointer;
    return 0;
}

void* valloc(size_t size)
{
    return booked(__libc_valloc(size), size);
}

void* pvalloc(size_t size)
{
    return booked(__libc_pvalloc(size), size);
}

}  // extern "C"

#endif
