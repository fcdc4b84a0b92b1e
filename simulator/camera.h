// The simulated cameras: from a picture on a dark background to raw scan lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// R, G, B bytes, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// Reads a binary PPM file. Throws if it cannot.
Picture LoadPicture(const std::string& path);

// Each side is as a reader would see it, and both have the same size.
struct Document {
    Picture front;
    Picture rear;
    int dpi = 100;
    int margin = 0; // pixels of background that the cameras see all around
    std::string codeline;
};

// What the scan command asks for.
struct Exposure {
    bool colour;
    int hdpi;
    int vdpi;
    int left; // the window, in 1/15 inch; a length of 0 reaches to the end
    int top;
    int width;
    int length;
};

// One side's raw data, line after line. Grey has a byte for each pixel. A colour line takes four
// steps of the paper, for the bands red, green, blue and the green of the next row.
class Camera {
public:
    Camera(const Document& document, bool rear, const Exposure& exposure);

    int LineWidth() const { return static_cast<int>(columns_.size()); }
    int LinesLeft() const { return lines_ - nextLine_; }
    std::string Capture(int lines);

private:
    void AppendBand(std::string& out, int step, int channel) const;

    const Document* document_;
    const Picture* picture_;
    Exposure exposure_;
    std::vector<int> columns_; // of the picture, for each pixel of a line
    int firstStep_;
    int lines_;
    int nextLine_ = 0;
};

} // namespace sim
