#pragma once

#include <windows.h>

#include <cstdint>

// Milliseconds since its creation. The difference is unsigned, so the tick count may wrap.
struct Stopwatch {
    uint32_t start = GetTickCount();

    uint32_t Elapsed() const { return GetTickCount() - start; }
};
