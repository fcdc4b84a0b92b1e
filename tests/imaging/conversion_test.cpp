// Every path of ManageImg, and so all 16 transforms, against a naive reference.
#include "imaging/conversion.h"

#include <random>

#include "tests/support/bench.h"

namespace {

// An image as a rule for its samples; row 0 is the buffer's first.
struct Image {
    int width;
    int height;
    std::function<int(int row, int column, int channel)> at;
};

// The last raw line becomes row 0, and the rear side is mirrored. A colour line holds four bands
// of one width each and yields two rows. The lambda refers to raw, which must outlive the image.
Image Reversed(const std::vector<uint8_t>& raw, int width, int lines, bool colour, bool rear)
{
    return {width, colour ? 2 * lines : lines, [=, &raw](int row, int column, int channel) {
                const int k = rear ? width - 1 - column : column;
                if (!colour)
                    return raw.at((lines - 1 - row) * width + k);
                int line = lines - 1 - row / 2;
                int band = channel;
                if (row % 2 == 0 && line < lines - 1) {
                    line += channel == 0 ? 1 : 0;
                    band = channel == 1 ? 3 : channel;
                }
                return raw.at(4 * width * line + band * width + k);
            }};
}

Image Repeated(const Image& in)
{
    return {2 * in.width, in.height, [=](int r, int c, int i) { return in.at(r, c / 2, i); }};
}

// Keeps the first pixel of each two by two block without averaging. An odd last row or column is
// dropped.
Image Halved(const Image& in)
{
    return {in.width / 2, in.height / 2,
            [=](int r, int c, int i) { return in.at(2 * r, 2 * c, i); }};
}

// Drops the first of every six rows and columns: column 0 comes from 1, and column 5 from 7. A
// remainder of fewer than six is left out, so 17 columns become 10.
Image FiveSixths(const Image& in)
{
    return {in.width / 6 * 5, in.height / 6 * 5, [=](int r, int c, int i) {
                return in.at(6 * (r / 5) + r % 5 + 1, 6 * (c / 5) + c % 5 + 1, i);
            }};
}

Image Doubled(const Image& in)
{
    return {2 * in.width, 2 * in.height, [=](int r, int c, int i) {
                int sum = 0;
                int count = 0;
                // An even row or column is taken as it is, an odd one averages its two neighbours.
                // At the far edge there is only one neighbour, and so the divisor is counted.
                for (int y = r / 2; y <= (r + 1) / 2 && y < in.height; ++y) {
                    for (int x = c / 2; x <= (c + 1) / 2 && x < in.width; ++x, ++count)
                        sum += in.at(y, x, i);
                }
                return sum / count;
            }};
}

// Three pixels become as many as there are pairs; each is the average of its pair.
Image Widened(const Image& in, const std::vector<std::pair<int, int>>& pairs)
{
    const int made = static_cast<int>(pairs.size());
    return {made * in.width / 3, in.height, [=](int r, int c, int i) {
                const auto pixel = [&](int j) {
                    // The partner may lie in the next group of three or past the edge, where the
                    // last pixel is used again. In a width of 3, the pair 2, 3 averages pixel 2
                    // with itself.
                    return in.at(r, std::min(c / made * 3 + j, in.width - 1), i);
                };
                return (pixel(pairs[c % made].first) + pixel(pairs[c % made].second)) / 2;
            }};
}

// The stages of a path, the result last.
std::vector<Image> Stages(const Image& in, int dpi, bool colour, bool realVertical)
{
    if (dpi <= 300)
        return dpi == 100 ? std::vector{in, Halved(in)} : std::vector{in};
    if (dpi == 400)
        return {realVertical ? Widened(in, {{0, 0}, {0, 1}, {1, 1}, {2, 2}}) : Doubled(in)};
    if (colour && realVertical)
        return {dpi == 500 ? Widened(in, {{0, 0}, {0, 1}, {1, 1}, {2, 2}, {2, 3}})
                           : Widened(in, {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}})};
    const Image large = colour ? Doubled(in) : Repeated(in);
    // Doubling and then keeping five of six gives 5/3, the same ratio in width as five pixels for
    // three above.
    return dpi == 500 ? std::vector{large, FiveSixths(large)} : std::vector{large};
}

