// Also the locks and the discovery, which a connection is made of.
#include "device/connection.h"

#include "device/flags.h"
#include "tests/support/bench.h"

namespace {

class Connection : public Bench {};

// The expected log is put together from the parts that repeat. The first open searches once for
// the device and once more ahead of each of the four pipes, which makes five. The second takes the
// lock and gives it back with no search in between.
TEST_F(Connection, AFreshOpenSearchesFiveTimesAndASecondNotAtAll)
{
    Open();
    const std::string path = R"(\\?\)" + device.InterfacePath();
    const Lines search = {"8 OpenUsbDevice start ...", "8 OpenDevice start ...",
                          "8 Attempting to open " + path, "8 OpenDevice handle: 1",
                          "8 OpenUsbDevice VALID_HANDLE"};
    const Lines release = {"8 ResetSema(hSemaUSB) ...", "8 ResetSema(hSemaUSB)"};
    Lines expected;
    const auto add = [&](const Lines& lines) {
        expected.insert(expected.end(), lines.begin(), lines.end());
    };
    add({"9 USBLockProt ...", "8 DriverOpenUsb start ...", "8 open_dev start ..."});
    add(search);
    add({"8 DeviceName = (" + path + ")"});
    for (const char* pipe : {"\\PIPE01)", "\\PIPE00)", "\\PIPE02)", "\\PIPE03)"}) {
        add({"8 open_file start ...", "8 GetUsbDeviceFileName start ..."});
        add(search);
        add({"8 GetUsbDeviceFileName: 1", "8 completeDeviceName = (" + path + pipe,
             "8 Opened successful"});
    }
    add(release);
    add({"8 DriverOpenUsb: 1", "9 USBLockProt ...", "8 DriverOpenUsb start ..."});
    add(release);
    add({"8 DriverOpenUsb: 1", "8 DriverCloseUsb start ..."});
    add(release);
    add({"8 DriverCloseUsb end"});

    EXPECT_EQ(KRLIB_Open() + KRLIB_Open(), 2);
    EXPECT_EQ(standin::InUse().handles, 5);
    KRLIB_Close();
    EXPECT_EQ(TakeLog(1, 12), expected);
    ExpectConnectionClosed();
}

TEST_F(Connection, ACloseLetsOtherCallsInOnlyWhenTheHandlesAreGone)
{
    Open();
    ASSERT_EQ(KRLIB_Open(), 1);
    isCmdExecutable = false; // as in a scan
    std::vector<bool> whileWaiting;
    // The hook runs ahead of each wait in KRLIB_Close and notes the flag at that moment. A single
    // entry, false, means one wait, with other calls still kept out.
    standin::BeforeCall("WaitForSingleObject", [&] { whileWaiting.push_back(isCmdExecutable); });
    KRLIB_Close();
    // The hook refers to a local vector, so it has to go before the test returns.
    standin::BeforeCall("WaitForSingleObject", nullptr);
    EXPECT_THAT(whileWaiting, ElementsAre(false));
    EXPECT_TRUE(isCmdExecutable);
}

TEST_F(Connection, OnlyAPathWithBothIdsAndOurProductIsOpened)
{
    LoadWithLog();
    // None of these may be opened. Some have a wrong or cut-off product id, or lack a tag in lower
    // case. The last two carry both ids and differ in length alone, with 249 and 5022 characters.
    machine.otherInterfaces = {"usb#vid_0000&pid_8a00#1",
                               "usb#0000&pid_8b0d#1",
                               "usb#vid_0000&PID_8b0d#1",
                               "usb#vid_0000&pid_8b",
                               "usb#vid_0000&pid_",
                               "",
                               "usb#vid_0000&pid_8b0d#" + std::string(227, 'x'),
                               "usb#vid_0000&pid_8b0d#" + std::string(5000, 'x')};
    // The digits of the product id match in either case, so 8B0D opens, while the PID_ tag in the
    // list above does not. 8b0e is another product and is not even attempted.
    for (const auto& [id, result] : {std::pair{"8b0e", 12}, {"8B0D", 0}}) {
        device.productId = id;
        EXPECT_EQ(PrtOpen(0), result) << id;
        const Lines log = TakeLog(8, 8);
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [](auto& line) { return line.starts_with("8 Attempting"); }),
                  result == 0 ? 5 : 0);
        ExpectConnectionClosed();
    }
}

