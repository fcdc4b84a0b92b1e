// A hostile device: the input chooses the exports to call, and rewrites the replies that they get.
#include "tests/fuzz/fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    Run run("[IMAGE]\nREAR=2\nCUT=15\nREALVERTICALDPI=" + std::to_string(input.ConsumeBool()));
    const auto byte = [&] { return input.ConsumeIntegral<uint8_t>(); };
    // Set before PrtOpen, so the replies to the opening are rewritten as well. Half of the eight
    // choices leave a reply as it is, which lets a call get past its first exchange. Once the
    // input is used up, byte() gives 0 and replies pass unchanged.
    run.device.tamper = [&](std::string_view, std::string& reply) {
        switch (byte() % 8) {
        case 1:
            reply = input.ConsumeRandomLengthString(200);
            break;
        case 2:
        case 3:
            // Counts down to 0 inclusive, so a draw of 0 to 3 makes one to four patches.
            for (int patches = byte() % 4; patches >= 0; --patches)
                reply[byte() % reply.size()] = static_cast<char>(byte());
            break;
        case 4:
            run.device.InjectFault(static_cast<sim::Pipe>(byte() % 4), 1 + byte() % 2,
                                   static_cast<sim::Fault>(byte() % 4));
            break;
        default:
            break;
        }
    };
    // The result is ignored, because a rewritten reply may well make the open fail, and the calls
    // below must cope with that.
    PrtOpen(0);

    // Each buffer is exactly as large as the header says.
    std::vector<char> info(KR_INFO_SIZE);
    std::vector<char> id(KR_ID_SIZE);
    std::vector<char> barcode(KR_BARCODE_SIZE);
    MediaExtents extents;
    const BarArea lowerHalf = {PRT_BAR_AREA_LOWER_HALF, 0};
    int number = 0;
    const std::function<void()> calls[] = {
        [&] {
            krSetParam(KR_PARAM_DPI, std::to_string(100 * (1 + byte() % 6)).c_str());
            krSetParam(KR_PARAM_COLOURS, std::to_string(byte() % 2 * 4).c_str());
            krSetParam(KR_PARAM_FRONT, std::to_string(byte() % 10).c_str());
            ScanAndCheck(byte() % 2, byte() % 3);
        },
        [&] { PrtBarRead(barcode.data(), &number, &number); },
        [] { PrtWrite("a line\r\nanother", 15); },
        [&] { PrtMediaExtents(&extents); },
        [&] { PrtSetBarRe(&lowerHalf); },
        [&] { PrtPaperStatus(&number); },
        [&] { PrtRibHeadInfo(info.data(), 0); },
        [&] { PrtGetId(id.data()); },
        [&] {
            // A version that is reported as read must have its terminating zero within the buffer.
            Require(PrtGetFwVersion(info.data()) != 0 || std::count(info.begin(), info.end(), 0),
                    "the version is a text");
        },
        PrtStatus,
        PrtLoad,
        PrtReset,
        PrtReboot,
    };
    // At most four calls, and none once the input is used up.
    for (int i = 0; i < 4 && input.remaining_bytes() > 0; ++i)
        calls[byte() % std::size(calls)]();
    return 0;
}
