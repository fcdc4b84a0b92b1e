// A hostile bitmap file, and the decoder on whatever the reader lets through.
#include "scanning/bitmap_reader.h"

#include "krSymRead.h"
#include "tests/fuzz/fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteTo("x.bmp", {reinterpret_cast<const char*>(data), size});
    if (StoredBitmap bitmap; get_data("x.bmp", bitmap) == kBitmapRead) {
        // Widened before the multiplication, so that the product of two large dimensions is not
        // computed as an int.
        std::vector<unsigned char> work(static_cast<size_t>(bitmap.width) * bitmap.height);
        std::vector<char> text(KR_BARCODE_SIZE);
        SymbolResult symbol = {.text = text.data()};
        Require(krSymRead(1011, 0, 0, bitmap.width, bitmap.height, bitmap.width, bitmap.height,
                          bitmap.bitsPerPixel, bitmap.pixels.get(), 1, 511, &symbol, work.data(),
                          0) >= 0,
                "what was read can be searched");
    }
    // The bitmap's scope ends with the if statement, so its pixels are already freed when the
    // resources are counted, whether or not the file was accepted.
    Require(standin::InUse() == standin::Resources{}, "everything is given back");
    return 0;
}
