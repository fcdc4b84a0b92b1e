// What the fuzz targets share.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "kr7lib.h"
#include "standin.h"

inline void Require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "Broken: %s\n", what);
        std::abort();
    }
}

inline void WriteTo(const char* path, std::string_view bytes)
{
    std::ofstream(standin::RealPath(path), std::ios::binary) << bytes;
}

// One input's run: a fresh device with a small document, and an empty, small disk. Nothing may be
// left open or allocated at its end.
struct Run {
    sim::Device& device = standin::TheMachine().device;

    explicit Run(std::string_view ini)
    {
        for (const auto& entry : std::filesystem::directory_iterator(standin::RealPath("C:\\")))
            remove_all(entry);
        create_directory(standin::RealPath("C:\\host"));
        create_directory(standin::RealPath("C:\\lib"));
        WriteTo("C:\\lib\\kr7lib.ini", ini);

        standin::TheMachine() = {.diskSpace = 4 << 20};
        const sim::Picture page = {12, 9, std::vector<uint8_t>(size_t{3} * 12 * 9, 200)};
        device.feeder = {{page, page, 100, 2, "123"}};
        LFSetTraceMask(0);
        standin::LoadDll();
    }

    ~Run()
    {
        PrtClose();
        standin::FreeDll();
        Sleep(1000);
        Require(standin::InUse() == standin::Resources{}, "everything is given back");
    }
};

// A successful scan's paths name files that are there.
inline void ScanAndCheck(int mode, int font)
{
    std::vector<char> codeline(20);
    std::vector<char> path(KR_PATH_SIZE);
    unsigned length = codeline.size();
    const int id = krScan(mode, font, 200, codeline.data(), &length);
    Require(id != 0, "a scan answers an id or an error");
    for (int side = 1, reserved = 0; id > 0 && side <= 2; ++side) {
        Require(krGetBuffer(id, side, &reserved, &reserved, &length, path.data()) == 1,
                "a scanned document is known");
        Require(length == 0 || file_size(standin::RealPath(path.data())) > 0, "its files exist");
    }
}
