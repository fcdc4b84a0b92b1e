#include "imaging/transforms.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "log/trace.h"

namespace {

constexpr size_t kGrey = 1;
constexpr size_t kRgb = 3;

using Body = void(uint8_t* out, const uint8_t* in, size_t width, size_t height);

template <bool Mirror, size_t Repeat>
void ReverseRows(uint8_t* __restrict out, const uint8_t* __restrict in, size_t width, size_t height)
{
    for (size_t y = 0; y < height; ++y, out += Repeat * width) {
        const uint8_t* row = in + (height - 1 - y) * width;
        for (size_t x = 0; x < width; ++x) {
            for (size_t i = 0; i < Repeat; ++i)
                out[Repeat * x + i] = row[Mirror ? width - 1 - x : x];
        }
    }
}

template <bool Mirror>
void Interleave(uint8_t* __restrict out, const uint8_t* red, const uint8_t* green,
                const uint8_t* blue, size_t width)
{
    for (size_t x = 0; x < width; ++x) {
        const size_t sample = Mirror ? width - 1 - x : x;
        out[3 * x] = red[sample];
        out[3 * x + 1] = green[sample];
        out[3 * x + 2] = blue[sample];
    }
}

// A raw line holds the bands red, green, blue, green. Its upper row has the first three. Its lower
// row has the second green and borrows the next line's red; the last line repeats its upper row.
template <bool Mirror>
void BandsToRgb(uint8_t* out, const uint8_t* in, size_t lineBytes, size_t rows)
{
    const size_t width = lineBytes / 4;
    const size_t lines = rows / 2;
    for (size_t i = 0; i < lines; ++i, out += 2 * kRgb * width) {
        const uint8_t* line = in + (lines - 1 - i) * lineBytes;
        const auto band = [&](size_t index) { return line + index * width; };
        Interleave<Mirror>(out, band(i == 0 ? 0 : 4), band(i == 0 ? 1 : 3), band(2), width);
        Interleave<Mirror>(out + kRgb * width, band(0), band(1), band(2), width);
    }
}

// Copies `count` runs of Keep bytes that lie Step bytes apart, closing the gaps.
template <size_t Keep, size_t Step>
void Gather(uint8_t* out, const uint8_t* in, size_t count)
{
    // One move of a whole register beats several small ones. The next run overwrites its surplus,
    // and in place both reductions write far enough behind their reading for it to do no harm.
    constexpr size_t kMove = std::bit_ceil(Keep);
    if (count == 0)
        return;
    for (size_t i = 0; i < count - 1; ++i) {
        if constexpr (Keep == 1)
            out[i] = in[i * Step];
        else
            std::memmove(out + i * Keep, in + i * Step, kMove);
    }
    std::memmove(out + (count - 1) * Keep, in + (count - 1) * Step, Keep);
}

template <size_t Pixel>
void KeepEverySecond(uint8_t* out, const uint8_t* in, size_t width, size_t height)
{
    for (size_t y = 0; y < height / 2; ++y)
        Gather<Pixel, 2 * Pixel>(out + y * (width / 2) * Pixel, in + 2 * y * width * Pixel,
                                 width / 2);
}

template <size_t Pixel>
void DropEverySixth(uint8_t* out, const uint8_t* in, size_t width, size_t height)
{
    const size_t groups = width / 6;
    for (size_t y = 0; y < height / 6 * 5; ++y) {
        const uint8_t* row = in + (y / 5 * 6 + y % 5 + 1) * width * Pixel;
        Gather<5 * Pixel, 6 * Pixel>(out + y * groups * 5 * Pixel, row + Pixel, groups);
    }
}

// Expansions work on pieces of a row that are small enough to stay in the first-level cache. They
// first average whole pieces, which vectorises, and then weave pixels and averages together.
constexpr size_t kPiece = 384;

template <size_t Pixel>
using Piece = std::array<uint8_t, kPiece * Pixel + 1>;

// Writes a pixel with a move that may spill one byte into the place of the next.
template <size_t Pixel>
uint8_t* Put(uint8_t* out, const uint8_t* pixel)
{
    std::memcpy(out, pixel, std::bit_ceil(Pixel));
    return out + Pixel;
}

// After each column j of a Period of columns, bit j of Insert adds the average with the next pixel.
// With TwoRows, every value is also averaged with the row `below`.
template <size_t Pixel, size_t Period, unsigned Insert, bool TwoRows = false>
void WidenRow(uint8_t* __restrict out, const uint8_t* row, const uint8_t* below, size_t width)
{
    const auto average = [&](size_t a, size_t b) -> uint8_t {
        return TwoRows ? (row[a] + row[b] + below[a] + below[b]) / 4 : (row[a] + row[b]) / 2;
    };
    const uint8_t* const end = out + width * (Period + std::popcount(Insert)) / Period * Pixel;

    // Whole periods, short of the last pixel, which has no neighbour and takes any spilt byte.
    size_t x = 0;
    Piece<Pixel> own{};
    Piece<Pixel> between{};
    while (const size_t count = std::min(kPiece, (width - 1 - x) / Period * Period)) {
        for (size_t i = 0, at = x * Pixel; i < count * Pixel; ++i, ++at) {
            own[i] = average(at, at);
            between[i] = average(at, at + Pixel);
        }
        for (size_t group = 0; group < count / Period; ++group) {
            for (size_t j = 0; j < Period; ++j) {
                out = Put<Pixel>(out, &own[(group * Period + j) * Pixel]);
                if (Insert & (1U << j))
                    out = Put<Pixel>(out, &between[(group * Period + j) * Pixel]);
            }
        }
        x += count;
    }

    const auto putAverage = [&](size_t left, size_t right) {
        for (size_t i = 0; i < Pixel && out != end; ++i)
            *out++ = average(left * Pixel + i, right * Pixel + i);
    };
    for (; x < width; ++x) {
        putAverage(x, x);
        if (Insert & (1U << (x % Period)))
            putAverage(x, std::min(x + 1, width - 1));
    }
}

template <size_t Pixel, size_t Period, unsigned Insert>
void Widen(uint8_t* out, const uint8_t* in, size_t width, size_t height)
{
    const size_t wider = width * (Period + std::popcount(Insert)) / Period;
    for (size_t y = 0; y < height; ++y)
        WidenRow<Pixel, Period, Insert>(out + y * wider * Pixel, in + y * width * Pixel, nullptr,
                                        width);
}

template <size_t Pixel>
void Double(uint8_t* out, const uint8_t* in, size_t width, size_t height)
{
    const size_t bytes = width * Pixel;
    for (size_t y = 0; y < height; ++y, in += bytes, out += 4 * bytes) {
        WidenRow<Pixel, 1, 1>(out, in, nullptr, width);
        WidenRow<Pixel, 1, 1, true>(out + 2 * bytes, in, y + 1 < height ? in + bytes : in, width);
    }
}

// The same body compiled once more, for processors with a byte shuffle: without one the compiler
// cannot vectorise a mirror or a stride of three.
template <Body body>
[[gnu::target("ssse3"), gnu::flatten]] void WithSsse3(uint8_t* out, const uint8_t* in, size_t width,
                                                      size_t height)
{
    body(out, in, width, height);
}

template <Body body>
void Run(const char* name, uint8_t* out, const uint8_t* in, int width, int height)
{
    TraceEntry(name, kPipeline);
    if (width > 0 && height > 0)
        (__builtin_cpu_supports("ssse3") ? WithSsse3<body> : body)(out, in, width, height);
    TraceExit(name, kPipeline);
}

} // namespace

