/*
 * Scans drawn cards and barcode pages through the DLL and reads image files back to check their
 * size and colours; other tests cover barcodes, failing codecs and unloading the DLL while its
 * thread is busy. The fixture lays a card in the simulated feeder. After Open, Set changes single
 * parameters for the scans that follow, Scan returns a document's id or a negative error, and
 * PathOf finds the files for an id. A test that varies the ini file unloads the DLL between
 * rounds.
 */
#include "tests/wine/shipped_dll.h"

namespace {

using namespace std::literals;
using testing::HasSubstr;

class Scanner : public ShippedDll {
protected:
    Scanner() { device->feeder = {CardDocument()}; }

    void Set(int code, const std::string& text)
    {
        ASSERT_EQ(DLL(krSetParam)(code, text.c_str()), 1);
    }
    void Set(int code, int number) { Set(code, std::to_string(number)); }

    // A host need not align its stack beyond 4 bytes, so each scan gets another of the four
    // offsets.
    int Scan(int font = 0)
    {
        static unsigned offset = 0;
        // Goes 4, 8, 12, 0. With the five arguments of 4 bytes pushed below it, the stack pointer
        // modulo 16 is then 8, 4, 0 and 12 at the call.
        offset = (offset + 4) % 16;
        unsigned length = sizeof codeline;
        const uintptr_t arguments[] = {0, static_cast<uintptr_t>(font), 0,
                                       reinterpret_cast<uintptr_t>(codeline),
                                       reinterpret_cast<uintptr_t>(&length)};
        auto result = reinterpret_cast<uintptr_t>(DLL(krScan));
        // EBX keeps the stack pointer, as a callee must preserve it, and restoring from it is
        // right whether or not krScan removes its arguments. The pushes run from the last argument
        // to the first. EAX brings the address in and the result out.
        asm volatile("mov %%esp, %%ebx; and $-16, %%esp; sub %%edi, %%esp;"
                     "pushl 16(%%esi); pushl 12(%%esi); pushl 8(%%esi); pushl 4(%%esi);"
                     "pushl (%%esi); call *%%eax; mov %%ebx, %%esp"
                     : "+a"(result)
                     : "S"(arguments), "D"(offset)
                     : "ebx", "ecx", "edx", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6",
                       "xmm7", "memory", "cc");
        return static_cast<int>(result);
    }

    std::string PathOf(int id, int side)
    {
        char path[KR_PATH_SIZE] = "";
        int reserved = 0;
        unsigned length = 0;
        EXPECT_EQ(DLL(krGetBuffer)(id, side, &reserved, &reserved, &length, path), 1);
        return path;
    }

    void ExpectCards(int id, bool colour, int width, int height, int slack)
    {
        ASSERT_GE(id, 1);
        for (const int side : {1, 2}) {
            const sim::Picture picture = ReadBitmap(PathOf(id, side));
            EXPECT_TRUE(Shows(picture, side == 1 ? kFrontCard : kRearCard, colour));
            EXPECT_NEAR(picture.width, width, 4);
            EXPECT_NEAR(picture.height, height, slack);
        }
    }

