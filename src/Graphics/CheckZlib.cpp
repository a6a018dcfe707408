#include "Graphics/CheckZlib.h"

#include <climits>
#include <cstdint>
#include <memory>

#include "Graphics/StbImage.h"

bool checkZlibData(const unsigned char* data, size_t size, size_t expected, std::string& reason)
{
    if (size > size_t(INT_MAX) || expected >= size_t(INT_MAX))
    {
        reason = "has more image data than the inflater takes";
        return false;
    }
    // Deflate writes at most 258 bytes for two bits of input, so no stream
    // inflates to more than 1032 times its length (plus a block's worth).
    // A header that asks for more is refused here, before the buffer for it
    // is allocated: a 100-byte file must not cost 256 MiB.
    if (expected > uint64_t(size) * 1032 + 258)
    {
        reason = "needs " + std::to_string(expected) + " bytes of image data, more than its " + std::to_string(size) +
                 " compressed bytes can hold";
        return false;
    }
    // One byte more than needed, so that a longer stream shows as such.
    const size_t room = expected + 1;
    std::unique_ptr<char[]> out(new char[room]);
    std::string failure;
    const int inflated = stbInflate(out.get(), int(room), reinterpret_cast<const char*>(data), int(size), failure);
    if (inflated < 0)
    {
        reason = "has image data that does not inflate (" + failure + ")";
        return false;
    }
    if (size_t(inflated) != expected)
    {
        reason = "has image data of " + std::to_string(inflated) + " bytes, " + std::to_string(expected) +
                 " expected";
        return false;
    }
    return true;
}
