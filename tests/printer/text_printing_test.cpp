/*
 * Exercises PrtWrite, which asks for the status, queries pitch and width, checks that the lines
 * fit, sends the text and asks for the status again. The constants spell out the bytes of these
 * steps, and the tests combine them into the exact traffic expected when a status is bad, a
 * transfer fails or a line is too long. Simulated settings of the device, such as its width and
 * pitch, are changed within a test to reach the limits.
 */
#include "tests/support/bench.h"

namespace {

const std::string kStatus = "\033j";
// The pitch query takes the first 7 bytes, the width query the other 5; EachFailedTransfer cuts
// the string there.
const std::string kQueries = Hex("1B 6C 14 14 1B 63 31  1B 6C 1B 7D 2D");
const std::string kReset = Hex("1B 30  14 14 1B 14 07 00 3F 24 01 00 00 00 00");
const std::string kRecovery = Hex("1B 30  14 14 1B 14 02 00 07 00  14 14 1B 19 08") + kReset;
// Built from the constants above, which must stay above it: globals of one source file are
// initialised in the order of their definitions.
const std::string kPrinting = kStatus + kQueries + "Hi" + kStatus;

class TextPrinting : public Bench {
protected:
    void SetUp() override { Open(); }

    static int Write(const std::string& text)
    {
        const int result = PrtWrite(text.data(), text.size());
        ExpectConnectionClosed();
        return result;
    }
};

TEST_F(TextPrinting, TracesEachStep)
{
    // All 9 bytes count towards the length, but the log shows the text up to its zero byte, as Hi.
    ASSERT_EQ(Write("Hi\0 there"s), 0);
    const Lines status = {"3 PrtWrite Check Printer Status Lenght: 2",
                          "3 PrtWrite Check Printer Status: \033j",
                          "3 PrtWrite Check Printer Status Write command res: 1",
                          "3 PrtWrite Check Printer Status Read command res: 1",
                          "3 PrtWrite Check Printer Read Status: \033rP"};
    Lines expected = {"2 PrtWrite IN",
                      "2 document data len: 9",
                      "3 PrtWrite document cpi Lenght: 7",
                      "3 PrtWrite document cpi Status: \033l\x14\x14\033c1",
                      "3 PrtWrite document cpi value: 10",
                      "3 PrtWrite document widht Lenght: 5",
                      "3 PrtWrite document widht Status: \033l\033}-",
                      "2 PrtWrite - ingresso in  loop ",
                      "3 PrtWrite document --uscita : Hi",
                      "2 document data len/400: 0"};
    // The check after the text logs no result for its read, so status[3] is left out. The check
    // before the text belongs behind the first two lines.
    expected.insert(expected.end(), {status[0], status[1], status[2], status[4]});
    expected.insert(expected.begin() + 2, status.begin(), status.end());
    EXPECT_EQ(TakeLog(), expected);
}

TEST_F(TextPrinting, StatusBeforeAndAfter)
{
    // The first character answers the check before the text, the second the one after it.
    // Beforehand 8, 1 and Q do not stop the printing, while X does and triggers the recovery, so
    // its row needs no second character. Afterwards the last status decides the result: 8T answers
    // 31.
    const struct {
        const char* statuses;
        int result;
        std::string sent;
        DWORD pause = 0;
    } cases[] = {
        {"PP", 0, kPrinting},
        {"8T", 31, kPrinting},
        {"1V", 32, kPrinting},
        {"QX", 34, kPrinting},
        {"P8", 33, kPrinting + "\033l\n\r"},
        {"P1", 35, kPrinting + kRecovery, 500},
        {"PQ", 1, kPrinting + kReset},
        {"X", 35, kStatus + kRecovery, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statuses);
        device.statuses = c.statuses;
        EXPECT_EQ(Duration([&] { EXPECT_EQ(Write("Hi"), c.result); }), c.pause);
        EXPECT_EQ(device.TakeWrittenBytes(), c.sent);
    }
}

TEST_F(TextPrinting, EachFailedTransfer)
{
    // The commands are status, pitch, width, text and status; the replies are the same without the
    // text. A command that fails is missing from the bytes sent. Losing the first status command
    // or a pitch or width command does not stop the printing, nor does a lost pitch reply, but a
    // lost width reply ends it with 39.
    const struct {
        sim::Pipe pipe;
        int nth, result;
        std::string sent;
    } cases[] = {
        {sim::kCommand, 1, 0, kQueries + "Hi" + kStatus},
        {sim::kCommand, 2, 0, kStatus + kQueries.substr(7) + "Hi" + kStatus},
        {sim::kCommand, 3, 0, kStatus + kQueries.substr(0, 7) + "Hi" + kStatus},
        {sim::kCommand, 4, -108, kStatus + kQueries},
        {sim::kCommand, 5, -108, kStatus + kQueries + "Hi"},
        {sim::kReply, 1, 13, kStatus + kRecovery},
        {sim::kReply, 2, 0, kPrinting},
        {sim::kReply, 3, 39, kStatus + kQueries},
        {sim::kReply, 4, 13, kPrinting + kRecovery},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        device.InjectFault(c.pipe, c.nth, Fault::Error);
        EXPECT_EQ(Write("Hi"), c.result);
        EXPECT_EQ(device.TakeWrittenBytes(), c.sent);
    }
}

TEST_F(TextPrinting, AnOverlongLineSendsNothingOfTheText)
{
    // At 10 characters to an inch each takes 24 of the 240ths, and 71 / 24 is 2 whole characters.
    // A last line without a line feed counts one more than it holds, so CD needs 3 and is refused,
    // whereas E fits.
    device.widthIn240ths = 71; // two characters
    EXPECT_EQ(Write("AB\r\nCD\r\nE"), 0);
    const std::pair<const char*, const char*> refused[] = {
        {"AB\r\nCD", "3 PrtWrite character on the line exceeded max - required: 3"},
        {"A\nABC\n", "3 PrtWrite character on the line exceeded max in the loop - required: 3"},
    };
    for (const auto& [text, line] : refused) {
        device.writes.clear();
        EXPECT_EQ(Write(text), 43);
        EXPECT_EQ(device.TakeWrittenBytes(), kStatus + kQueries + "\033l");
        EXPECT_THAT(TakeLog(), Contains(line));
    }

    // Without the printer's own pitch the one set last decides, and 16 fits 17 to an inch.
    device.widthIn240ths = 240;
    PrtSetCPI(16);
    // The second reply is the pitch, so PrtWrite has to fall back on the 16 set just before.
    device.InjectFault(sim::kReply, 2, Fault::Error);
    EXPECT_EQ(Write(std::string(17, 'x') + "\n"), 0);
    // A pitch of 0 that the printer does report is used as it is: no line fits, not even an empty
    // one.
    device.pitch = 0;
    EXPECT_EQ(Write("\n"), 43);

    // Replies without a zero byte, whose product is far beyond 32 bits.
    device.tamper = [](std::string_view request, std::string& reply) {
        reply = request == kStatus ? "\033rPPPPPPPP" : "9999999999";
    };
    EXPECT_EQ(Write("wide enough"), 0);
}

TEST_F(TextPrinting, LengthAndPause)
{
    // One second for every full 400 bytes: 399 gives none and 65536 / 400 gives 163. Carriage
    // returns take no place on a line, so the text can be this long without being refused as too
    // wide.
    for (const auto& [size, pause] : {std::pair{399, 0U}, {400, 1000U}, {65536, 163000U}})
        EXPECT_EQ(Duration([n = size] { EXPECT_EQ(Write(std::string(n, '\r')), 0); }), pause);
    EXPECT_THAT(TakeLog(), Contains("3 PrtWrite document --uscita : " + std::string(65536, '\r')));
    EXPECT_EQ(Write(""), -103);
    EXPECT_EQ(Write(std::string(65537, '\r')), -103);
    EXPECT_EQ(TakeLog().back(), "1 Operation aborted! Bad len argument!");
}

} // namespace
