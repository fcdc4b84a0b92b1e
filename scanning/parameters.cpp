#include "scanning/parameters.h"

#include <climits>

#include "common/guards.h"
#include "common/text.h"
#include "device/guard.h"

namespace {

constexpr int kAllCodes = 0;
constexpr int kDefaultDpi = 300;
constexpr int kResolutions[] = {100, 200, 300, 400, 500, 600, 900, 1200, 1800};

// The ini file's defaults are these too, except where KR7_InitParameters says otherwise.
constexpr ScanParams BuiltInParams()
{
    ScanParams params{};
    params.DPI = kDefaultDpi;
    params.Cameras[FRONTIMAGE] = KR_FORMAT_BMP;
    params.SPEED = 1;
    params.COLOURS = 2;
    params.WAITINGDOCUMENTDONE = 60000;
    params.CUTSTEPX = 20;
    params.CUTSTEPY = 20;
    params.CUTTHRESHOLD = 70;
    params.ALIGNMENT = 1;
    CopyText(params.FORMATNAMEFRONT, "F%05d");
    CopyText(params.FORMATNAMEREAR, "R%05d");
    CopyText(params.DIRECTORY, ".\\");
    return params;
}

SRWLOCK Lock = SRWLOCK_INIT;
ScanParams Params;
int DocIdCounter;

// Silently corrects what has no meaning in the field of one code, or of all.
void CheckScanParams(int code)
{
    const auto covers = [&](int field) { return code == kAllCodes || code == field; };
    if (covers(KR_PARAM_FRONT) && Params.Cameras[FRONTIMAGE] > KR_FORMAT_TIFF_JPEG)
        Params.Cameras[FRONTIMAGE] = KR_FORMAT_BMP;
    if (covers(KR_PARAM_REAR) && Params.Cameras[REARIMAGE] > KR_FORMAT_TIFF_JPEG)
        Params.Cameras[REARIMAGE] = KR_FORMAT_BMP;
    if (covers(KR_PARAM_DPI) && !std::count(kResolutions, std::end(kResolutions), Params.DPI))
        Params.DPI = kDefaultDpi;
    if (covers(KR_PARAM_SPEED) && Params.SPEED > 1)
        Params.SPEED = 0;
}

// A byte field keeps the number's low 8 bits.
template <typename Field>
int StoreNumber(Field& field, std::string_view text, int lowest = INT_MIN, int highest = INT_MAX)
{
    const int number = ParseDecimal(text);
    if (number < lowest || number > highest)
        return ERR_BAD_ARG2;
    field = static_cast<Field>(number);
    return 1;
}

int StoreText(std::span<char> field, std::string_view text, size_t shortest)
{
    if (text.size() < shortest || text.size() >= field.size())
        return ERR_BAD_ARG2;
    CopyText(field, text);
    return 1;
}

int Store(int code, std::string_view text)
{
    // clang-format off
    switch (code) {
    case KR_PARAM_DOCID:               return StoreNumber(DocIdCounter, text, 0);
    case KR_PARAM_CUT:                 return StoreNumber(Params.CUT, text, 0, 15);
    case KR_PARAM_FORMATNAMEFRONT:     return StoreText(Params.FORMATNAMEFRONT, text, 1);
    case KR_PARAM_FORMATNAMEREAR:      return StoreText(Params.FORMATNAMEREAR, text, 1);
    case KR_PARAM_FASTEJECT:           return StoreNumber(Params.FASTEJECT, text, 0, 1);
    case KR_PARAM_DPI:                 return StoreNumber(Params.DPI, text);
    case KR_PARAM_FRONT:               return StoreNumber(Params.Cameras[FRONTIMAGE], text);
    case KR_PARAM_REAR:                return StoreNumber(Params.Cameras[REARIMAGE], text);
    case KR_PARAM_SPEED:               return StoreNumber(Params.SPEED, text);
    case KR_PARAM_COLOURS:             return StoreNumber(Params.COLOURS, text);
    case KR_PARAM_DIRECTORY:           return StoreText(Params.DIRECTORY, text, 0);
    case KR_PARAM_SUBFORMATFRONT:      return StoreNumber(Params.SUBFORMATFRONT, text);
    case KR_PARAM_SUBFORMATREAR:       return StoreNumber(Params.SUBFORMATREAR, text);
    case KR_PARAM_ALIGNMENT:           return StoreNumber(Params.ALIGNMENT, text);
    case KR_PARAM_XSTART:              return StoreNumber(Params.XSTART, text);
    case KR_PARAM_YSTART:              return StoreNumber(Params.YSTART, text);
    case KR_PARAM_XLEN:                return StoreNumber(Params.XLEN, text);
    case KR_PARAM_YLEN:                return StoreNumber(Params.YLEN, text);
    case KR_PARAM_CUTSTEPX:            return StoreNumber(Params.CUTSTEPX, text, 0, 80);
    case KR_PARAM_CUTSTEPY:            return StoreNumber(Params.CUTSTEPY, text, 0, 80);
    case KR_PARAM_CUTTHRESHOLD:        return StoreNumber(Params.CUTTHRESHOLD, text, 0, 255);
    case KR_PARAM_CUTCOLORCOMPONENT:   return StoreNumber(Params.CUTCOLORCOMPONENT, text, 0, 2);
    case KR_PARAM_WAITINGDOCUMENTDONE: return StoreNumber(Params.WAITINGDOCUMENTDONE, text);
    case KR_PARAM_SPACES:              return StoreNumber(Params.SPACES, text);
    case KR_PARAM_RETRY:               return StoreNumber(Params.RETRY, text);
    default:                           return 0;
    }
    // clang-format on
}

} // namespace

