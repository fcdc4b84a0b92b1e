/*
 * Writes a fixed header followed by one strip of pixels. The two public functions admit only their
 * own bit depths; Save then checks that the dimensions and file size fit the header's fields, and
 * sends header and rows through WriteWholeFile. Each check comes before that call, so a refused
 * image leaves an existing file as it was.
 */
#include "imaging/uncompressed_tiff_writer.h"

#include <cstddef>

#include "common/little_endian.h"
#include "imaging/bmp_format.h"
#include "imaging/output_file.h"

namespace {

enum FieldType { kAscii = 2, kShort = 3, kLong = 4, kRational = 5 };

struct Entry {
    Le16 tag;
    Le16 type;
    Le32 count;
    // The value itself, or a file offset if it needs more than four bytes, as a rational does. A
    // short fits because little-endian order puts its two bytes first.
    Le32 value;
};

struct Header {
    uint8_t signature[4] = {'I', 'I', 42, 0};
    Le32 directoryOffset = 8;
    Le16 entryCount = 16;
    Entry entries[16];
    Le32 nextDirectory = 0;
    Le32 unused = 0;
    Le32 xResolution[2];
    Le32 yResolution[2];
    Le32 pixelOffset = sizeof(Header);
};
// The struct is written as it lies in memory, so padding would shift the offsets that readers
// follow.
static_assert(sizeof(Header) == 230);

// TIFF wants entries in ascending tag order. Adding one also means raising the array size and
// entryCount.
Header MakeHeader(const ImageDescription& image, uint32_t pixelBytes, int resolution)
{
    const bool colour = image.biBitCount == 24;
    return {
        .entries =
            {
                {254, kLong, 1, 0},               // NewSubfileType
                {256, kShort, 1, image.biWidth},  // ImageWidth
                {257, kShort, 1, image.biHeight}, // ImageLength
                // One BitsPerSample value for all three samples, as stored files have it.
                {258, kShort, 1, colour ? 8 : image.biBitCount},
                {259, kShort, 1, 1},              // Compression: none
                {262, kShort, 1, colour ? 2 : 1}, // Photometric: RGB, or black is zero
                {266, kShort, 1, 1},              // FillOrder
                {270, kAscii, 1, 0xFFFFFF00},     // ImageDescription: empty
                {273, kLong, 1, sizeof(Header)},  // StripOffsets
                {277, kShort, 1, colour ? 3 : 1}, // SamplesPerPixel
                {278, kLong, 1, image.biHeight},  // RowsPerStrip
                {279, kLong, 1, pixelBytes},      // StripByteCounts
                {282, kRational, 1, offsetof(Header, xResolution)},
                {283, kRational, 1, offsetof(Header, yResolution)},
                {292, kLong, 1, 0},  // T4Options
                {296, kShort, 1, 2}, // ResolutionUnit: inch
            },
        .xResolution = {resolution, 1},
        .yResolution = {resolution, 1},
    };
}

bool Save(const char* path, const ImageDescription& image, const uint8_t* pixels, int resolution)
{
    const auto fitsShort = [](int value) { return value >= 0 && value <= UINT16_MAX; };
    if (!fitsShort(image.biWidth) || !fitsShort(image.biHeight))
        return false;
    const int length = image.biWidth * image.biBitCount / 8;
    // Needs 64 bits: 65535 by 65535 pixels in colour come to about 12.9 billion bytes, while TIFF
    // offsets have 32 bits.
    const int64_t pixelBytes = int64_t{length} * image.biHeight;
    if (pixelBytes > int64_t{UINT32_MAX - sizeof(Header)})
        return false;

    const Header header = MakeHeader(image, pixelBytes, resolution);
    // Four-bit rows are packed without padding. In colour, 5 pixels take 15 bytes in a stride of
    // 16, and StripByteCounts counts only the 15.
    const int64_t stride = image.biBitCount == 4 ? length : BmpStride(length, 8);
    return WriteWholeFile(path, [&](FILE* file) {
        return Put(file, &header, sizeof header) &&
               PutRowsReversed(file, pixels, image.biHeight, stride, length);
    });
}

} // namespace

bool saveGrayTiff(const char* path, const ImageDescription& image, const uint8_t* pixels,
                  int resolution)
{
    return (image.biBitCount == 4 || image.biBitCount == 8) &&
           Save(path, image, pixels, resolution);
}

bool saveColorTiff(const char* path, const ImageDescription& image, const uint8_t* pixels,
                   int resolution)
{
    return image.biBitCount == 24 && Save(path, image, pixels, resolution);
}
