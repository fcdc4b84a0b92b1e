#pragma once

#include "imaging/output_file.h"

// Writes a top-down image as a baseline JPEG file: RGB for bit depth 24, else grey. A quality
// outside 1 to 100 counts as the nearer of the two. True if the whole file was written.
bool WriteJpeg(uint8_t* image, int height, int width, int quality, const char* path,
               const ImageWriteOptions& options);
