#include "scanning/bitmap_reader.h"

#include "common/guards.h"
#include "imaging/bmp_format.h"
#include "log/trace.h"

namespace {

bool Get(const File& file, void* bytes, size_t count)
{
    return std::fread(bytes, 1, count, file.get()) == count;
}

BitmapResult Invalid(const char* detail = "")
{
    LogWriteStr(kDiagnostic, "decode_bar get_data INVALID FILE", detail);
    return kBitmapInvalid;
}

} // namespace

BitmapResult get_data(const char* path, StoredBitmap& bitmap)
{
    LogWrite(kDiagnostic, "decode_bar get_data IN");
    const File file(std::fopen(path, "rb"));
    if (!file)
        return kBitmapMissing;

    BmpHeader header;
    if (!Get(file, &header, sizeof header) || header.bfType != kBmpSignature ||
        header.biPlanes != 1 || (header.biBitCount != 8 && header.biBitCount != 24))
        return Invalid();
    const auto width = static_cast<int>(header.biWidth);
    const auto height = static_cast<int>(header.biHeight);
    const auto bits = static_cast<int>(header.biBitCount);
    LogWriteInt(kDiagnostic, "decode_bar get_data biWidth: ", width);
    LogWriteInt(kDiagnostic, "decode_bar get_data biHeight: ", height);

    // The palette is not applied, and the pixels are taken to follow it directly.
    if (Le32 palette[256]; bits == 8 && !Get(file, palette, sizeof palette))
        return Invalid();
    if (bits == 24 && header.biClrUsed != 0)
        return Invalid(" (palette not managed)");
    if (width < 1 || height < 1 || BmpStride(width, bits) > INT32_MAX / height)
        return Invalid();

    const int64_t size = BmpStride(width, bits) * height;
    Buffer<> pixels = Allocate(size);
    if (!pixels)
        return kBitmapNoMemory;
    if (!Get(file, pixels.get(), size)) {
        LogWrite(kDiagnostic, "decode_bar Read Error fread1");
        return kBitmapShort;
    }
    bitmap = {width, height, bits, std::move(pixels)};
    LogWrite(kDiagnostic, "decode_bar get_data END");
    return kBitmapRead;
}
