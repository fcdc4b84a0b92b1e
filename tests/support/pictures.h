// A test card, and reading files back without the library's help. For Linux and Windows alike.
#pragma once

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "simulator/camera.h"

inline std::string Contents(const std::filesystem::path& path)
{
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

inline void Store(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// "1B 6A" as its two bytes.
inline std::string Hex(const std::string& digits)
{
    std::istringstream in(digits);
    std::string bytes;
    for (int byte = 0; in >> std::hex >> byte;)
        bytes += static_cast<char>(byte);
    return bytes;
}

using Rgb = std::array<int, 3>;
// Top left, top right, bottom left, bottom right. All are bright enough to count as paper, and no
// flip or exchange of channels turns one card into itself or the other.
using Card = std::array<Rgb, 4>;
constexpr Card kFrontCard = {{{250, 90, 20}, {100, 240, 60}, {130, 140, 250}, {200, 190, 110}}};
constexpr Card kRearCard = {{{110, 210, 240}, {240, 110, 200}, {180, 250, 30}, {120, 160, 90}}};

inline sim::Picture Draw(const Card& card, int width, int height)
{
    sim::Picture picture = {width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb& colour = card[(y < height / 2 ? 0 : 2) + (x < width / 2 ? 0 : 1)];
            picture.rgb.insert(picture.rgb.end(), colour.begin(), colour.end());
        }
    }
    return picture;
}

// One inch by a half, with a tenth of an inch of background around it.
inline sim::Document CardDocument()
{
    return {Draw(kFrontCard, 100, 50), Draw(kRearCard, 100, 50), 100, 10, "<0042< 1234: 5678<"};
}

inline Rgb PixelAt(const sim::Picture& picture, int x, int y)
{
    const size_t at = 3 * (static_cast<size_t>(y) * picture.width + x);
    return {picture.rgb.at(at), picture.rgb.at(at + 1), picture.rgb.at(at + 2)};
}

// Looks at the middle of each quarter. A grey scan sees the green of a colour.
inline testing::AssertionResult Shows(const sim::Picture& picture, const Card& card, bool colour,
                                      int tolerance = 0)
{
    if (picture.rgb.empty())
        return testing::AssertionFailure() << "no picture";
    for (int quarter = 0; quarter < 4; ++quarter) {
        const Rgb seen = PixelAt(picture, picture.width * (quarter % 2 ? 3 : 1) / 4,
                                 picture.height * (quarter / 2 ? 3 : 1) / 4);
        for (int channel = 0; channel < 3; ++channel) {
            if (std::abs(seen[channel] - card[quarter][colour ? channel : 1]) > tolerance)
                return testing::AssertionFailure()
                       << "quarter " << quarter << " is " << testing::PrintToString(seen);
        }
    }
    return testing::AssertionSuccess();
}

// An 8-bit grey or a 24-bit bitmap file; an empty picture if it is not whole.
inline sim::Picture ReadBitmap(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    int32_t header[13] = {}; // what follows "BM"
    file.seekg(2).read(reinterpret_cast<char*>(header), sizeof header);
    const int pixel = header[6] >> 19;
    sim::Picture picture = {header[4], header[5], {}};
    picture.rgb.resize(size_t{3} * picture.width * picture.height);

    std::string row((picture.width * pixel + 3) / 4 * 4, '\0');
    file.seekg(header[2]);
    for (int y = picture.height - 1; y >= 0 && file.read(row.data(), std::ssize(row)); --y) {
        for (int i = 0; i < 3 * picture.width; ++i)
            picture.rgb[3 * y * picture.width + i] = row[i / 3 * pixel + (2 - i % 3) % pixel];
    }
    return file ? picture : sim::Picture{};
}
