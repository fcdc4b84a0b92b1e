// Also the media extents and the raw pipes that they go through.
#include "scanning/parameters.h"
#include "tests/support/bench.h"

namespace {

class Paper : public Bench {
protected:
    void SetUp() override { Open(); }

    // What PrtSetBarRe takes for the document's length.
    static int RememberedLength()
    {
        // For the lower half PrtSetBarRe stores the middle of the document in YSTART and its full
        // length in YLEN, which makes the otherwise hidden length readable. The call also changes
        // the barcode area as a side effect.
        const BarArea lowerHalf = {2, 0};
        PrtSetBarRe(&lowerHalf);
        return CurrentScanParams().YLEN;
    }
};

TEST_F(Paper, StatusCharacters)
{
    // Each query takes the next character, so P answers 0, T 31, V 32, 8 33, X 34, 1 35 and Q 39.
    device.statuses = "PTV8X1Q";
    for (const int result : {0, 31, 32, 33, 34, 35, 39})
        EXPECT_EQ(PrtStatus(), result);
    // Seven calls leave six lines after the filter: the unknown character Q adds none with a PRT_
    // name at this level.
    Lines log = TakeLog(2, 2);
    std::erase_if(log, [](auto& line) { return line.find("PRT_") == line.npos; });
    EXPECT_THAT(log,
                ElementsAre("2 PrtStatus PRT_SUCCESS", "2 PrtStatus PRT_ERR_OFFLINE",
                            "2 PrtStatus PRT_ERR_COVEROPEN", "2 PrtStatus PRT_ERR_PAPERJAM",
                            "2 PrtStatus PRT_ERR_LAST_LINE", "2 PrtStatus PRT_ERR_LINE_EXCEDEED"));
}

TEST_F(Paper, AFailedTransferIsReportedAndTheRestStillSent)
{
    // With documents waiting, PrtLoad does not run into the time-out that
    // LoadGivesUpAfterEightSeconds provokes.
    device.feeder.resize(9);
    int present = 0;
    const auto paperStatus = [&] { return PrtPaperStatus(&present); };
    // The writes column counts commands that got out, so a failed one is missing from it. PrtEject
    // makes three: whether the first or the third fails, the other two are still sent and -108 is
    // the answer. PrtLoad survives a lost reply, but a failed command ends it.
    const struct {
        std::function<int()> call;
        sim::Pipe pipe;
        int nth, result;
        size_t writes;
        const char* lastLine;
    } cases[] = {
        {PrtStatus, sim::kCommand, 1, 13, 0, "2 PrtStatus PRT_ERR_WRITEPORT"},
        {PrtStatus, sim::kReply, 1, 39, 1, "2 PrtStatus PRT_ERR_UNKNOWN"},
        {PrtLoad, sim::kReply, 1, 0, 3, "3 PrtLoad: res = 1"},
        {PrtLoad, sim::kCommand, 2, -108, 1, "1 CMD_GenWrite.KRLIB_Write -108"},
        {paperStatus, sim::kReply, 1, -109, 1, "3 PrtPaperStatus: res = -109"},
        {PrtEject, sim::kCommand, 1, -108, 2, "2 PrtEject OUT"},
        {PrtEject, sim::kCommand, 3, -108, 2, "2 PrtEject OUT"},
        {PrtReset, sim::kCommand, 1, -108, 1, "2 PrtReset: 0"},
        {PrtReset, sim::kReply, 1, -109, 2, "2 PrtReset: -109"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        device.writes.clear();
        device.InjectFault(c.pipe, c.nth, Fault::Error);
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(device.writes.size(), c.writes);
        EXPECT_EQ(TakeLog().back(), c.lastLine);
        ExpectConnectionClosed();
    }
}

TEST_F(Paper, LoadGivesUpAfterEightSeconds)
{
    // Starts at 1 so that the 0 expected below proves that the call wrote it.
    int present = 1;
    EXPECT_EQ(PrtPaperStatus(&present), 0);
    EXPECT_EQ(present, 0);
    EXPECT_EQ(Duration([] { EXPECT_EQ(PrtLoad(), 15); }), 8050U);
    // Waiting for the document logs as well, so the comparison is limited to the last four lines.
    const Lines log = TakeLog();
    EXPECT_THAT(Lines(log.end() - 4, log.end()),
                ElementsAre("3 PrtLoad: Document is not Present = 0", "3 Timeout Expired!",
                            "3 PrtLoad: res = 15", "2 PrtLoad PRT_ERR_TIMEOUT"));
    ExpectConnectionClosed();
}

TEST_F(Paper, ExtentsKeepWhatCouldNotBeRead)
{
    // Replies are split at S, with a run of S counting as one, and the number is the second piece.
    // S200 has no second piece and answers 39. The remembered length is read from that piece
    // without its final character, normally the carriage return: 7 leaves 0 and 42 leaves 4. It
    // outlives a failed query, so the rows depend on their order.
    const struct {
        std::string lengthReply, widthReply;
        sim::Pipe pipe;
        int failing, result, length, width, remembered;
    } cases[] = {
        {"SSaSS 297\rS9", "bS-12", sim::kReply, 0, 0, 297, -12, 297},
        {"aS100\r", "bS5", sim::kCommand, 1, -108, -1, 5, 297},
        {"aS100\r", "bS5", sim::kReply, 1, -109, -1, 5, 297},
        {"aS100\r", "bS5", sim::kCommand, 2, -108, 100, -1, 100},
        {"S200\r", "bS5", sim::kReply, 0, 39, -1, 5, 100},
        {"S200\r", "bS5", sim::kReply, 2, -109, -1, -1, 100},
        {"aS7", "", sim::kReply, 0, 39, 7, -1, 0},
        {"aS" + std::string(96, '0') + "42", std::string(100, 'b'), sim::kReply, 0, 39, 42, -1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        device.tamper = [&](std::string_view request, std::string& reply) {
            reply = request == "\033-" ? c.lengthReply : c.widthReply;
        };
        device.Offer(sim::kReply, "aS999\r"); // an old reply, which a query that gets out replaces
        device.InjectFault(c.pipe, c.failing, Fault::Error);
        // Both start at -1, which must still be there when a value could not be read. Length and
        // width are independent: one may fail and the other is still filled in.
        MediaExtents extents = {-1, -1};
        EXPECT_EQ(PrtMediaExtents(&extents), c.result);
        EXPECT_EQ(extents.dwLength, c.length);
        EXPECT_EQ(extents.dwWidth, c.width);
        EXPECT_EQ(RememberedLength(), c.remembered);
        ExpectConnectionClosed();
    }
}

TEST_F(Paper, ExtentsTraceTheirTokens)
{
    MediaExtents extents;
    EXPECT_EQ(Duration([&] { PrtMediaExtents(&extents); }), 150U);
    // The line with global shows the remembered length, 125, already without the carriage return
    // that the piece above it still has.
    EXPECT_THAT(TakeLog(3, 3),
                ElementsAre("3 PrtMediaExtents --------------------dwLength: \033S125\r",
                            "3 PrtMediaExtents Document_Lenght: \033",
                            "3 PrtMediaExtents Document_Lenght: 125\r",
                            "3 PrtMediaExtents Document_Lenght global: 125",
                            "3 PrtMediaExtents dwWidth: \033S1920\r",
                            "3 PrtMediaExtents dwWidth1: \033",
                            "3 PrtMediaExtents dwWidth2: 1920\r"));
}

TEST_F(Paper, RawPipes)
{
    std::string buffer(65536, '?');
    // The length is checked before the pipe, hence pipe 7 with length 0 is refused for its length.
    // Pipe 0 can only be written, pipe 2 only read.
    const struct {
        int pipe, mode;
        unsigned length;
        int result;
        const char* reason;
    } refused[] = {
        {7, 0, 0, -103, "len argument!"},
        {0, 0, 65537, -103, "len argument!"},
        {4, 1, 1, -100, "Pipe argument!"},
        {-1, 1, 1, -100, "Pipe argument!"},
        {2, 0, 1, -101, "Mode argument for WRITE operation!"},
        {0, 1, 1, -101, "Mode argument for READ operation!"},
        {1, 2, 1, -101, "Mode argument!"},
    };
    // Copies the row, because krPipeIO takes the length through a pointer that is not const.
    for (auto c : refused) {
        EXPECT_EQ(krPipeIO(c.pipe, c.mode, buffer.data(), &c.length), c.result);
        EXPECT_EQ(TakeLog().back(), "1 Operation aborted! Bad "s + c.reason);
    }

    for (const sim::Pipe pipe : {sim::kReply, sim::kFront, sim::kRear}) {
        // The largest length allowed, as 65537 is refused above. One byte arrives, the rest of the
        // buffer is zeroed, and the length is not reduced to what was read. With nothing more on
        // offer the next read answers -109.
        unsigned length = 65536;
        device.Offer(pipe, std::to_string(pipe));
        EXPECT_EQ(krPipeIO(pipe, 1, buffer.data(), &length), 1);
        EXPECT_TRUE(buffer == std::to_string(pipe) + std::string(65535, '\0'));
        EXPECT_EQ(length, 65536U);
        EXPECT_EQ(krPipeIO(pipe, 1, buffer.data(), &length), -109);
        ExpectConnectionClosed();
    }
}

} // namespace
