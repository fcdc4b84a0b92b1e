// Fails the first system call, transfer, file write or allocation of an operation, then the second,
// and so on until the operation runs clean.
#include "tests/support/bench.h"

namespace {

class Sweep : public Scanner {
protected:
    // prepare may be null. succeeds runs the operation and reports what the library claims;
    // hadItsEffect looks at the device, the files or the results to see whether the claim is true.
    struct Operation {
        std::function<void()> prepare;
        std::function<bool()> succeeds;
        std::function<bool()> hadItsEffect;
    };

    // Without a log: its own failures are no concern of the operation. Those are swept apart.
    void SetUp() override
    {
        device.feeder = {CardDocument()};
        Load("[IMAGE]\nDPI=100\nSUBFORMATFRONT=90\nSUBFORMATREAR=150\n");
        ASSERT_EQ(PrtOpen(0), 0);
    }

    // `arm` plans failure number n; `disarm` says what it hit, or nothing if the run was clean.
    int SweepWith(const Operation& operation, const std::function<void(int)>& arm,
                  const std::function<std::string()>& disarm)
    {
        // Wipes what the previous run left on the device, so that hadItsEffect can only see the
        // work of the run that follows.
        const auto prepare = [&] {
            device.writes.clear();
            device.printed.clear();
            device.EndScan();
            if (operation.prepare)
                operation.prepare();
        };
        prepare();
        // Counted after a prepare, because prepare may itself change what is in use, for example
        // by unloading the library.
        const standin::Resources before = standin::InUse();
        // Stops at the first failed expectation, as an operation that has gone wrong might never
        // reach a clean run.
        for (int n = 1; !HasFailure(); ++n) {
            prepare();
            // Armed after prepare, whose own calls must neither fail nor be counted.
            arm(n);
            const bool succeeded = operation.succeeds();
            // Disarmed before the checks, since these make calls of their own that must not fail.
            const std::string failed = disarm();
            SCOPED_TRACE("failure " + std::to_string(n) + ": " + failed);
            // An operation may get over a failure and report success, but then its effect must be
            // there. A reported failure promises nothing about the effect.
            EXPECT_TRUE(!succeeded || operation.hadItsEffect());
            // Nothing was hit, so the operation has fewer than n points. With 12 of them, run 13
            // is the clean one and the answer is 12.
            if (failed.empty()) {
                EXPECT_TRUE(succeeded);
                return n - 1;
            }

            // A close that did not get the semaphore leaves the handles to the next call, and a
            // document without a thread stays queued until the next scan.
            standin::Resources after = standin::InUse();
            if (failed == "WaitForSingleObject")
                after.handles = before.handles;
            if (failed == "CreateThread" || failed == "GetModuleHandleExA")
                after.allocations = before.allocations;
            EXPECT_EQ(after, before);

            // With the failure gone the same operation must work again, and whatever the failed
            // run was allowed to leave must be cleared up by it.
            prepare();
            EXPECT_TRUE(operation.succeeds() && operation.hadItsEffect()) << "the next call";
            EXPECT_EQ(standin::InUse(), before);
        }
        return 0;
    }

    void Run(const Operation& operation)
    {
        int points = SweepWith(operation, standin::FailAnyCall, standin::StopFailing);
        // Guards against a sweep that passes because it never made a call fail. The pipe sweeps
        // below may add nothing, since an operation need not use every pipe.
        EXPECT_GT(points, 0);
        for (const sim::Pipe pipe : {sim::kCommand, sim::kReply, sim::kFront, sim::kRear}) {
            for (const Fault fault : {Fault::Silent, Fault::Short, Fault::Error, Fault::Unplug}) {
                if (pipe == sim::kReply && fault == Fault::Short)
                    continue; // a reply like any other, and the fuzzers' business
                points += SweepWith(
                    operation, [&](int n) { device.InjectFault(pipe, n, fault); },
                    [&] {
                        // An unplugged device has to be back before the next call is tried. A
                        // fault that could still be withdrawn was never met, which marks the run
                        // as clean.
                        device.present = true;
                        return device.WithdrawFaults() ? "" : "pipe " + std::to_string(pipe);
                    });
            }
        }
        std::printf("Swept %d failure points\n", points);
    }

