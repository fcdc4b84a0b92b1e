// The start of a Windows bitmap file: the 14-byte file header, then the 40-byte info header.
#pragma once

#include "common/little_endian.h"

constexpr uint32_t kBmpSignature = 'B' | 'M' << 8;

struct BmpHeader {
    Le16 bfType;
    Le32 bfSize;
    Le16 bfReserved1;
    Le16 bfReserved2;
    Le32 bfOffBits;

    Le32 biSize;
    Le32 biWidth;
    Le32 biHeight;
    Le16 biPlanes;
    Le16 biBitCount;
    Le32 biCompression;
    Le32 biSizeImage;
    Le32 biXPelsPerMeter;
    Le32 biYPelsPerMeter;
    Le32 biClrUsed;
    Le32 biClrImportant;
};
static_assert(sizeof(BmpHeader) == 54);

// The bytes in a stored row: its pixels, filled up to a multiple of 4.
constexpr int64_t BmpStride(int width, int bitsPerPixel)
{
    return (int64_t{width} * bitsPerPixel + 31) / 32 * 4;
}