TEST_F(Connection, AFailedOpenSaysWhyAndLeavesNothingOpen)
{
    Open();
    const std::string path = R"(\\?\)" + device.InterfacePath();
    // nth counts the calls within one open. Each search calls CreateFileA once and each pipe once
    // more, so PIPE03, the last pipe, is call 1 + 4 * 2 = 9.
    const struct {
        const char* call;
        int nth, times;
        std::string line;
    } cases[] = {
        {"SetupDiEnumDeviceInterfaces", 1, standin::kAlways, "8 open_file INVALID_HANDLE_VALUE"},
        {"SetupDiGetClassDevsA", 2, 1, "8 E\t\tGetUsbDeviceFileName: 0"},
        {"SetupDiGetDeviceInterfaceDetailA", 2, 1, "8 E\t\tOpenDevice INVALID_HANDLE_VALUE"},
        {"CreateFileA", 1, 1, "8 E\t\tFAILED to open " + path},
        {"CreateFileA", 9, 1, "8 E\t\topen_file Failed to open (" + path + "\\PIPE03) = 31"},
    };
    for (const auto& c : cases) {
        standin::FailCall(c.call, c.nth, c.times);
        EXPECT_EQ(PrtStatus(), -1) << c.call;
        EXPECT_THAT(TakeLog(8, 8), IsSupersetOf({c.line, "8 E\t\tDriverOpenUsb: 0"s}));
        // In the last case three pipes are already open when the fourth fails, so they have to be
        // closed again here.
        ExpectConnectionClosed();
        standin::StopFailing();
    }
    EXPECT_THAT(device.writes, IsEmpty());
}

TEST_F(Connection, WaitsFiveSecondsForAnotherProcessAndLeavesItsHoldAlone)
{
    // OpenSemaphoreA finds only a semaphore that exists, so the library must have made its own
    // before the loop.
    Open();
    for (const auto& [name, line] :
         {std::pair{"KR7LIBSEMAPROTOCOL", "9 USBLockProt returns 0. WaitForSema!"},
          {"KR7LIBSEMAUSB", "8 WaitForSema hSemaUSB="}}) {
        HANDLE other = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, name);
        // Taking the semaphore through a handle of its own puts the test in the place of the other
        // process.
        ASSERT_EQ(WaitForSingleObject(other, 0), WAIT_OBJECT_0);
        EXPECT_EQ(Duration([] { EXPECT_EQ(PrtStatus(), -1); }), 5000U);
        EXPECT_THAT(TakeLog(8, 9), Contains(testing::StartsWith(line)));
        KRLIB_Close();
        // The one semaphore still held is the test's own. KRLIB_Close must not release a hold that
        // the failed open never got.
        EXPECT_EQ(standin::InUse().semaphoresHeld, 1);
        ReleaseSemaphore(other, 1, nullptr);
    }
    EXPECT_THAT(device.writes, IsEmpty());
    EXPECT_EQ(PrtStatus(), 0);
}

TEST_F(Connection, SemaphoresThatCannotBeMadeAreTriedAgain)
{
    LoadWithLog();
    standin::FailCall("CreateSemaphoreA");
    EXPECT_EQ(PrtOpen(0), 12);
    EXPECT_THAT(TakeLog(8, 9), ElementsAre("9 USBLockProt ...", "9 OpenSema ...",
                                           "9 CreateSema ...", "9 USBLockProt returns 0!"));
    // The first attempt made no semaphore, so creation starts over with the protocol one, and the
    // second to be made is hSemaUSB.
    standin::FailCall("CreateSemaphoreA", 2);
    EXPECT_EQ(PrtOpen(0), 12);
    EXPECT_THAT(TakeLog(8, 8),
                ElementsAre("8 DriverOpenUsb start ...", "8 CreateSema OpenSema() = 0",
                            "8 CreateSema hSemaUSB() = 0"));
    EXPECT_EQ(PrtOpen(0), 0);
}

} // namespace
