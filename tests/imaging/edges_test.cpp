#include "imaging/edges.h"

#include <climits>
#include <numeric>

#include "tests/support/bench.h"

namespace {

class Edges : public Bench {};

// Right, left, rows at the end, rows at the start.
std::array<int, 4> Found(const EdgeSearch& search)
{
    return {FindX2(0, search), FindX2(1, search), FindY1(search), FindY2(search)};
}

TEST_F(Edges, FindABrightRectangle)
{
    constexpr int kWidth = 100;
    constexpr int kHeight = 500;
    const struct {
        int x1, x2, y1, y2, value; // the ends are exclusive
        std::array<int, 4> found;
    } cases[] = {
        {60, 70, 0, 500, 200, {70, 59, 0, 0}},     // ten columns in a hundred make no row
        {20, 90, 10, 498, 70, {99, 0, 0, 0}},      // equal to the threshold is dark
        {20, 90, 10, 498, 71, {90, 19, 2, 5}},     // half a millimetre stays below
        {20, 90, 11, 60, 200, {99, 0, 0, 10}},     // 9 samples of 100; too low for the end search
        {20, 90, 125, 180, 200, {90, 19, 320, 0}}, // 11 of 100; too high for the start search
        {5, 26, 0, 500, 200, {99, 4, 0, 0}},       // the right search stops short of a quarter
        {75, 95, 0, 500, 200, {95, 0, 0, 0}},      // and the left one too
    };
    for (const auto& c : cases) {
        for (const int pixel : {1, 3}) {
            // In colour the other two components are bright all over.
            std::vector<uint8_t> image(kWidth * kHeight * pixel, 255);
            for (int i = 0; i < kWidth * kHeight; ++i) {
                const int x = i % kWidth;
                const int y = i / kWidth;
                image[i * pixel + pixel / 2] =
                    x >= c.x1 && x < c.x2 && y >= c.y1 && y < c.y2 ? c.value : 0;
            }
            EXPECT_EQ(Found({pixel == 1 ? 2 : 4, image.data(), kHeight, kWidth, 70, 1, 300, 1}),
                      c.found)
                << "case " << &c - cases << ", pixel size " << pixel;
        }
    }
}

TEST_F(Edges, StayInsideTheImageWhateverTheSettings)
{
    const std::vector<uint8_t> dark(3 * 8 * 8);
    for (const int value : {INT_MIN, -1, 0, 3, INT_MAX})
        EXPECT_THAT(Found({4, dark.data(), 8, 8, 70, value, 1800, value}), ElementsAre(7, 0, 0, 0));
    EXPECT_THAT(Found({1, nullptr, 0, 8, 70, 20, 300, 0}), ElementsAre(7, 0, 0, 0));
    EXPECT_THAT(Found({1, nullptr, 8, 0, 70, 20, 300, 0}), ElementsAre(-1, 0, 0, 0));
    EXPECT_THAT(Found({3, nullptr, 8, 8, 70, 20, 300, 0}), ElementsAre(0, 0, 0, 0));
}

TEST_F(Edges, CropPacksTheKeptAreaOrChangesNothing)
{
    std::vector<uint8_t> image(7 * 4);
    std::iota(image.begin(), image.end(), 1);
    const std::vector<uint8_t> whole = image;
    int width = 7;
    for (const auto [start, x1, x2, end] :
         {std::array{0, 1, 4, 0}, {0, 6, 1, 0}, {2, 0, 7, 2}, {0, -1, 7, 0}, {0, 4, 8, 0}})
        EXPECT_FALSE(CropXY(1, image.data(), width, 4, start, x1, x2, end));
    EXPECT_EQ(image, whole);

    EXPECT_TRUE(CropXY(1, image.data(), width, 4, 1, 1, 7, 1));
    std::vector<uint8_t> expected = {9, 10, 11, 12, 16, 17, 18, 19};
    expected.resize(image.size());
    EXPECT_EQ(image, expected);
    EXPECT_EQ(width, 4);
}

} // namespace