    char codeline[KR_CODELINE_SIZE] = "";
};

TEST_F(Scanner, BothSidesComeOutUprightUnmirroredAndCropped)
{
    for (const int realVertical : {0, 1}) {
        Open("[IMAGE]\r\nREAR=2\r\nCUT=15\r\nREALVERTICALDPI=" + std::to_string(realVertical));
        for (int dpi = realVertical ? 400 : 100; dpi <= 600; dpi += 100) {
            for (const int colours : {2, 4}) {
                SCOPED_TRACE(testing::Message() << dpi << " dpi, colours " << colours);
                Set(KR_PARAM_DPI, dpi);
                Set(KR_PARAM_COLOURS, colours);
                // The card is one inch wide, so dpi pixels, and half an inch high. At 200 dpi a
                // height of 104 is expected with a slack of 5, so 99 to 109 will pass.
                ExpectCards(Scan(1), colours == 4, dpi, dpi * 52 / 100, dpi / 50 + 1);
                EXPECT_STREQ(codeline, "<0042<1234:5678<");
            }
        }
        Unload();
    }
}

// check_formats looks at these files afterwards, with readers that are not ours.
TEST_F(Scanner, WritesEveryFormat)
{
    Open("[IMAGE]\r\nDPI=200\r\nCUT=0\r\n");
    device->feeder.front().margin = 0;
    // 4 and 9 come twice, so that their second scans find files of the same name already there.
    for (const int format : {1, 2, 4, 4, 5, 6, 7, 8, 9, 9}) {
        for (const int colours : {2, 4}) {
            Set(KR_PARAM_FRONT, format);
            Set(KR_PARAM_COLOURS, colours);
            Set(KR_PARAM_SUBFORMATFRONT, format == 4 ? 160 : 95);
            Set(KR_PARAM_FORMATNAMEFRONT,
                (colours == 4 ? "colour" : "grey") + std::to_string(format));
            const int result = Scan();
            // min turns the growing ids into 1 and leaves error codes as they are.
            EXPECT_EQ(std::min(result, 1), format == 4 && colours == 4 ? -24 : 1) << format;
        }
    }

    // The codecs' failures end neither the scan's thread nor the host.
    device->feeder = {{Draw(kFrontCard, 32751, 4), {}, 100, 0, ""}}; // 65502 pixels wide
    Set(KR_PARAM_FORMATNAMEFRONT, "too wide %s%n");
    Set(KR_PARAM_COLOURS, 2);
    Set(KR_PARAM_DPI, 400);
    for (const int format : {5, 9}) {
        Set(KR_PARAM_FRONT, format);
        EXPECT_EQ(Scan(), -3);
    }
}

TEST_F(Scanner, ReadsBarcodes)
{
    Open("[IMAGE]\r\nFRONT=0\r\nREAR=2\r\nDPI=200\r\n");
    // Returns the symbol's text, or the error code in digits: 52 below means that nothing was
    // read.
    const auto read = [&](const std::string& name, int area) {
        const sim::Picture page = sim::LoadPicture(BARCODE_DIR "/" + name + ".ppm");
        device->feeder = {{page, page, 200, 20, ""}};
        const BarArea where = {area, PRT_BAR_DIRECTION_ALL};
        EXPECT_EQ(DLL(PrtSetBarRe)(&where), 0);
        char text[KR_BARCODE_SIZE];
        int length = 0;
        int direction = 0;
        const int result = DLL(PrtBarRead)(text, &length, &direction);
        return result == 0 ? std::string(text, length) : std::to_string(result);
    };
    EXPECT_EQ(read("CODE128", 0), "Kr7-128");
    EXPECT_EQ(read("CODE39", 0), "KR7-39");
    EXPECT_EQ(read("CODE93", 0), "KR7-93");
    EXPECT_EQ(read("CODABAR", 0), "A1234B");
    // A UPC-A number has 12 digits; it comes out as the 13 of an EAN, with a 0 in front.
    EXPECT_EQ(read("UPCA", 0), "0036000291452");
    EXPECT_EQ(read("DBAR_OMN", 0), "0100012345678905");
    Set(KR_PARAM_COLOURS, 4);
    EXPECT_EQ(read("C25INTER", 0), "20310309");
    EXPECT_EQ(read("EANX", PRT_BAR_AREA_UPPER_HALF), "4006381333931");
    EXPECT_EQ(read("EANX", PRT_BAR_AREA_LOWER_HALF), "52");
    EXPECT_EQ(read("blank", 0), "52");
    EXPECT_EQ(read("zero_byte", 0), "52");

    // Once the length is known, the window ends where the symbol's last 14 digits look whole.
    EXPECT_EQ(read("long", PRT_BAR_AREA_UPPER_HALF), "12345678901234567890");
    MediaExtents extents;
    EXPECT_EQ(DLL(PrtMediaExtents)(&extents), 0);
    EXPECT_EQ(read("long", PRT_BAR_AREA_UPPER_HALF), "52");
}

TEST_F(Scanner, TheWindowIsExactAndTheOtherExportsAnswer)
{
    Open();
    const ScanOption half = {16, PRT_SCANOPTION_HALFSCAN, 127 + 77, 0};
    EXPECT_EQ(DLL(PrtSetScanOption)(&half), 0);
    Set(KR_PARAM_XLEN, 254);
    EXPECT_EQ(Scan(), 1);
    EXPECT_THAT(device->TakeWrittenBytes(), HasSubstr(Hex("3F 24 0 2 81 0 0 0  0 0 96 4B  0 2 2")));
    EXPECT_THAT((std::array{DLL(krStop)(), DLL(krSetEvent)(5, 0), DLL(krScanFeeder)(0, 0, 0)}),
                testing::ElementsAre(1, 1, -8));
}

TEST_F(Scanner, SurvivesBeingUnloadedRightAfterAScan)
{
    for (int round = 0; round < 20; ++round) {
        Open("[IMAGE]\r\nFRONT=9\r\nREAR=5\r\n[LOG]\r\nTRACELEVEL=7\r\n");
        ASSERT_EQ(Scan(), 1);
        Unload();
        // After a finished scan no thread holds the DLL any more, so it is gone as soon as Unload
        // returns, and the next round gets a fresh one.
        ASSERT_FALSE(GetModuleHandleA("kr7lib.dll"));
    }
}

TEST_F(Scanner, SurvivesBeingUnloadedWhileItsThreadWorks)
{
    // The image file is a pipe that nobody reads yet, so the thread stays in the midst of writing.
    HANDLE file =
        CreateNamedPipeA(R"(\\.\pipe\slow.raw)", PIPE_ACCESS_INBOUND, 0, 1, 0, 0, 0, nullptr);
    // Directory, name and format together give \\.\pipe\slow.raw, the pipe above. It must exist
    // before the scan, whose thread opens it like any file.
    Open("[IMAGE]\r\nFRONT=1\r\nCUT=0\r\nDIRECTORY=\\\\.\\pipe\r\nFORMATNAMEFRONT=slow\r\n"
         "[TIMEOUTS]\r\nWAITINGDOCUMENTDONE=100\r\n[LOG]\r\nTRACELEVEL=7\r\n");
    EXPECT_EQ(Scan(), -16);
    Unload();
    EXPECT_TRUE(GetModuleHandleA("kr7lib.dll"));

    // The writer is connected already, which this call reports as a failure; the result does not
    // matter.
    ConnectNamedPipe(file, nullptr);
    char bytes[4096];
    DWORD total = 0;
    // ReadFile fails once the writer has closed its end, which ends the loop.
    for (DWORD count = 0; ReadFile(file, bytes, sizeof bytes, &count, nullptr);)
        total += count;
    CloseHandle(file);
    // One grey byte a pixel: the drawing with its margins is 120 x 70, and both sides come out
    // three times as long.
    EXPECT_EQ(total, 360U * 210);

    // The thread lets go of the DLL only after its last write, so this waits for that, for about a
    // minute at most.
    for (int i = 0; i < 6000 && GetModuleHandleA("kr7lib.dll"); ++i)
        Sleep(10);
    EXPECT_FALSE(GetModuleHandleA("kr7lib.dll"));
    EXPECT_THAT(Contents("kr7lib.log"),
                HasSubstr("End ThreadDocument\r\n*****************  Closing"));
}

TEST_F(Scanner, TheLargestScanFitsA32BitProcess)
{
    // 219 x 360 mm with the background.
    device->feeder = {{Draw(kFrontCard, 842, 1397), Draw(kRearCard, 842, 1397), 100, 10, ""}};
    for (const int realVertical : {0, 1}) {
        Open("[IMAGE]\r\nREAR=2\r\nCOLOURS=4\r\nDPI=600\r\nCUT=0\r\nREALVERTICALDPI=" +
             std::to_string(realVertical));
        // The page is 862 x 1417 with the margins, times 6 for 600 dpi. Each side's picture is
        // 5172 * 8502 * 3 bytes, some 132 MB, all within the address space of one 32-bit process.
        ExpectCards(Scan(), true, 5172, 8502, 2);
        Unload();
    }
    std::filesystem::remove("F00001.bmp");
    std::filesystem::remove("R00001.bmp");
}

} // namespace
