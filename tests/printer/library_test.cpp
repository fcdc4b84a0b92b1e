// Load, open and close; and what all exports have in common: the guards and null pointers.
#include "tests/support/bench.h"

namespace {

// The members are valid arguments for the exports, so that a refusal comes from the guard under
// test and not from a null pointer.
class Library : public Bench {
protected:
    char buffer[512] = "x";
    int number = 0;
    unsigned length = 1;
    FormSettings form{};
    MediaExtents extents{};
};

TEST_F(Library, LoadOpensTheLogThatTheIniFileAsksFor)
{
    Load("[LOG]\nTRACELEVEL=7\nBINLEVEL=\n");
    Unload();
    EXPECT_FALSE(exists(RealPath("kr7lib.log")));

    Load("[LOG]\nTRACELEVEL=2\nBINLEVEL=101\nMEGAMAXSIZE=3\n");
    for (const int level : {1, 2, 3, 4})
        EXPECT_EQ(krTrace(level, "host"), 1);
    EXPECT_EQ(krTrace(1, nullptr), 1);
    EXPECT_THAT(TakeLog(1, 12),
                ElementsAre("1 KR7LIB.DLL V. 140 1", "1 Using configuration: C:\\lib\\kr7lib.ini",
                            "1 host", "3 host"));
    EXPECT_EQ(LFGetMaxSize(), 3072);
    Unload();
    EXPECT_THAT(Contents(RealPath("kr7lib.log")),
                testing::AllOf(HasSubstr("Version: 1.41 "), HasSubstr("Closing Session")));
}

TEST_F(Library, TraceSetMovesTheLogOrSaysThatItCouldNot)
{
    machine.dllPath = std::string(600, 'd'); // cut off, and without a backslash
    Load();
    // A file that cannot be opened gives -20 and a missing name -103, the code for the fourth
    // argument. With 3 as the first argument no name is needed. The last call shows that the log
    // can be taken up again after these failures.
    EXPECT_EQ(krTraceSet(1, 3, 1, "missing\\x.log"), -20);
    EXPECT_EQ(krTraceSet(1, 3, 1, nullptr), -103);
    EXPECT_EQ(krTraceSet(3, 0, 1, nullptr), 1);
    EXPECT_EQ(krTraceSet(1, 3, 1, "kr7lib.log"), 1);
    EXPECT_THAT(TakeLog(),
                ElementsAre("1 KR7LIB.DLL V. 140 1",
                            "1 Using configuration: " + std::string(492, 'd') + "kr7lib.ini",
                            "1 File: kr7lib.log"));
}

TEST_F(Library, OpenAndClose)
{
    LoadWithLog();
    EXPECT_EQ(PrtClose(), 10);
    EXPECT_THAT(TakeLog(), ElementsAre("3 prtClose not executable: check SetupApi.dll"));

    // Either call failing stops PrtOpen before it looks for a device, hence the same result and no
    // FindKRDevice line.
    for (const char* call : {"LoadLibraryA", "GetProcAddress"}) {
        standin::FailCall(call);
        EXPECT_EQ(PrtOpen(0), 12);
        EXPECT_THAT(TakeLog(), ElementsAre("1 isCmdExecutable FALSE. Check SetupApi.dll",
                                           "3 PrtOpen not executable: check SetupApi.dll"));
    }
    // The device is found but does not answer: the read's -109 goes into the log, the caller gets
    // 12, and the connection must be closed again.
    device.silent = true;
    EXPECT_EQ(PrtOpen(0), 12);
    EXPECT_THAT(TakeLog(), ElementsAre("2 FindKRDevice", "1 CMD_Inquiry.KRLIB_Read-109",
                                       "1 FindKRDevice.CMD_Inquiry -109",
                                       "3 PrtOpen.FindKRDevice(): Device not found!"));
    ExpectConnectionClosed();

    device.silent = false;
    // Braces guarantee evaluation from left to right, which this sequence needs. A second open
    // succeeds without doing anything but log, whereas a second close returns 10. Its message
    // differs from the one at the top of the test because PrtOpen has run in between.
    EXPECT_THAT((std::array{PrtOpen(0), PrtOpen(0), PrtClose(), PrtClose()}),
                ElementsAre(0, 0, 0, 10));
    EXPECT_THAT(TakeLog(),
                ElementsAre("2 FindKRDevice", "2 FindKRDevice 1",
                            "3 PrtOpen.KR7_InitParameters(): GBL_file_ini", "3 C:\\lib\\kr7lib.ini",
                            "3 PrtOpen not executable: Port Already Open", "3 PrtClose IN",
                            "3 PrtClose IN", "3 kr7Lib not initted: call PrtOpen"));
}

TEST_F(Library, EveryDeviceExportRunsTheGuards)
{
    const struct {
        std::string name;
        std::function<int()> call;
        // Set for the exports that put their own name before the "not initted" message; the
        // message for -99 carries the name in every case.
        bool namesItself = false;
    } exports[] = {
        {"PrtReset", PrtReset},
        {"PrtWrite", [&] { return PrtWrite(buffer, 1); }},
        {"PrtSetFont", [] { return PrtSetFont(1); }},
        {"PrtSetCPI", [] { return PrtSetCPI(1); }},
        {"PrtSetLPI", [] { return PrtSetLPI(1); }},
        {"PrtSetLM", [] { return PrtSetLM(1); }},
        {"PrtSetTOF", [] { return PrtSetTOF(1); }},
        {"PrtSetLines", [] { return PrtSetLines(1); }},
        {"PrtSetDoc_Type", [] { return PrtSetDoc_Type(1); }},
        {"PrtSetForm", [&] { return PrtSetForm(&form); }},
        {"PrtPosRelV", [] { return PrtPosRelV(1); }},
        {"PrtPosRelH", [] { return PrtPosRelH(1); }},
        {"PrtStatus", PrtStatus},
        {"PrtLoad", PrtLoad},
        {"PrtPaperStatus", [&] { return PrtPaperStatus(&number); }},
        {"PrtEject", PrtEject},
        {"PrtMediaExtents", [&] { return PrtMediaExtents(&extents); }},
        {"PrtRibHeadInfo", [&] { return PrtRibHeadInfo(buffer, 0); }, true},
        {"PrtGetFwVersion", [&] { return PrtGetFwVersion(buffer); }, true},
        {"PrtGetId", [&] { return PrtGetId(buffer); }, true},
        {"PrtReboot", PrtReboot},
        {"krPipeIO", [&] { return krPipeIO(0, 0, buffer, &length); }},
        {"PrtBarRead", [&] { return PrtBarRead(buffer, &number, &number); }},
        {"krScan", [&] { return krScan(0, 0, 0, buffer, &length); }},
    };
    // Runs the table in one state of the library. The log is emptied before each call, so its
    // first line must be the entry line. The last line is the refusal exactly when a guard stopped
    // the call; -1 means that the call got past the guards and failed at the device.
    const auto expectAll = [&](int result) {
        for (const auto& e : exports) {
            TakeLog();
            EXPECT_EQ(e.call(), result) << e.name;
            const Lines log = TakeLog();
            EXPECT_EQ(log.at(0), "2 " + e.name + " IN");
            const std::string refusal =
                result == -99
                    ? e.name + " not executable: check SetupApi.dll"
                    : (e.namesItself ? e.name + " " : "") + "kr7Lib not initted: call PrtOpen";
            EXPECT_EQ(log.back() == "3 " + refusal, result != -1) << log.back();
        }
        // PrtSendSetup is kept out of the table because it logs no refusal: a guard shows as an
        // OUT line, a device failure as its absence.
        EXPECT_EQ(PrtSendSetup(), result);
        EXPECT_EQ(TakeLog(), (result == -1 ? Lines{"2 PrtSendSetup IN"}
                                           : Lines{"2 PrtSendSetup IN", "2 PrtSendSetup OUT"}));
        EXPECT_EQ(device.TakeWrittenBytes(), "");
    };

    LoadWithLog();
    expectAll(-99);
    // These are checked apart from the table since they do not behave alike: krStop already
    // answers -98 where the others answer -99, and krSetEvent logs its name in another spelling.
    EXPECT_THAT((std::array{krSetParam(32, "300"), krSetEvent(5, 9), krScanFeeder(1, 2, 3),
                            krGetBuffer(1, 2, nullptr, nullptr, nullptr, nullptr), krStop()}),
                ElementsAre(-99, -99, -99, -99, -98));
    EXPECT_THAT(TakeLog(3, 3), ElementsAre("3 krSetEvnet not executable: check SetupApi.dll",
                                           "3 krScanFeeder not executable: check SetupApi.dll",
                                           "3 krGetBuffer not executable: check SetupApi.dll",
                                           "3 kr7Lib not initted: call PrtOpen"));
    // A PrtOpen that finds no device still moves the library on from -99 to -98. The order of the
    // three states therefore matters: the first can be tested only before any PrtOpen.
    device.present = false;
    ASSERT_EQ(PrtOpen(0), 12);
    expectAll(-98);

    device.present = true;
    ASSERT_EQ(PrtOpen(0), 0);
    // Opening may have sent bytes of its own, which would otherwise be taken for those of the
    // calls below.
    device.writes.clear();
    device.present = false;
    expectAll(-1);
}

TEST_F(Library, ANullPointerIsItsArgumentsCode)
{
    Open();
    // The code is -100 minus the argument's position counted from 0: the buffer of krPipeIO is at
    // 2 and gives -102, the last pointer of krGetBuffer at 5 gives -105. The two setters at the
    // end return 20 instead. The calls run while this array is built, in the order written, so the
    // checks after the loop cover them all.
    const std::pair<int, int> cases[] = {
        {PrtWrite(nullptr, 1), -100},
        {PrtSetForm(nullptr), -100},
        {PrtPaperStatus(nullptr), -100},
        {PrtMediaExtents(nullptr), -100},
        {PrtRibHeadInfo(nullptr, 0), -100},
        {PrtGetFwVersion(nullptr), -100},
        {PrtGetId(nullptr), -100},
        {krPipeIO(0, 0, nullptr, &length), -102},
        {krPipeIO(0, 0, buffer, nullptr), -103},
        {krSetParam(32, nullptr), -101},
        {krGetErrorDescription(-1, nullptr), -101},
        {krScan(0, 0, 0, nullptr, &length), -103},
        {krScan(0, 0, 0, buffer, nullptr), -104},
        {krGetBuffer(1, 1, nullptr, &number, &length, buffer), -102},
        {krGetBuffer(1, 1, &number, &number, &length, nullptr), -105},
        {PrtBarRead(nullptr, &number, &number), -100},
        {PrtBarRead(buffer, &number, nullptr), -102},
        {PrtSetScanOption(nullptr), 20},
        {PrtSetBarRe(nullptr), 20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.first, c.second) << "case " << &c - cases;
    EXPECT_THAT(device.writes, IsEmpty());
    ExpectConnectionClosed();
}

TEST_F(Library, ErrorTexts)
{
    LoadWithLog();
    // The text for -19 has 73 characters and fills this array exactly with its final zero. The
    // loop below uses the same array, so no text for its codes may be longer.
    char text[74];
    EXPECT_EQ(krGetErrorDescription(-19, text), 1);
    EXPECT_STREQ(text, "Feeder is enable and the requested featureWorks with feeder disabled only");
    EXPECT_THAT(TakeLog(), ElementsAre("2 krGetErrorDescription IN", "2 ErrorCode: -19",
                                       "2 krGetErrorDescription: 1"));

    // An unknown code still fills the buffer, with a general text, but returns -100. That is also
    // a known code with a text of its own, so the result and the text are checked separately.
    for (int code = -120; code <= 60; ++code) {
        const bool known = (code >= -24 && code <= -1 && code != -9 && code != -22) ||
                           (code >= -113 && code <= -98) || code == -116;
        EXPECT_EQ(krGetErrorDescription(code, text), known ? 1 : -100) << code;
        EXPECT_EQ(text == "Unknow Error Code"s, !known) << code;
    }
}

} // namespace
