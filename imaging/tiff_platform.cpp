/*
 * Gives libtiff its memory functions and message handlers. Each allocation goes through
 * _TIFFrealloc into one shared block list, which lets FreeTiffMemory release whatever blocks are
 * left.
 */
#include "imaging/tiff_platform.h"

#include <tiffio.h>

#include "common/block_list.h"

namespace {

BlockList Blocks;

void TiffQuietWarningHandler(const char*, const char*, va_list) {}
void TiffQuietErrorHandler(const char*, const char*, va_list) {}

} // namespace

void FreeTiffMemory()
{
    Blocks.FreeAll();
}

// NOLINTBEGIN(bugprone-reserved-identifier,readability-inconsistent-declaration-parameter-name)
extern "C" {

TIFFErrorHandler _TIFFwarningHandler = TiffQuietWarningHandler;
TIFFErrorHandler _TIFFerrorHandler = TiffQuietErrorHandler;

// A size of zero or less gives null and leaves the old block allocated, still held by the list.
void* _TIFFrealloc(void* memory, tmsize_t size)
{
    return size > 0 ? Blocks.Reallocate(memory, size) : nullptr;
}

void* _TIFFmalloc(tmsize_t size)
{
    return _TIFFrealloc(nullptr, size);
}

void* _TIFFcalloc(tmsize_t count, tmsize_t size)
{
    // Dividing instead of multiplying keeps the product from overflowing, and testing size first
    // avoids a division by zero. With size 8, count may reach 268435455.
    return size > 0 && count <= INT32_MAX / size ? _TIFFmalloc(count * size) : nullptr;
}

void _TIFFfree(void* memory)
{
    Blocks.Free(memory);
}

void _TIFFmemset(void* memory, int value, tmsize_t size)
{
    std::fill_n(static_cast<uint8_t*>(memory), size, value);
}

void _TIFFmemcpy(void* to, const void* from, tmsize_t size)
{
    std::copy_n(static_cast<const uint8_t*>(from), size, static_cast<uint8_t*>(to));
}

int _TIFFmemcmp(const void* first, const void* second, tmsize_t size)
{
    return std::memcmp(first, second, size);
}

} // extern "C"
// NOLINTEND(bugprone-reserved-identifier,readability-inconsistent-declaration-parameter-name)
