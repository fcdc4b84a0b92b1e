/*
 * Tests the reading of barcodes from the rear bitmap of a scan, from the choice among several
 * symbols down to the checks on the bitmap's header. Most tests feed a picture to the simulated
 * scanner and call PrtBarRead through the fixture; others call the decoder or the bitmap reader
 * directly on files made with command line tools. Where a real picture cannot give an exact
 * position or an overlong text, a replaceable function stands in for the decoder and fills in the
 * symbol.
 */
#include <cstring>

#include "common/guards.h"
#include "krSymRead.h"
#include "scanning/bitmap_reader.h"
#include "tests/support/bench.h"

// The linker sends the library's calls of krSymRead here, so that a test can dictate the symbol.
static std::function<void(SymbolResult&)> dictate;

// With the linker's wrap option this name reaches the real function, while calls of krSymRead go
// to the wrapper below. Taking the type from the header keeps both declarations in step.
extern "C" decltype(krSymRead) __real_krSymRead; // NOLINT

extern "C" int __wrap_krSymRead(int set, int x, int y, int w, int h, int width,
                                int height, // NOLINT
                                int bits, const unsigned char* pixels, int count, int capacity,
                                SymbolResult* results, unsigned char* work, int reserved)
{
    if (!dictate)
        return __real_krSymRead(set, x, y, w, h, width, height, bits, pixels, count, capacity,
                                results, work, reserved);
    // The library has to search the entire bitmap for one symbol of at most 511 characters. The
    // choice of a half is therefore not made through the window passed here.
    EXPECT_THAT((std::array{set, x, y, w, h, count, capacity, reserved}),
                ElementsAre(1011, 0, 0, width, height, 1, 511, 0));
    dictate(*results);
    return 1;
}

namespace {

class Barcode : public Scanner {
protected:
    // Fills the results with marks first, so that a test can tell a value that was written from
    // one that was left alone. Area 0 is the whole document, 1 the upper half and 2 the lower.
    int Read(int area = 0)
    {
        const BarArea where = {area, 0};
        PrtSetBarRe(&where);
        std::strcpy(text, "untouched");
        length = direction = -1;
        const int result = PrtBarRead(text, &length, &direction);
        ExpectConnectionClosed();
        return result;
    }