    bool Received(const std::string& write) const
    {
        // A command sent twice is as wrong as one that is missing.
        return std::count(device.writes.begin(), device.writes.end(), write) == 1;
    }
};

TEST_F(Sweep, Open)
{
    Run({[] { PrtClose(); }, [] { return PrtOpen(0) == 0; }, [] { return PrtStatus() == 0; }});
}

TEST_F(Sweep, LoadAndFirstOpen)
{
    PrtClose();
    Run({[&] {
             PrtClose();
             Unload();
         },
         [&] {
             Load();
             // The result is kept until after Unload, which must run on failure as well, or the
             // library's resources would count as left over.
             const bool opened = PrtOpen(0) == 0 && PrtClose() == 0;
             Unload();
             return opened;
         },
         [&] { return !device.writes.empty(); }});
}

TEST_F(Sweep, Log)
{
    const auto holdsLine = [](const char* name) {
        return Contents(RealPath(name)).find(",the line\r\n") != std::string::npos;
    };
    Run({[] {
             remove(RealPath("a.log"));
             remove(RealPath("a.log.bak"));
         },
         [] {
             const bool written = LFOpen("a.log", 1, 0, 1.0F, 1) && LFWrite(1, "the line");
             LFClose();
             // The line may be in either file, because a failure can strike after the log was
             // moved to its backup.
             return written;
         },
         [&] { return holdsLine("a.log") || holdsLine("a.log.bak"); }});
}

TEST_F(Sweep, Print)
{
    Run({[&] { device.feeder = {{}}; },
         [] { return PrtLoad() == 0 && PrtWrite("entry\r\n", 7) == 0 && PrtEject() == 0; },
         [&] {
             return Received("\033n\033Q070\033Z\033L000") && device.printed == "entry\r\n" &&
                    device.feeder.empty();
         }});
}

TEST_F(Sweep, Form)
{
    const FormSettings form = {1, 2, 12, 40, 10, 5, 24};
    Run({nullptr, [&] { return PrtSetForm(&form) == 0; },
         [&] { return device.writes.size() == 7; }});
}

TEST_F(Sweep, Extents)
{
    MediaExtents extents;
    Run({[&] { extents = {}; }, [&] { return PrtMediaExtents(&extents) == 0; },
         [&] { return extents.dwLength == 125 && extents.dwWidth == 1920; }});
}

TEST_F(Sweep, SetupFile)
{
    const std::string setup(20000, 's');
    // The file has to reach the device whole and as a single write, for Received compares entire
    // writes.
    Store(RealPath("wnvm.dmp"), setup);
    Run({nullptr, [] { return PrtSendSetup() == 0; }, [&] { return Received(setup); }});
}

TEST_F(Sweep, Barcode)
{
    const sim::Picture page =
        BarcodePage("203103", 10, "C25INTER"); // the kind that is searched twice
    device.feeder = {{page, page, 200, 0, ""}};
    Set(KR_PARAM_FRONT, 0);
    Set(KR_PARAM_REAR, 2);
    Set(KR_PARAM_DPI, 200);
    char text[512];
    int number = 0;
    Run({[&] { *text = '\0'; }, [&] { return PrtBarRead(text, &number, &number) == 0; },
         [&] { return text == "203103"s; }});
}

// A format code and a colour mode. Formats that add pages add them to an earlier scan's.
class ScanSweep : public Sweep, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ScanSweep, Format)
{
    const auto [format, colours] = GetParam();
    Set(KR_PARAM_FRONT, format);
    Set(KR_PARAM_REAR, format);
    Set(KR_PARAM_COLOURS, colours);
    Set(KR_PARAM_DPI, format == 1 ? 400 : 100); // 400 needs a scratch image
    // Both scans write to the same two paths. The first gives the state before an append, the
    // second the state after it.
    ASSERT_EQ(Scan(), 1);
    const std::filesystem::path paths[] = {RealPath(PathOf(1, 1)), RealPath(PathOf(1, 2))};
    const auto files = [&] { return Lines{Contents(paths[0]), Contents(paths[1])}; };
    const Lines earlier = files();
    ASSERT_EQ(Scan(), 2);
    const Lines whole = files();

    // The same document scanned twice changes the files only if the format adds pages.
    const bool appends = whole != earlier;
    Run({[&] {
             for (const int side : {0, 1})
                 Store(paths[side], appends ? earlier[side] : "");
         },
         [&] {
             const bool scanned = Scan(0, 1) > 0;
             for (const int side : {0, 1}) {
                 const std::string now = Contents(paths[side]);
                 // A failed append must leave a file as it was or complete, never partly written.
                 // The two sides are judged separately, so one may have its new page and the other
                 // not.
                 EXPECT_TRUE(!appends || now == earlier[side] || now == whole[side]);
             }
             return scanned;
         },
         [&] { return files() == whole && codelineLength == 16; }});
}

// The format alone names the test, so each format can appear here only once.
INSTANTIATE_TEST_SUITE_P(All, ScanSweep,
                         testing::Values(std::pair{1, 2}, std::pair{2, 4}, std::pair{4, 2},
                                         std::pair{5, 4}, std::pair{6, 2}, std::pair{7, 4},
                                         std::pair{8, 2}, std::pair{9, 4}),
                         [](const auto& test) { return std::to_string(test.param.first); });

class LongDay : public Scanner {};

TEST_F(LongDay, EndsWithTheHandlesAndMemoryThatItBeganWith)
{
    ASSERT_EQ(krTraceSet(3, 7, 1, "day.log"), 1);
    const standin::Resources before = standin::InUse();
    const int formats[] = {1, 2, 5, 6, 7, 8, 9};
    const FormSettings form = {1, 2, 12, 40, 10, 5, 24};
    for (int round = 1; round <= 1000; ++round) {
        SCOPED_TRACE(round);
        device.feeder = {{}, CardDocument()};
        ASSERT_THAT(
            (std::array{PrtLoad(), PrtSetForm(&form), PrtWrite("entry\r\n", 7), PrtEject()}),
            testing::Each(0));

        Set(KR_PARAM_FRONT, formats[round % 7]);
        Set(KR_PARAM_REAR, round % 2 ? 4 : 2);
        Set(KR_PARAM_COLOURS, round % 2 ? 2 : 4);
        // Every 25th round changes the resolution: round 25 gives 25 % 6 = 1 and so 200, round 50
        // gives 300, and round 150 is back at 100.
        Set(KR_PARAM_DPI, round % 25 ? 100 : 100 * (1 + round % 6));
        const bool unlucky = round % 11 == 0;
        if (unlucky)
            device.InjectFault(sim::kRear, 1, Fault::Silent);
        // A failed scan uses up an id too: round 11 answers -109, and round 12 still answers 12.
        ASSERT_EQ(Scan(0, 1), unlucky ? -109 : round);
        // Keeps the simulated device's record of writes from growing over the rounds.
        device.writes.clear();
        if (round % 100 == 0)
            Reopen("");
    }
    EXPECT_EQ(standin::InUse(), before);
}

} // namespace
