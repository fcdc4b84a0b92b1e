// Hostile settings: the input makes an ini file and parameter texts, and then there is a scan.
#include "tests/fuzz/fuzzing.h"

namespace {

// Every key of the shipped ini file, with the line of its section ahead of it.
std::vector<std::string> ReadKeys()
{
    std::vector<std::string> keys;
    std::ifstream file(SOURCE_DIR "/printer/kr7lib.ini");
    for (std::string line, section; std::getline(file, line);) {
        if (line.starts_with('['))
            section = line + "\n";
        else if (!line.starts_with(';') && line.find('=') != line.npos)
            keys.push_back(section + line.substr(0, line.find('=') + 1));
    }
    return keys;
}

std::string Value(FuzzedDataProvider& input)
{
    switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0:
        return std::to_string(input.ConsumeIntegralInRange(-4, 16));
    case 1:
        return std::to_string(100 * input.ConsumeIntegralInRange(0, 18));
    case 2:
        return std::to_string(input.ConsumeIntegral<int>());
    case 3:
        return std::string(input.ConsumeIntegralInRange(0, 600), input.ConsumeIntegral<char>());
    default:
        return input.ConsumeRandomLengthString(100);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<std::string> keys = ReadKeys();
    FuzzedDataProvider input(data, size);
    std::string ini;
    while (input.ConsumeBool()) {
        ini += keys[input.ConsumeIntegralInRange<size_t>(0, keys.size() - 1)];
        ini += Value(input) + "\n";
    }

    const Run run(ini);
    Require(PrtOpen(0) == 0, "the port opens whatever the settings");
    while (input.ConsumeBool()) {
        const int code = input.ConsumeIntegralInRange(15, 98);
        krSetParam(code, Value(input).c_str());
    }
    ScanAndCheck(input.ConsumeIntegral<int>(), input.ConsumeBool());
    return 0;
}
