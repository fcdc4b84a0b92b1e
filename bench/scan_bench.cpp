// Whole scans: the library's peak memory in the largest one, and krScan's own time for A4.
//
// The stand-in's clock does not really wait, so the real time that krScan takes, less what the
// simulated device uses, is its time beyond its fixed pauses.
#include <chrono>
#include <cstdio>
#include <fstream>

#include "kr7lib.h"
#include "standin.h"

namespace {

constexpr double kMemoryBudgetMB = 520;

void Prepare(int widthMm, int lengthMm, const std::string& settings)
{
    const auto pixels = [](int mm) { return static_cast<int>(mm / 25.4 * 100) - 20; };
    sim::Picture page = {pixels(widthMm), pixels(lengthMm), {}};
    page.rgb.resize(size_t{3} * page.width * page.height, 200);
    standin::TheMachine().device.feeder = {{page, page, 100, 10, ""}};
    std::ofstream(standin::RealPath("C:\\lib\\kr7lib.ini")) << "[IMAGE]\nREAR=2\n" << settings;
    PrtClose();
    PrtOpen(0);
}

void Scan()
{
    unsigned length = 0;
    if (krScan(0, 0, 0, nullptr, &length) < 1)
        std::abort();
}

double StatusMB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word && word != field) {
    }
    double kB = 0;
    status >> kB;
    return kB * 1024 / 1e6;
}

void MeasureMemory(const char* name, const std::string& settings)
{
    Prepare(219, 360, "DPI=600\nCOLOURS=4\nCUT=0\n" + settings);
    std::ofstream("/proc/self/clear_refs") << "5"; // forgets the peak so far
    const double before = StatusMB("VmRSS:");
    Scan();
    const double peak = StatusMB("VmHWM:") - before;
    std::printf("%-32s %9.0f %9.0f %7.2f\n", name, peak, kMemoryBudgetMB, peak / kMemoryBudgetMB);
}

void MeasureTime(const char* name, const std::string& settings)
{
    Prepare(210, 297, settings);
    double best = 1e9;
    double pauses = 0;
    for (int run = 0; run < 5; ++run) {
        standin::TheMachine().secondsInDevice = 0;
        const DWORD firstTick = GetTickCount();
        const auto start = std::chrono::steady_clock::now();
        Scan();
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
        best = std::min(best, 1000 * (taken.count() - standin::TheMachine().secondsInDevice));
        pauses = GetTickCount() - firstTick;
    }
    std::printf("%-32s %9.2f %9.2f %7.2f\n", name, best, pauses, best / pauses);
}

} // namespace

int main()
{
    standin::LoadDll();
    std::printf("\n%-32s %9s %9s %7s\n", "peak memory, both sides", "MB", "budget", "ratio");
    MeasureMemory("largest_scan", "");
    MeasureMemory("largest_scan_realverticaldpi", "REALVERTICALDPI=1\n");
    std::printf("\n%-32s %9s %9s %7s\n", "krScan's own time, both sides", "ms", "pauses", "ratio");
    MeasureTime("krScan_a4_300_grey", "COLOURS=2\n");
    MeasureTime("krScan_a4_300_colour", "COLOURS=4\n");
    standin::FreeDll();
}