#define TRANSFORM(name, ...)                                          \
    void name(uint8_t* out, const uint8_t* in, int width, int height) \
    {                                                                 \
        Run<__VA_ARGS__>(#name, out, in, width, height);              \
    }

TRANSFORM(memcpySpecial, ReverseRows<false, 1>)
TRANSFORM(memcpySpecialRotate, ReverseRows<true, 1>)
TRANSFORM(memcpySpecial600, ReverseRows<false, 2>)
TRANSFORM(memcpySpecialRotate600, ReverseRows<true, 2>)
TRANSFORM(memcpySpecialColor, BandsToRgb<false>)
TRANSFORM(memcpySpecialRotateColor, BandsToRgb<true>)
TRANSFORM(memcpyReduce100, KeepEverySecond<kGrey>)
TRANSFORM(memcpyReduceColor100, KeepEverySecond<kRgb>)
TRANSFORM(memcpyReduce500, DropEverySixth<kGrey>)
TRANSFORM(memcpyReduceColor500, DropEverySixth<kRgb>)
TRANSFORM(memcpyExpand400, Double<kGrey>)
TRANSFORM(memcpyExpandColorX2, Double<kRgb>)
TRANSFORM(memcpyExpand300x400, Widen<kGrey, 3, 0b001>)
TRANSFORM(memcpyExpandColor300x800, Widen<kRgb, 3, 0b001>)
TRANSFORM(memcpyExpandColor300x1000, Widen<kRgb, 3, 0b101>)
TRANSFORM(memcpyExpandColor300x1200, Widen<kRgb, 1, 0b1>)
