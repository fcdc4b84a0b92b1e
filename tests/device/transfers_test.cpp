/*
 * Checks command writes, reply reads and image reads over an open connection, when they work, when
 * they come up short and when they fail. The fixture opens the connection ahead of each test,
 * drops the log of that and closes it afterwards, so a test sees just its own log lines. A test
 * puts bytes or a fault on a simulated pipe, calls the library and compares the result, the error
 * lines and the time taken.
 */
#include "device/transfers.h"

#include "device/connection.h"
#include "tests/support/bench.h"

namespace {

class Transfers : public Bench {
protected:
    void SetUp() override
    {
        Open();
        ASSERT_EQ(KRLIB_Open(), 1);
        TakeLog();
    }
    void TearDown() override { KRLIB_Close(); }

    // Cuts the five characters of the prefix: the level, a space, E and two tabs. A message logged
    // with a third tab keeps it, which is why some errors in the table below begin with one.
    Lines TakeErrors()
    {
        Lines lines = TakeLog(8, 8);
        std::erase_if(lines, [](auto& line) { return !line.starts_with("8 E\t\t"); });
        for (std::string& line : lines)
            line.erase(0, 5);
        return lines;
    }
};

TEST_F(Transfers, AShortReplySucceedsWithZerosBehindIt)
{
    // The question marks show that the 13 zeros behind the 3 bytes of the reply are written by the
    // read.
    std::string reply(16, '?');
    EXPECT_TRUE(KRLIB_Write("\033j"));
    // Set after the write, so that only the read completes at once.
    machine.completeAtOnce = true;
    SetLastError(0);
    EXPECT_TRUE(KRLIB_Read(reply.data(), 16));
    EXPECT_EQ(reply, "\033rP" + std::string(13, '\0'));
    EXPECT_THAT(TakeLog(8, 12),
                ElementsAre("12 KRLIB_Write", "12 n2", "8 DriverWrite start ...",
                            "8 ResetSema(hSemaUSB) ...", "8 ResetSema(hSemaUSB)", "8 DriverWrite1",
                            "12 n1", "12 KRLIB_Write1", "12 KRLIB_Read", "12 bsize:16",
                            "8 DriverReadTimeout start ...",
                            "8 DriverReadTimeout.ReadFile Completed: 0",
                            "8 E\t\tDriverReadTimeout.ReadFile: TmpInt ; nBytesRead  16 3",
                            "8 ResetSema(hSemaUSB) ...", "8 ResetSema(hSemaUSB)",
                            "8 DriverReadTimeout: 1", "12 bsize3", "12 KRLIB_Read1"));
}

// The stand-in aborts if the semaphore is given back before a pending transfer has ended, or if one
// that never started is waited for.
TEST_F(Transfers, EveryWayToFail)
{
    // The pipe chooses the call under test, and an empty failingCall means that no system call
    // fails. The seconds are whole ones: the silent reply takes 17, which is 15 more than the 2000
    // ms its caller allows. The errors must match in full and in order.
    const struct {
        sim::Pipe pipe;
        Fault fault;
        const char* failingCall;
        DWORD seconds;
        Lines errors;
    } cases[] = {
        // clang-format off
        {sim::kCommand, Fault::Short, "", 0, {"DriverWrite.WriteFile: WriteLen; nBytesWrite 8 4"}},
        {sim::kCommand, Fault::Error, "", 0, {"DriverWrite.GetLastError: 31", "DriverWrite.WriteFile"}},
        {sim::kCommand, Fault::Silent, "", 15, {"DriverWrite.waitEvent: 997", "DriverWrite.WriteFile"}},
        {sim::kCommand, Fault::None, "WriteFile", 15, {"DriverWrite.waitEvent: 31", "DriverWrite.WriteFile"}},
        {sim::kCommand, Fault::None, "CreateEventA", 0, {"\tDriverWrite.MakeEvent: 31"}},
        {sim::kReply, Fault::Error, "", 0, {"DriverReadTimeout.GetLastError: 31", "DriverReadTimeout.ReadFile"}},
        {sim::kReply, Fault::Silent, "CancelIo", 17, {"DriverReadTimeout.waitEvent: 997", "DriverReadTimeout.ReadFile"}},
        {sim::kReply, Fault::None, "CreateEventA", 0, {"\tDriverReadTimeout.ReadFile MakeEvent: 31"}},
        {sim::kFront, Fault::Error, "", 0, {"DriverReadImages.GetLastError: 31", "DriverReadImages.ReadFile"}},
        {sim::kFront, Fault::Silent, "", 15,
         {"DriverReadImages.waitEvent: 0", "DriverReadImages.GetLastError: 997", "DriverReadImages.ReadFile"}},
        {sim::kFront, Fault::Silent, "CreateEventA", 0,
         {"\tDriverReadImages.ReadFile MakeEvent:31", "DriverReadImages.waitEvent: -1",
          "DriverReadImages.GetLastError: 6", "DriverReadImages.ReadFile"}},
        // clang-format on
    };
    for (const auto& c : cases) {
        char bytes[8] = {};
        // Eight bytes are on offer for the eight asked for, so a read fails through its fault and
        // not for want of data.
        device.Offer(c.pipe, "12345678");
        device.InjectFault(c.pipe, 1, c.fault);
        if (*c.failingCall)
            standin::FailCall(c.failingCall);
        const DWORD ms = Duration([&] {
            EXPECT_FALSE(c.pipe == sim::kCommand ? KRLIB_Write({bytes, 8})
                         : c.pipe == sim::kReply ? KRLIB_ReadTimeout(bytes, 8, 2000)
                                                 : KRLIB_ReadImage(bytes, 8, ShortChunk::ReadOn));
        });
        EXPECT_EQ(TakeErrors(), c.errors);
        EXPECT_EQ(ms / 1000, c.seconds) << c.errors[0];
        // The connection outlives a failed transfer with the same five handles, so an event made
        // for the transfer must be closed again.
        EXPECT_EQ(standin::InUse().handles, 5);
        EXPECT_EQ(standin::InUse().semaphoresHeld, 0);
    }
}

TEST_F(Transfers, APromisedImageHasNoGapAndARawOneTakesWhatCame)
{
    std::string data(3 * 65536 + 100, '\0');
    // The values run from 1 to 251, so a zero can only be a gap. As 65536 is no multiple of 251, a
    // block that lands one chunk off shows up too.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i % 251 + 1);
    std::string image(data.size(), '?');
    device.Offer(sim::kRear, data);
    device.InjectFault(sim::kRear, 2, Fault::Short);
    EXPECT_TRUE(KRLIB_ReadImageRear(image.data(), image.size(), ShortChunk::ReadOn));
    EXPECT_TRUE(image == data);
    EXPECT_THAT(TakeErrors(),
                ElementsAre("DriverReadImages.ReadFile: bytes; nBytesRead 65536 32768"));

    device.Offer(sim::kFront, "abc");
    EXPECT_FALSE(KRLIB_ReadImage(image.data(), 5, ShortChunk::ReadOn)) << "the rest never comes";
    device.Offer(sim::kFront, "def");
    EXPECT_TRUE(KRLIB_ReadImage(image.data(), 5, ShortChunk::LeaveZeros));
    EXPECT_EQ(image.substr(0, 5), "def\0\0"s);

    device.Offer(sim::kFront, "only empty reads");
    // Each read now succeeds with no bytes. Reading on must still give up after 15 seconds instead
    // of going round for ever.
    device.largestImageRead = 0;
    EXPECT_NEAR(
        Duration([&] { EXPECT_FALSE(KRLIB_ReadImage(image.data(), 5, ShortChunk::ReadOn)); }),
        15000, 50);
}

} // namespace
