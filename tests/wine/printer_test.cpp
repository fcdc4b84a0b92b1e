/*
 * Drives the DLL's printer calls against a simulated device and checks their results, the bytes
 * that reached the device and the log. A test changes the device's fields to make it absent,
 * silent or another product, then calls the DLL. TakeWrittenBytes empties what it returns, and
 * device->writes is cleared after Open where the bytes of opening would be in the way, so a
 * comparison covers just the calls since then.
 */
#include "tests/wine/shipped_dll.h"

namespace {

using namespace std::literals;
using testing::HasSubstr;
using Printer = ShippedDll;

TEST_F(Printer, OpensClosesAndLogsAsTheIniFileSays)
{
    // Each digit of BINLEVEL switches one level, so 101 leaves out level 2; the last check looks
    // for its lines.
    Load("[LOG]\r\nBINLEVEL=101\r\nFILENAME=port.log\r\n");
    device->present = false;
    EXPECT_EQ(DLL(PrtOpen)(0), 12);
    device->present = true;
    device->productId = "8a00";
    EXPECT_EQ(DLL(PrtOpen)(0), 12);
    device->productId = "8b0d";
    EXPECT_EQ(DLL(PrtOpen)(0), 0);
    EXPECT_EQ(DLL(PrtClose)(), 0);
    char text[KR_ERROR_TEXT_SIZE];
    EXPECT_EQ(DLL(krGetErrorDescription)(DLL(PrtStatus)(), text), 1);
    EXPECT_STREQ(text, "Device KR7 not yet initted");
    Unload();
    // One command in all: neither the two failed openings nor PrtStatus on the closed port sent
    // anything.
    EXPECT_EQ(device->TakeWrittenBytes(), Hex("14 14 1B 14 02 00 3F 12"));

    const std::string ini = std::filesystem::absolute("kr7lib.ini").string();
    const std::string log = Contents("port.log");
    for (const std::string& line : {",KR7LIB.DLL V. 140 1\r\n"s, ",Using configuration: " + ini,
                                    ",PrtOpen.FindKRDevice(): Device not found!\r\n"s,
                                    ",PrtClose IN\r\n"s, "Closing Session"s})
        EXPECT_THAT(log, HasSubstr(line));
    EXPECT_THAT(log, testing::Not(HasSubstr(",2,,")));
}

TEST_F(Printer, PrintsAPassbook)
{
    Open();
    device->feeder = {{}};
    device->writes.clear();
    const FormSettings form = {PRT_FORM_PASSBOOK, PRT_FONT_NLQ2, 16, 40, 50, 7, 24};
    int present = 0;
    MediaExtents extents = {};
    EXPECT_THAT((std::array{DLL(PrtPaperStatus)(&present), DLL(PrtLoad)(),
                            DLL(PrtMediaExtents)(&extents), DLL(PrtSetForm)(&form),
                            DLL(PrtPosRelV)(-5), DLL(PrtPosRelH)(2), DLL(PrtWrite)("+10.00\r\n", 8),
                            DLL(PrtStatus)(), DLL(PrtEject)(), DLL(PrtReset)()}),
                testing::Each(0));
    EXPECT_EQ(std::tuple(present, extents.dwWidth, extents.dwLength), std::tuple(1, 1920, 125));
    EXPECT_EQ(device->printed, "  +10.00\r\n");

    const std::string status = Hex("14 14 1B 14 02 00 3F 03");
    // An octal escape takes three digits at most, so \0334 is the byte 1B and then a 4.
    const std::string settings =
        "\033R014\033l\033l\033>\0334\033l\033&36\033J007\033Q024\033Z\033l"
        "\033T045" +
        Hex("14 14 1B 14 02 00 09 02");
    // The s suffix keeps the \0 in the string; a plain literal would end there.
    EXPECT_EQ(device->TakeWrittenBytes(),
              status + status + "\033n\033Q070\033Z\033L000\033-\033}-" + settings +
                  "\033I0-5  \0"s + "\033j\033l\x14\x14\033c1\033l\033}-+10.00\r\n\033j\033j" +
                  Hex("1B 30  14 14 1B 14 02 00 07 00  14 14 1B 19 08") +
                  Hex("1B 30  14 14 1B 14 07 00 3F 24 01 00 00 00 00"));

    // One after the other, the setters send what PrtSetForm sends at once for the same seven
    // values.
    EXPECT_THAT(
        (std::array{DLL(PrtSetFont)(4), DLL(PrtSetCPI)(16), DLL(PrtSetLPI)(40), DLL(PrtSetLM)(7),
                    DLL(PrtSetLines)(24), DLL(PrtSetTOF)(50), DLL(PrtSetDoc_Type)(1)}),
        testing::Each(0));
    EXPECT_EQ(device->TakeWrittenBytes(), settings);
}

TEST_F(Printer, IsAskedAboutItselfAndMaintained)
{
    Open();
    device->writes.clear();
    // Reading this in text mode would turn \r\n into \n and stop at \x1A, the old end-of-file
    // mark; the expected bytes below hold all of it.
    Store("wnvm.dmp", "set\r\n\x1Aup");
    char ribbon[KR_INFO_SIZE];
    char version[KR_INFO_SIZE];
    char id[KR_ID_SIZE];
    EXPECT_THAT((std::array{DLL(PrtRibHeadInfo)(ribbon, 0), DLL(PrtGetFwVersion)(version),
                            DLL(PrtGetId)(id), DLL(PrtReboot)(), DLL(PrtSendSetup)()}),
                testing::Each(0));
    EXPECT_STREQ(ribbon, "RIBBON 87% HEAD 3120");
    EXPECT_STREQ(version, "KR7 SIM 1.0");
    EXPECT_EQ(std::string(id, 16), "KR7-SIM-00000042");
    EXPECT_EQ(device->TakeWrittenBytes(),
              Hex("14 14 1B 2A 31  14 14 1B 14 01 00 02  14 14 1B 14 03 00 1D 00 02 00 "
                  "14 14 1B 14 02 00 1C 00  14 14 1B 14 03 00 1C 07 04") +
                  "set\r\n\x1Aup");

    char raw[5] = "\033j??";
    // Sends just the first two bytes; the question marks are there to be overwritten by the reply.
    unsigned length = 2;
    EXPECT_EQ(DLL(krPipeIO)(0, 0, raw, &length), 1);
    EXPECT_EQ(DLL(PrtSetLM)(0), 0); // the reply waits through a connection that does not read it
    length = 5;
    EXPECT_EQ(DLL(krPipeIO)(1, 1, raw, &length), 1);
    EXPECT_EQ(std::string(raw, 5), "\033rP\0\0"s);
}

TEST_F(Printer, RecoversFromASilentOrFailingDevice)
{
    Open("[LOG]\r\nTRACELEVEL=255\r\n");
    device->silent = true;
    EXPECT_EQ(DLL(PrtStatus)(), 39);
    EXPECT_THAT(Contents("kr7lib.log"), HasSubstr("E\t\tDriverReadTimeout.waitEvent: "));
    device->silent = false;
    EXPECT_EQ(DLL(PrtStatus)(), 0);

    device->InjectFault(sim::kCommand, 1, sim::Fault::Unplug);
    // The call that meets the fault returns -108, a later one -1 while the device is away. Once it
    // is back, the same call works without another PrtOpen.
    EXPECT_EQ(DLL(PrtSetLM)(1), -108);
    EXPECT_THAT(Contents("kr7lib.log"), HasSubstr("E\t\tDriverWrite.GetLastError: "));
    EXPECT_EQ(DLL(PrtSetLM)(1), -1);
    device->present = true;
    EXPECT_EQ(DLL(PrtSetLM)(1), 0);
}

TEST_F(Printer, WaitsForAnotherProcessAndThenGivesUp)
{
    Open("[LOG]\r\nTRACELEVEL=511\r\n");
    // The helper opens both events by name, so they must exist before it starts. Each resets
    // itself, so no signal is left over for the second round.
    HANDLE held = CreateEventA(nullptr, FALSE, FALSE, "kr7-test-held");
    HANDLE release = CreateEventA(nullptr, FALSE, FALSE, "kr7-test-release");
    for (const auto& [name, line] :
         {std::pair{"KR7LIBSEMAPROTOCOL", "USBLockProt returns 0. WaitForSema!"},
          {"KR7LIBSEMAUSB", "WaitForSema hSemaUSB="}}) {
        HANDLE other = StartProcess(HOLD_SEMAPHORE, name);
        ASSERT_EQ(WaitForSingleObject(held, 120000), WAIT_OBJECT_0);

        device->writes.clear();
        EXPECT_EQ(DLL(PrtStatus)(), -1) << name;
        EXPECT_THAT(Contents("kr7lib.log"), HasSubstr(line));
        // A call that does not get the semaphore must not touch the device.
        EXPECT_EQ(device->TakeWrittenBytes(), "");

        SetEvent(release); // it gives the semaphore back a moment later, while we wait for it
        EXPECT_EQ(DLL(PrtStatus)(), 0) << name;
        WaitForSingleObject(other, INFINITE);
        CloseHandle(other);
    }
    CloseHandle(held);
    CloseHandle(release);
}

} // namespace
