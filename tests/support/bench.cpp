#include "tests/support/bench.h"

std::string Shell(const std::string& command)
{
    const std::string output = RealPath("C:\\output");
    EXPECT_EQ(std::system(("(" + command + ") >" + output).c_str()), 0) << command;
    return Contents(output);
}

// The options are appended as text, so the command must end with an ImageMagick call. The picture
// is read from the file that Shell leaves, not from its result.
static sim::Picture PictureFrom(const std::string& command)
{
    Shell(command + " -strip -depth 8 ppm:-");
    return sim::LoadPicture(RealPath("C:\\output"));
}

sim::Picture ReadWithImageMagick(const std::string& path, int page)
{
    return PictureFrom("convert-im6 -quiet '" + RealPath(path).string() + "[" +
                       std::to_string(page) + "]'");
}

sim::Picture BarcodePage(const std::string& text, int top, const std::string& kind)
{
    return PictureFrom("zint -b " + kind +
                       " --esc --notext --height 10 --direct --filetype=PNG -d '" + text +
                       "' | convert-im6 -size 300x100 xc:white png:- -geometry +40+" +
                       std::to_string(top) + " -composite");
}

Bench::Bench()
{
    static int tests = 0;
    if (++tests > 1) {
        std::fputs("Each test needs its own process: use ctest, or --gtest_filter.\n", stderr);
        std::exit(1);
    }
}

Bench::~Bench()
{
    // Planned failures end first, or they could hit the unloading. The count comes last, since a
    // loaded library still holds resources.
    standin::StopFailing();
    Unload();
    EXPECT_EQ(standin::InUse(), standin::Resources{});
}

void Bench::Load(const std::string& ini)
{
    Store(RealPath("C:\\lib\\kr7lib.ini"), ini);
    standin::LoadDll();
    loaded_ = true;
}

void Bench::Unload()
{
    // The flag is cleared first, so a test may unload by itself and the destructor then does
    // nothing.
    if (std::exchange(loaded_, false))
        standin::FreeDll();
}

// `ini` follows the [LOG] keys, so it has to open with a section of its own unless it adds to that
// one.
void Bench::LoadWithLog(const std::string& ini)
{
    Load("[LOG]\nTRACELEVEL=4095\nMEGAMAXSIZE=1000\n" + ini);
    TakeLog();
}

void Bench::Open(const std::string& ini)
{
    LoadWithLog(ini);
    ASSERT_EQ(PrtOpen(0), 0);
    TakeLog();
    device.writes.clear();
}

Lines Bench::TakeLog(int from, int to)
{
    const std::string log = Contents(RealPath("kr7lib.log")).substr(logTaken_);
    // Counts all the new text, so lines outside the range are used up as well.
    logTaken_ += log.size();

    // A text may hold line ends of its own, so only the stamp tells where a line starts.
    const std::string stamp = "03/09/31-07:05:59,";
    Lines lines;
    for (size_t start = log.find(stamp), end; start != log.npos; start = end) {
        // On the last line this is npos, which ends the loop; the log's size stands in for it
        // below. After the stamp, "A,20,,B,hello" and a line end of two characters become "20
        // hello".
        end = log.find(stamp, start + 1);
        const size_t level = log.find(',', start + stamp.size()) + 1;
        const size_t text = log.find(',', log.find(",,", level) + 2) + 1;
        const int number = std::stoi(log.substr(level, 11));
        if (number >= from && number <= to)
            lines.push_back(std::to_string(number) + " " +
                            log.substr(text, std::min(end, log.size()) - 2 - text));
    }
    return lines;
}

DWORD Bench::Duration(const std::function<void()>& call)
{
    const DWORD start = GetTickCount();
    call();
    return GetTickCount() - start;
}

// Leaves out counts such as moduleReferences, which a library that is still loaded may keep above
// zero.
void Bench::ExpectConnectionClosed()
{
    const standin::Resources used = standin::InUse();
    EXPECT_TRUE(used.handles == 0 && used.semaphoresHeld == 0 && used.pendingTransfers == 0)
        << used;
}

void Scanner::SetUp()
{
    device.feeder = {CardDocument()};
    Open();
}

void Scanner::Set(int code, const std::string& text)
{
    ASSERT_EQ(krSetParam(code, text.c_str()), 1) << code << "=" << text;
}

// The library stays loaded, so DllMain does not run again. `ini` replaces the whole file,
// including the [LOG] section.
void Scanner::Reopen(const std::string& ini)
{
    ASSERT_EQ(PrtClose(), 0);
    Store(RealPath("C:\\lib\\kr7lib.ini"), ini);
    ASSERT_EQ(PrtOpen(0), 0);
    device.writes.clear();
}

int Scanner::Scan(int mode, int font, int timeout)
{
    // Passed by address, so the full capacity is set anew for each scan.
    codelineLength = sizeof codeline;
    return krScan(mode, font, timeout, codeline, &codelineLength);
}

// Any result but 1 comes back as text, such as "0", so a test can compare either outcome with one
// string.
std::string Scanner::PathOf(int id, int side)
{
    char path[512];
    int reserved = 0;
    unsigned length = 0;
    const int result = krGetBuffer(id, side, &reserved, &reserved, &length, path);
    return result == 1 ? std::string(path, length) : std::to_string(result);
}
