// A file under libtiff that either gets a whole page or is put back as it was opened.
//
// libtiff's own file layer cannot do that. It hides a failed close, and it links a new page to the
// last one before writing it, so a full disk would leave the earlier pages leading into garbage.
#pragma once

#include <tiffio.h>

#include <cstdint>

// A top-down image. Its rows are as long as the fields say, and the codecs may write into them.
struct TiffPage {
    uint8_t* image;
    int width;
    int height;
    int samples;        // in a pixel
    int quality = 0;    // of a JPEG page
    int resolution = 0; // of a Group 4 page
};

using SetFields = bool(TIFF* tiff, const TiffPage& page);

// Opens the file in mode "a" or "w", has the page's fields set, and writes its rows. True if the
// page is completely in the file.
bool WriteTiffPage(const char* path, const char* mode, SetFields* setFields, const TiffPage& page);
