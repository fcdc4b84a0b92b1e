/*
 * Checks the log exports of the real DLL: the text they write, and that no accepted line is lost
 * or torn when threads, a second copy of the DLL or other processes share the file. Where a line
 * may be dropped, a test counts those reported as taken and looks for as many in the file. Masked
 * makes a file comparable by blanking what changes from run to run. SharedLog adds processes,
 * which meet the test at two named events.
 */
#include <atomic>
#include <bit>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "tests/wine/shipped_dll.h"

namespace {

using Log = ShippedDll;

// Every digit of a date, a time and an elapsed time as "#", and the thread's id as "T".
std::string Masked(const char* file)
{
    char thread[16];
    std::snprintf(thread, sizeof thread, ",,%lx,", GetCurrentThreadId());
    std::string text = std::regex_replace(Contents(file), std::regex(thread), ",,T,");
    // One pattern serves dates and times, with the separator put back by $1: 07:05:59 becomes
    // ##:##:##. It must run before the last step, which knows an elapsed time by the # in front of
    // it.
    text = std::regex_replace(text, std::regex(R"(\d\d([/:])\d\d[/:]\d\d)"), "##$1##$1##");
    return std::regex_replace(text, std::regex(R"(#,\d{8,10},)"), "#,########,");
}

TEST_F(Log, FloatsAndMixedListsCrossTheInterface)
{
    Load();
    EXPECT_EQ(DLL(LFGetVersion)(), 2.04F);
    EXPECT_EQ(DLL(LFOpen)("main.log", 4, 1, 3.75F, 5), 1);
    EXPECT_EQ(DLL(LFSetMode)(1) + DLL(LFSetSetMaxSize)(64) + DLL(LFSetTraceMask)(0b11000), 3);
    EXPECT_EQ(std::pair(DLL(LFGetMode)(), DLL(LFGetMaxSize)()), std::pair(1, 64));
    // Level n has bit n - 1 of the mask: 0b11000 lets 4 and 5 through and stops 3.
    EXPECT_EQ(DLL(LFWrite)(3, "masked"), 0);
    // The letter after the underscore tells the type of the value that follows, and -1 ends the
    // list. Variable arguments would widen a float to a double, so part_f goes as the four bytes
    // of 0.25F in an int.
    EXPECT_EQ(DLL(LFLogFunc)(4, 9, "Totals", "rate_d", 2.5, "part_f", std::bit_cast<int>(0.25F),
                             "n_i", 7, "who_s", "abc", -1),
              1);
    EXPECT_EQ(DLL(LFClose)(), 1);
    const int own = DLL(LFOpenEx)("own.log", 0, 64, 12.5F, 3);
    EXPECT_EQ(DLL(LFWriteEx)(own, 3, "two\nlines"), 1);
    EXPECT_EQ(DLL(LFLogFuncEx)(own, 1, 1, "T", "n_i", 7) + DLL(LFCloseEx)(own), 2);

    const auto file = [](const std::string& version, const std::vector<std::string>& lines) {
        std::string text = "\r\n***************** Starting Session: Version: " + version +
                           " ##/##/##  ##:##:## *****************\r\n";
        for (const std::string& line : lines)
            text += "##/##/##-##:##:##,########," + line + "\r\n";
        return text +
               "*****************  Closing Session: ##/##/##  ##:##:## *****************\r\n";
    };
    EXPECT_EQ(Masked("main.log"),
              file("3.75", {"4,,T,Totals", "5,,T,rate_d = 2.500000", "5,,T,part_f = 0.250000",
                            "5,,T,n_i = 7", "5,,T,who_s = abc"}));
    EXPECT_EQ(Masked("own.log"), file("12.50", {"3,two\r\nlines", "1,T", "2,Parametro n_i = 7"}));
}

TEST_F(Log, ThreadsLoseNoLineWhileAViewerBlocksTheRotation)
{
    Load();
    ASSERT_EQ(DLL(krTraceSet)(3, 1, 0, "main.log"), 1); // a rotation after every line
    const std::string backup = Contents("main.log.bak");
    // An open stream shares no right to delete, so Windows refuses to rename the file under it.
    std::ifstream viewer("main.log");
    std::atomic<int> written = 0;
    {
        const auto write = [&] {
            for (int i = 0; i < 50; ++i)
                written += DLL(LFWrite)(1, "whole");
        };
        const std::jthread a(write), b(write), c(write);
    }
    EXPECT_EQ(Contents("main.log.bak"), backup);
    viewer.close();
    // With the viewer gone, this line makes up for the rotation that was put off, and all lines so
    // far move to the backup together.
    EXPECT_EQ(DLL(krTrace)(1, "last"), 1);

    const std::string rotated = Contents("main.log.bak");
    const std::regex line(R"(\n[\d/]{8}-[\d:]{8},\d{8},1,,[\da-f]+,whole\r)");
    EXPECT_GT(written, 50);
    EXPECT_EQ(std::distance(std::sregex_iterator(rotated.begin(), rotated.end(), line), {}),
              written);
    EXPECT_THAT(rotated, testing::HasSubstr(",last\r\n*****************  Closing Session"));
}

TEST_F(Log, TwoCopiesThatShareItLoseNoLineAfterARotation)
{
    Load();
    // Under another name, since LoadLibrary would give the same module, with the same state, for
    // the same file.
    Store("second.dll", Contents("kr7lib.dll"));
    const HMODULE second = LoadLibraryA(std::filesystem::absolute("second.dll").string().c_str());
    ASSERT_TRUE(second);
    EXPECT_EQ(DLL(LFOpen)("a.log", 3, 2, 1.0F, 3), 1);
    EXPECT_EQ(Export<decltype(LFOpen)>("LFOpen", second)("a.log", 3, 2, 1.0F, 3), 1);
    const std::array writers = {DLL(LFWrite), Export<decltype(LFWrite)>("LFWrite", second)};
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(writers[i % 2](1, ("line " + std::to_string(i)).c_str()), 1);
    FreeLibrary(second);
    Unload();

    EXPECT_THAT(Contents("a.log.bak"), testing::HasSubstr(",line 0\r\n"));
    const std::string both = Contents("a.log.bak") + Contents("a.log");
    int lost = 0;
    for (int i = 0; i < 120; ++i)
        lost += both.find(",line " + std::to_string(i) + "\r\n") == both.npos;
    EXPECT_EQ(lost, 0);
}

class SharedLog : public ShippedDll {
protected:
    ~SharedLog() override
    {
        CloseHandle(ready);
        CloseHandle(start);
    }

