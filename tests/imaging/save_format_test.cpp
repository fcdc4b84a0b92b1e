// The file names and all the writers, through SaveFormat.
#include "imaging/save_format.h"

#include <climits>
#include <cstring>

#include "tests/support/bench.h"

namespace {

// SaveFormat fills path, and Bytes, TiffInfo and Pages read the file that it names, so they need a
// save before them.
class Files : public Bench {
protected:
    Files()
    {
        std::strcpy(params.DIRECTORY, ".");
        std::strcpy(params.FORMATNAMEREAR, "R");
        params.DPI = 200;
        params.SUBFORMATREAR = 95;
    }

    // The 4 for colour is a code, not a size: a pixel takes three bytes, 24 for a picture of 4 by
    // 2. No length is passed on, so the string has to hold every pixel, lowest row first.
    int Save(int format, bool colour, int width, int height, const std::string& bottomUp)
    {
        params.Cameras[REARIMAGE] = format;
        return SaveFormat(path, params, 42, REARIMAGE, colour ? 4 : 1, width, height,
                          reinterpret_cast<const uint8_t*>(bottomUp.data()));
    }

    // Rows are gathered from the lowest upwards, as Save expects. In grey both ends of the range
    // move in by one, which leaves the middle component as the single byte.
    int SaveCard(int format, bool colour, const Card& card = kFrontCard)
    {
        const sim::Picture picture = Draw(card, 76, 70);
        std::string image;
        for (int y = picture.height - 1; y >= 0; --y) {
            for (int x = 0; x < picture.width; ++x) {
                const Rgb rgb = PixelAt(picture, x, y);
                image.append(rgb.begin() + !colour, rgb.end() - !colour);
            }
        }
        return Save(format, colour, picture.width, picture.height, image);
    }

    std::string Bytes() const { return Contents(RealPath(path)); }
    std::string TiffInfo() const
    {
        return Shell("tiffinfo -D " + RealPath(path).string() + " 2>&1");
    }
    int Pages() const
    {
        return std::stoi(Shell("tiffinfo " + RealPath(path).string() + " | grep -c 'Image Width'"));
    }

