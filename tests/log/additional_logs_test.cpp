/*
 * Drives the logs that are opened by handle beside the main log, and the parameter dumps that both
 * kinds of log share. Each test opens logs, writes through the returned handles and then compares
 * the file's text, so what a refused call must not write is checked as well as its result. The
 * trace level belongs to all handles together, and rewinding depends on whether the main log is
 * open.
 */
#include <bit>
#include <regex>

#include "tests/support/bench.h"

namespace {

class AdditionalLogs : public Bench {
protected:
    // Each line's level and text.
    static std::string Entries(const char* name)
    {
        // The banner comes first among the alternatives, so that its leading blank line goes with
        // it; the last one would take just the \r. What remains of an entry is its level, its text
        // and \n.
        static const std::regex kNoise(R"((^\r\n)?\*.*\r\n|03/09/31-07:05:59,\d{8},|\r)");
        return std::regex_replace(Contents(RealPath(name)), kNoise, "");
    }
};

TEST_F(AdditionalLogs, ShareTheLatestLevelAndRefuseWhatIsNoOpenLog)
{
    const int a = LFOpenEx("a.log", 0, 100, 3.25F, 5);
    const int b = LFOpenEx("b.log", 0, 100, 1.0F, 2);
    EXPECT_EQ(LFWriteEx(a, 3, "too high"), 0);
    EXPECT_EQ(LFWriteEx(a, 2, "order accepted"), 1);
    EXPECT_EQ(LFWriteEx(a, 2, nullptr), 0);
    machine.diskSpace = 0;
    EXPECT_EQ(LFWriteEx(b, 2, "refused"), 0);
    machine.diskSpace = 1000;
    EXPECT_EQ(LFOpenEx("c.log", 0, 100, 1.0F, 0), 0);
    EXPECT_EQ(LFWriteEx(a, -1, "stopped"), 0);
    EXPECT_EQ(LFOpenEx(nullptr, 0, 100, 1.0F, 5), 0);
    // A file that cannot be opened gives 1, not 0, and 1 is refused as a handle below, so a test
    // for zero does not find this failure.
    EXPECT_EQ(LFOpenEx("missing\\c.log", 0, 100, 1.0F, 5), 1);
    EXPECT_EQ(LFCloseEx(a) + LFCloseEx(b), 2);
    EXPECT_EQ(Contents(RealPath("a.log")),
              "\r\n***************** Starting Session: Version: 3.25 03/09/31  07:05:59 "
              "*****************\r\n03/09/31-07:05:59,00001000,2,order accepted\r\n"
              "*****************  Closing Session: 03/09/31  07:05:59 *****************\r\n");

    // The new log may take over what a and b used, yet their old handles must not reach it.
    const int later = LFOpenEx("c.log", 0, 100, 1.0F, 5);
    for (const int handle : {0, 1, a, b, -1, 12345})
        EXPECT_EQ(LFWriteEx(handle, 1, "x") + LFLogFuncEx(handle, 1, 0, "x") + LFCloseEx(handle),
                  0);
    EXPECT_EQ(LFCloseEx(later), 1);
    EXPECT_EQ(Entries("c.log"), "");
}

TEST_F(AdditionalLogs, RewindAtTheLimitAndCountAfresh)
{
    // The stamp with its level takes 29 characters, so this line counts 1023, one short of the
    // limit of 1024. A count left over from any of the 600 closed logs would show as an early
    // rewind.
    const std::string almostFull(1023 - 29, 'x');
    for (int i = 0; i < 600; ++i) { // more than there are entries; no count may stay behind
        const int closed = LFOpenEx("a.log", 4, 1, 1.0F, 1);
        ASSERT_EQ(LFWriteEx(closed, 1, almostFull.c_str()) + LFCloseEx(closed), 2);
    }
    const int log = LFOpenEx("a.log", 4, 1, 1.0F, 1);
    LFWriteEx(log, 1, almostFull.c_str());
    LFWriteEx(log, 1, "past the limit");
    LFWriteEx(log, 1, "the main log is off");
    EXPECT_EQ(Entries("a.log"), "1," + almostFull + "\n1,past the limit\n1,the main log is off\n");

    LoadWithLog();
    // With the main log open the overdue rewind takes place after the first of these lines, so
    // "one" lands at the start of the file. The count begins again too, or "two" would overwrite
    // it.
    for (const char* text : {"rewinds", "one", "two"})
        LFWriteEx(log, 1, text);
    EXPECT_THAT(Entries("a.log"), testing::StartsWith("1,one\n1,two\n"));
    LFCloseEx(log);
}

TEST_F(AdditionalLogs, ParameterDumps)
{
    LoadWithLog();
    // A float passed through an ellipsis turns into a double, so names ending in _f or _F take the
    // float's bits as an int.
    const auto bits = [](float value) { return std::bit_cast<int>(value); };
    const char* const null = nullptr;
    LFLogFunc(1, 7, "Totals", "rate_d", 2.5, "i", "skip_x", "part_F", bits(0.25F), "n_i", 7,
              "who_s", "abc", "", "over_i", 1);
    EXPECT_THAT(TakeLog(), ElementsAre("1 Totals", "2 rate_d = 2.500000", "2 part_F = 0.250000",
                                       "2 n_i = 7", "2 who_s = abc"));

    // A value of -1 or a null string is still logged but ends the list, which is why b_i does not
    // appear although the count would allow it.
    LFLogFunc(1, 9, "d", "a_d", -1.0, "b_i", 1);
    LFLogFunc(1, 9, "f", "a_f", bits(-1.0F), "b_i", 1);
    LFLogFunc(1, 9, "i", "a_i", -1, "b_i", 1);
    LFLogFunc(1, 9, "s", "a_s", null, "b_i", 1);
    LFLogFunc(1, 9, "ends", intptr_t{-1}, 1);
    LFLogFunc(1, 9, "cut", "a_s", std::string(300, 'x').c_str(), null);
    EXPECT_EQ(LFLogFunc(1, 0, null), 0);
    EXPECT_THAT(TakeLog(), ElementsAre("1 d", "2 a_d = -1.000000", "1 f", "2 a_f = -1.000000",
                                       "1 i", "2 a_i = -1", "1 s", "2 a_s = (null)", "1 ends",
                                       "1 cut", "2 a_s = " + std::string(249, 'x')));

    const int log = LFOpenEx("a.log", 0, 100, 1.0F, 9);
    EXPECT_EQ(LFLogFuncEx(log, 4, 9, "T", "r_d", 1.0, "n_i", 7, "who_s", "abc", "", "b_i", 1), 1);
    LFCloseEx(log);
    EXPECT_EQ(Entries("a.log"),
              "4,T\n5,r_d = 1.000000\n5,Parametro n_i = 7\n5,Parametro who_s = abc\n");
}

} // namespace
