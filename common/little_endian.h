// Numbers as the device and the image files hold them: low byte first.
#pragma once

#include <cstdint>

template <int Size>
struct LittleEndian {
    uint8_t bytes[Size] = {};

    constexpr LittleEndian() = default;
    constexpr LittleEndian(uint32_t value)
    {
        for (int i = 0; i < Size; ++i)
            bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    constexpr operator uint32_t() const
    {
        uint32_t value = 0;
        for (int i = 0; i < Size; ++i)
            value |= uint32_t{bytes[i]} << (8 * i);
        return value;
    }
};

// Aligned like a byte, so a record made of them has no padding and is its own wire format.
using Le16 = LittleEndian<2>;
using Le32 = LittleEndian<4>;