    // Room for 511 characters, the capacity that the wrapper checks, and a zero byte.
    char text[512];
    int length = 0;
    int direction = 0;
};

TEST_F(Barcode, IsDecodedInGreyAndColourInItsHalfOfTheDocument)
{
    Set(KR_PARAM_REAR, 2);
    // The last one lies across the middle: its top counts.
    for (const auto& [top, half, colours] : {std::array{5, 1, 2}, {70, 2, 4}, {40, 1, 2}}) {
        const sim::Picture page = BarcodePage("KR7-42", top);
        device.feeder = {{page, page, 200, 10, ""}};
        Set(KR_PARAM_COLOURS, colours);
        EXPECT_EQ(Read(half), 0);
        EXPECT_EQ(std::string(text, length), "KR7-42");
        // 3 - half is the other half, where the same barcode must not be found. Text and length
        // keep their marks then, but the direction is set to 0.
        EXPECT_EQ(Read(3 - half), 52);
        EXPECT_TRUE(text == "untouched"s && length == -1 && direction == 0);
    }
}

TEST_F(Barcode, OfTwoTheClearestWhoseTextCanBeGivenWhole)
{
    Set(KR_PARAM_REAR, 2);
    // The barcode with more rows wins, 20 against 8, wherever it lies. In the last row the taller
    // one contains a zero byte, at which a C string would end, so the smaller one is given.
    const struct {
        const char* upper;
        int upperRows;
        const char* lower;
        int lowerRows;
        const char* text;
    } cases[] = {
        {"one", 20, "two", 8, "one"},
        {"one", 8, "two", 20, "two"},
        {"123\\x00456", 20, "two", 8, "two"},
    };
    for (const auto& c : cases) {
        // Starting at 100 minus its rows, a barcode of 20 rows begins at row 80. The second page's
        // rows are then appended below the first, which requires that both pages have the same
        // width.
        sim::Picture page = BarcodePage(c.upper, 100 - c.upperRows);
        const sim::Picture lower = BarcodePage(c.lower, 100 - c.lowerRows);
        page.rgb.insert(page.rgb.end(), lower.rgb.begin(), lower.rgb.end());
        page.height += lower.height;
        device.feeder = {{page, page, 200, 10, ""}};
        EXPECT_EQ(Read(), 0);
        EXPECT_STREQ(text, c.text) << "case " << &c - cases;
    }
}

TEST_F(Barcode, OneThatAnEdgeCutsIsReadWholeOrNotAtAll)
{
    const std::string number = "12345678901234567890";
    // In Interleaved 2 of 5 a digit has five elements, two of them wide. With wide ones of 3
    // modules that makes 9 modules a digit, 180 for 20 digits, and 4 for the start and 5 for the
    // stop pattern give 189.
    constexpr int kModules = 10 + 189 + 10; // with the quiet zones
    for (const int module : {2, 3, 12}) {
        for (const int degrees : {0, 90, 180, 270}) {
            SCOPED_TRACE(testing::Message() << module << " pixels a module, turned " << degrees);
            Shell("zint -b C25INTER --notext --quietzones --scale 0.5 --direct --filetype=PNG -d " +
                  number + " | convert-im6 png:- -sample " + std::to_string(kModules * module) +
                  "x8! -rotate " + std::to_string(degrees) +
                  " -type TrueColor BMP3:" + RealPath("whole.bmp").string());
            StoredBitmap whole;
            ASSERT_EQ(get_data("whole.bmp", whole), 0);
            std::vector<uint8_t> work(whole.width * whole.height);
            // Narrows the search window along the direction in which the bars follow each other: x
            // at 0 and 180 degrees, y at 90 and 270. The pixels stay as they are. A symbology
            // still at zero means that nothing was found, and the answer is then empty.
            const auto readWithout = [&](int start, int end) {
                const int x = degrees % 180 == 0;
                const int y = !x;
                SymbolResult symbol = {.text = text};
                krSymRead(1011, x * start, y * start, whole.width - x * (start + end),
                          whole.height - y * (start + end), whole.width, whole.height, 24,
                          whole.pixels.get(), 1, 511, &symbol, work.data(), 0);
                return symbol.symbology ? std::string(text) : "";
            };
            EXPECT_EQ(readWithout(0, 0), number);
            // Starts three quarters into the first module and advances by one module, so each cut
            // falls inside a module: at 12 pixels a module 9, 21, 33 and so on. Part of such a
            // code can look like a shorter valid one, and a shortened number is what must never
            // come back.
            for (int cut = module * 3 / 4; cut < kModules * module; cut += module)
                ASSERT_THAT((Lines{readWithout(cut, 0), readWithout(0, cut)}),
                            testing::Each(testing::AnyOf("", number)))
                    << cut << " pixels cut off";
        }
    }
}

TEST_F(Barcode, ASkewedOneIsReadWholeOrNotAtAll)
{
    Set(KR_PARAM_REAR, 2);
    const std::string number = "464288897248750008049204";
    for (int degrees = -7; degrees <= 7; ++degrees) {
        Shell("zint -b C25INTER --notext --quietzones --scale 1.5 --height 20 --direct "
              "--filetype=PNG -d " +
              number + " | convert-im6 png:- -background white -rotate " + std::to_string(degrees) +
              " -strip -depth 8 " + RealPath("skewed.ppm").string());
        const sim::Picture page = sim::LoadPicture(RealPath("skewed.ppm"));
        device.feeder = {{page, page, 300, 0, ""}};
        // Up to 3 degrees either way the barcode has to be read. Beyond that it may be missed, but
        // a text that is returned must still be the full number.
        const bool read = Read() == 0;
        EXPECT_TRUE(read ? text == number : std::abs(degrees) > 3) << degrees << ": " << text;
    }
}

TEST_F(Barcode, TheMiddleRowIsInNeitherHalf)
{
    Set(KR_PARAM_REAR, 2); // 210 rows
    // Half of 210 is 105: row 104 belongs to the upper half, 106 to the lower, and 105 is found
    // only when the whole document is searched. The last row must remain a successful read,
    // because the text and the log are checked after the loop.
    for (const auto& [area, y, result] :
         {std::array{1, 104, 0}, {1, 105, 52}, {2, 105, 52}, {2, 106, 0}, {0, 105, 0}}) {
        // Copies the row number, as dictate is global and outlives this pass of the loop.
        dictate = [at = y](SymbolResult& symbol) {
            std::memset(symbol.text, '7', 512); // one too many, and no zero byte
            symbol = {128, 0, symbol.text, 1, at, 3, 4};
        };
        // Discards the lines of the previous pass.
        TakeLog();
        EXPECT_EQ(Read(area), result) << area << " " << y;
    }
    EXPECT_EQ(text, std::string(511, '7'));

    char version[64];
    krSymReadGetVersion(version);
    EXPECT_THAT(version, testing::MatchesRegex(R"(ZBar [0-9]+\.[0-9]+\.[0-9]+)"));
    const Lines log = TakeLog();
    // The raw symbol is logged with all its 512 sevens, one more than the 511 that the caller
    // gets, hence the extra 7 before the text.
    const Lines expected = {
        // clang-format off
        "3 ----------------------------------->  PrtBarRead res: 5",
        "3  PrtBarRead NomeFile: .\\\\R00001.bmp", "2 Call  decode_bar",
        "3 decode_bar filename: .\\\\R00001.bmp", "3 decode_bar get_data IN",
        "3 decode_bar get_data biWidth: 300", "3 decode_bar get_data biHeight: 210",
        "3 decode_bar get_data END", "3 decode_bar width: 300", "3 decode_bar height: 210",
        "3 decode_bar Bar_dwArea: 0", "3 decode_bar Call krSymRead", "3 decode_bar krSymRead end: 1",
        "3 decode_bar krSymReadGetVersion: "s + version, "3 decode_bar sname: CODE-128",
        "3 decode_bar symb->data: 7"s + text, "3 decode_bar symb->len: 511",
        "3 decode_bar symb->win.x: 1", "3 decode_bar symb->win.y: 105", "3 decode_bar symb->win.w: 3",
        "3 decode_bar symb->win.h: 4", "3 exit decode_bar res: 0", "3 exit bar_len: 511",
        "3 exit decode_bar lpdata: "s + text, "3 exit decode_bar symb->len: 511", "2 PrtBarRead OUT",
        // clang-format on
    };
    EXPECT_EQ(Lines(log.end() - std::ssize(expected), log.end()), expected);
}

TEST_F(Barcode, NeedsAScanAndAFreshRearBitmap)
{
    // The page holds no barcode. The number at the end of the log line tells why nothing was read:
    // 0 after a search without a find, other numbers where there was no bitmap to search.
    for (const auto& [format, reason] : {std::pair{2, "0"}, {0, "2"}, {6, "3"}}) {
        Set(KR_PARAM_REAR, format);
        EXPECT_EQ(Read(), 52);
        EXPECT_THAT(TakeLog(), Contains("3 decode_bar Barcode is not present "s + reason));
    }

    // A file that cannot be deleted counts only if this scan has written it anew.
    dictate = [](SymbolResult& symbol) { symbol = {128, 0, std::strcpy(symbol.text, "7")}; };
    // Keeps the bitmap left by the loop above open during both reads. Format 2 writes it again and
    // the symbol counts; format 0 leaves the old file, which must not be used.
    const File viewer(std::fopen("R00001.bmp", "rb"));
    for (const auto& [format, result] : {std::pair{2, 0}, {0, 52}}) {
        Set(KR_PARAM_REAR, format);
        EXPECT_EQ(Read(), result);
    }

    device.feeder.clear();
    // Without a document the call ends before it sets the direction, unlike the result 52, which
    // comes with direction 0.
    EXPECT_EQ(Read(), 51);
    EXPECT_EQ(direction, -1);
}

TEST_F(Barcode, TheBitmapsSizesAreCheckedBeforeUse)
{
    Shell("convert-im6 -size 5x2 xc:red BMP3:" + RealPath("good.bmp").string());
    const std::string good = Contents(RealPath("good.bmp"));
    // Offsets in the BMP header: 18 is the width, 22 the height, 26 the planes, 28 the bits per
    // pixel and 46 the colours used. The first row changes nothing and proves the file good. FE FF
    // FF FF is a height of -2. Width 60000000 hex overflows 32 bits when multiplied by 3 bytes,
    // and 65536 by 65536 pixels does so as a product. Three rows are more than the file holds, and
    // 07000000 hex rows of 16 bytes come to 1879048192 bytes, just within 31 bits.
    const struct {
        size_t offset;
        const char* bytes;
        int result;
    } cases[] = {
        {0, "42", 0},
        {0, "43", 3},
        {26, "2", 3},
        {28, "8", 3}, // too short for a palette
        {46, "1", 3},
        {18, "0", 3},
        {22, "FE FF FF FF", 3},
        {18, "0 0 0 60", 3},
        {18, "0 0 1 0 0 0 1", 3},
        {22, "3", 4},
        {22, "0 0 0 7", 5},
    };
    for (const auto& c : cases) {
        const std::string patch = Hex(c.bytes);
        // Patches a fresh copy each time, so the changes do not add up.
        Store(RealPath("x.bmp"), std::string(good).replace(c.offset, patch.size(), patch));
        StoredBitmap bitmap;
        EXPECT_EQ(get_data("x.bmp", bitmap), c.result) << "case " << &c - cases;
    }
}

} // namespace
