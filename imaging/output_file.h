// What the image writers share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "common/buffer.h"

struct ImageWriteOptions {
    int bitDepth;
    int subFormat = 0;  // JPEG quality or Group 4 threshold
    int resolution = 0; // recorded by Group 4 files
};

// Creates or empties a file and has `fill` write it. True only if `fill` says so and every byte has
// reached the file: a failed write sticks to the stream, so `fill` need not check each one.
template <typename Fill>
bool WriteWholeFile(const char* path, Fill fill)
{
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    // The C runtime's own buffer is shorter than a row, and would cost system calls for each one.
    constexpr size_t kBufferSize = 256 << 10;
    const Buffer<char> buffer = Allocate<char>(kBufferSize);
    if (buffer)
        std::setvbuf(file, buffer.get(), _IOFBF, kBufferSize);
    const bool filled = fill(file) && !std::ferror(file);
    return std::fclose(file) == 0 && filled;
}

inline bool Put(FILE* file, const void* bytes, size_t count)
{
    return count == 0 || std::fwrite(bytes, 1, count, file) == count;
}

// Writes the rows from the last to the first, each followed by `padding` zero bytes (at most 3).
inline bool PutRowsReversed(FILE* file, const uint8_t* rows, int height, size_t stride,
                            size_t length, size_t padding = 0)
{
    constexpr uint8_t kZeros[3] = {};
    for (int y = height - 1; y >= 0; --y) {
        if (!Put(file, rows + y * stride, length) || !Put(file, kZeros, padding))
            return false;
    }
    return true;
}
