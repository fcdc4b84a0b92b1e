/*
 * Saves one side of a document in the format that the scan parameters choose for it. SaveFormat
 * looks the code up in kFormats, has the path made and gathers all that a saver needs in a Job.
 * BMP, JPEG and the libtiff formats go through WithTopDownCopy, while raw and uncompressed TIFF
 * files are made from the caller's image without that copy. A saver answers only true or false,
 * which SaveFormat turns into a time or an error code.
 */
#include "imaging/save_format.h"

#include "common/buffer.h"
#include "common/stopwatch.h"
#include "common/text.h"
#include "imaging/bmp_writer.h"
#include "imaging/file_name.h"
#include "imaging/grey16.h"
#include "imaging/jpeg_writer.h"
#include "imaging/libtiff_writer.h"
#include "imaging/pixels.h"
#include "imaging/transforms.h"
#include "imaging/uncompressed_tiff_writer.h"
#include "log/trace.h"

namespace {

// One side on its way to its file.
struct Job {
    // Borrowed, like the image, so a Job must not outlive the SaveFormat call that made it.
    const char* path;
    const uint8_t* image;
    int width;
    int height;
    bool colour;
    ImageWriteOptions options; // with the image's own bit depth
    int tiffPhotometric;

    // In 64 bits, because 40000 by 20000 colour pixels take 2.4 billion bytes, more than an int
    // holds.
    int64_t Bytes() const { return int64_t{width} * height * (colour ? 3 : 1); }
};

// What the savers share: the writers get a top-down copy, which they are free to spoil.
template <typename Write>
bool WithTopDownCopy(const char* saver, const Job& job, Write write)
{
    TraceEntry(saver, kPipeline);
    // Needs memory for a second whole image. If there is none, nothing is written and the caller
    // sees a failed save.
    const Buffer<> copy = Allocate(job.Bytes());
    if (copy)
        memcpySpecial(copy.get(), job.image, job.width * (job.colour ? 3 : 1), job.height);
    const bool written = copy && write(copy.get());
    TraceExit(saver, kPipeline);
    return written;
}

bool SaveBmp(const char* greySaver, const Job& job, int greyDepth)
{
    // `greyDepth` has no effect on a colour image, which is saved with 24 bits under either BMP
    // code.
    return WithTopDownCopy(job.colour ? "saveColorBitmap" : greySaver, job, [&](uint8_t* copy) {
        return WriteBmp(copy, job.height, job.width, job.path, {job.colour ? 24 : greyDepth});
    });
}

bool SaveThroughLibtiff(const char* saver, const Job& job, int type)
{
    return WithTopDownCopy(saver, job, [&](uint8_t* copy) {
        return WriteTiff(copy, job.height, job.width, type, job.path, job.options);
    });
}

bool saveRaw(const Job& job)
{
    // No header and no reordering: the bottom row of the picture comes first in the file, as in
    // memory.
    return WriteWholeFile(job.path, [&](FILE* file) { return Put(file, job.image, job.Bytes()); });
}

bool saveBitmap(const Job& job)
{
    return SaveBmp("saveBitmap", job, 8);
}

bool saveBitmap16(const Job& job)
{
    return SaveBmp("saveBitmap16", job, 4);
}

bool saveJpeg(const Job& job)
{
    return WithTopDownCopy("saveJpeg", job, [&](uint8_t* copy) {
        return WriteJpeg(copy, job.height, job.width, job.options.subFormat, job.path, job.options);
    });
}

bool saveTiffG4(const Job& job)
{
    // Appends, so saving again under the same path adds a page and keeps the earlier ones.
    return SaveThroughLibtiff("saveTiffG4", job, kGroup4Append);
}

// The choice counts from the first JPEG type. Its value comes from the ini file unchecked.
bool saveTiffJpeg(const Job& job)
{
    // Values 0 to 3 give types 6 to 9, the four JPEG types. The sum is unsigned because an extreme
    // value could overflow an int, which is undefined.
    const auto type = static_cast<unsigned>(job.tiffPhotometric) + kJpegYCbCrAppend;
    return SaveThroughLibtiff("saveTiffJpeg", job, static_cast<int>(type));
}

bool saveTiff(const Job& job)
{
    return (job.colour ? saveColorTiff : saveGrayTiff)(
        job.path, {job.width, job.height, job.options.bitDepth}, job.image, job.options.resolution);
}

bool saveTiff16(const Job& job)
{
    // Only grey can be packed to 4 bits, so a colour image is saved as for KR_FORMAT_TIFF.
    if (job.colour)
        return saveTiff(job);
    // Packing needs an even width, which SaveFormat's multiple of 4 guarantees. A null result
    // fails the save before a file is opened.
    const Buffer<> packed = PackTo4Bits(job.image, job.width, job.height);
    return packed &&
           saveGrayTiff(job.path, {job.width, job.height, 4}, packed.get(), job.options.resolution);
}

struct Format {
    int code;
    const char* extension;
    bool (*save)(const Job&);
};

// Searched by code, so the order of the entries does not matter. Two codes may share an extension,
// and then differ only in the saver.
constexpr Format kFormats[] = {
    {KR_FORMAT_RAW, "raw", saveRaw},        {KR_FORMAT_BMP, "bmp", saveBitmap},
    {KR_FORMAT_TIFF_G4, "tif", saveTiffG4}, {KR_FORMAT_JPEG, "jpg", saveJpeg},
    {KR_FORMAT_BMP16, "bmp", saveBitmap16}, {KR_FORMAT_TIFF, "tif", saveTiff},
    {KR_FORMAT_TIFF16, "tif", saveTiff16},  {KR_FORMAT_TIFF_JPEG, "tif", saveTiffJpeg},
};

} // namespace

int SaveFormat(std::span<char> path, const ScanParams& params, int docId, Side namingSide,
               int colourCode, int width, int height, const uint8_t* image)
{
    const Stopwatch saving;
    const int code = params.Cameras[namingSide];
    // Has to be handled before the search: the table has no entry for it, so it would end as
    // ERR_NOT_SUPPORTED.
    if (code == KR_FORMAT_NONE)
        return 0;
    const Format* format = std::find_if(std::begin(kFormats), std::end(kFormats),
                                        [&](const Format& known) { return known.code == code; });
    if (format == std::end(kFormats))
        return ERR_NOT_SUPPORTED;

    // Any side other than FRONTIMAGE uses the rear's name format and sub-format.
    const bool front = namingSide == FRONTIMAGE;
    // A path that does not fit is reported like a failed write, though no file has been touched.
    if (!MakeImagePath(path, TextIn(params.DIRECTORY),
                       TextIn(front ? params.FORMATNAMEFRONT : params.FORMATNAMEREAR), docId,
                       format->extension))
        return ERR_FILE_WRITE;

    const Job job = {
        .path = path.data(),
        .image = image,
        .width = width,
        .height = height,
        .colour = colourCode == kColourRgb,
        .options = {8 * BytesPerPixel(colourCode),
                    front ? params.SUBFORMATFRONT : params.SUBFORMATREAR, params.DPI},
        .tiffPhotometric = params.TIFFPHOTOMETRIC,
    };
    if (!format->save(job))
        return ERR_FILE_WRITE;
    // Capped so that a very long time cannot turn negative in the cast.
    return static_cast<int>(std::min<uint32_t>(saving.Elapsed(), INT32_MAX));
}
