#include "scanning/processing.h"

#include "common/buffer.h"
#include "imaging/conversion.h"
#include "imaging/edges.h"
#include "imaging/pixels.h"
#include "imaging/save_format.h"
#include "log/trace.h"
#include "scanning/parameters.h"

namespace {

void TraceStep(const char* step, Side side, const char* ending)
{
    LogFormat(kPipeline, "%s %s%s", step, side == FRONTIMAGE ? "FRONT" : "REAR", ending);
}

// Cuts off the background that CUT asks for, and leaves a width that is a multiple of 4. False if
// no pixel is left to write.
bool Crop(const ScanParams& params, Side side, int colourCode, uint8_t* image, int& width,
          int& height)
{
    const EdgeSearch search = {
        colourCode,          image,           height,     width,
        params.CUTTHRESHOLD, params.CUTSTEPY, params.DPI, params.CUTCOLORCOMPONENT};
    int x1 = 0;
    int x2 = width;
    for (const int bit : {KR_CUT_RIGHT, KR_CUT_LEFT}) {
        if (!(params.CUT & bit))
            continue;
        // The edge of the paper that is on the right of the front is on the left of the rear.
        if ((bit == KR_CUT_RIGHT) == (side == FRONTIMAGE))
            x2 = FindX2(kRightEdge, search);
        else
            x1 = FindX2(kLeftEdge, search);
    }
    const int cutStart = params.CUT & KR_CUT_BOTTOM ? FindY2(search) : 0;
    const int cutEnd = params.CUT & KR_CUT_TOP ? FindY1(search) : 0;

    constexpr int kAnyCut = KR_CUT_RIGHT | KR_CUT_LEFT | KR_CUT_BOTTOM | KR_CUT_TOP;
    if ((params.CUT & kAnyCut) &&
        CropXY(colourCode, image, width, height, cutStart, x1, x2, cutEnd))
        height -= cutStart + cutEnd;
    // No cut was asked for, or the edges left nothing: an uncut image is better than none.
    if (width % 4 != 0 && !CropXY(colourCode, image, width, height, 0, 0, width, 0))
        return false;
    return width > 0 && height > 0;
}

bool MakeImage(DocumentElement& document, const ScanParams& params, Side side)
{
    DocumentSide& data = document.sides[side];
    TraceStep("malloc", side, "...");
    data.out = Allocate(document.colourCode == kColourRgb
                            ? fGetMallocSize(data.bytes, document.lineWidth, document.dpi,
                                             document.hdpi, document.vdpi)
                            : int64_t{data.bytes} * 4)
                   .release();
    TraceStep("malloc", side, " DONE...");
    if (!data.out)
        return false;

    TraceStep("ManageImg", side, " ...");
    int width = document.lineWidth;
    int height = 0;
    if (ManageImg(side, document.hdpi, document.dpi, data.bytes, data.raw, data.out,
                  document.colourCode, width, height, document.realVerticalDpi) != 1)
        return false;
    const bool hasPixels = Crop(params, side, document.colourCode, data.out, width, height);
    TraceStep("ManageImg", side, " done");
    if (hasPixels) {
        data.width = width;
        data.height = height;
    }
    return hasPixels;
}

// False if the side should have got a file and has not.
bool ProcessSide(DocumentElement& document, Side side)
{
    const ScanParams params = CurrentScanParams();
    const auto namingSide = static_cast<Side>(side ^ (document.mode & KR_SCAN_SWAP_SIDES));
    if (!MakeImage(document, params, side))
        return params.Cameras[namingSide] == KR_FORMAT_NONE;

    const DocumentSide& data = document.sides[side];
    const int saved =
        SaveFormat(document.sides[namingSide].path, params, document.docId, namingSide,
                   document.colourCode, data.width, data.height, data.out);
    TraceStep("SaveFormat", side, " done");
    return saved >= 0;
}

} // namespace

void ProcessDocument(DocumentElement& document)
{
    document.result = 1;
    for (const Side side : {FRONTIMAGE, REARIMAGE}) {
        if (document.sides[side].raw && !ProcessSide(document, side))
            document.result = ERR_FILE_WRITE;
    }
}

int64_t fGetMallocSize(int rawBytes, int lineWidth, int dpi, int hdpi, int vdpi)
{
    LogWrite(kPipeline, "fGetMallocSize start...");
    if (lineWidth < 1 || hdpi < 1 || vdpi < 2)
        return -1;

    // 100 and 500 dpi are reduced from the next higher resolution.
    const int64_t largest = dpi == 100 || dpi == 500 ? dpi + 100 : dpi;
    const auto nextMultipleOf8 = [](int64_t value) { return value + 8 - value % 8; };
    const int64_t rows = nextMultipleOf8(rawBytes / lineWidth / 2 * largest / (vdpi / 2));
    const int64_t columns = nextMultipleOf8(lineWidth * largest / hdpi);
    const int64_t size = rows * columns * 3;
    LogFormat(kPipeline, "fGetMallocSize :%d MB", static_cast<int>(size / 1024 / 1024));
    return size;
}
