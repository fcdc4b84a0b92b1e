/*
 * Scans inwards from each side of the image until a column or row has enough bright samples to
 * belong to the document, then packs the wanted area to the start of the same buffer. The columns
 * from FindX2 suit CropXY's x1 and x2, the rows from FindY2 its cutStart and those from FindY1 its
 * cutEnd. Each search covers only part of the image, and falls back to the image's own border.
 */
#include "imaging/edges.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "imaging/pixels.h"
#include "log/trace.h"

namespace {

constexpr int kRowsBetweenSamples = 5;
constexpr int kBrightPercent = 10;

// Tests `count` pixels, `step` pixels apart, from pixel number `first` of the buffer.
bool Qualifies(const EdgeSearch& search, size_t first, size_t step, int count)
{
    if (count < 1)
        return false;
    const size_t pixel = BytesPerPixel(search.colourCode);
    const uint8_t* samples =
        search.image + first * pixel + (pixel == 1 ? 0 : std::clamp(search.component, 0, 2));
    int64_t bright = 0;
    for (int i = 0; i < count; ++i)
        bright += samples[i * step * pixel] > search.threshold;
    // The division truncates: 21 bright samples of 200 give 10 and fail, 22 give 11 and pass.
    return bright * 100 / count > kBrightPercent;
}

bool ColumnQualifies(const EdgeSearch& search, int x)
{
    return Qualifies(search, x, size_t{kRowsBetweenSamples} * search.width,
                     (search.height + kRowsBetweenSamples - 1) / kRowsBetweenSamples);
}

bool RowQualifies(const EdgeSearch& search, int y, int step)
{
    // Width 10 and step 4 sample columns 0, 4 and 8. Without the width test, an empty row would
    // still count one sample at that step.
    return search.width > 0 && Qualifies(search, static_cast<size_t>(y) * search.width, step,
                                         (search.width - 1) / step + 1);
}

// A search writes its exit line only when it does not search.
bool Enter(const char* name, bool supported)
{
    TraceEntry(name, kPipeline);
    if (!supported)
        TraceExit(name, kPipeline);
    return supported;
}

} // namespace

int FindX2(int direction, const EdgeSearch& search)
{
    if (!Enter("FindX2", IsKnownColour(search.colourCode) &&
                             (direction == kRightEdge || direction == kLeftEdge)))
        return 0;

    const int quarter = search.width / 4;
    if (direction == kRightEdge) {
        const int last = search.width - 1;
        // With width 100 this tries columns 99 down to 26, and the left search below 0 up to 74.
        for (int x = last; x > quarter; --x) {
            if (ColumnQualifies(search, x))
                return std::min(x + 1, last);
        }
        return last;
    }
    for (int x = 0; x < 3 * quarter; ++x) {
        if (ColumnQualifies(search, x))
            return std::max(x - 1, 0);
    }
    return 0;
}

int FindY1(const EdgeSearch& search)
{
    if (!Enter("FindY1", IsKnownColour(search.colourCode)))
        return 0;
    for (int y = search.height - 1; y > search.height / 8; --y) {
        if (RowQualifies(search, y, 1))
            return search.height - 1 - y;
    }
    return 0;
}

int FindY2(const EdgeSearch& search)
{
    if (!Enter("FindY2", IsKnownColour(search.colourCode)))
        return 0;
    // At 300 dpi a millimetre is 11 dots, so every fifth row is tried. The minimum of 1 keeps the
    // loop advancing, and that of `step` prevents a division by zero in RowQualifies.
    const int halfMm = std::max(MmToDots(search.dpi, 1) / 2, 1);
    const int step = std::max(MmToDots(search.dpi, search.stepMm), 1);
    for (int y = 0; y < search.height / 4; y += halfMm) {
        // The edge may lie between two tried rows, so a hit on row 15 answers 10.
        if (RowQualifies(search, y, step))
            return std::max(y - halfMm, 0);
    }
    return 0;
}

bool CropXY(int colourCode, uint8_t* image, int& width, int height, int cutStart, int x1, int x2,
            int cutEnd)
{
    // An unknown colour counts as success, with image and width untouched.
    if (!Enter("CropXY", IsKnownColour(colourCode)))
        return true;
    if (x1 < 0 || x2 > width || int64_t{x2} - x1 < 4 || cutStart < 0 || cutEnd < 0 ||
        int64_t{cutStart} + cutEnd >= height)
        return false;

    const int newWidth = (x2 - x1) / 4 * 4;
    const size_t pixel = BytesPerPixel(colourCode);
    const size_t oldRow = width * pixel;
    const size_t newRow = newWidth * pixel;
    // The target never gets ahead of the source, so ascending order loses no row. A row can
    // overlap its own target, hence memmove.
    uint8_t* out = image;
    for (int y = cutStart; y < height - cutEnd; ++y, out += newRow)
        std::memmove(out, image + y * oldRow + x1 * pixel, newRow);
    std::fill(out, image + height * oldRow, 0);

    width = newWidth;
    TraceExit("CropXY", kPipeline);
    return true;
}

int MmToDots(int dpi, int mm)
{
    // Clamped first, because casting a double outside the range of int is undefined.
    return static_cast<int>(std::clamp<double>(mm * (1 / 25.4) * dpi, INT32_MIN, INT32_MAX));
}
