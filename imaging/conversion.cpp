/*
 * Turns raw scanner lines into an image of the requested resolution. ManageImg works out the
 * pixels per line, takes a path from PathFor, and runs a row-reversing copy followed by the path's
 * optional expansion and reduction. Size travels through these steps, each returning the
 * dimensions it leaves behind, and the last one becomes the caller's width and height. With an
 * expansion the copy lands in a scratch buffer; otherwise it goes straight into the image.
 */
#include "imaging/conversion.h"

#include "common/buffer.h"
#include "common/scan_params.h"
#include "imaging/pixels.h"
#include "imaging/transforms.h"
#include "log/trace.h"

namespace {

struct Size {
    int width;
    int height;
};

// A transform, and the size that it makes of an image.
struct Step {
    Transform* grey;
    Transform* colour;
    Size (*result)(Size);
};

constexpr Step kHalve = {memcpyReduce100, memcpyReduceColor100, [](Size s) {
                             return Size{s.width / 2, s.height / 2};
                         }};
// The division comes first, so an incomplete group of six is dropped: 1000 becomes 166 x 5 = 830.
constexpr Step kSixToFive = {memcpyReduce500, memcpyReduceColor500, [](Size s) {
                                 return Size{s.width / 6 * 5, s.height / 6 * 5};
                             }};
constexpr Step kDouble = {memcpyExpand400, memcpyExpandColorX2, [](Size s) {
                              return Size{2 * s.width, 2 * s.height};
                          }};
// Widens the rows alone and multiplies first: 100 pixels become 400 / 3 = 133.
constexpr Step kThreeToFour = {memcpyExpand300x400, memcpyExpandColor300x800, [](Size s) {
                                   return Size{4 * s.width / 3, s.height};
                               }};
// This step and the next have no grey transform, so PathFor may choose them for colour alone.
constexpr Step kThreeToFive = {nullptr, memcpyExpandColor300x1000, [](Size s) {
                                   return Size{5 * s.width / 3, s.height};
                               }};
constexpr Step kThreeToSix = {nullptr, memcpyExpandColor300x1200, [](Size s) {
                                  return Size{2 * s.width, s.height};
                              }};

// Every path is a row-reversing copy, then perhaps an expansion, then perhaps a reduction.
struct Path {
    bool doublingCopy = false;
    const Step* expand = nullptr;
    const Step* reduce = nullptr;
};

// Expects a resolution that ConvertedWidth accepts: 200 and 300 need just the copy, and whatever
// passes the tests for 300 and 400 is 500 or 600. For 500 without a colour stretch, the image is
// doubled and then cut to five sixths, as 2 x 5/6 = 5/3 = 500/300.
Path PathFor(int dpi, bool colour, bool realVerticalDpi)
{
    if (dpi <= 300)
        return {.reduce = dpi == 100 ? &kHalve : nullptr};
    if (dpi == 400)
        return {.expand = realVerticalDpi ? &kThreeToFour : &kDouble};
    if (colour && realVerticalDpi)
        return {.expand = dpi == 500 ? &kThreeToFive : &kThreeToSix};
    const Step* reduce = dpi == 500 ? &kSixToFive : nullptr;
    return colour ? Path{.expand = &kDouble, .reduce = reduce}
                  : Path{.doublingCopy = true, .reduce = reduce};
}

// The pixels in a raw line, or 0 for a resolution that has no path.
int ConvertedWidth(int lineWidth, int hdpi, int dpi)
{
    // With a lineWidth of 1200 and an hdpi of 300, dpi 200 gives 1800 pixels and dpi 600 gives
    // 1200. For 400 the hdpi plays no part.
    switch (dpi) {
    case 100:
    case 200:
        return lineWidth * hdpi / 200;
    case 300:
    case 500:
    case 600:
        return lineWidth * hdpi / 300;
    case 400:
        return lineWidth;
    default:
        return 0;
    }
}

Size ReversingCopy(uint8_t* out, const uint8_t* raw, Size size, bool colour, bool doubling,
                   bool rear)
{
    if (colour) {
        (rear ? memcpySpecialRotateColor : memcpySpecialColor)(out, raw, 4 * size.width,
                                                               size.height);
    } else if (doubling) {
        (rear ? memcpySpecialRotate600 : memcpySpecial600)(out, raw, size.width, size.height);
        // The doubling copy widens the rows and leaves their number as it was, unlike kDouble,
        // which doubles both.
        size.width *= 2;
    } else {
        (rear ? memcpySpecialRotate : memcpySpecial)(out, raw, size.width, size.height);
    }
    return size;
}

Size Apply(const Step* step, uint8_t* out, const uint8_t* in, Size size, bool colour)
{
    // Without a step nothing is copied, so `out` must already hold the image.
    if (!step)
        return size;
    (colour ? step->colour : step->grey)(out, in, size.width, size.height);
    return step->result(size);
}

} // namespace

// On entry `width` is the raw line's width; on success both references receive the final size, and
// the error returns leave them untouched. An unknown colour code also returns 1, with no image
// made and the size unchanged. `image` must hold the largest intermediate result: a path that
// expands and then reduces writes the expanded image there first.
int ManageImg(int side, int hdpi, int dpi, int rawBytes, const uint8_t* raw, uint8_t* image,
              int colourCode, int& width, int& height, bool realVerticalDpi)
{
    TraceEntry("ManageImg", kPipeline);
    if (!IsKnownColour(colourCode)) {
        TraceExit("ManageImg", kPipeline);
        return 1;
    }
    const int lineWidth = ConvertedWidth(width, hdpi, dpi);
    // Refusing widths below 1 also protects the divisions by lineWidth that follow.
    if (lineWidth < 1 || (side != FRONTIMAGE && side != REARIMAGE))
        return ERR_NOT_SUPPORTED;

    const bool colour = colourCode == kColourRgb;
    const Path path = PathFor(dpi, colour, realVerticalDpi);
    // In colour, 4 x lineWidth raw bytes make two rows: 4,000,000 bytes at 1000 pixels give 2000
    // rows. In grey a byte is a pixel. An incomplete last group is dropped.
    Size size = {lineWidth, colour ? 2 * (rawBytes / (4 * lineWidth)) : rawBytes / lineWidth};

    Buffer<> scratch;
    if (path.expand) {
        // Sized for the image before expansion. That is enough because no path combines the
        // doubling copy with an expansion.
        scratch = Allocate(int64_t{size.width} * size.height * BytesPerPixel(colourCode));
        if (!scratch)
            return ERR_NO_MEMORY;
    }
    size = ReversingCopy(scratch ? scratch.get() : image, raw, size, colour, path.doublingCopy,
                         side == REARIMAGE);
    size = Apply(path.expand, image, scratch.get(), size, colour);
    // The reduction runs in place, so its transform must not overwrite pixels that it has yet to
    // read.
    size = Apply(path.reduce, image, image, size, colour);

    width = size.width;
    height = size.height;
    TraceExit("ManageImg", kPipeline);
    return 1;
}
