// What involves a second thread. These tests run under ThreadSanitizer too.
#include <atomic>
#include <regex>

#include "device/connection.h"
#include "scanning/document_thread.h"
#include "scanning/scan_loop.h"
#include "tests/support/bench.h"

namespace {

// Joins at the end of its scope, so a test's inner block closes only when its threads are done.
// What the work captures by reference must be declared before the Thread, and so outlive it.
class Thread {
public:
    explicit Thread(std::function<void()> work) : handle_(standin::StartThread(std::move(work))) {}
    Thread(const Thread&) = delete;
    ~Thread()
    {
        WaitForSingleObject(handle_, INFINITE);
        CloseHandle(handle_);
    }

private:
    HANDLE handle_;
};

class LogThreads : public Bench {};

TEST_F(LogThreads, LinesStayWholeAcrossRotationsAndReopening)
{
    // Each rotation hands its file over, and is slow enough for the other threads to arrive.
    std::string all;
    // Takes the file's text before it is moved away, since a later rotation may replace what this
    // one leaves behind. `all` has no lock of its own, so two rotations must never run at once.
    standin::BeforeCall("MoveFileExA", [&] {
        all += Contents(RealPath("a.log"));
        Sleep(2);
    });
    ASSERT_EQ(LFOpen("a.log", 1, 1, 1.0F, 1), 1);
    std::atomic<int> written = 0;
    const auto writer = [&](char letter) {
        return [&, letter] {
            // LFWrite's result is added, so a dropped line counts 0. The relaxed order keeps the
            // counter from ordering the threads, which could hide a race from ThreadSanitizer.
            for (int i = 0; i < 300; ++i, Sleep(i % 2))
                written.fetch_add(LFWrite(1, std::string(100, letter).c_str()),
                                  std::memory_order_relaxed);
        };
    };
    {
        const Thread a(writer('a')), b(writer('b')), c(writer('c'));
        for (int i = 0; i < 100; ++i, Sleep(3)) {
            LFSetMode(LFGetMode());
            LFClose();
            LFOpen("a.log", 1, 1, 1.0F, 1);
        }
    }
    LFClose();

    // One captured letter and 99 repeats of it make up the 100 that a writer sends, so a line with
    // another thread's letters in it does not match. getline takes the \n and leaves the \r.
    const std::regex whole(R"(03/09/31-07:05:59,\d{8},1,,200\d,([abc])\1{99}\r)");
    const std::regex banner(R"((\*{17} .* \*{17})?\r)");
    int lines = 0;
    std::istringstream in(all + Contents(RealPath("a.log")));
    for (std::string line; std::getline(in, line);) {
        if (std::regex_match(line, whole))
            ++lines;
        else
            ASSERT_TRUE(std::regex_match(line, banner)) << line;
    }
    EXPECT_EQ(lines, written);
    EXPECT_GT(standin::CallsOf("MoveFileExA"), 50);
}

TEST_F(LogThreads, NobodyWaitsMoreThanASecondForAStuckLine)
{
    ASSERT_EQ(LFOpen("a.log", 1, 0, 1.0F, 1), 1);
    standin::BeforeCall("MoveFileExA", [] { Sleep(5000); });
    {
        const Thread stuck([] { EXPECT_EQ(LFWrite(1, "slow"), 1); });
        Sleep(1);
        // The stuck writer sleeps from 0 to 5000 ms inside the rotation. This line starts at 1 and
        // gives up at 1002, so LFClose too still finds the log taken.
        EXPECT_EQ(Duration([] { EXPECT_EQ(LFWrite(1, "dropped"), 0); }), 1001U);
        EXPECT_EQ(LFClose(), 0);
    }
    EXPECT_EQ(LFClose(), 1);
}

TEST_F(LogThreads, LinesOfAnAdditionalLogStayWhole)
{
    const int log = LFOpenEx("a.log", 0, 1000, 1.0F, 1);
    const auto write = [&] {
        for (int i = 0; i < 300; ++i, Sleep(i % 2))
            LFWriteEx(log, 1, "whole");
    };
    {
        const Thread a(write), b(write), c(write);
    }
    LFCloseEx(log);

    const std::string text = Contents(RealPath("a.log"));
    // A match ends at the \r and leaves the \n to begin the next one; a pattern that took both
    // would miss every second line. Three threads with 300 lines each give 900.
    const std::regex line(R"(\n03/09/31-07:05:59,\d{8},1,whole\r)");
    EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), line), {}), 900);
}

class ScanThreads : public Scanner {
protected:
    // Without the log, whose lock would order the threads for ThreadSanitizer.
    void SetUp() override
    {
        device.feeder = {CardDocument()};
        Load("[IMAGE]\nREAR=2\n");
        ASSERT_EQ(PrtOpen(0), 0);
    }

    // The processing thread takes this long over each of its two files.
    static void SlowFiles(DWORD ms)
    {
        standin::BeforeCall("fopen", [=] { Sleep(ms); });
    }
};

