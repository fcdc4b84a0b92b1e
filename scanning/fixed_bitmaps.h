// The two bitmap files with fixed names: every scan deletes them, and the barcode is read from one.
#pragma once

#include <array>
#include <cstdio>

#include "scanning/parameters.h"

// With room for any DIRECTORY: a path cut short could name somebody else's file.
inline std::array<char, KR_PATH_SIZE + 16> FixedBitmapPath(Side side)
{
    std::array<char, KR_PATH_SIZE + 16> path;
    std::snprintf(path.data(), path.size(), "%s\\%s.bmp", CurrentScanParams().DIRECTORY,
                  side == FRONTIMAGE ? "F00001" : "R00001");
    return path;
}