    // Runs share_log up to where it waits for `start`.
    HANDLE Launch(const std::string& arguments)
    {
        HANDLE other = StartProcess(SHARE_LOG, arguments);
        EXPECT_EQ(WaitForSingleObject(ready, 120000), WAIT_OBJECT_0);
        return other;
    }

    static int ExitCodeOf(HANDLE process)
    {
        DWORD code = 0;
        EXPECT_EQ(WaitForSingleObject(process, 300000), WAIT_OBJECT_0);
        GetExitCodeProcess(process, &code);
        CloseHandle(process);
        return static_cast<int>(code);
    }

    // Resets itself, so each Launch uses up one signal.
    HANDLE ready = CreateEventA(nullptr, FALSE, FALSE, "kr7-test-ready");
    // Stays set, so that one SetEvent releases all the processes that wait for it.
    HANDLE start = CreateEventA(nullptr, TRUE, FALSE, "kr7-test-start");
};

TEST_F(SharedLog, ProcessesThatWriteAtOnceLoseNoLine)
{
    const std::array writers = {Launch("a 2000"), Launch("b 2000"), Launch("c 2000")};
    SetEvent(start);
    int written = 0;
    for (HANDLE writer : writers)
        written += ExitCodeOf(writer);
    EXPECT_GT(written, 3000) << "a busy machine may drop a line, but then says so";

    const std::regex stamped(R"([\d/]{8}-[\d:]{8},\d{8,10},1,(?:,[\da-f]+,)?([abc])(\d+))");
    const std::regex banner(R"((\*{17} (Starting Session: Version: 1\.00| Closing Session:) )"
                            R"([\d/]{8}  [\d:]{8} \*{17})?\r)");
    std::set<std::string> whole;
    int broken = 0;
    int turns = 0;
    char writer = 0;
    std::istringstream in(Contents("a.log"));
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        // What follows the number must be exact: its writer's letter once, or 9000 times for a
        // multiple of 25. So a50 is followed by 9000 times a, and a51 by one.
        if (std::regex_search(line, m, stamped, std::regex_constants::match_continuous) &&
            m.suffix() == std::string(std::stoi(m[2]) % 25 ? 1 : 9000, *m[1].first) + "\r") {
            whole.insert(m.str(1) + m.str(2));
            // The first line counts as a turn as well, so three processes that ran one after the
            // other would make exactly 3.
            turns += std::exchange(writer, *m[1].first) != *m[1].first;
        } else {
            broken += !std::regex_match(line, banner);
        }
    }
    EXPECT_EQ(std::ssize(whole), written);
    EXPECT_EQ(broken, 0);
    EXPECT_GT(turns, 3) << "they did not run at once";
}

TEST_F(SharedLog, AStuckProcessCostsTheLineAndAKilledOneNothing)
{
    Load();
    ASSERT_EQ(DLL(LFOpen)("a.log", 3, 100, 1.0F, 3), 1);
    const std::string before = Contents("a.log");
    HANDLE stuck = Launch("");
    EXPECT_EQ(DLL(LFWrite)(1, "dropped"), 0);
    TerminateProcess(stuck, 9);
    EXPECT_EQ(ExitCodeOf(stuck), 9) << "it was still there when the line gave up";

    EXPECT_EQ(Contents("a.log"), before);
    EXPECT_EQ(DLL(LFWrite)(1, "taken"), 1);
    // The line directly behind the starting banner shows that neither the dropped line nor the
    // killed process left anything.
    EXPECT_THAT(Masked("a.log"),
                testing::EndsWith("*\r\n##/##/##-##:##:##,########,1,,T,taken\r\n"));
}

} // namespace