ScanParams CurrentScanParams()
{
    const auto locked = Locked(Lock);
    return Params;
}

void SetDefaultScanParams()
{
    const auto locked = Locked(Lock);
    Params = BuiltInParams();
}

void KR7_InitParameters(const char* iniFile)
{
    // A field's value ahead of the read is its default.
    const auto number = [&]<typename Field>(const char* section, const char* key, Field& field) {
        field = static_cast<Field>(
            GetPrivateProfileIntA(section, key, static_cast<int>(field), iniFile));
    };
    const auto text = [&](const char* key, const char* fallback, std::span<char> field) {
        GetPrivateProfileStringA("IMAGE", key, fallback, field.data(), field.size(), iniFile);
    };

    const auto locked = Locked(Lock);
    Params = BuiltInParams();
    Params.CUT = KR_CUT_RIGHT | KR_CUT_LEFT;
    Params.TIFFPHOTOMETRIC = 2;

    number("IMAGE", "FRONT", Params.Cameras[FRONTIMAGE]);
    number("IMAGE", "REAR", Params.Cameras[REARIMAGE]);
    number("IMAGE", "COLOURS", Params.COLOURS);
    number("IMAGE", "DPI", Params.DPI);
    number("IMAGE", "SPEED", Params.SPEED);
    number("IMAGE", "SUBFORMATFRONT", Params.SUBFORMATFRONT);
    number("IMAGE", "SUBFORMATREAR", Params.SUBFORMATREAR);
    text("FORMATNAMEFRONT", "F00001", Params.FORMATNAMEFRONT);
    text("FORMATNAMEREAR", "R00001", Params.FORMATNAMEREAR);
    text("DIRECTORY", ".\\", Params.DIRECTORY);
    number("TIMEOUTS", "WAITINGDOCUMENTDONE", Params.WAITINGDOCUMENTDONE);
    number("TRACK", "FASTEJECT", Params.FASTEJECT);
    number("IMAGE", "CUT", Params.CUT);
    number("IMAGE", "CUTSTEPX", Params.CUTSTEPX);
    number("IMAGE", "CUTSTEPY", Params.CUTSTEPY);
    number("IMAGE", "CUTTHRESHOLD", Params.CUTTHRESHOLD);
    number("IMAGE", "CUTCOLORCOMPONENT", Params.CUTCOLORCOMPONENT);
    number("WINDOWING", "XSTART", Params.XSTART);
    number("WINDOWING", "YSTART", Params.YSTART);
    number("WINDOWING", "XLEN", Params.XLEN);
    number("WINDOWING", "YLEN", Params.YLEN);
    number("WINDOWING", "ALIGNMENT", Params.ALIGNMENT);
    number("IMAGE", "REALVERTICALDPI", Params.REALVERTICALDPI);
    number("IMAGE", "TIFFPHOTOMETRIC", Params.TIFFPHOTOMETRIC);
    number("MICR", "SPACES", Params.SPACES);
    number("MICR", "RETRY", Params.RETRY);
    CheckScanParams(kAllCodes);
}

int SetScanParam(int code, std::string_view text)
{
    const auto locked = Locked(Lock);
    const int result = Store(code, text);
    if (result == 1)
        CheckScanParams(code);
    return result;
}

int NextDocumentId()
{
    const auto locked = Locked(Lock);
    DocIdCounter = DocIdCounter == INT_MAX ? 1 : DocIdCounter + 1;
    return DocIdCounter;
}

int krSetParam(int code, const char* text)
{
    if (const int refusal = TestExecutable(nullptr))
        return refusal;
    if (const int refusal = TestPointers({text}, 2))
        return refusal;
    return SetScanParam(code, text);
}
