// krSymRead.dll: the decoder's three functions, over ZBar's linear decoders.
#include <algorithm>
#include <climits>
#include <cstdio>

#include <zbar.h>

#include "krSymRead.h"
#include "symread/zbar_memory.h"

using namespace zbar;

namespace {

struct SymbolRegion {
    int x;
    int y; // from the top
    int width;
    int height;
};

struct Search {
    SymbolRegion region;
    const unsigned char* grey; // the region alone, top row first
    SymbolResult* results;
    int count;
    int textCapacity;
    int found;
};

void CopyAsGrey(unsigned char* out, const SymbolRegion& region, const unsigned char* pixels,
                int width, int height, size_t pixelSize)
{
    const size_t stride = (width * pixelSize + 3) / 4 * 4;
    for (int y = region.y; y < region.y + region.height; ++y) {
        const unsigned char* in = pixels + (height - 1 - y) * stride + region.x * pixelSize;
        for (int x = 0; x < region.width; ++x, in += pixelSize)
            *out++ = pixelSize == 1 ? in[0] : (29 * in[0] + 150 * in[1] + 77 * in[2]) / 256;
    }
}

void Describe(const zbar_symbol_t* symbol, const Search& search, SymbolResult& result)
{
    result.symbology = zbar_symbol_get_type(symbol);
    result.quality = zbar_symbol_get_quality(symbol);
    std::snprintf(result.text, static_cast<size_t>(search.textCapacity) + 1, "%s",
                  zbar_symbol_get_data(symbol));

    // ZBar gives a point for each scan line that crossed the symbol.
    int left = search.region.width;
    int top = search.region.height;
    int right = 0;
    int bottom = 0;
    for (unsigned i = 0; i < zbar_symbol_get_loc_size(symbol); ++i) {
        left = std::min(left, zbar_symbol_get_loc_x(symbol, i));
        right = std::max(right, zbar_symbol_get_loc_x(symbol, i));
        top = std::min(top, zbar_symbol_get_loc_y(symbol, i));
        bottom = std::max(bottom, zbar_symbol_get_loc_y(symbol, i));
    }
    result.x = search.region.x + left;
    result.y = search.region.y + top;
    result.width = right - left + 1;
    result.height = bottom - top + 1;
}

// The scan lines that agreed on a symbol, or 0 if they are too few. Interleaved 2 of 5 has no check
// and a weak stop pattern: a line that leaves a skewed symbol half way reads as a shorter number.
int TrustedQuality(const zbar_symbol_t* symbol)
{
    constexpr int kLeastForInterleaved = 4;
    const int quality = zbar_symbol_get_quality(symbol);
    return zbar_symbol_get_type(symbol) == ZBAR_I25 && quality < kLeastForInterleaved ? 0 : quality;
}

// Nothing is destroyed here: RunZbar frees all that ZBar has allocated.
void Decode(void* context)
{
    Search& search = *static_cast<Search*>(context);
    const SymbolRegion& region = search.region;
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, region.width, region.height);
    zbar_image_set_data(image, search.grey, static_cast<size_t>(region.width) * region.height,
                        nullptr);
    zbar_scan_image(scanner, image);

    // Best first: a fragment of a symbol is seen on fewer scan lines than the whole of it.
    for (int quality = INT_MAX; quality > 0;) {
        int nextLower = 0;
        for (const zbar_symbol_t* symbol = zbar_image_first_symbol(image); symbol;
             symbol = zbar_symbol_next(symbol)) {
            const int own = TrustedQuality(symbol);
            if (own == quality && search.found < search.count)
                Describe(symbol, search, search.results[search.found++]);
            else if (own < quality)
                nextLower = std::max(nextLower, own);
        }
        quality = nextLower;
    }
}

} // namespace

int krSymRead(int symbologySet, int regionX, int regionY, int regionWidth, int regionHeight,
              int width, int height, int bitsPerPixel, const unsigned char* pixels, int count,
              int textCapacity, SymbolResult* results, unsigned char* work, int)
{
    if (!results || count < 1)
        return -1;
    for (int i = 0; i < count; ++i)
        results[i].symbology = 0;

    const auto within = [](int start, int length, int whole) {
        return start >= 0 && length >= 1 && length <= whole && start <= whole - length;
    };
    if (symbologySet != KRSYM_LINEAR_SET || !pixels || !work || textCapacity < 0 ||
        (bitsPerPixel != 8 && bitsPerPixel != 24) || !within(regionX, regionWidth, width) ||
        !within(regionY, regionHeight, height))
        return -1;

    const SymbolRegion region = {regionX, regionY, regionWidth, regionHeight};
    CopyAsGrey(work, region, pixels, width, height, bitsPerPixel / 8);
    Search search = {region, work, results, count, textCapacity, 0};
    return RunZbar(Decode, &search) ? search.found : -1;
}

void krSymReadGetVersion(char* version)
{
    unsigned major = 0;
    unsigned minor = 0;
    unsigned patch = 0;
    zbar_version(&major, &minor, &patch);
    std::snprintf(version, KRSYM_NAME_SIZE, "ZBar %u.%u.%u", major, minor, patch);
}

void krSymReadGetSymbolName(const SymbolResult* result, char* name)
{
    std::snprintf(name, KRSYM_NAME_SIZE, "%s",
                  zbar_get_symbol_name(static_cast<zbar_symbol_type_t>(result->symbology)));
}
