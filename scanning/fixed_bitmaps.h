// The two bitmap files with fixed names: every scan deletes them, and the barcode is read from one.
#pragma once

#include <array>

#include "common/scan_params.h"

// With room for any DIRECTORY: a path cut short could name somebody else's file.
using FixedPath = std::array<char, KR_PATH_SIZE + 16>;
FixedPath FixedBitmapPath(Side side);

void DeleteFixedBitmaps();

// True if the rear's file is an earlier document's: it could not be deleted (a viewer has it open,
// say), and this document has not replaced it.
bool IsRearBitmapStale(int docId);