TEST_F(ScanThreads, DuringAScanOnlyStopIsAccepted)
{
    SlowFiles(1000);
    const Thread other([] {
        Sleep(1500); // the front's file is written, the rear's not yet
        char text[512];
        unsigned length = sizeof text;
        EXPECT_THAT(
            (std::array{krStop(), PrtOpen(0), PrtStatus(), PrtReset(), PrtClose(), PrtSendSetup(),
                        krSetParam(32, "200"), krScan(0, 0, 0, text, &length)}),
            ElementsAre(1, 0, -99, -99, 10, -99, -99, -99));
        EXPECT_EQ(PathOf(1, 1), "-99");
    });
    EXPECT_EQ(Scan(), 1);
    EXPECT_TRUE(Shows(ReadBitmap(RealPath("F00001.bmp")), kFrontCard, false));
    EXPECT_EQ(PrtStatus(), 0);
}

TEST_F(ScanThreads, StopActsBetweenDocuments)
{
    ASSERT_EQ(KRLIB_Open(), 1);
    ASSERT_EQ(krStop(), 1); // an earlier stop does not reach into this scan
    const Thread stopper([] {
        // 10 ms and then 75 for each document: 60 are through at 4510, so 4520 falls into the
        // 61st, which is still finished and is the result.
        Sleep(10 + 60 * 75 + 10); // during the download of document 61
        krStop();
    });
    EXPECT_EQ(ThreadScan({0, 0, 0, kUntilStopped}), 61);
    EXPECT_EQ(StopThreadDocument(500), 1);
    KRLIB_Close();
    EXPECT_EQ(PathOf(61, 2), ".\\\\R00001.bmp");
}

TEST_F(ScanThreads, AThreadThatOutlivesItsScanKeepsItsDocument)
{
    Set(KR_PARAM_WAITINGDOCUMENTDONE, 100);
    // Both files take 18000 ms together, far beyond the 100 that the scan waits for them.
    SlowFiles(9000);
    EXPECT_EQ(Scan(), -16);

    // None of these may free the buffers under it, start a second one, or race with its reading.
    Set(KR_PARAM_WAITINGDOCUMENTDONE, 60000);
    EXPECT_NEAR(Duration([] { EXPECT_EQ(PrtReset(), 0); }), 5000, 20);
    EXPECT_EQ(PrtClose() + PrtOpen(0), 0);
    device.writes.clear();
    const Thread other([] {
        Sleep(1000); // while the scan below waits
        unsigned length = 0;
        EXPECT_EQ(std::pair(PrtStatus(), krScan(0, 0, 0, nullptr, &length)), std::pair(-99, -99));
    });
    // The old thread still uses the buffers, so this scan gives up without a write to the device
    // and without a thread or an id of its own: the next one to succeed is 2.
    EXPECT_EQ(Scan(), -16);
    EXPECT_THAT(device.writes, IsEmpty());
    EXPECT_EQ(standin::CallsOf("CreateThread"), 1);

    Sleep(3000);
    EXPECT_TRUE(Shows(ReadBitmap(RealPath(PathOf(1, 1))), kFrontCard, false));
    EXPECT_TRUE(Shows(ReadBitmap(RealPath(PathOf(1, 2))), kRearCard, false));
    EXPECT_EQ(Scan(), 2);
}

TEST_F(ScanThreads, ALateSideIsConvertedAsItWasScanned)
{
    Reopen("[IMAGE]\nREAR=2\nCOLOURS=4\nDPI=400\nCUT=0\nREALVERTICALDPI=1\n"
           "[TIMEOUTS]\nWAITINGDOCUMENTDONE=0\n");
    SlowFiles(9000);
    EXPECT_EQ(Scan(), -16);
    Reopen("[IMAGE]\nREAR=2\nCUT=0\n"); // while the rear is still raw
    Sleep(20000);
    const sim::Picture rear = ReadBitmap(RealPath("R00001.bmp"));
    // The drawing is 100 x 50 with a margin of 10 on each side, so 120 x 70 at 100 dpi and four
    // times that at the earlier 400 dpi.
    EXPECT_EQ(std::pair(rear.width, rear.height), std::pair(480, 280));
}

TEST_F(ScanThreads, TheDllStaysLoadedUntilItsThreadHasEnded)
{
    Set(KR_PARAM_WAITINGDOCUMENTDONE, 0);
    SlowFiles(2000);
    EXPECT_EQ(Scan(), -16);
    EXPECT_EQ(Duration([&] { Unload(); }), 0U);
    EXPECT_EQ(standin::InUse().moduleReferences, 2) << "the DLL and the setup API";
    // The files need 2000 ms each, so the rear, which is the second, is there after 4000. Then the
    // thread has ended too, as the fixture's closing check demands.
    Sleep(5000);
    EXPECT_TRUE(exists(RealPath("R00001.bmp")));
}

TEST_F(ScanThreads, AThreadThatComesUpLateStillWorksAndStillEnds)
{
    standin::BeforeCall("thread start", [] { Sleep(2000); });
    EXPECT_EQ(Scan(), 1);

    device.feeder.clear();
    EXPECT_EQ(Scan(0, 0, 1), -18); // over before its thread has begun
    // Lets the thread begin and end before the fixture checks that nothing is left.
    Sleep(2000);
}

} // namespace
