// krSymRead.dll: the decoder's three functions, over ZBar's linear decoders.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string_view>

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

// The first of the symbols in a picture, or null.
const zbar_symbol_t* Symbols(const unsigned char* grey, int width, int height)
{
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, width, height);
    zbar_image_set_data(image, grey, static_cast<size_t>(width) * height, nullptr);
    zbar_scan_image(scanner, image);
    return zbar_image_first_symbol(image);
}

// ZBar takes the picture's edge for a quiet zone. A frame of stripes leaves a symbol only the quiet
// zone that it really has. One black stripe could pass for the symbol's last bar, so there are two;
// and they are thin, since ZBar is blind to faint bars for a long way behind a wide one.
const zbar_symbol_t* SymbolsWhenFramed(const Search& search)
{
    constexpr unsigned char kFrame[] = {255, 255, 0, 0, 255, 255, 0, 0}; // from the outside in
    constexpr size_t kBorder = std::size(kFrame);
    const SymbolRegion& region = search.region;
    const size_t width = region.width + 2 * kBorder;
    const size_t height = region.height + 2 * kBorder;
    auto* framed = static_cast<unsigned char*>(ZbarCalloc(height, width));
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            const size_t depth = std::min({x, y, width - 1 - x, height - 1 - y});
            framed[y * width + x] = depth < kBorder
                                        ? kFrame[depth]
                                        : search.grey[(y - kBorder) * region.width + x - kBorder];
        }
    }
    return Symbols(framed, static_cast<int>(width), static_cast<int>(height));
}

std::string_view TextOf(const zbar_symbol_t* symbol)
{
    return {zbar_symbol_get_data(symbol), zbar_symbol_get_data_length(symbol)};
}

// Whether the list holds an Interleaved 2 of 5: one with this text, if a text is given.
bool HasInterleaved(const zbar_symbol_t* symbol, std::string_view text = {})
{
    for (; symbol; symbol = zbar_symbol_next(symbol)) {
        if (zbar_symbol_get_type(symbol) == ZBAR_I25 && (text.empty() || TextOf(symbol) == text))
            return true;
    }
    return false;
}

// The scan lines that agreed on a symbol, or 0 if its text could reach the caller as a part of the
// real one. Interleaved 2 of 5 has no check and a weak stop pattern: a line that leaves a skewed
// symbol half way reads as a shorter number, and so does a symbol that the picture's edge cuts.
int TrustedQuality(const zbar_symbol_t* symbol, const Search& search, const zbar_symbol_t* framed)
{
    constexpr int kLeastForInterleaved = 4;
    const std::string_view text = TextOf(symbol);
    if (std::ssize(text) > search.textCapacity || text.find('\0') != text.npos)
        return 0;
    const int quality = zbar_symbol_get_quality(symbol);
    if (zbar_symbol_get_type(symbol) != ZBAR_I25)
        return quality;
    return quality >= kLeastForInterleaved && HasInterleaved(framed, text) ? quality : 0;
}

// Nothing is destroyed here: RunZbar frees all that has been allocated. Both searches come ahead of
// the first result, so a lack of memory leaves none.
void Decode(void* context)
{
    Search& search = *static_cast<Search*>(context);
    const zbar_symbol_t* first = Symbols(search.grey, search.region.width, search.region.height);
    const zbar_symbol_t* framed = HasInterleaved(first) ? SymbolsWhenFramed(search) : nullptr;

    // Best first: a fragment of a symbol is seen on fewer scan lines than the whole of it.
    for (int quality = INT_MAX; quality > 0;) {
        int nextLower = 0;
        for (const zbar_symbol_t* symbol = first; symbol; symbol = zbar_symbol_next(symbol)) {
            const int own = TrustedQuality(symbol, search, framed);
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
