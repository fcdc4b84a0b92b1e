// Single-strip uncompressed TIFF files, written without libtiff.
#pragma once

#include <cstdint>

struct ImageDescription {
    int biWidth;
    int biHeight;
    int biBitCount; // 4 (two pixels in a byte) or 8 for grey, 24 for colour
};

// The pixels are bottom-up; rows of 8 and 24 bits start at multiples of 4 bytes. True if the whole
// file was written.
bool saveGrayTiff(const char* path, const ImageDescription& image, const uint8_t* pixels,
                  int resolution);
bool saveColorTiff(const char* path, const ImageDescription& image, const uint8_t* pixels,
                   int resolution);
