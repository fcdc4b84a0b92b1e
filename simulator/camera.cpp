/*
 * Turns a picture into the raw lines that a scan delivers. The constructor works out once which
 * picture column each dot of a line shows and how many lines the window holds. Capture then hands
 * out the lines block by block, remembering where it stopped, and AppendBand adds one band of a
 * line. A Camera keeps pointers into its Document, which must outlive it and stay in place.
 */
#include "simulator/camera.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace sim {
namespace {

constexpr char kBackground = 12;
constexpr int kGreen = 1; // the channel that a grey scan sees

struct Span {
    int first;
    int count;
};

// The dots of a window, clipped to the `extent` pixels of document and background.
Span Window(int start, int length, int dpi, int extent, int extentDpi)
{
    const int all = extent * dpi / extentDpi;
    // At 200 dpi a start of 15 is one inch, or 200 dots. A start past the edge is held to the
    // edge, which leaves a count of 0.
    const int first = std::min(start * dpi / 15, all);
    return {first, length == 0 ? all - first : std::min(length * dpi / 15, all - first)};
}

} // namespace

Picture LoadPicture(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int largest = 0;
    Picture picture;
    file >> magic >> picture.width >> picture.height >> largest;
    // Takes the single whitespace character that ends the header; left there, it would shift the
    // pixel bytes by one.
    file.get();
    if (magic == "P6" && largest == 255) {
        picture.rgb.resize(size_t{3} * picture.width * picture.height);
        if (file.read(reinterpret_cast<char*>(picture.rgb.data()), std::ssize(picture.rgb)))
            return picture;
    }
    throw std::runtime_error(path + " is no 8-bit binary PPM file");
}

Camera::Camera(const Document& document, bool rear, const Exposure& exposure)
    : document_(&document), picture_(rear ? &document.rear : &document.front), exposure_(exposure)
{
    const int width = document.front.width + 2 * document.margin;
    const int height = document.front.height + 2 * document.margin;
    const Span across = Window(exposure.left, exposure.width, exposure.hdpi, width, document.dpi);
    const Span along = Window(exposure.top, exposure.length, exposure.vdpi, height, document.dpi);

    for (int dot = across.first; dot < across.first + across.count; ++dot) {
        // Both cameras count from the same edge of the paper, so the rear one sees a mirror image.
        const int x = dot * document.dpi / exposure.hdpi;
        // With an 800-pixel picture and a margin of 10, width is 820: at equal resolutions dot 0
        // gives column -10 in front and 809 at the rear, both background.
        columns_.push_back((rear ? width - 1 - x : x) - document.margin);
    }
    firstStep_ = along.first;
    lines_ = columns_.empty() ? 0 : along.count / (exposure.colour ? 4 : 1);
}

std::string Camera::Capture(int lines)
{
    std::string out;
    for (const int end = nextLine_ + std::min(lines, LinesLeft()); nextLine_ < end; ++nextLine_) {
        if (!exposure_.colour) {
            AppendBand(out, nextLine_, kGreen);
            continue;
        }
        for (int channel = 0; channel < 3; ++channel)
            AppendBand(out, 4 * nextLine_, channel);
        AppendBand(out, 4 * nextLine_ + 2, kGreen);
    }
    return out;
}

void Camera::AppendBand(std::string& out, int step, int channel) const
{
    const int y = (firstStep_ + step) * document_->dpi / exposure_.vdpi - document_->margin;
    size_t at = out.size();
    // Filled first, so that whatever lies outside the picture stays background and the band has
    // its full width even on the early return.
    out.append(columns_.size(), kBackground);
    if (y < 0 || y >= picture_->height)
        return;
    const uint8_t* row = &picture_->rgb[size_t{3} * y * picture_->width + channel];
    for (const int x : columns_) {
        if (x >= 0 && x < picture_->width)
            out[at] = static_cast<char>(row[size_t{3} * x]);
        ++at;
    }
}

} // namespace sim
