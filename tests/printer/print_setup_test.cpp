// Also the relative moves, which have the same shape.
#include <climits>

#include "tests/support/bench.h"

namespace {

class PrintSetup : public Bench {
protected:
    void SetUp() override { Open(); }
};

TEST_F(PrintSetup, BytesSentAndAFailedWrite)
{
    // PrtSetLPI and PrtSetTOF send nine tenths of the value, cut to a whole number: 99 gives 89
    // and 50 gives 045. From 100 the result would be 90, and zeros are sent instead. PrtPosRelV
    // pads with zeros in front of the sign, so -5 becomes 0-5. PrtPosRelH sends one space per step
    // and a closing zero byte, which is all that remains of a negative move.
    const struct {
        int (*set)(int);
        int value;
        std::string sent;
    } cases[] = {
        {PrtSetFont, 4, Hex("1B 52 30 31 34 1B 6C")},
        {PrtSetCPI, 7, Hex("1B 6C 1B 61 33 1B 33 1B 6C")},
        {PrtSetCPI, 12, Hex("1B 6C 1B 3D 1B 34 1B 6C")},
        {PrtSetCPI, 15, Hex("1B 6C 1B 61 33 1B 34 1B 6C")},
        {PrtSetCPI, 16, Hex("1B 6C 1B 3E 1B 34 1B 6C")},
        {PrtSetCPI, 11, Hex("1B 6C 1B 3C 1B 34 1B 6C")},
        {PrtSetLPI, 1, "\033&00"},
        {PrtSetLPI, 10, "\033&09"},
        {PrtSetLPI, 99, "\033&89"},
        {PrtSetLPI, INT_MAX, "\033&00"},
        {PrtSetTOF, 50, "\033T045"},
        {PrtSetTOF, 100, "\033T000"},
        {PrtSetLM, 255, "\033J255"},
        {PrtSetLM, 256, "\033J000"},
        {PrtSetLM, -1, "\033J000"},
        {PrtSetLines, 12, "\033Q012\033Z\033l"},
        {PrtSetDoc_Type, 1, Hex("14 14 1B 14 02 00 09 02")},
        {PrtSetDoc_Type, 2, Hex("14 14 1B 14 02 00 09 01")},
        {PrtSetDoc_Type, 3, Hex("14 14 1B 14 02 00 09 00")},
        {PrtPosRelV, 0, "\033I000"},
        {PrtPosRelV, 999, "\033I999"},
        {PrtPosRelV, -5, "\033I0-5"},
        {PrtPosRelV, -99, "\033I-99"},
        {PrtPosRelH, -7, "\0"s},
        {PrtPosRelH, 99, std::string(99, ' ') + '\0'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(c.set(c.value), 0);
        EXPECT_EQ(device.TakeWrittenBytes(), c.sent);
        // The same call again, now with its one write cut short: it must answer -108 and still
        // reach its closing log line.
        device.InjectFault(sim::kCommand, 1, Fault::Short);
        EXPECT_EQ(c.set(c.value), -108);
        EXPECT_THAT(TakeLog().back(), testing::EndsWith(" OUT"));
        ExpectConnectionClosed();
    }

    std::string codes;
    // Font 4 is in the table above. The code stands in the fourth and fifth byte of the command,
    // after the escape, the R and a 0, hence substr(3, 2).
    for (const int font : {1, 2, 3, 5, 6, 7, 8, 9, 12, 13, 14, 18, 10001}) {
        PrtSetFont(font);
        codes += device.TakeWrittenBytes().substr(3, 2) + " ";
    }
    EXPECT_EQ(codes, "01 02 03 09 10 15 17 00 07 18 06 20 00 ");
}

TEST_F(PrintSetup, AMoveOutOfRangeSendsNothing)
{
    // The nearest values beyond the accepted 999, -99 and 99, and INT_MIN, which has no positive
    // counterpart in an int. The two functions refuse with different codes, -1 and -100.
    EXPECT_THAT(
        (std::array{PrtPosRelV(1000), PrtPosRelV(-100), PrtPosRelV(INT_MIN), PrtPosRelH(100)}),
        ElementsAre(-1, -1, -1, -100));
    EXPECT_THAT(device.writes, IsEmpty());
    ExpectConnectionClosed();
}

TEST_F(PrintSetup, AFormRunsAllSettersAndAnswersTheFirstFailure)
{
    // In the record's order: document type, font, CPI, LPI, top of form, left margin and lines.
    // The setters run in another order, which the log below fixes: font, CPI, LPI, left margin,
    // lines, top of form and document type last.
    const FormSettings form = {1, 10002, 12, 100, 20, 7, 300};
    // Each setter makes one write, so the second is that of PrtSetCPI. The later setters must run
    // all the same.
    device.InjectFault(sim::kCommand, 2, Fault::Error);
    EXPECT_EQ(PrtSetForm(&form), -108);
    // The values show the conversions: 100 LPI becomes 90 and is sent as 00, 300 lines become 0,
    // and a top of form of 20 becomes 18. The document type command has 8 bytes but is logged up
    // to its first zero byte.
    const Lines expected = {
        // clang-format off
        "2 PrtSetForm IN",
        "2 PrtSetFont IN", "2 dwFont: 10002", "2 PrtSetFont - set font: PRT_FONT_TTF_TAHOMA_8P",
        "3 PrtSetFont Internal Font: \033R000\033l", "2 PrtSetFont OUT",
        "2 PrtSetCPI IN", "2 dwCPI: 12", "3 PrtSetCPI Command set CPI: \033l\033=\0334\033l",
        "3 PrtSetCPI Command Lenght: 8", "1 CMD_GenWrite.KRLIB_Write -108", "2 PrtSetCPI OUT",
        "2 PrtSetLPI IN", "2 dwLPI: 100", "3 PrtSetLPI Command Lenght: 4", "3 PrtSetLPI Command: \033&00",
        "3 PrtSetLPI dwLPI: 0", "3 PrtSetLPI dwLPI_240: 90", "2 PrtSetLPI OUT",
        "2 PrtSetLM IN", "2 dwLM: 7", "3 PrtSetLM Command Lenght: 5", "3 PrtSetLM Command: \033J007",
        "3 PrtSetLM dwLM: 7", "2 PrtSetLM OUT",
        "2 PrtSetLines IN", "2 dwLines: 300", "3 PrtSetLines Command Lenght: 9",
        "3 PrtSetLines Command: \033Q000\033Z\033l", "3 PrtSetLines dwLines: 0", "2 PrtSetLines OUT",
        "2 PrtSetTOF IN", "2 dwTOF: 20", "3 PrtSetTOF Command Lenght: 5", "3 PrtSetTOF Command: \033T018",
        "3 PrtSetTOF dwTOF: 18", "2 PrtSetTOF OUT",
        "2 PrtSetDoc_Type IN", "2 dwType: 1", "3 PrtSetDoc_Type Command : PRT_FORM_PASSBOOK\x14\x14\x1B\x14\x02",
        "3 PrtSetDoc_Type data arr: 8", "3 PrtSetDoc_Type Command Lenght: 8",
        "3 PrtSetDoc_Type Command: \x14\x14\x1B\x14\x02", "3 PrtSetDoc_Type dwType: 1", "2 PrtSetDoc_Type OUT",
        "2 PrtSetForm OUT",
        // clang-format on
    };
    EXPECT_EQ(TakeLog(), expected);
}

} // namespace
