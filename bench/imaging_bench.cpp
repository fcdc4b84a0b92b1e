// Each transform against memcpy, and a whole side against a bare write or the bare codec, on an A4
// page at 300 dpi. Prints: name, milliseconds, the reference's milliseconds, their ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>

#include "imaging/conversion.h"
#include "imaging/edges.h"
#include "imaging/jpeg_writer.h"
#include "imaging/libtiff_writer.h"
#include "imaging/save_format.h"
#include "imaging/transforms.h"
#include "standin.h"

namespace {

constexpr int kWidth = 2480;
constexpr int kHeight = 3508;
constexpr size_t kPixels = size_t{kWidth} * kHeight;
constexpr char kReference[] = " reference";

using Bytes = std::vector<uint8_t>;

// Each figure is the best of several runs.
void Add(const std::string& name, const std::function<void()>& work,
         const std::function<void()>& reference)
{
    for (const auto& [label, run] : {std::pair{name, work}, {name + kReference, reference}}) {
        const auto loop = [body = run](benchmark::State& state) {
            for (auto _ : state) {
                body();
                benchmark::ClobberMemory();
            }
        };
        benchmark::RegisterBenchmark(label.c_str(), loop)
            ->MinTime(0.05)
            ->Repetitions(5)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
}

class RatioReporter : public benchmark::BenchmarkReporter {
    bool ReportContext(const Context&) override
    {
        std::printf("%-32s %9s %9s %7s\n", "case", "ms", "ref ms", "ratio");
        return true;
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        if (runs[0].run_type != Run::RT_Iteration)
            return;
        double best = INFINITY;
        for (const Run& run : runs)
            best = std::min(best, run.GetAdjustedRealTime());
        if (!runs[0].run_name.function_name.ends_with(kReference)) {
            name_ = runs[0].run_name.function_name;
            ms_ = best;
            return;
        }
        std::printf("%-32s %9.2f %9.2f %7.2f\n", name_.c_str(), ms_, best, ms_ / best);
        if (name_.starts_with("memcpy"))
            logRatios_.push_back(std::log(ms_ / best));
    }

    void Finalize() override
    {
        double sum = 0;
        for (const double logRatio : logRatios_)
            sum += logRatio;
        std::printf("geometric mean of %zu transforms %28.2f\n", logRatios_.size(),
                    std::exp(sum / static_cast<double>(logRatios_.size())));
    }

    std::string name_;
    double ms_ = 0;
    std::vector<double> logRatios_;
};

void AddTransforms()
{
    static Bytes in(12 * kPixels, 1);
    static Bytes out(12 * kPixels, 2);
#define NAMED(transform) #transform, transform
    const struct {
        const char* name;
        Transform* transform;
        double largerBytesPerPixel; // of its input and its output
        int width = kWidth;
    } cases[] = {
        {NAMED(memcpySpecial), 1},
        {NAMED(memcpySpecialRotate), 1},
        {NAMED(memcpySpecial600), 2},
        {NAMED(memcpySpecialRotate600), 2},
        {NAMED(memcpySpecialColor), 3, 4 * kWidth},
        {NAMED(memcpySpecialRotateColor), 3, 4 * kWidth},
        {NAMED(memcpyReduce100), 1},
        {NAMED(memcpyReduceColor100), 3},
        {NAMED(memcpyReduce500), 1},
        {NAMED(memcpyReduceColor500), 3},
        {NAMED(memcpyExpand400), 4},
        {NAMED(memcpyExpandColorX2), 12},
        {NAMED(memcpyExpand300x400), 4.0 / 3},
        {NAMED(memcpyExpandColor300x800), 4},
        {NAMED(memcpyExpandColor300x1000), 5},
        {NAMED(memcpyExpandColor300x1200), 6},
    };
    for (const auto& c : cases) {
        const auto bytes = static_cast<size_t>(c.largerBytesPerPixel * kPixels);
        uint8_t* source = std::strstr(c.name, "Reduce") ? out.data() : in.data(); // in place
        Add(
            c.name, [=] { c.transform(out.data(), source, c.width, kHeight); },
            [=] { std::memcpy(out.data(), in.data(), bytes); });
    }
}

// Noisy paper with lines of "text", on a dark background.
Bytes RawPage(bool colour)
{
    std::minstd_rand random;
    Bytes raw((colour ? 2 : 1) * kPixels);
    for (size_t i = 0; i < raw.size(); ++i) {
        const size_t x = i % kWidth;
        const size_t y = i / kWidth / (colour ? 2 : 1);
        const bool background = x < 40 || x >= kWidth - 40 || y < 40 || y >= kHeight - 40;
        const bool ink = y % 60 > 35 && (x / 5 * 7 + y / 4 * 3) % 11 < 3;
        raw[i] = (background || ink ? 20 : 220) + random() % 8;
    }
    return raw;
}

void AddWholeSide(const std::string& name, int format, bool colour)
{
    static const Bytes raws[] = {RawPage(false), RawPage(true)};
    static Bytes image(3 * kPixels);
    static Bytes copy(3 * kPixels);
    static int width;
    static int height;
    const int colourCode = colour ? 4 : 1;
    const int subFormat = format == KR_FORMAT_TIFF_G4 ? 128 : 75;
    const auto forgetFile = [] { DeleteFileA("side.tif"); };

    const auto side = [=] {
        ScanParams params = {.DPI = 300, .TIFFPHOTOMETRIC = 2};
        params.Cameras[FRONTIMAGE] = format;
        params.SUBFORMATFRONT = subFormat;
        std::strcpy(params.FORMATNAMEFRONT, "side");
        std::strcpy(params.DIRECTORY, ".");
        forgetFile();

        const Bytes& raw = raws[colour];
        width = kWidth;
        ManageImg(0, 300, 300, static_cast<int>(raw.size()), raw.data(), image.data(), colourCode,
                  width, height, false);
        const EdgeSearch search = {colourCode, image.data(), height, width, 70, 20, 300, 0};
        const int cutStart = FindY2(search);
        const int cutEnd = FindY1(search);
        CropXY(colourCode, image.data(), width, height, cutStart, FindX2(kLeftEdge, search),
               FindX2(kRightEdge, search), cutEnd);
        height -= cutStart + cutEnd;
        char path[KR_PATH_SIZE];
        if (SaveFormat(path, params, 1, FRONTIMAGE, colourCode, width, height, image.data()) < 0)
            std::abort();
    };

    // On the pixels that `side` has just left.
    const auto reference = [=] {
        const ImageWriteOptions options = {colour ? 24 : 8, subFormat, 300};
        const size_t bytes = static_cast<size_t>(width) * height * (colour ? 3 : 1);
        const bool halved = format == KR_FORMAT_BMP16 || format == KR_FORMAT_TIFF16;
        forgetFile();
        if (format == KR_FORMAT_JPEG) {
            WriteJpeg(image.data(), height, width, subFormat, "side.jpg", options);
        } else if (format == KR_FORMAT_TIFF_JPEG) {
            WriteTiff(image.data(), height, width, kJpegRgbAppend, "side.tif", options);
        } else if (format == KR_FORMAT_TIFF_G4) {
            std::memcpy(copy.data(), image.data(), bytes); // the writer spoils its input
            WriteTiff(copy.data(), height, width, kGroup4Append, "side.tif", options);
        } else {
            std::ofstream(standin::RealPath("side.raw"), std::ios::binary)
                .write(reinterpret_cast<char*>(image.data()),
                       static_cast<std::streamsize>(halved ? bytes / 2 : bytes));
        }
    };
    Add("side_" + name + (colour ? "_colour" : "_grey"), side, reference);
}

} // namespace

int main(int argc, char** argv)
{
    AddTransforms();
    const std::pair<const char*, int> formats[] = {{"raw", 1},    {"bmp", 2},      {"tiff_g4", 4},
                                                   {"jpeg", 5},   {"bmp16", 6},    {"tiff", 7},
                                                   {"tiff16", 8}, {"tiff_jpeg", 9}};
    for (const auto& [name, format] : formats) {
        AddWholeSide(name, format, false);
        if (format != 4 && format != 6 && format != 8) // those have no colour form of their own
            AddWholeSide(name, format, true);
    }

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
}
