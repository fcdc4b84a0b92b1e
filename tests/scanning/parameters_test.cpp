// Also the scan window exports, which set parameters.
#include "scanning/parameters.h"

#include "scanning/window_options.h"
#include "tests/support/bench.h"

namespace {

class Parameters : public Bench {};

// All numbers, in the order of the record, then the three texts.
std::string Described()
{
    const ScanParams p = CurrentScanParams();
    std::ostringstream out;
    // 64 bits hold both the negative numbers and the unsigned 4294967295 that appear in the
    // expected texts.
    for (const int64_t value : std::initializer_list<int64_t>{p.DPI,
                                                              p.Cameras[0],
                                                              p.Cameras[1],
                                                              p.SPEED,
                                                              p.COLOURS,
                                                              p.CUT,
                                                              p.FASTEJECT,
                                                              p.SUBFORMATFRONT,
                                                              p.SUBFORMATREAR,
                                                              p.WAITINGDOCUMENTDONE,
                                                              p.CUTSTEPX,
                                                              p.CUTSTEPY,
                                                              p.CUTTHRESHOLD,
                                                              p.CUTCOLORCOMPONENT,
                                                              p.REALVERTICALDPI,
                                                              p.TIFFPHOTOMETRIC,
                                                              p.XSTART,
                                                              p.YSTART,
                                                              p.XLEN,
                                                              p.YLEN,
                                                              p.ALIGNMENT,
                                                              p.SPACES,
                                                              p.RETRY})
        out << value << ' ';
    out << p.FORMATNAMEFRONT << ' ' << p.FORMATNAMEREAR << ' ' << p.DIRECTORY;
    return out.str();
}

TEST_F(Parameters, DefaultsAndTheIniFile)
{
    Load();
    // With no device present the record shows the values from before the ini file is applied: the
    // cut, the TIFF setting and the two file names still differ from the defaults below.
    device.present = false;
    PrtOpen(0);
    EXPECT_EQ(Described(),
              "300 2 0 1 2 0 0 0 0 60000 20 20 70 0 0 0 0 0 0 0 1 0 0 F%05d R%05d .\\");

    device.present = true;
    // Describes the record after closing, so the settings have to outlast the connection.
    const auto read = [](const std::string& ini) {
        Store(RealPath("C:\\lib\\kr7lib.ini"), ini);
        EXPECT_EQ(PrtOpen(0) + PrtClose(), 0);
        return Described();
    };
    const char* defaults =
        "300 2 0 1 2 3 0 0 0 60000 20 20 70 0 0 2 0 0 0 0 1 0 0 F00001 R00001 .\\";
    EXPECT_EQ(read(""), defaults);
    // Most values differ from each other, so a key that lands in the wrong field shows up. The
    // exceptions are the adjusted ones: a DPI of 450 becomes 300, a speed of 2 becomes 0, FRONT=-1
    // becomes 2, and REAR=261 keeps its low byte, 261 - 256 = 5. A name of 90 characters is cut to
    // 79.
    EXPECT_EQ(
        read("[IMAGE]\nDPI=450\nFRONT=-1\nREAR=261\nSPEED=2\nCOLOURS=5\nCUT=6\n"
             "SUBFORMATFRONT=8\nSUBFORMATREAR=9\nCUTSTEPX=11\nCUTSTEPY=12\nCUTTHRESHOLD=13\n"
             "CUTCOLORCOMPONENT=14\nREALVERTICALDPI=15\nTIFFPHOTOMETRIC=-3\nDIRECTORY=d\n"
             "FORMATNAMEREAR=r\nFORMATNAMEFRONT=" +
             std::string(90, 'f') +
             "\n[TRACK]\nFASTEJECT=7\n[TIMEOUTS]\nWAITINGDOCUMENTDONE=10\n[WINDOWING]\n"
             "XSTART=17\nYSTART=18\nXLEN=19\nYLEN=20\nALIGNMENT=21\n[MICR]\nSPACES=22\nRETRY=23"),
        "300 2 5 0 5 6 7 8 9 10 11 12 13 14 15 -3 17 18 19 20 21 22 23 " + std::string(79, 'f') +
            " r d");

    // The file delivered with the library has to give the same settings as an empty one.
    const std::string shipped = Contents(SOURCE_DIR "/printer/kr7lib.ini");
    EXPECT_EQ(read(shipped), defaults);
}

TEST_F(Parameters, EachCodeSetsItsFieldWithinItsRange)
{
    Open();
    // Numbers are read up to the first character that does not fit, after leading blanks: the text
    // for code 36 gives -5, and abc gives 0. Values too large for an int stop at its limits, while
    // -1 for code 80 becomes 4294967295. Codes 33 and 38 keep the low byte, so 265 gives 9 and 264
    // gives 8. Unlike the ini file, code 32 accepts a DPI of 1200.
    const std::pair<int, std::string> accepted[] = {
        {32, "1200"},
        {33, "265"},
        {34, "-1"},
        {35, "2"},
        {36, " \t-5x"},
        {17, "15"},
        {20, "+1"},
        {38, "264"},
        {39, "9"},
        {80, "-1"},
        {64, "80"},
        {65, "0"},
        {66, "255"},
        {67, "2"},
        {53, "99999999999999999999"},
        {54, "-9999999999"},
        {55, "abc"},
        {56, "20"},
        {52, "21"},
        {96, "22"},
        {97, "23"},
        {18, std::string(79, 'f')},
        {19, "r"},
        {37, ""},
    };
    for (const auto& [code, text] : accepted)
        EXPECT_EQ(krSetParam(code, text.c_str()), 1) << code;
    // Mostly the first values beyond a limit. 4294967297 is 2 to the power of 32 plus 1 and would
    // pass as 1 if it were cut to 32 bits. A name of 80 characters is refused here, not shortened
    // as in the ini file, and an empty text is refused for code 18 but accepted for 37.
    const std::pair<int, std::string> refused[] = {
        {16, "-1"},
        {17, "16"},
        {17, "-1"},
        {17, "4294967297"},
        {20, "2"},
        {64, "81"},
        {65, "81"},
        {66, "256"},
        {67, "3"},
        {18, ""},
        {19, std::string(80, 'r')},
        {37, std::string(512, 'd')},
    };
    for (const auto& [code, text] : refused)
        EXPECT_EQ(krSetParam(code, text.c_str()), -101) << code;
    // Unknown codes, chosen next to or between the known ones, answer 0, which differs from the
    // -101 for a bad value.
    for (const int code : {0, 15, 21, 40, 57, 98})
        EXPECT_EQ(krSetParam(code, "1"), 0) << code;

    // Compared after the refused and unknown codes as well, so this also proves that they changed
    // nothing. The directory was set to an empty text, hence the blank at the end.
    EXPECT_EQ(Described(),
              "1200 9 2 0 -5 15 1 8 9 4294967295 80 0 255 2 0 2 2147483647 -2147483648 "
              "0 20 21 22 23 " +
                  std::string(79, 'f') + " r ");
    EXPECT_THAT(TakeLog(), IsEmpty());
}

TEST_F(Parameters, WindowOptions)
{
    Open("[WINDOWING]\nXSTART=1\nYSTART=2\nXLEN=3\nYLEN=4\n");
    // Both helpers return a call that holds its own copy of the argument, so the table can be
    // built first and each step runs in the loop.
    const auto option = [](ScanOption value) { return [=] { return PrtSetScanOption(&value); }; };
    const auto area = [](BarArea value) { return [=] { return PrtSetBarRe(&value); }; };
    // The steps build on each other. Lengths from 120 to 356 are accepted, and a refused option
    // leaves the window from the ini file. A half scan of 150 stores 150 - 77 = 73 as the
    // document's length. The lower half then starts at 73 / 2 = 36 and has 73 in YLEN, whereas the
    // upper half has 0 and 36. Direction 1 answers 20, yet the area of that call is applied. A
    // full scan of 356 resets YLEN to 0, and the lower half becomes 178 and 356.
    const struct {
        std::function<int()> call;
        int result, start, length, area;
    } steps[] = {
        {option({12, 0, 150}), 20, 2, 4, 0}, {option({16, 0, 119}), 20, 2, 4, 0},
        {option({16, 1, 357}), 20, 2, 4, 0}, {option({16, 2, 150}), 20, 2, 4, 0},
        {area({3, 0}), 20, 2, 4, 0},         {area({1, 0}), 0, 0, 0, 1},
        {option({16, 1, 150}), 0, 0, 73, 1}, {area({2, 1}), 20, 36, 73, 2},
        {area({1, 0}), 0, 0, 36, 1},         {option({16, 0, 356}), 0, 0, 0, 1},
        {area({2, 0}), 0, 178, 356, 2},      {area({0, 0}), 0, 0, 0, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(&step - steps);
        EXPECT_EQ(step.call(), step.result);
        EXPECT_EQ(CurrentScanParams().YSTART, step.start);
        EXPECT_EQ(CurrentScanParams().YLEN, step.length);
        EXPECT_EQ(BarcodeSettings().dwArea, step.area);
    }
    // The accepted steps reset XSTART from 1 to 0, but XLEN keeps the 3 from the ini file.
    EXPECT_EQ(CurrentScanParams().XSTART, 0);
    EXPECT_EQ(CurrentScanParams().XLEN, 3);

    TakeLog();
    // 120 is the smallest length accepted and is logged as 120 - 77 = 43 before the length itself.
    // The area before the second call is 0, left by the last step of the table.
    option({16, 1, 120})();
    area({2, 0})();
    EXPECT_EQ(TakeLog(),
              (Lines{"2 PrtSetScanOption IN", "3 PrtSetScanOption DocLenght: 43",
                     "3 PrtSetScanOption DocLenght: 120",
                     "2 PrtSetScanOption PRT_SCANOPTION_HALFSCAN", "2 PrtSetScanOption EXIT",
                     "2 PrtSetBarRe IN", "2 PrtSetBarRe Bar_dwArea (Before Set)0",
                     "2 PrtSetBarRe Bar_dwDirection (Before Set)0",
                     "2 PrtSetBarRe set PRT_BAR_AREA_LOWER_HALF",
                     "2 PrtSetBarRe set PRT_BAR_DIRECTION_ALL", "2 PrtSetBarRe EXIT",
                     "2 PrtSetBarRe Bar_dwArea (After Set)2",
                     "2 PrtSetBarRe Bar_dwDirection (After Set)0", "2 PrtSetBarRe OUT"}));
}

} // namespace
