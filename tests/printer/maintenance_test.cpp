/*
 * Drives the information queries, the reboot and the sending of the setup file against a simulated
 * printer, both when they succeed and when a transfer fails. The fixture opens the connection and
 * replaces each reply of the device by one shared string, read anew at every reply, so a test
 * fills it before it calls the library. Return codes, the bytes that the device received and the
 * log decide the outcome, and each test must leave the connection closed.
 */
#include "tests/support/bench.h"

namespace {

class Maintenance : public Bench {
protected:
    void SetUp() override
    {
        Open();
        device.tamper = [&](std::string_view, std::string& sent) { sent = reply; };
    }
    void TearDown() override { ExpectConnectionClosed(); }

    std::string reply;
};

std::string Padded(std::string text, size_t size)
{
    text.resize(size);
    return text;
}

// The version query drops five characters and the id query six by moving text to the front of the
// same buffer, so old bytes stay behind. HEAD:1.07 becomes 1.07, a zero byte where the colon was,
// and 1.07 again; the id moves 16 characters and puts no zero byte after them.
TEST_F(Maintenance, QueriesCutTheirReplies)
{
    const auto ribbon = [](char* buffer) { return PrtRibHeadInfo(buffer, -1); };
    const std::string full(100, 'v');
    const struct {
        std::function<int(char*)> query;
        std::string reply, buffer;
    } cases[] = {
        {ribbon, "ab\0cd"s, Padded("ab\0cd"s, 100)},
        {PrtGetFwVersion, "HEAD:1.07", Padded("1.07\0001.07"s, 100)},
        {PrtGetFwVersion, "HEAD", Padded("\0EAD"s, 100)},
        {PrtGetFwVersion, full, full.substr(5) + "\0vvvv"s},
        {PrtGetId, "HEADER0123456789abcdefXY", Padded("0123456789abcdefabcdefXY", 101)},
        {PrtGetId, full, full + '\0'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        reply = c.reply;
        std::vector<char> buffer(c.buffer.size(), '?'); // not a byte to spare
        // A failed command leaves the buffer alone, a failed reply leaves it zeroed. The order
        // matters, as the second case wipes the question marks that the first one looks for.
        device.InjectFault(sim::kCommand, 1, Fault::Error);
        EXPECT_EQ(c.query(buffer.data()), 13);
        EXPECT_THAT(buffer, testing::Each('?'));
        device.InjectFault(sim::kReply, 1, Fault::Error);
        EXPECT_EQ(c.query(buffer.data()), 39);
        EXPECT_THAT(buffer, testing::Each('\0'));
        EXPECT_EQ(c.query(buffer.data()), 0);
        EXPECT_EQ(std::string(buffer.begin(), buffer.end()), c.buffer);
    }
}

TEST_F(Maintenance, RebootNeedsThePrintersConsent)
{
    const std::string openDownload = Hex("14 14 1B 14 02 00 1C 00");
    reply = Hex("14 14 1B 14 1C 00");
    EXPECT_EQ(PrtReboot(), 0);
    EXPECT_EQ(device.TakeWrittenBytes(), openDownload + Hex("14 14 1B 14 03 00 1C 00 04"));
    device.InjectFault(sim::kCommand, 2, Fault::Error);
    EXPECT_EQ(PrtReboot(), 0) << "the printer may be restarting already";
    device.InjectFault(sim::kCommand, 1, Fault::Error);
    EXPECT_EQ(PrtReboot(), 13);

    // The two calls above left their first command in the list. The next reply differs from the
    // fifth byte on, and then the second command must not go out.
    device.writes.clear();
    reply = Hex("14 14 1B 14 1D 07 07 07 07 07");
    EXPECT_EQ(PrtReboot(), -99);
    EXPECT_EQ(device.TakeWrittenBytes(), openDownload);
}

TEST_F(Maintenance, TheSetupFileIsSentWholeOrNotAtAll)
{
    const auto refused = [&](const std::string& reason) {
        EXPECT_EQ(PrtSendSetup(), 36);
        EXPECT_EQ(TakeLog().back(),
                  "2 PrtSendSetup - " + reason + " - error returned: PRT_ERR_SETUP_FILE_KO");
    };
    refused("file not exist");
    // Line break, 1A and zero byte would not survive a text-mode read or string functions, and
    // 70004 bytes are more than 16 bits can count.
    const std::string setup = "\r\n\x1A\0"s + std::string(70000, 's');
    Store(RealPath("wnvm.dmp"), setup);
    standin::FailCall("malloc", 6); // after one for each search
    refused("buffer malloc error");
    standin::FailCall("fread", 1, standin::kAlways);
    refused("file size error");
    standin::StopFailing();
    device.InjectFault(sim::kCommand, 1, Fault::Short);
    EXPECT_EQ(PrtSendSetup(), -108);

    EXPECT_EQ(PrtSendSetup(), 0);
    Store(RealPath("wnvm.dmp"), "");
    EXPECT_EQ(PrtSendSetup(), 0);
    // Refusals and the short write leave no trace here; each successful call makes one write, even
    // for an empty file.
    EXPECT_TRUE(device.writes == (Lines{setup, ""}));
}

} // namespace
