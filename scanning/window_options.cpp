/*
 * Sets the scan window through the scan parameters and keeps the barcode area and direction for
 * BarcodeSettings. PrtSetScanOption checks the document's length, sets a full or shortened window
 * and stores the length as text, which PrtSetBarRe later reads to halve the window. Both write the
 * same window parameters, so the call made last decides the window, and the length must be stored
 * before it can be halved.
 */
#include "scanning/window_options.h"

#include "common/text.h"
#include "log/trace.h"
#include "scanning/parameters.h"

namespace {

constexpr int kShortestDocumentMm = 120;
constexpr int kLongestDocumentMm = 356;
// A half scan of a 200 mm document is 123 mm long, and the shortest document allowed, 120 mm,
// still leaves 43 mm.
constexpr int kHalfScanLeavesMm = 77;

char DocLengthText[100];
int Bar_dwArea;
int Bar_dwDirection;

void SetWindow(int start, int length)
{
    SetScanParam(KR_PARAM_YLEN, Decimal(length));
    SetScanParam(KR_PARAM_XSTART, "0");
    SetScanParam(KR_PARAM_YSTART, Decimal(start));
}

int RefuseScanOption()
{
    LogWrite(kCall, "PrtSetScanOption PRT_ERR_INVALIDPARAM");
    return PRT_ERR_INVALIDPARAM;
}

void TraceDocLength(int length)
{
    LogWriteInt(kDiagnostic, "PrtSetScanOption DocLenght: ", length);
}

void TraceBarSettings(const char* when)
{
    LogFormat(kCall, "PrtSetBarRe Bar_dwArea (%s Set)%d", when, Bar_dwArea);
    LogFormat(kCall, "PrtSetBarRe Bar_dwDirection (%s Set)%d", when, Bar_dwDirection);
}

// An unknown area returns before anything is set. Halving is whole-number division: with a stored
// length of 123, the upper half is a window from 0 with length 61.
bool SetBarArea(int area)
{
    const int length = ParseDecimal(DocLengthText);
    switch (area) {
    case PRT_BAR_AREA_ALL:
        LogWrite(kCall, "PrtSetBarRe set PRT_BAR_AREA_ALL");
        SetWindow(0, 0);
        break;
    case PRT_BAR_AREA_UPPER_HALF:
        LogWrite(kCall, "PrtSetBarRe set PRT_BAR_AREA_UPPER_HALF");
        SetWindow(0, length / 2);
        break;
    case PRT_BAR_AREA_LOWER_HALF:
        LogWrite(kCall, "PrtSetBarRe set PRT_BAR_AREA_LOWER_HALF");
        SetWindow(length / 2, length);
        break;
    default:
        return false;
    }
    Bar_dwArea = area;
    return true;
}

} // namespace

void SetDocLengthText(std::string_view text)
{
    CopyText(DocLengthText, text);
}

BarArea BarcodeSettings()
{
    return {Bar_dwArea, Bar_dwDirection};
}

int PrtSetScanOption(const ScanOption* option)
{
    TraceEntry("PrtSetScanOption");
    // The size is compared before any other field is read, so a caller with a different layout of
    // ScanOption is turned away.
    if (!option || option->dwSize != sizeof(ScanOption))
        return RefuseScanOption();
    const int length = option->DocLenght;
    // Both ends are allowed: 120 and 356 pass, 119 and 357 do not. A refused length leaves the
    // window and the stored text alone.
    if (length < kShortestDocumentMm || length > kLongestDocumentMm) {
        TraceDocLength(length);
        return RefuseScanOption();
    }

    int result = PRT_SUCCESS;
    if (option->dwOption == PRT_SCANOPTION_FULLSCAN) {
        SetWindow(0, 0);
        SetDocLengthText(Decimal(length));
        LogWrite(kCall, "PrtSetScanOption PRT_SCANOPTION_FULLSCAN");
    } else if (option->dwOption == PRT_SCANOPTION_HALFSCAN) {
        const int scanLength = length - kHalfScanLeavesMm;
        TraceDocLength(scanLength);
        TraceDocLength(length);
        SetWindow(0, scanLength);
        // The shortened length is stored, so for a 200 mm document a later PrtSetBarRe halves 123,
        // not 200.
        SetDocLengthText(Decimal(scanLength));
        LogWrite(kCall, "PrtSetScanOption PRT_SCANOPTION_HALFSCAN");
    } else {
        result = RefuseScanOption();
    }
    LogWrite(kCall, "PrtSetScanOption EXIT");
    return result;
}

int PrtSetBarRe(const BarArea* area)
{
    TraceEntry("PrtSetBarRe");
    TraceBarSettings("Before");
    if (!area || !SetBarArea(area->dwArea)) {
        LogWrite(kCall, "PrtSetBarRe default");
        return PRT_ERR_INVALIDPARAM;
    }
    if (area->dwDirection != PRT_BAR_DIRECTION_ALL) { // the area stays set
        LogWrite(kCall, "PrtSetBarRe default");
        LogWrite(kCall, "PrtSetBarRe PRT_ERR_INVALIDPARAM");
        return PRT_ERR_INVALIDPARAM;
    }

    LogWrite(kCall, "PrtSetBarRe set PRT_BAR_DIRECTION_ALL");
    Bar_dwDirection = PRT_BAR_DIRECTION_ALL;
    LogWrite(kCall, "PrtSetBarRe EXIT");
    TraceBarSettings("After");
    TraceExit("PrtSetBarRe");
    return PRT_SUCCESS;
}
