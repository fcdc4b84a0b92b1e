// Another process on a test's log, a.log. With a letter and a count it writes that many numbered
// lines through the kr7lib.dll in the current folder, and exits with the number that were answered
// with 1. Without them it is a writer that is stuck in mid-line.
#include <windows.h>

#include <string>

#include "kr7lib.h"

namespace {

void AwaitStart()
{
    SetEvent(OpenEventA(EVENT_ALL_ACCESS, FALSE, "kr7-test-ready"));
    WaitForSingleObject(OpenEventA(EVENT_ALL_ACCESS, FALSE, "kr7-test-start"), 120000);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 1) {
        HANDLE log = CreateFileA("a.log", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
        LockFile(log, 0, 1, 0, MAXLONG); // all from 4 GB on
        AwaitStart();
        return 0;
    }

    LFOpen("a.log", 3, 100000, 1.0F, 3);
    AwaitStart();
    int written = 0;
    for (int i = 0; i < std::stoi(argv[2]); ++i) {
        // Some lines are longer than the stream's buffer, and some come between two banners.
        const std::string text =
            argv[1] + std::to_string(i) + std::string(i % 25 ? 1 : 9000, *argv[1]);
        if (i % 10) {
            written += LFWrite(1, text.c_str());
        } else {
            const int own = LFOpenEx("a.log", 3, 100000, 1.0F, 3);
            written += LFWriteEx(own, 1, text.c_str());
            LFCloseEx(own);
        }
    }
    return written;
}
