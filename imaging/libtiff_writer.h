// Plain, Group 4 and JPEG-compressed TIFF files, through libtiff.
#pragma once

#include "imaging/output_file.h"

// "Append" adds a page to the file, "New" replaces it. The JPEG types differ only for colour.
enum TiffType {
    kPlainAppend = 3,
    kGroup4Append = 4,
    kGroup4New = 5,
    kJpegYCbCrAppend = 6,
    kJpegYCbCrNew = 7,
    kJpegRgbAppend = 8,
    kJpegRgbNew = 9,
};

// Writes a top-down image of bit depth 8 or 24, and uses its buffer up in doing so. True if the
// whole page was written; if not, a file that was appended to is as it was.
bool WriteTiff(uint8_t* image, int height, int width, int type, const char* path,
               const ImageWriteOptions& options);
