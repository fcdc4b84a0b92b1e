/*
 * Writes an image as one page of a TIFF file. WriteTiff describes the image in a TiffPage and
 * picks a writer by type, and that writer hands WriteTiffPage the function that sets the page's
 * fields once the file is open. Group 4 pages are first reduced to grey and then to bits within
 * the caller's buffer. Their changed shape stays in a copy of the TiffPage, which the field
 * function then reads.
 */
#include "imaging/libtiff_writer.h"

#include <algorithm>
#include <initializer_list>

#include "imaging/tiff_file.h"

namespace {

constexpr int kDefaultQuality = 50;
// libtiff wants JPEG strips in whole blocks of 8 rows, or 16 where colour is subsampled
// vertically, and 32 is a multiple of both.
constexpr int kJpegRowsPerStrip = 32;

struct Field {
    uint32_t tag;
    int value;
};

// Sets the fields in list order and stops at the first that libtiff refuses. The order matters
// where one field depends on another.
bool Set(TIFF* tiff, std::initializer_list<Field> fields)
{
    return std::all_of(fields.begin(), fields.end(),
                       [&](Field field) { return TIFFSetField(tiff, field.tag, field.value); });
}

bool SetShape(TIFF* tiff, const TiffPage& page, int bitsPerSample)
{
    return Set(tiff, {{TIFFTAG_IMAGEWIDTH, page.width},
                      {TIFFTAG_IMAGELENGTH, page.height},
                      {TIFFTAG_BITSPERSAMPLE, bitsPerSample},
                      {TIFFTAG_SAMPLESPERPIXEL, page.samples},
                      {TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG}});
}

bool SetPlainFields(TIFF* tiff, const TiffPage& page)
{
    return SetShape(tiff, page, 8) &&
           Set(tiff, {{TIFFTAG_COMPRESSION, COMPRESSION_NONE},
                      {TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT},
                      {TIFFTAG_PHOTOMETRIC,
                       page.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK}});
}

bool SetGroup4Fields(TIFF* tiff, const TiffPage& page)
{
    // TIFFSetField is variadic and reads a resolution as a double, so these two cannot go through
    // Set, which passes ints.
    const double resolution = page.resolution;
    // The whole page is one strip. MINISWHITE makes a 1 bit black, which matches the bits from
    // Pack1Bit.
    return SetShape(tiff, page, 1) &&
           Set(tiff, {{TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4},
                      {TIFFTAG_ROWSPERSTRIP, page.height},
                      {TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT},
                      {TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE},
                      {TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH}}) &&
           TIFFSetField(tiff, TIFFTAG_XRESOLUTION, resolution) &&
           TIFFSetField(tiff, TIFFTAG_YRESOLUTION, resolution);
}

// The last two fields exist only once the compression is set.
template <int ColourPhotometric>
bool SetJpegFields(TIFF* tiff, const TiffPage& page)
{
    // Colour rows are handed over as RGB in both variants. With the YCbCr photometric,
    // JPEGCOLORMODE_RGB makes libtiff convert them while compressing. Grey pages get the same
    // fields from both.
    const bool colour = page.samples == 3;
    return SetShape(tiff, page, 8) &&
           Set(tiff, {{TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT},
                      {TIFFTAG_ROWSPERSTRIP, kJpegRowsPerStrip},
                      {TIFFTAG_COMPRESSION, COMPRESSION_JPEG},
                      {TIFFTAG_PHOTOMETRIC, colour ? ColourPhotometric : PHOTOMETRIC_MINISBLACK},
                      {TIFFTAG_JPEGQUALITY, page.quality},
                      {TIFFTAG_JPEGCOLORMODE, colour ? JPEGCOLORMODE_RGB : JPEGCOLORMODE_RAW}});
}

void TurnToGrey(TiffPage& page)
{
    // Works in place because pixel i is written only after bytes 3i to 3i + 2 have been read. The
    // weights add up to 1000, so white stays 255, and pure red becomes 76.
    uint8_t* const image = page.image;
    const size_t pixels = static_cast<size_t>(page.width) * page.height;
    for (size_t i = 0; i < pixels; ++i)
        image[i] = (299 * image[3 * i] + 587 * image[3 * i + 1] + 114 * image[3 * i + 2]) / 1000;
    page.samples = 1;
}

// In place, to a bit for each pixel: 1 is dark, and so are the bits that fill a row's last byte.
// The width grows to include those.
void Pack1Bit(TiffPage& page, int threshold)
{
    const int width = page.width;
    const uint8_t* row = page.image;
    uint8_t* out = page.image;
    for (int y = 0; y < page.height; ++y, row += width) {
        for (int x = 0; x < width; x += 8) {
            // A bright row of 10 pixels becomes the bytes 0x00 and 0x3F, and the width 16. The
            // test against the width comes first, so the fill bits never read the next row. Each
            // byte is stored after its eight pixels were read, so packing in place loses nothing.
            unsigned bits = 0;
            for (int i = x; i < x + 8; ++i)
                bits = bits << 1 | (i >= width || row[i] <= threshold ? 1 : 0);
            *out++ = static_cast<uint8_t>(bits);
        }
    }
    page.width = (width + 7) / 8 * 8;
}

bool WriteTiffPlain(const char* path, const TiffPage& page)
{
    return WriteTiffPage(path, "a", SetPlainFields, page);
}

bool WriteTiffJpegYCbCr(const char* path, const char* mode, const TiffPage& page)
{
    return WriteTiffPage(path, mode, SetJpegFields<PHOTOMETRIC_YCBCR>, page);
}

bool WriteTiffJpegRgb(const char* path, const char* mode, const TiffPage& page)
{
    return WriteTiffPage(path, mode, SetJpegFields<PHOTOMETRIC_RGB>, page);
}

bool WriteTiffG4(const char* path, const char* mode, TiffPage page, int threshold)
{
    // Must come before the packing, which takes one byte for each pixel. It also sets the single
    // sample that a page with one bit per pixel needs.
    if (page.samples == 3)
        TurnToGrey(page);
    Pack1Bit(page, threshold);
    return WriteTiffPage(path, mode, SetGroup4Fields, page);
}

} // namespace

bool WriteTiff(uint8_t* image, int height, int width, int type, const char* path,
               const ImageWriteOptions& options)
{
    if (width < 1 || height < 1)
        return false;

    // One option with two meanings: Group 4 takes it unchanged as the threshold, while JPEG takes
    // it as the quality if it is 10 to 100, so that 5 becomes 50.
    const int value = options.subFormat;
    const TiffPage page = {
        .image = image,
        .width = width,
        .height = height,
        .samples = options.bitDepth / 8,
        .quality = value >= 10 && value <= 100 ? value : kDefaultQuality,
        .resolution = options.resolution,
    };
    switch (type) {
    case kPlainAppend:
        return WriteTiffPlain(path, page);
    case kGroup4Append:
        return WriteTiffG4(path, "a", page, value);
    case kGroup4New:
        return WriteTiffG4(path, "w", page, value);
    case kJpegYCbCrAppend:
        return WriteTiffJpegYCbCr(path, "a", page);
    case kJpegYCbCrNew:
        return WriteTiffJpegYCbCr(path, "w", page);
    case kJpegRgbAppend:
        return WriteTiffJpegRgb(path, "a", page);
    case kJpegRgbNew:
        return WriteTiffJpegRgb(path, "w", page);
    default:
        return false;
    }
}
