// The C runtime's way from a stream to its file's handle. Here that is good for LockFile only.
#pragma once

#include <cstdint>
#include <cstdio>

inline int _fileno(FILE*) // NOLINT
{
    return 3;
}

inline intptr_t _get_osfhandle(int descriptor) // NOLINT
{
    return descriptor;
}
