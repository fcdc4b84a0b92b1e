// Scans from the host's side: the scan loop, its command, the processing and the exports.
#include "scanning/processing.h"
#include "tests/support/bench.h"

namespace {

const std::string kStatusFrame = Hex("14 14 1B 14 02 00 3F 03");
const std::string kScanFrame = Hex("14 14 1B 14 0F 00 3F 24");
const std::string kImageFrame = Hex("14 14 1B 14 03 00 3F 28");

class Scans : public Scanner {
protected:
    std::string TakeScanCommand()
    {
        const std::string sent = device.TakeWrittenBytes();
        const size_t at = sent.find(kScanFrame);
        return at == sent.npos ? "none" : sent.substr(at + kScanFrame.size(), 13);
    }

    // Overwrites bytes of each reply to a request that begins with `frame`.
    void Patch(const std::string& frame, size_t offset, const std::string& bytes)
    {
        // The lambda copies its arguments because it stays in the device after Patch returns. A
        // second Patch replaces the first. The reply keeps its length as long as the new bytes end
        // within it.
        device.tamper = [=](std::string_view request, std::string& reply) {
            if (request.starts_with(frame))
                reply.replace(offset, bytes.size(), bytes);
        };
    }

    static sim::Picture Side(int id, int side) { return ReadBitmap(RealPath(PathOf(id, side))); }
};

TEST_F(Scans, EveryResolutionAndColourMode)
{
    // The codes are the last two bytes of the command. REALVERTICALDPI changes both pairs at 400
    // dpi, from 1 1 to 2 3 and from 1 3 to 2 6, but just the colour pair at 500 and 600.
    const struct {
        int dpi, realVertical;
        const char* greyCodes;
        const char* colourCodes;
    } cases[] = {
        {100, 0, "1 1", "1 3"}, {200, 1, "1 1", "1 3"}, {300, 0, "2 2", "2 4"},
        {400, 0, "1 1", "1 3"}, {400, 1, "2 3", "2 6"}, {500, 0, "2 4", "2 4"},
        {500, 1, "2 4", "2 7"}, {600, 0, "2 4", "2 4"}, {600, 1, "2 4", "2 8"},
    };
    // Indexed by mode: the first four bytes of the command. Seven zeros and the two codes make up
    // the 13 bytes that TakeScanCommand cuts out.
    const char* const modes[] = {"0 0 83 F0", "0 1 83 0", "0 2 83 0", "0 3 83 0", "0 B9 83 0"};
    device.linesPerBlock = 100;
    for (const auto& c : cases) {
        Reopen("[IMAGE]\nREAR=2\nCUT=15\nCUTSTEPY=1\nREALVERTICALDPI=" +
               std::to_string(c.realVertical));
        Set(KR_PARAM_DPI, c.dpi);
        for (int mode = 0; mode <= 4; ++mode) {
            SCOPED_TRACE(testing::Message() << "case " << &c - cases << ", mode " << mode);
            Set(KR_PARAM_COLOURS, mode);
            const int id = Scan();
            EXPECT_EQ(TakeScanCommand(), Hex(modes[mode] + " 0 0 0 0 0 0 0 "s +
                                             (mode == 4 ? c.colourCodes : c.greyCodes)));
            for (const int side : {1, 2}) {
                const sim::Picture picture = Side(id, side);
                EXPECT_TRUE(Shows(picture, side == 1 ? kFrontCard : kRearCard, mode == 4));
                // The card is one inch wide and about 0.52 high, so its size in pixels follows the
                // resolution: at 200 dpi, 196 to 204 columns and 99 to 109 rows pass.
                EXPECT_NEAR(picture.width, c.dpi, 4);
                EXPECT_NEAR(picture.height, c.dpi * 0.52, c.dpi * 0.02 + 1);
            }
        }
    }
}

TEST_F(Scans, TracesEachStepAndKeepsItsPauses)
{
    Set(KR_PARAM_COLOURS, 4);
    Set(KR_PARAM_CUT, 15);
    EXPECT_EQ(Duration([&] { EXPECT_EQ(Scan(0, 1), 1); }), 10U + 50 + 25 + 2 * 10);
    const Lines expected = {
        // clang-format off
        "2 krScan IN", "2 mode: 0", "2 font: 1", "2 timeout: 0",
        "3  krSan Eliminazione File: .\\\\F00001.bmp", "3  krSan Eliminazione File: .\\\\R00001.bmp",
        "3 ScanDocument start:0", "3 Start ThreadScan", "3 Start ThreadDocument",
        "2 mode: 0", "2 font: 1", "2 timeout: 0", "2 SET DEFAULT timeout TO: 8000",
        "3 WaitingFeeder ...8000", "1 WaitingFeeder.CMD_GetStatus ERR:1",
        "7 Starting MICR Scanning ...", "7 MICR Scan done", "7 Starting Scanning ...", "7 Scan done",
        "7 Download datas ...", "2 CMD_GetImage LENF151200",
        "2 ThreadScan.CMD_GetStatus STATUS: 0", "2 ThreadScan.CMD_GetStatus FLAGS : 0",
        "7 Download datas done",
        "7 malloc FRONT...", "7 fGetMallocSize start...", "7 fGetMallocSize :0 MB", "7 malloc FRONT DONE...",
        "7 ManageImg FRONT ...", "7 ManageImg IN", "7 memcpySpecialColor IN", "7 memcpySpecialColor OUT",
        "7 ManageImg OUT", "7 FindX2 IN", "7 FindX2 IN", "7 FindY2 IN", "7 FindY1 IN", "7 CropXY IN",
        "7 CropXY OUT", "7 ManageImg FRONT done", "7 saveColorBitmap IN", "7 memcpySpecial IN",
        "7 memcpySpecial OUT", "7 saveColorBitmap OUT", "7 SaveFormat FRONT done",
        "3 End ThreadScan: 1", "3 End ThreadDocument", "3 ScanDocument end:1", "2 krScan: 1",
        // clang-format on
    };
    EXPECT_EQ(TakeLog(1, 7), expected);
}

TEST_F(Scans, OptionsWindowAndAMissingCamera)
{
    Reopen("[IMAGE]\nREAR=5\nSPEED=0\n[TRACK]\nFASTEJECT=1\n"
           "[WINDOWING]\nXSTART=10\nYSTART=1\nXLEN=127\nYLEN=500\n");
    Scan();
    EXPECT_EQ(TakeScanCommand(), Hex("0 2 E3 0 0 0  5 0 4B 27  0 2 2"));

    // With just bit 1 set there is no front camera. The library then logs that it drops the front,
    // sends 82 where both cameras give 83, and has no path for side 1, while the rear still
    // arrives.
    device.cameras = 0b10;
    Reopen("[IMAGE]\nREAR=2\n");
    const int id = Scan();
    EXPECT_EQ(TakeScanCommand()[2], '\x82');
    EXPECT_THAT(TakeLog(), Contains("1 Disable FRONT IMAGE 0"));
    EXPECT_EQ(PathOf(id, 1), "");
    EXPECT_TRUE(Shows(Side(id, 2), kRearCard, false));
}

TEST_F(Scans, CutBitsFollowThePapersEdges)
{
    Set(KR_PARAM_REAR, 2);
    Set(KR_PARAM_DPI, 100);
    // Whether the first and the last column are background.
    const auto darkEdges = [](const sim::Picture& p) {
        return std::pair(PixelAt(p, 2, 30)[0] < 70, PixelAt(p, p.width - 3, 30)[0] < 70);
    };
    for (const int cut : {0, 1, 2}) {
        Set(KR_PARAM_CUT, cut);
        const int id = Scan();
        // The rear is seen from behind, so one edge of the paper is on opposite ends of the two
        // pictures. With cut 1 the front loses its last dark column and the rear its first; with
        // cut 2 it is the other way round.
        EXPECT_EQ(darkEdges(Side(id, 1)), std::pair(cut != 2, cut != 1));
        EXPECT_EQ(darkEdges(Side(id, 2)), std::pair(cut != 1, cut != 2));
    }

    // Edges that leave no four columns: the whole image, trimmed.
    device.feeder = {{Draw(kFrontCard, 1, 50), {}, 100, 10, ""}};
    Set(KR_PARAM_REAR, 0);
    Set(KR_PARAM_CUT, 15);
    Set(KR_PARAM_CUTSTEPY, 0);
    const sim::Picture uncut = Side(Scan(), 1);
    EXPECT_EQ(std::pair(uncut.width, uncut.height), std::pair(20, 70));
}

TEST_F(Scans, TopAndBottomAreCutAsTheSettingsSay)
{
    // Orange paper, with 10 rows of background above it, 30 below and 20 columns on each side.
    sim::Picture page = {200, 200, std::vector<uint8_t>(3 * 200 * 200)};
    for (int y = 10; y < 170; ++y) {
        for (int x = 20; x < 180; ++x)
            std::ranges::copy(Rgb{200, 120, 40}, &page.rgb[3 * (200 * y + x)]);
    }
    device.feeder = {{page, page, 200, 0, ""}};
    // In CUT, 4 trims the bottom to 3 rows and 8 trims the top to none, so 12 does both. Where the
    // settings keep the paper from being found, as with a threshold of 120 or colour component 2,
    // the 10 and 30 rows of background stay.
    const struct {
        const char* settings;
        int above, below; // the rows of background that stay
    } cases[] = {
        {"CUT=4", 10, 3},
        {"CUT=8", 0, 30},
        {"CUT=12\nCUTTHRESHOLD=120", 10, 30},
        {"CUT=12\nCUTSTEPY=30", 0, 30}, // only the first column is sampled
        {"CUT=12\nCOLOURS=4\nCUTCOLORCOMPONENT=1", 0, 3},
        {"CUT=12\nCOLOURS=4\nCUTCOLORCOMPONENT=2", 10, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        Reopen("[IMAGE]\nDPI=200\n"s + c.settings);
        const sim::Picture picture = Side(Scan(), 1);
        int above = 0;
        // Column 100 runs through the paper, whose green is not 0, so the count stops at its first
        // row. The rest follows from the paper's 160 rows: with CUT=4 the height is 173, and 173 -
        // 160 - 10 leaves 3.
        while (PixelAt(picture, 100, above)[1] == 0)
            ++above;
        EXPECT_EQ(std::pair(above, picture.height - 160 - above), std::pair(c.above, c.below));
    }
}

TEST_F(Scans, TheFontTheRetriesAndTheTimeOutTakeEffect)
{
    Set(KR_PARAM_RETRY, 3);
    EXPECT_EQ(Scan(0, 2), 1);
    EXPECT_THAT(device.TakeWrittenBytes(),
                testing::AllOf(HasSubstr(Hex("14 14 1B 14 02 00 33 01")),
                               HasSubstr(Hex("14 14 1B 14 03 00 30 03 00"))));

    device.feeder.clear();
    standin::SetTickCount(0xFFFFFF00); // the tick count wraps during the wait
    // The count starts 256 ms short of its wrap to 0, so a wait that compares absolute times would
    // end wrongly. Dividing by 100 accepts 1000 to 1099 ms.
    EXPECT_EQ(Duration([&] { EXPECT_EQ(Scan(0, 0, 1000), -18); }) / 100, 10U);
}

TEST_F(Scans, ADownloadMayEndInState6)
{
    Patch(kImageFrame, 1, Hex("6"));
    ASSERT_EQ(Scan(), 1);
    EXPECT_TRUE(Shows(Side(1, 1), kFrontCard, false));
}

TEST_F(Scans, IdsPathsAndSwappedSides)
{
    Reopen("[IMAGE]\nREAR=2\nFORMATNAMEFRONT=F%d\nFORMATNAMEREAR=R%d\nDIRECTORY=C:\\lib\n");
    // The file is stored under a five-digit name that the format R%d does not produce, and the
    // next scan has to remove it all the same.
    Store(RealPath("C:\\lib\\R00001.bmp"), "stale");
    Set(KR_PARAM_DOCID, "2147483646");
    EXPECT_EQ(Scan(), 2147483647);
    EXPECT_FALSE(exists(RealPath("C:\\lib\\R00001.bmp")));
    // After the largest int the ids start again at 1. The argument 1 swaps the sides, so side 1
    // holds the rear card.
    EXPECT_EQ(Scan(1), 1);
    EXPECT_EQ(PathOf(1, 0x11), "C:\\lib\\F1.bmp");
    EXPECT_TRUE(Shows(Side(1, 1), kRearCard, false));
    EXPECT_TRUE(Shows(Side(1, 2), kFrontCard, false));

    EXPECT_THAT((Lines{PathOf(1, 0x41), PathOf(1, 3), PathOf(2147483647, 1)}),
                ElementsAre("-8", "-8", "-21"));
    PrtReset();
    EXPECT_EQ(PathOf(1, 1), "-21");
    EXPECT_THAT((std::array{krSetEvent(5, 1), krSetEvent(4, 1), krScanFeeder(0, 0, 0), krStop()}),
                ElementsAre(1, -100, -8, 1));
    EXPECT_EQ(Scan(), 2) << "the ids go on after a reset";
}

TEST_F(Scans, TheCodelineFitsItsBuffer)
{
    ASSERT_EQ(Scan(0, 1), 1);
    EXPECT_EQ(std::string(codeline, codelineLength), "<0042<1234:5678<");

    Set(KR_PARAM_SPACES, 1);
    std::vector<char> small(10);
    unsigned length = 10;
    EXPECT_EQ(krScan(0, 2, 0, small.data(), &length), 2);
    EXPECT_STREQ(small.data(), "<0042< 12");
    // The length goes in as the buffer's size and comes out without the zero byte: of 10 bytes 9
    // hold text. A codeline that is too long is cut, and the scan still succeeds.
    EXPECT_EQ(length, 9U);
    length = 0;
    EXPECT_EQ(krScan(0, 2, 0, nullptr, &length), 3);
}

TEST_F(Scans, EachFailureOfTheLoop)
{
    // Both helpers return a function instead of acting at once, because the table is built before
    // the loop reopens the library for its first case.
    const auto fault = [&](sim::Pipe pipe, int nth) {
        return [=, this] { device.InjectFault(pipe, nth, Fault::Error); };
    };
    const auto patch = [&](const std::string& frame, size_t offset, const char* hex) {
        return [=, this] { Patch(frame, offset, Hex(hex)); };
    };
    const struct {
        std::function<void()> arrange;
        int result;
        std::string line;
        bool usesAnId;
        DWORD seconds = 0;
    } cases[] = {
        // clang-format off
        {[&] { device.feeder.clear(); }, -18, "3 End WaitingFeeder0", false, 8},
        {patch(kStatusFrame, 1, "1"), -18, "1 WaitingFeeder.CMD_GetStatus STATUS:1", false, 8},
        {fault(sim::kReply, 1), -10, "3 End WaitingFeeder-109", false},
        {[&] { device.micrError = 1; }, -7, "2 ThreadScan.CMD_ReadMicr: -7", false},
        {fault(sim::kReply, 2), -7, "2 ThreadScan.CMD_ReadMicr: -109", false},
        {[] { Set(36, -1); Set(34, 4); }, -24, "1 localparams.Cameras[REARIMAGE]: TIFF with color!4", false},
        {fault(sim::kCommand, 4), -10, "2 ThreadScan.CMD_Scan: -108", false},
        {patch(kScanFrame, 1, "7"), -23, "2 ThreadScan.CMD_Scan: 7", false},
        {patch(kScanFrame, 1, "3"), -10, "2 ThreadScan.CMD_Scan: 3", false},
        {fault(sim::kReply, 4), -10, "2 ThreadScan.CMD_GetStatus: 2", true},
        {fault(sim::kCommand, 6), -108, "2 ThreadScan.CMD_GetImage FRONTIMAGE: -108", true},
        {fault(sim::kFront, 2), -109, "2 ThreadScan.CMD_GetImage FRONTIMAGE: -109", true},
        {patch(kImageFrame, 8, "0 0 0 7F"), -22, "2 ThreadScan.CMD_GetImage FRONTIMAGE: -22", true},
        {[] { standin::FailCall("malloc", 6); }, -22, "7 Download datas ...", true},
        {patch(kImageFrame, 1, "4"), -10, "2 NOT DEVICE_OK ThreadScan.CMD_GetStatus: 4", true},
        // Stuck in state 2 with empty blocks, flagging a side that was not asked for, and no image at all.
        {patch(kImageFrame, 1, "2 1 0 0 68 1 1 0 0 0 0"), -10, "2 CMD_GetImage LENF0", true, 60},
        {patch(kImageFrame, 7, "2"), -10, "2 ThreadScan.CMD_GetStatus FLAGS : 2", true, 60},
        {patch(kScanFrame, 1, "0"), -10, "7 Download datas done", true},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Reopen("");
        Set(KR_PARAM_DOCID, 0);
        c.arrange();
        *codeline = '?';
        EXPECT_EQ(Duration([&] { EXPECT_EQ(Scan(0, 1), c.result); }) / 1000, c.seconds);
        EXPECT_THAT(TakeLog(1, 7),
                    IsSupersetOf({c.line, "3 End ThreadScan: " + std::to_string(c.result)}));
        // A failed scan empties the codeline, overwriting the question mark, but the length still
        // reads as the size of the buffer.
        EXPECT_TRUE(*codeline == '\0' && codelineLength == sizeof codeline);
        ExpectConnectionClosed();

        // The device still holds the fault or the tampering of this case, so it is replaced before
        // the library is reopened. The id counter is left alone, as the next result depends on it.
        device = {};
        device.feeder = {CardDocument()};
        Reopen("");
        EXPECT_EQ(Scan(), c.usesAnId ? 2 : 1);
    }
}

TEST_F(Scans, ASlowDownloadGoesOnButNotPastThePage)
{
    Set(KR_PARAM_DPI, 200);
    int blocks = 0;
    device.tamper = [&](std::string_view request, std::string& reply) {
        if (!request.starts_with(kImageFrame))
            return;
        ++blocks;
        // The four bytes after the flag are a length with its lowest byte first: 0 20 0 0 is
        // 0x2000, or 8192, and has to match the number of bytes offered below.
        reply.replace(7, 5, Hex("1  0 20 0 0"));
        device.Offer(sim::kFront, std::string(8192, 'x'));
    };
    LFClose();
    EXPECT_GT(Duration([&] { EXPECT_EQ(Scan(), -22); }), 60000U);
    // The page buffer takes 1724 * 2834 * 3 = 14657448 bytes, which is 1789 whole blocks and 1960
    // bytes more. Block 1790 would run past its end, so the download stops there with -22,
    // although it had already outlasted the 60 seconds of a stuck one.
    EXPECT_EQ(blocks, 1724 * 2834 * 3 / 8192 + 1);
}

TEST_F(Scans, ASideWithoutItsFileFailsTheDocumentButNotTheOtherSide)
{
    // The added byte limits a patch to requests for the front. Cases that patch the bare image
    // frame hit both sides, so there the rear is lost too.
    const std::string frontRequest = kImageFrame + "\x01";
    const struct {
        const char* what;
        std::function<void()> arrange;
        bool rearIsWritten;
    } cases[] = {
        {"no memory", [] { standin::FailCall("malloc", 8); }, true},
        {"less than a row", [&] { Patch(frontRequest, 8, Hex("10 0 0 0")); }, true},
        {"format 3", [] { Set(KR_PARAM_FRONT, 3); }, true},
        {"line width 0", [&] { Patch(kImageFrame, 5, Hex("0 0")); }, false},
        {"three columns", [&] { Patch(kImageFrame, 5, Hex("3 0")); }, false},
        {"900 dpi", [] { Set(KR_PARAM_DPI, 900); }, false},
    };
    for (const auto& c : cases) {
        for (const int colours : {2, 4}) {
            SCOPED_TRACE(c.what);
            device.tamper = nullptr;
            Reopen("[IMAGE]\nREAR=2\nCOLOURS=" + std::to_string(colours));
            Set(KR_PARAM_DOCID, 0);
            c.arrange();
            // A missing picture makes the result -3, yet the codeline that was read before it is
            // still handed over with its 16 characters.
            EXPECT_EQ(Scan(0, 1), -3);
            EXPECT_EQ(codelineLength, 16U);
            EXPECT_EQ(PathOf(1, 1), "");
            EXPECT_EQ(bool(Shows(Side(1, 2), kRearCard, colours == 4)), c.rearIsWritten);
        }
    }

    Set(KR_PARAM_REAR, 0);
    // The 900 dpi of the last case still apply, so this scan would fail if it tried to write the
    // front.
    EXPECT_EQ(Scan(1), 2) << "swapped to a side without a format, so no file was wanted";
}

TEST_F(Scans, ColourImageSize)
{
    EXPECT_EQ(fGetMallocSize(240, 8, 300, 300, 600), 768);
    EXPECT_EQ(fGetMallocSize(240, 8, 100, 200, 400), 768);
    EXPECT_EQ(fGetMallocSize(48, 4, 500, 300, 600), 768);
    // The result is 2880000192 bytes, more than an int can hold, so the size has to be computed
    // and returned in 64 bits.
    EXPECT_EQ(fGetMallocSize(120000000, 1, 600, 300, 600), 120000008LL * 8 * 3);
}

} // namespace
