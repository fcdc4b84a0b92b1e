// Reads a scanned side's bitmap file back, for the barcode decoder.
#pragma once

#include "common/buffer.h"

// The pixel rows as the file has them: the bottom one first, each filled up to a multiple of 4.
struct StoredBitmap {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0; // 8 or 24
    Buffer<> pixels;
};

// These numbers show in the log.
enum BitmapResult {
    kBitmapRead = 0,
    kBitmapMissing = 2,
    kBitmapInvalid = 3,
    kBitmapShort = 4,
    kBitmapNoMemory = 5,
};

BitmapResult get_data(const char* path, StoredBitmap& bitmap);
