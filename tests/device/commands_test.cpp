/*
 * Runs the CMD functions against the simulated device and checks the bytes they write, their
 * results and their log lines. The fixture opens the library before each test and closes it after.
 * The tests then steer the device by rewriting its replies, making a transfer fail or silencing
 * it.
 */
#include "device/commands.h"

#include "device/connection.h"
#include "tests/support/bench.h"

namespace {

class Commands : public Bench {
protected:
    void SetUp() override
    {
        Open();
        ASSERT_EQ(KRLIB_Open(), 1);
    }
    void TearDown() override { KRLIB_Close(); }

    void AlwaysReply(const std::string& bytes)
    {
        // Captured by value, because the device calls this after the argument may be gone. It
        // holds for later replies too, until tamper is set again.
        device.tamper = [=](std::string_view, std::string& reply) { reply = bytes; };
    }

    DeviceStatus status{};
    char text[128] = "stale";
    uint8_t room[4] = {};
    uint32_t count = 0;
};

TEST_F(Commands, FramesAndTheirFailures)
{
    // Each string in `writes` is one transfer, so CMD_ReadMicr must send its four settings
    // together and its request separately. A failed read in CMD_GetImage is logged under
    // CMD_GetStatus.
    const struct {
        std::function<int()> command;
        int result;
        Lines writes;
        std::string writeFailed, readFailed;
    } cases[] = {
        // clang-format off
        {[&] { return CMD_GetStatus(status); }, 1, {"14 14 1B 14 02 00 3F 03"},
         "CMD_GetStatus.KRLIB_Write ", "CMD_GetStatus.KRLIB_Read"},
        {FindKRDevice, 1, {"14 14 1B 14 02 00 3F 12"},
         "CMD_Inquiry.KRLIB_Write ", "CMD_Inquiry.KRLIB_Read"},
        {CMD_Reset, 0, {"14 14 1B 14 07 00 3F 24 01 00 00 00 00"},
         "CMD_Reset.KRLIB_Write ", "CMD_Reset.KRLIB_Read"},
        {[] { return CMD_Scan({1, 2, 3, 4, {5, 6}, 7, 8, 9, 10, 11, 12, 13}); }, 1,
         {"14 14 1B 14 0F 00 3F 24 1 2 3 4 5 6 7 8 9 A B C D"},
         "CMD_Scan.KRLIB_Write ", "CMD_Scan.KRLIB_Read"},
        {[&] { return CMD_GetImage(REARIMAGE, room, count); }, 1, {"14 14 1B 14 03 00 3F 28 02"},
         "CMD_GetImage.KRLIB_Write ", "CMD_GetStatus.KRLIB_Read"},
        {[&] { return CMD_ReadMicr(2, text, 5, 12); }, 1,
         {"14 14 1B 14 02 00 33 01  14 14 1B 14 02 00 31 01  14 14 1B 14 02 00 32 00  14 14 1B 14 03 00 30 09 00",
          "14 14 1B 14 02 00 35 52"},
         "CMD_ReadMicr.KRLIB_Write SET", "CMD_ReadMicr.KRLIB_Read"},
        {[&] { return CMD_ReadMicr(1, text, 0, -3); }, 1,
         {"14 14 1B 14 02 00 33 00  14 14 1B 14 02 00 31 00  14 14 1B 14 02 00 32 00  14 14 1B 14 03 00 30 00 00",
          "14 14 1B 14 02 00 35 52"},
         "CMD_ReadMicr.KRLIB_Write SET", "CMD_ReadMicr.KRLIB_Read"},
        {[] { return CMD_Eject(1); }, 1, {"14 14 1B 14 02 00 07 01", "14 14 1B 19 08"},
         "CMD_Eject.KRLIB_Write EJECT", ""},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writes[0]);
        Lines expected;
        std::transform(c.writes.begin(), c.writes.end(), std::back_inserter(expected), Hex);
        device.writes.clear();
        EXPECT_EQ(c.command(), c.result);
        EXPECT_EQ(device.writes, expected);

        // Strikes the command's last write: the second for CMD_ReadMicr and CMD_Eject, the first
        // for the others.
        device.InjectFault(sim::kCommand, static_cast<int>(expected.size()), Fault::Error);
        EXPECT_EQ(c.command(), -108);
        EXPECT_THAT(TakeLog(), Contains("1 " + c.writeFailed + "-108"));
        // CMD_Eject has no read that could fail.
        if (c.readFailed.empty())
            continue;
        // The write fault is spent by now, so this run gets as far as its read.
        device.InjectFault(sim::kReply, 1, Fault::Error);
        EXPECT_EQ(c.command(), -109);
        EXPECT_THAT(TakeLog(), Contains("1 " + c.readFailed + "-109"));
    }
}

TEST_F(Commands, AnImageBlockMustFitItsRoomAndIsReadInAnyState)
{
    device.tamper = [&](std::string_view, std::string& reply) {
        // Low byte first: 34 12 is the line width 0x1234, 04 00 00 00 the front image's length,
        // and FF FF FF FF a rear length that no room here can hold.
        reply = Hex("00 05 01 00 00 34 12 02  04 00 00 00  FF FF FF FF");
        device.Offer(sim::kFront, "abcd");
    };
    // The status error is logged as -13, yet the image is still read.
    EXPECT_EQ(CMD_GetImage(FRONTIMAGE, room, count), 1);
    EXPECT_EQ(count, 4U);
    EXPECT_THAT(room, ElementsAre('a', 'b', 'c', 'd'));
    EXPECT_EQ(LatestStatus().lineWidth, 0x1234U);
    EXPECT_THAT(TakeLog(),
                ElementsAre("1 CMD_GetImage Device Status Error-13", "2 CMD_GetImage LENF4"));

    room[0] = '?';
    // Three bytes of room are one too few for the front image; the rear one is refused even with
    // all four.
    EXPECT_EQ(CMD_GetImage(FRONTIMAGE, std::span(room).first(3), count), -22);
    EXPECT_EQ(CMD_GetImage(REARIMAGE, room, count), -22);
    EXPECT_EQ(room[0], '?');
    EXPECT_THAT(TakeLog(),
                Contains("1 CMD_GetImage Unable to alloc enough memory for rear image!-22"));
}

TEST_F(Commands, TheCodelineIsCutRefusedOrWaitedFor)
{
    // The seventh byte is the error code, here 0, and the s suffix keeps it in the string. Of the
    // 193 digits, 127 fit in `text` ahead of its closing zero.
    AlwaysReply("header\0"s + std::string(193, '7'));
    EXPECT_EQ(CMD_ReadMicr(1, text, 0, 0), 1);
    EXPECT_EQ(text, std::string(127, '7'));

    // The literal is split because \x would otherwise take 123 as more hex digits. With a code
    // other than 0, the digits behind it must not reach `text`.
    AlwaysReply("header\x2A"
                "123");
    EXPECT_EQ(CMD_ReadMicr(1, text, 0, 0), -7);
    EXPECT_STREQ(text, "");
    EXPECT_THAT(TakeLog(), ElementsAre("1 Codeline read error: 0x2A", "1 CMD_ReadMicr-7"));

    device.silent = true;
    // The division drops the remainder, so 150000 to 150999 passes.
    EXPECT_EQ(Duration([&] { CMD_ReadMicr(1, text, 0, 12); }) / 1000, 150U);
}

} // namespace
