#pragma once

#include "common/buffer.h"

// A copy of a grey image with two pixels in a byte, the left one in the high half. Null if there is
// no memory for it, or if an odd width would split a byte between two rows.
inline Buffer<> PackTo4Bits(const uint8_t* image, int width, int height)
{
    const int64_t bytes = int64_t{width} * height / 2;
    Buffer<> packed = width % 2 == 0 ? Allocate(bytes) : nullptr;
    if (uint8_t* out = packed.get()) {
        for (size_t i = 0; i < static_cast<size_t>(bytes); ++i)
            out[i] = (image[2 * i] & 0xF0) | (image[2 * i + 1] >> 4);
    }
    return packed;
}
