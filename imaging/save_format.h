#pragma once

#include <cstdint>
#include <span>

#include "common/scan_params.h"

// Writes a processed image, its width a multiple of 4, with the name, format and sub-format that
// `params` has for the naming side. The file's path is stored in `path` before it is written.
//
// Answers the milliseconds taken (also for KR_FORMAT_NONE, which writes nothing),
// ERR_NOT_SUPPORTED for an unknown format code, or ERR_FILE_WRITE unless the file is complete.
int SaveFormat(std::span<char> path, const ScanParams& params, int docId, Side namingSide,
               int colourCode, int width, int height, const uint8_t* image);
