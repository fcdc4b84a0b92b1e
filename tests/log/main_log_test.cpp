/*
 * Checks the one main log and the tracing helpers on top of it by comparing whole files, banners
 * and stamps included. A line passes the level or mask filter, waits for the file lock if the
 * stream appends, is stamped and flushed, and may then cause a rotation to a .bak file. The
 * stream, mask, limit and time of the last line are shared state that outlasts single calls, so
 * the order of calls within a test matters.
 */
#include <climits>

#include "log/trace.h"
#include "tests/support/bench.h"

namespace {

const std::string kStart = "\r\n***************** Starting Session: Version: 1.50 03/09/31  "
                           "07:05:59 *****************\r\n";
const std::string kClose =
    "*****************  Closing Session: 03/09/31  07:05:59 *****************\r\n";

// The elapsed field holds the milliseconds since the previous line written, or since tick 0 for
// the first. At level 1 everything before the text is 35 characters, on which the rotation test
// relies.
std::string Line(const std::string& text, const std::string& elapsed = "00000000")
{
    return "03/09/31-07:05:59," + elapsed + ",1,,1a2c," + text + "\r\n";
}

class MainLog : public Bench {
protected:
    MainLog() { standin::SetTickCount(0); }
    ~MainLog() override { LFClose(); }
    static std::string Text(const std::string& name = "a.log") { return Contents(RealPath(name)); }
};

TEST_F(MainLog, HasBannersAndStampedLinesAndIsAppendedToOrEmptied)
{
    standin::SetTickCount(4294967290);
    ASSERT_EQ(LFOpen("a.log", 1, 100, 1.5F, 3), 1);
    EXPECT_EQ(LFWrite(1, "first"), 1);
    // The count goes from 4294967290 past 4294967296 to 10, but the unsigned difference is still
    // 16, and that is what the stamp shows.
    Sleep(16); // across the tick count's wrap
    EXPECT_EQ(LFWrite(1, "100%s"), 1);
    const std::string lines = Line("first", "4294967290") + Line("100%s", "00000016");
    EXPECT_EQ(Text(), kStart + lines) << "flushed line by line";
    EXPECT_EQ(LFClose(), 1);
    EXPECT_EQ(LFClose(), 0);
    EXPECT_EQ(LFWrite(1, "closed"), 0);

    ASSERT_EQ(LFOpen("a.log", 0, 100, 1.5F, 3), 1);
    // A negative level leaves out the line end, so the closing banner follows on the same line.
    LFWrite(-2, "no line end");
    LFClose();
    EXPECT_EQ(Text(), kStart + lines + kClose + kStart +
                          "03/09/31-07:05:59,00000000,-2,,1a2c,no line end" + kClose);

    ASSERT_EQ(LFOpen("a.log", 5, 100, 1.5F, 3), 1);
    EXPECT_EQ(Text(), kStart);
}

TEST_F(MainLog, FiltersByThresholdOrMask)
{
    ASSERT_EQ(LFOpen("a.log", 1, 100, 1.5F, 3), 1);
    // With mask 0 a level passes up to the threshold of 3. Otherwise bit (level - 1) modulo 32 of
    // the mask decides and the threshold is ignored: 12 needs 0x800, 33 shares bit 0 with 1, and 0
    // uses the top bit, the one set in INT_MIN.
    const struct {
        int mask, level, written;
    } cases[] = {
        {0, 3, 1},  {0, 4, 0}, {0, 0, 1}, {0, INT_MIN, 1}, {0x800, 12, 1},       {0x800, 1, 0},
        {1, 33, 1}, {1, 0, 0}, {7, 8, 0}, {INT_MIN, 0, 1}, {INT_MIN, INT_MIN, 1}};
    for (const auto& c : cases) {
        LFSetTraceMask(c.mask);
        EXPECT_EQ(LFWrite(c.level, "x"), c.written) << "mask " << c.mask << " level " << c.level;
    }
}

TEST_F(MainLog, RotatesWhenTheCountedCharactersReachTheLimit)
{
    const std::string name(200, 'n');
    // Stamp and text count, banners and line ends do not: 512 + 511 is 1023, and the empty line's
    // 35 make 1058. That line still goes into the old file before it is renamed.
    const std::string text(512 - 35, 'x'); // with its stamp, half of the limit
    ASSERT_EQ(LFOpen(name.c_str(), 1, 1, 1.5F, 1), 1);
    LFWrite(1, text.c_str());
    LFWrite(1, text.c_str() + 1);
    EXPECT_EQ(Text(name + ".bak"), "") << "one short of the limit";
    LFWrite(1, "");
    LFWrite(1, "next");
    EXPECT_EQ(Text(name + ".bak"), kStart + Line(text) + Line(text.substr(1)) + Line("") + kClose);
    EXPECT_EQ(Text(name), kStart + Line("next"));
    EXPECT_EQ(LFGetMode(), 1);

    Store(RealPath("a.log"), std::string(1000, 'o')); // what a file holds already counts too
    ASSERT_EQ(LFOpen("a.log", 1, 1, 1.5F, 1), 1);
    LFWrite(1, "last");
    EXPECT_EQ(Text(), kStart);
    EXPECT_EQ(standin::InUse().streams, 1) << "the earlier stream is closed";

    // A failed open with level 0 still sets the level, and the mask is what lets the next line
    // through.
    LFSetTraceMask(1);
    LFSetSetMaxSize(0);
    EXPECT_EQ(LFOpen("b.log", 1, 1, 1.5F, 0), 0);
    LFWrite(1, "level 0 keeps the stream, and never rotates");
    EXPECT_EQ(Text(), kStart + Line("level 0 keeps the stream, and never rotates"));
    EXPECT_FALSE(exists(RealPath("b.log")));
}

TEST_F(MainLog, ARotationThatCannotRenameLosesNothing)
{
    Store(RealPath("a.log.bak"), "earlier");
    // A limit of 0 makes each line written call for a rotation, and the viewer keeps the file from
    // being renamed. Mode 5 would empty the file on a plain reopening, so after a failed rename it
    // must be continued by appending, without another banner.
    ASSERT_EQ(LFOpen("a.log", 5, 0, 1.5F, 1), 1);
    FILE* viewer = std::fopen("a.log", "r");
    EXPECT_EQ(LFWrite(1, "one") + LFWrite(1, "two"), 2);
    EXPECT_EQ(Text(), kStart + Line("one") + Line("two"));
    EXPECT_EQ(Text("a.log.bak"), "earlier");

    standin::FailCall("fopen"); // the file cannot even be opened again, for a moment
    EXPECT_EQ(LFWrite(1, "lost"), 0);
    std::fclose(viewer);
    LFWrite(1, "three");
    EXPECT_EQ(Text("a.log.bak"), kStart + Line("one") + Line("two") + Line("three") + kClose);
}

TEST_F(MainLog, ReportsWhatItCouldNotDo)
{
    EXPECT_EQ(LFOpen(nullptr, 1, 100, 1.5F, 1), 0);
    EXPECT_EQ(LFOpen("missing\\a.log", 1, 100, 1.5F, 1), 0);
    EXPECT_EQ(LFWrite(1, "x"), 0);

    ASSERT_EQ(LFOpen("a.log", 1, 2048, 1.5F, 1), 1);
    EXPECT_EQ(LFGetMaxSize(), 2048);
    EXPECT_EQ(LFWrite(1, nullptr), 0);
    machine.diskSpace = 0;
    // With this limit a line that was written would rotate at once, so the missing .bak shows that
    // a refused one does not count.
    LFSetSetMaxSize(0);
    EXPECT_EQ(LFWrite(1, "refused"), 0);
    EXPECT_FALSE(exists(RealPath("a.log.bak"))) << "a refused line rotates nothing";
    LFSetSetMaxSize(100);
    machine.diskSpace = 1000;
    EXPECT_EQ(LFWrite(1, "taken"), 1);
    EXPECT_EQ(Text(), kStart + Line("taken"));
}

TEST_F(MainLog, WaitsASecondForAnotherProcessIfItAppends)
{
    ASSERT_EQ(LFOpen("a.log", 1, 100, 1.5F, 1), 1);
    LFSetMode(5); // the stream goes on appending
    // The first write gives up at 1000. The second starts there and gets the lock at 1400, and its
    // stamp shows that the time is taken after the wait.
    machine.filesLockedUntil = 1400;
    EXPECT_EQ(Duration([] { EXPECT_EQ(LFWrite(1, "dropped"), 0); }), 1000U);
    EXPECT_EQ(LFWrite(1, "late"), 1);

    standin::FailCall("LockFile");
    EXPECT_EQ(LFWrite(1, "a file system without locks"), 1);

    // Close and open go on after their second of waiting but leave out their banners. Mode 5 below
    // writes without regard to the lock; its stamp of 2000 is just these two waits.
    machine.filesLockedUntil = INFINITE;
    EXPECT_EQ(Duration([] { EXPECT_EQ(LFClose(), 1); }), 1000U);
    EXPECT_EQ(Duration([] { EXPECT_EQ(LFOpen("a.log", 1, 100, 1.5F, 1), 1); }), 1000U);
    EXPECT_EQ(Text(), kStart + Line("late", "00001400") + Line("a file system without locks"));

    ASSERT_EQ(LFOpen("a.log", 5, 100, 1.5F, 1), 1);
    EXPECT_EQ(LFWrite(1, "emptied"), 1);
    EXPECT_EQ(Text(), kStart + Line("emptied", "00002000"));
}

class Trace : public Bench {};

TEST_F(Trace, JoinsTextsAndCutsLongOnes)
{
    LoadWithLog();
    LogWriteInt(1, "bsize", 512);
    LogWriteInt2(2, "V.", 140, -1);
    // Text ends at the first zero byte. The limits of 2047 and 511 characters include the leading
    // text, so the number after 600 y's is lost.
    LogWriteStr(3, "bytes: ", "ab\0cd"sv);
    LogWriteStr(3, "x", std::string(5000, 'x'));
    LogWriteInt(3, std::string(600, 'y').c_str(), 1);
    EXPECT_THAT(TakeLog(),
                ElementsAre("1 bsize512", "2 V. 140 -1", "3 bytes: ab",
                            "3 " + std::string(2047, 'x'), "3 " + std::string(511, 'y')));
}

TEST_F(Trace, AMaskStaysInForceUnderALaterMode)
{
    Load();
    ASSERT_EQ(LogOpen("a.log", 3, 0b101, 2), 1);
    EXPECT_EQ(LFGetMaxSize(), 2048);
    // Level 9 would let 2 through, but mask 101 from the first call still admits just 1 and 3 of
    // these levels.
    ASSERT_EQ(LogOpen("a.log", 1, 9, 2), 1);
    EXPECT_EQ(LogWrite(2, "x"), 0);
    EXPECT_EQ(LogWrite(3, "x"), 1);
}

TEST_F(Trace, BinaryLevel)
{
    // Text that is not binary leaves the level at 9, while an empty one sets 0. Of 33 digits the
    // low 32 bits stay: 2^32 + 3 gives 3.
    const std::pair<std::string, int> cases[] = {
        {"NOBIN", 9}, {"101", 5}, {"", 0}, {"10x1", 9}, {"1" + std::string(30, '0') + "11", 3}};
    for (const auto& [text, expected] : cases) {
        int level = 9;
        EXPECT_EQ(ParseBinLevel(text.c_str(), &level), expected) << text;
        EXPECT_EQ(level, expected);
    }
}

} // namespace