void ExpectPath(int dpi, bool colour, bool realVertical, bool rear, int lineWidth, int lines)
{
    static std::mt19937 random(7);
    const int pixel = colour ? 3 : 1;
    const int lineBytes = lineWidth * (colour ? 4 : 1);
    // With an odd number of lines the data ends in a line that is one byte short, which must not
    // add a row.
    std::vector<uint8_t> raw(lineBytes * lines + (lines % 2) * (lineBytes - 1)); // and a part line
    std::generate(raw.begin(), raw.end(), std::ref(random));
    const std::vector<Image> stages =
        Stages(Reversed(raw, lineWidth, lines, colour, rear), dpi, colour, realVertical);
    const Image& expected = stages.back();

    // Sized for the first stage, which is larger than the result where a path shrinks the image
    // afterwards.
    std::vector<uint8_t> image(stages[0].width * stages[0].height * pixel); // not a byte to spare
    // The width goes in as that of a raw line and comes back as that of the result. The height is
    // only an output, so it starts at an impossible value.
    int width = lineWidth;
    int height = -1;
    ASSERT_EQ(ManageImg(rear, dpi <= 200 ? 200 : 300, dpi, static_cast<int>(raw.size()), raw.data(),
                        image.data(), colour ? 4 : 1, width, height, realVertical),
              1);
    ASSERT_EQ(width, expected.width);
    ASSERT_EQ(height, expected.height);
    for (int i = 0; i < width * height * pixel; ++i)
        ASSERT_EQ(image[i], expected.at(i / pixel / width, i / pixel % width, i % pixel)) << i;
}

class Conversion : public Bench {};

TEST_F(Conversion, EveryPathEqualsTheReference)
{
    const std::pair<int, int> sizes[] = {{5, 0},  {1, 1},  {2, 2},   {3, 6},   {4, 3},  {5, 7},
                                         {6, 12}, {17, 5}, {49, 13}, {385, 2}, {770, 6}};
    for (int path = 0; path < 6 * 8; ++path) {
        for (const auto& [width, lines] : sizes) {
            SCOPED_TRACE(testing::Message() << "path " << path << ", " << width << "x" << lines);
            // The three low bits are flags and the rest is the resolution. Path 29 is 3 * 8 + 5,
            // so 400 dpi, colour and rear, without the real vertical resolution.
            ExpectPath(100 * (path / 8 + 1), path & 1, path & 2, path & 4, width, lines);
        }
    }
}

TEST_F(Conversion, RefusesWhatHasNoPathAndWritesNothing)
{
    LoadWithLog();
    const uint8_t raw[8] = {};
    const auto convert = [&](int side, int dpi, int colourCode, int width) {
        int height = 0;
        // The image is null, so a call that wrote a sample would crash.
        return ManageImg(side, 300, dpi, sizeof raw, raw, nullptr, colourCode, width, height,
                         false);
    };
    EXPECT_EQ(convert(0, 900, 1, 2), -12);
    EXPECT_EQ(convert(2, 300, 1, 2), -12);
    EXPECT_EQ(convert(0, 300, 4, 0), -12);
    standin::FailCall("malloc");
    EXPECT_EQ(convert(0, 400, 4, 2), -22);
    // A refused call logs its start but no end.
    EXPECT_THAT(TakeLog(7, 7), testing::Each("7 ManageImg IN"));
    EXPECT_EQ(convert(0, 300, 3, 2), 1);
    EXPECT_THAT(TakeLog(7, 7), ElementsAre("7 ManageImg IN", "7 ManageImg OUT"));
}

} // namespace