    ScanParams params{};
    char path[512] = "";
};

TEST_F(Files, OtherProgramsSeeThePictureInEveryFormat)
{
    // The grey tolerances of 30 and 15 come from four-bit storage. Format 6 keeps the upper half
    // of a byte and a palette in steps of 15, so 255 becomes entry 15 and reads back as 225. A
    // four-bit TIFF is read in steps of 17, so in format 8 the worst case is 15 becoming 0.
    const struct {
        int format, photometric, greyTolerance, colourTolerance;
        const char* name;
        const char* colourInfo;
    } cases[] = {
        {2, 0, 0, 0, ".\\R.bmp", nullptr},
        {5, 0, 2, 3, ".\\R.jpg", nullptr},
        {6, 0, 30, 0, ".\\R.bmp", nullptr},
        {7, 0, 0, 0, ".\\R.tif", "Resolution: 200, 200 pixels/inch"},
        {8, 0, 15, 0, ".\\R.tif", "Compression Scheme: None"},
        {9, -3, 0, 0, ".\\R.tif", "Compression Scheme: None"},
        {9, 0, 2, 3, ".\\R.tif", "Interpretation: YCbCr"},
        {9, 2, 2, 3, ".\\R.tif", "Interpretation: RGB"},
    };
    for (const auto& c : cases) {
        for (const bool colour : {false, true}) {
            SCOPED_TRACE(testing::Message() << "case " << &c - cases << ", colour " << colour);
            // Cases share names, and format 9 can add a page to a file left by an earlier case,
            // whose picture would then be read instead.
            remove(RealPath(c.name));
            params.TIFFPHOTOMETRIC = c.photometric;
            ASSERT_GE(SaveCard(c.format, colour), 0);
            EXPECT_STREQ(path, c.name);
            const sim::Picture seen = ReadWithImageMagick(path);
            EXPECT_EQ(std::pair(seen.width, seen.height), std::pair(76, 70));
            EXPECT_TRUE(
                Shows(seen, kFrontCard, colour, colour ? c.colourTolerance : c.greyTolerance));
            if (c.colourInfo) {
                EXPECT_THAT(TiffInfo(), HasSubstr(colour ? c.colourInfo : "min-is-black"));
            }
        }
    }
}

TEST_F(Files, JpegQuality)
{
    for (const auto& [given, used] : {std::pair{0, "1"}, {75, "75"}, {150, "100"}}) {
        params.SUBFORMATREAR = given;
        ASSERT_GE(SaveCard(5, false), 0);
        EXPECT_EQ(Shell("identify-im6 -format %Q " + RealPath(path).string()), used);
        EXPECT_THAT(Shell("djpeg " + RealPath(path).string()), testing::StartsWith("P5\n76 70\n"));
    }

    // With 3 each save replaces the file, so the comparison is between single pages and not
    // between stages of a growing file.
    params.TIFFPHOTOMETRIC = 3;
    const auto tiff = [&](int quality) {
        params.SUBFORMATREAR = quality;
        SaveCard(9, true);
        return Bytes();
    };
    // Outside 10 to 100 the quality falls back to 50, not to the nearest limit as in format 5: 9
    // and 101 give the bytes of 50, while 10 and 100 do not.
    for (const int quality : {0, 9, 10, 100, 101})
        EXPECT_EQ(tiff(quality) == tiff(50), quality < 10 || quality > 100) << quality;
}

TEST_F(Files, OurOwnWritersAreExactToTheByte)
{
    const std::string grey = Hex("12 34 AB CD  9F 3C 00 FF");
    const std::string rgb = "abcdefghijklABCDEFGHIJKL";
    // The old files are longer than what replaces them, so a writer that did not cut them would
    // leave x's at the end.
    Store(RealPath("R.bmp"), std::string(5000, 'x'));
    Store(RealPath("R.tif"), std::string(5000, 'x'));

    Save(1, true, 4, 2, rgb);
    EXPECT_EQ(Bytes(), rgb);

    // Headers of 14 and 40 bytes put the pixels at 54, hex 36, or behind a palette at 54 + 1024,
    // hex 436, or 54 + 64, hex 76. The file size adds the pixels: 54 + 24 is 78, hex 4E.
    const auto bmp = [](const char* size, const char* offset, const char* bits, const char* data) {
        return Hex("42 4D "s + size + " 0 0  0 0 0 0 " + offset +
                   " 0 0  28 0 0 0  4 0 0 0  2 0 0 0 " + "1 0 " + bits + " 0  0 0 0 0 " + data +
                   " 0 0 0") +
               std::string(16, '\0');
    };
    const auto palette = [](int entries, int step) {
        std::string bytes;
        for (int i = 0; i < entries; ++i)
            bytes += std::string(3, static_cast<char>(i * step)) + '\0';
        return bytes;
    };
    Save(2, true, 4, 2, rgb);
    EXPECT_EQ(Bytes(), bmp("4E 0", "36 0", "18", "18") + "cbafedihglkjCBAFEDIHGLKJ");
    Save(2, false, 4, 2, grey);
    EXPECT_EQ(Bytes(), bmp("3E 4", "36 4", "8", "8") + palette(256, 1) + grey);
    // Two pixels share a byte, each as its upper four bits: 12 34 becomes 13. The two bytes of a
    // row are then filled up to four.
    Save(6, false, 4, 2, grey);
    EXPECT_EQ(Bytes(),
              bmp("7E 0", "76 0", "4", "8") + palette(16, 15) + Hex("13 AC 0 0 93 0F 0 0"));

    // The offsets hang together. Sixteen entries of 12 bytes from offset 10 end at 202, eight zero
    // bytes lead to the resolutions at 210 and 218, hex D2 and DA, and four bytes after those the
    // pixels start at 230, hex E6. One more entry would move them all.
    const auto tiff = [](const char* bits, const char* photometric, const char* samples,
                         const char* data) {
        const auto entry = [](const std::string& tag, const char* type, const std::string& value) {
            return (Hex(tag + " " + type + " 0  1 0 0 0 " + value) + "\0\0\0"s).substr(0, 12);
        };
        return Hex("49 49 2A 0 8 0 0 0 10 0") + entry("FE 0", "4", "0") + entry("0 1", "3", "4") +
               entry("1 1", "3", "2") + entry("2 1", "3", bits) + entry("3 1", "3", "1") +
               entry("6 1", "3", photometric) + entry("A 1", "3", "1") +
               entry("E 1", "2", "0 FF FF FF") + entry("11 1", "4", "E6") +
               entry("15 1", "3", samples) + entry("16 1", "4", "2") + entry("17 1", "4", data) +
               entry("1A 1", "5", "D2") + entry("1B 1", "5", "DA") + entry("24 1", "4", "0") +
               entry("28 1", "3", "2") +
               Hex("0 0 0 0  0 0 0 0  C8 0 0 0 1 0 0 0  C8 0 0 0 1 0 0 0  E6 0 0 0");
    };
    Save(7, true, 4, 2, rgb);
    EXPECT_EQ(Bytes(), tiff("8", "2", "3", "18") + "ABCDEFGHIJKLabcdefghijkl");
    Save(7, false, 4, 2, grey);
    EXPECT_EQ(Bytes(), tiff("8", "1", "1", "8") + Hex("9F 3C 00 FF 12 34 AB CD"));
    Save(8, false, 4, 2, grey);
    EXPECT_EQ(Bytes(), tiff("4", "1", "1", "4") + Hex("93 0F 13 AC"));
}

TEST_F(Files, Group4HasDarkFillBitsAndTheResolution)
{
    params.SUBFORMATREAR = 150;
    const auto rows = [&](int page) {
        const sim::Picture seen = ReadWithImageMagick(path, page);
        std::string text;
        for (size_t i = 0; i < seen.rgb.size(); i += 3)
            text += seen.rgb[i] ? '.' : '#';
        return text;
    };
    // The threshold is 150, hex 96, and a pixel equal to it is dark: in the upper row 96 gives #
    // and 97 a dot. Four dark fill pixels complete the byte, so the picture reads back eight wide.
    ASSERT_GE(Save(4, false, 4, 2, Hex("FF FF 0 FF  96 97 FF 0")), 0);
    EXPECT_EQ(rows(0), "#..#####"
                       "..#.####");
    EXPECT_THAT(TiffInfo(), testing::AllOf(HasSubstr("CCITT Group 4"), HasSubstr("min-is-white"),
                                           HasSubstr("Resolution: 200, 200 pixels/inch")));

    // The value -2 adds to the file from the save above, so the new page is number 1, counted from
    // 0. Red and blue come out dark, yellow and cyan light.
    params.TIFFPHOTOMETRIC = -2; // from colour: red, yellow, blue, cyan
    ASSERT_GE(Save(9, true, 4, 1, Hex("FF 0 0  FF FF 0  0 0 FF  0 FF FF")), 0);
    EXPECT_EQ(rows(1), "#.#.####");
}

TEST_F(Files, PagesGatherOrAreReplaced)
{
    // The order matters, as each case meets the pages left before it: 2, 0, -2 and -3 add one,
    // while 3, 1 and -1 replace the file, which takes five pages back to one.
    for (const auto& [photometric, pages] :
         {std::pair{2, 1}, {2, 2}, {0, 3}, {-2, 4}, {-3, 5}, {3, 1}, {1, 1}, {-1, 1}}) {
        params.TIFFPHOTOMETRIC = photometric;
        ASSERT_GE(SaveCard(9, true), 0);
        EXPECT_EQ(Pages(), pages) << photometric;
    }

    Store(RealPath(path), "this is no TIFF file");
    EXPECT_EQ(SaveCard(4, false), -3);
    EXPECT_EQ(Bytes(), "this is no TIFF file");
}

TEST_F(Files, ADiskThatFillsAtAnyPointIsAFailureAndSparesEarlierPages)
{
    testing::internal::CaptureStderr();
    for (const int format : {1, 2, 4, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(format);
        const bool appends = format == 4 || format == 9;
        machine.diskSpace = INT_MAX;
        ASSERT_GE(SaveCard(format, false), 0);
        const std::string before = Bytes();
        // The second save is the one measured, because it meets an existing file just as the
        // failing saves below do.
        machine.diskSpace = INT_MAX;
        ASSERT_GE(SaveCard(format, false), 0);
        const int64_t needed = INT_MAX - machine.diskSpace;
        // The steps widen with the distance from success: 1 byte short is followed by 2, but 64 by
        // 73. The last bytes are thus tried one by one and the rest in samples.
        for (int64_t space = needed - 1; space >= 0; space -= 1 + (needed - space) / 8) {
            Store(RealPath(path), before);
            machine.diskSpace = space;
            ASSERT_EQ(SaveCard(format, false), -3) << space << " of " << needed;
            ASSERT_TRUE(!appends || Bytes() == before) << space << " of " << needed;
        }
        remove(RealPath(path));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(Files, WhatCannotBeWrittenIsNoSuccess)
{
    EXPECT_EQ(SaveCard(0, false), 0);
    EXPECT_EQ(SaveCard(3, false), -12);
    EXPECT_EQ(SaveCard(10, false), -12);
    EXPECT_STREQ(path, "");

    for (const int photometric : {-4, 4, INT_MAX}) {
        params.TIFFPHOTOMETRIC = photometric;
        EXPECT_EQ(SaveCard(9, false), -3);
        EXPECT_FALSE(exists(RealPath(path)));
    }
    params.TIFFPHOTOMETRIC = 3;
    // 65536 is one more than sixteen bits hold. JPEG keeps its width and height in sixteen bits,
    // as do the TIFF entries of formats 7 and 8, so the save must fail rather than wrap to 0.
    const std::string large(4 * 65536, 'x');
    for (const int format : {5, 7, 8, 9})
        EXPECT_EQ(Save(format, false, 65536, 4, large), -3) << format;
    for (const int format : {5, 7, 8})
        EXPECT_EQ(Save(format, false, 4, 65536, large), -3) << format;

    // Buffered data may reach the disk as late as the close, so a failing close has to fail the
    // save.
    for (const auto& [format, close] :
         {std::pair{7, "fclose"}, {4, "CloseHandle"}, {9, "CloseHandle"}}) {
        remove(RealPath("R.tif"));
        standin::FailCall(close);
        EXPECT_EQ(SaveCard(format, false), -3) << format;
        EXPECT_EQ(standin::StopFailing(), close);
    }

    std::strcpy(params.DIRECTORY, "missing");
    for (const int format : {1, 2, 4, 5, 6, 7, 8, 9})
        EXPECT_EQ(SaveCard(format, false), -3) << format;
    EXPECT_STREQ(path, "missing\\R.tif");
}

TEST_F(Files, ANameFormatIsNoPrintfFormat)
{
    // The number 42 fills d, i, o, x and X, with or without an l, and %% becomes one percent sign;
    // other sequences are copied as they stand. The finished name may have 79 characters: %079d
    // fits, x%.79d makes 80 and fails.
    const std::pair<std::string, std::string> cases[] = {
        {"F%05d", "F00042"},
        {"%-4i_", "42  _"},
        {"%+.3ld", "+042"},
        {"%#X %u", "0X2A %u"},
        {"%%d%o%%", "%d52%"},
        {"%s%n%*d%lld%hd%x%", "%s%n%*d%lld%hd2a%"},
        {"%079d", std::string(77, '0') + "42"},
        {"%080d", ""},
        {"x%.79d", ""},
        {"%99999999999d", ""},
    };
    for (const auto& [format, name] : cases) {
        std::strcpy(params.FORMATNAMEREAR, format.c_str());
        *path = '\0';
        EXPECT_EQ(Save(1, false, 4, 1, "abcd"), name.empty() ? -3 : 0) << format;
        EXPECT_EQ(path, name.empty() ? "" : ".\\" + name + ".raw");
    }

    std::strcpy(params.FORMATNAMEREAR, "R");
    // 505 characters, a separator, the five of R.raw and the final zero make 512, the size of
    // path. One more must fail instead of running past it.
    for (const auto& [length, result] : {std::pair{505, 0}, {506, -3}}) {
        std::strcpy(params.DIRECTORY, ("." + std::string(length - 1, '\\')).c_str());
        EXPECT_EQ(Save(1, false, 4, 1, "abcd"), result);
    }
}

} // namespace
