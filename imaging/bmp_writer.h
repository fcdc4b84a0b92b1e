#pragma once

#include "imaging/output_file.h"

// Writes a top-down image as a bitmap of 4 or 8 bits (from grey) or 24 bits (from RGB, which it
// leaves as BGR). True if the whole file was written.
bool WriteBmp(uint8_t* image, int height, int width, const char* path,
              const ImageWriteOptions& options);
