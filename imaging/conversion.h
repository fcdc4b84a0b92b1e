// Raw camera data to the processed image at the requested resolution.
#pragma once

#include <cstdint>

// `side` 1, the rear, is mirrored. `hdpi` is what the device scanned at, `dpi` what is wanted.
// `width` is the raw line width on entry. `image` must hold the largest image of the path: four
// times the raw data always does for grey.
//
// Answers 1 (with nothing done for an unknown colour code), ERR_NO_MEMORY, or ERR_NOT_SUPPORTED
// for another side, a resolution other than 100 to 600, or a line without pixels.
int ManageImg(int side, int hdpi, int dpi, int rawBytes, const uint8_t* raw, uint8_t* image,
              int colourCode, int& width, int& height, bool realVerticalDpi);
