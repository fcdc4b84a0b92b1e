/*
 * Writes grey or RGB pixels as an uncompressed Windows bitmap. WriteBmp picks the depth: 4 bits
 * packs the pixels into a new buffer first, 8 bits uses them as they are, and 24 bits reorders the
 * caller's image in place. All three end in WriteBitmap, which checks the sizes, fills the header
 * and writes header, palette and rows in that order.
 */
#include "imaging/bmp_writer.h"

#include <utility>

#include "imaging/bmp_format.h"
#include "imaging/grey16.h"

namespace {

constexpr int kInfoHeaderSize = 40;

// Entry i is the grey i x step.
struct Palette {
    int entries;
    int step;
};

bool WriteBitmap(const char* path, const uint8_t* rows, int width, int height, int bits,
                 Palette palette)
{
    const int64_t stride = BmpStride(width, bits);
    // Pixels start behind the palette: at 54 + 16 x 4 = 118 for 4 bits, at 54 + 256 x 4 = 1078 for
    // 8 bits, and at 54 for 24 bits, which has no palette.
    const uint32_t offset = sizeof(BmpHeader) + sizeof(Le32) * palette.entries;
    // Limiting the stride first keeps stride * height within 64 bits. The second test keeps the
    // whole file size within the header's 32-bit field.
    if (stride > INT32_MAX || stride * height > UINT32_MAX - offset)
        return false;

    BmpHeader header;
    header.bfType = kBmpSignature;
    header.bfOffBits = offset;
    header.biSize = kInfoHeaderSize;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bits;
    header.biSizeImage = static_cast<uint32_t>(stride * height);
    header.bfSize = offset + header.biSizeImage;

    return WriteWholeFile(path, [&](FILE* file) {
        Put(file, &header, sizeof header);
        for (int i = 0; i < palette.entries; ++i) {
            // Multiplying by 0x010101 copies the grey into blue, green and red and leaves the
            // fourth byte 0: entry 15 with step 15 is 225, stored as 0x00E1E1E1.
            const Le32 entry = 0x010101 * i * palette.step;
            Put(file, &entry, sizeof entry);
        }
        const auto length = static_cast<size_t>(int64_t{width} * bits / 8);
        // A positive biHeight declares the bottom row first, hence the reversal. At 24 bits a
        // width of 5 gives 15 bytes of pixels and a stride of 16, so 1 byte of filling.
        return PutRowsReversed(file, rows, height, length, length, stride - length);
    });
}

bool WriteBmp8(const char* path, const uint8_t* image, int width, int height)
{
    return WriteBitmap(path, image, width, height, 8, {256, 1});
}

// The brightest entry is 225, not 255, as in the files that customers have stored.
bool WriteBmp4(const char* path, const uint8_t* packed, int width, int height)
{
    return WriteBitmap(path, packed, width, height, 4, {16, 15});
}

bool WriteBmp24(const char* path, uint8_t* image, int width, int height)
{
    // Keeps the byte count below 2^31, so that it fits a 32-bit size_t, and refuses before any
    // pixel has been swapped.
    if (int64_t{width} * height > INT32_MAX / 3)
        return false;
    const size_t bytes = size_t{3} * width * height;
    // Bitmaps store blue first. Writing the same buffer a second time would swap red and blue
    // back.
    for (size_t i = 0; i < bytes; i += 3)
        std::swap(image[i], image[i + 2]);
    return WriteBitmap(path, image, width, height, 24, {});
}

} // namespace

bool WriteBmp(uint8_t* image, int height, int width, const char* path,
              const ImageWriteOptions& options)
{
    if (width < 0 || height < 0)
        return false;
    switch (options.bitDepth) {
    case 4: {
        const Buffer<> packed = PackTo4Bits(image, width, height);
        return packed && WriteBmp4(path, packed.get(), width, height);
    }
    case 8:
        return WriteBmp8(path, image, width, height);
    case 24:
        return WriteBmp24(path, image, width, height);
    default:
        return false;
    }
}
