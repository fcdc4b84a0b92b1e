// PrtBarRead: a scan, then the decoder on the rear side's file.
#include "common/text.h"
#include "device/connection.h"
#include "device/guard.h"
#include "kr7lib.h"
#include "krSymRead.h"
#include "log/trace.h"
#include "scanning/bitmap_reader.h"
#include "scanning/fixed_bitmaps.h"
#include "scanning/window_options.h"

namespace {

// A symbol exactly on the middle row is in neither half.
bool InSearchArea(int area, int y, int height)
{
    if (area == PRT_BAR_AREA_UPPER_HALF)
        return y < height / 2;
    return area != PRT_BAR_AREA_LOWER_HALF || y > height / 2;
}

// Answers 0 whether or not a symbol passed, or a failure's code. Writes `text` and `length` only
// for a symbol that passed.
int decode_bar(char* text, int& length, const char* path)
{
    LogWriteStr(kDiagnostic, "decode_bar filename: ", path);
    StoredBitmap bitmap;
    if (const BitmapResult failure = get_data(path, bitmap))
        return failure;
    const int area = BarcodeSettings().dwArea;
    LogWriteInt(kDiagnostic, "decode_bar width: ", bitmap.width);
    LogWriteInt(kDiagnostic, "decode_bar height: ", bitmap.height);
    LogWriteInt(kDiagnostic, "decode_bar Bar_dwArea: ", area);

    const Buffer<> work = Allocate(int64_t{bitmap.width} * bitmap.height);
    if (!work)
        return ERR_NO_MEMORY;
    char found[KR_BARCODE_SIZE] = {};
    SymbolResult symbol{};
    symbol.text = found;

    LogWrite(kDiagnostic, "decode_bar Call krSymRead");
    const int result = krSymRead(KRSYM_LINEAR_SET, 0, 0, bitmap.width, bitmap.height, bitmap.width,
                                 bitmap.height, bitmap.bitsPerPixel, bitmap.pixels.get(), 1,
                                 sizeof found - 1, &symbol, work.get(), 0);
    LogWriteInt(kDiagnostic, "decode_bar krSymRead end: ", result);
    char name[KRSYM_NAME_SIZE] = {};
    krSymReadGetVersion(name);
    LogWriteStr(kDiagnostic, "decode_bar krSymReadGetVersion: ", TextIn(name));
    if (symbol.symbology == 0)
        return 0;

    krSymReadGetSymbolName(&symbol, name);
    LogWriteStr(kDiagnostic, "decode_bar sname: ", TextIn(name));
    LogWriteStr(kDiagnostic, "decode_bar symb->data: ", TextIn(found));
    if (InSearchArea(area, symbol.y, bitmap.height)) {
        length = static_cast<int>(CopyText({text, KR_BARCODE_SIZE}, TextIn(found)));
        LogWriteInt(kDiagnostic, "decode_bar symb->len: ", length);
    }
    LogWriteInt(kDiagnostic, "decode_bar symb->win.x: ", symbol.x);
    LogWriteInt(kDiagnostic, "decode_bar symb->win.y: ", symbol.y);
    LogWriteInt(kDiagnostic, "decode_bar symb->win.w: ", symbol.width);
    LogWriteInt(kDiagnostic, "decode_bar symb->win.h: ", symbol.height);
    return 0;
}

} // namespace

int PrtBarRead(char* text, int* len, int* direction)
{
    TraceEntry("PrtBarRead");
    if (const int refusal = OpenGuarded("PrtBarRead", {text, len, direction}))
        return refusal;

    char codeline[100];
    unsigned int codelineSize = sizeof codeline;
    const int scanned = krScan(KR_SCAN_NORMAL, KR_MICR_NONE, 0, codeline, &codelineSize);
    LogWriteInt(kDiagnostic, "----------------------------------->  PrtBarRead res: ", scanned);
    if (scanned < 1) {
        KRLIB_Close();
        return PRT_ERR_SCAN;
    }

    const FixedPath path = FixedBitmapPath(REARIMAGE);
    LogWriteStr(kDiagnostic, " PrtBarRead NomeFile: ", path.data());
    LogWrite(kCall, "Call  decode_bar");
    int length = 0;
    const int decoded =
        IsRearBitmapStale(scanned) ? kBitmapMissing : decode_bar(text, length, path.data());
    LogWriteInt(kDiagnostic, "exit decode_bar res: ", decoded);
    LogWriteInt(kDiagnostic, "exit bar_len: ", length);
    *direction = BarcodeSettings().dwDirection;

    if (length == 0) {
        LogWriteInt(kDiagnostic, "decode_bar Barcode is not present ", decoded);
        KRLIB_Close();
        LogWrite(kCall, "PrtBarRead PRT_ERR_NOBARDATA");
        return PRT_ERR_NOBARDATA;
    }
    LogWriteStr(kDiagnostic, "exit decode_bar lpdata: ", text);
    *len = length;
    LogWriteInt(kDiagnostic, "exit decode_bar symb->len: ", length);
    KRLIB_Close();
    TraceExit("PrtBarRead");
    return PRT_SUCCESS;
}
