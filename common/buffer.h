// An owning block of memory whose allocation can fail without an exception.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

struct FreeMemory {
    void operator()(void* memory) const { std::free(memory); }
};

template <typename T = uint8_t>
using Buffer = std::unique_ptr<T[], FreeMemory>;

// Uninitialised room for `count` items, or null. The count is 64 bits wide so that a product of
// outside sizes is refused here instead of wrapping on its way in.
template <typename T = uint8_t>
Buffer<T> Allocate(int64_t count)
{
    if (count < 0 || count > INT32_MAX / static_cast<int64_t>(sizeof(T)))
        return nullptr;
    const size_t bytes = count == 0 ? 1 : static_cast<size_t>(count) * sizeof(T);
    return Buffer<T>(static_cast<T*>(std::malloc(bytes)));
}
