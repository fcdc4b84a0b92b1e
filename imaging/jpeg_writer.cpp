#include "imaging/jpeg_writer.h"

#include <csetjmp>

#include <jpeglib.h>

namespace {

// libjpeg's own error exit would print and then end the host process.
struct ErrorRecord {
    jpeg_error_mgr manager; // first, so that the library's pointer to it is one to the record
    std::jmp_buf returnPoint;
};

[[noreturn]] void JpegWriterErrorExit(j_common_ptr codec)
{
    std::longjmp(reinterpret_cast<ErrorRecord*>(codec->err)->returnPoint, 1);
}

void JpegOutputMessage(j_common_ptr) {}

// An error jumps back into this frame, so nothing in it may have a destructor, and all that
// outlives the jump belongs to the caller.
bool Compress(jpeg_compress_struct& codec, ErrorRecord& errors, FILE* file, uint8_t* image,
              int width, int height, bool colour, int quality)
{
    if (setjmp(errors.returnPoint))
        return false;

    jpeg_create_compress(&codec);
    jpeg_stdio_dest(&codec, file);
    codec.image_width = width;
    codec.image_height = height;
    codec.input_components = colour ? 3 : 1;
    codec.in_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, quality, TRUE);
    jpeg_start_compress(&codec, TRUE);
    while (codec.next_scanline < codec.image_height) {
        JSAMPROW row = image + size_t{codec.next_scanline} * width * codec.input_components;
        jpeg_write_scanlines(&codec, &row, 1);
    }
    jpeg_finish_compress(&codec);
    return true;
}

} // namespace

bool WriteJpeg(uint8_t* image, int height, int width, int quality, const char* path,
               const ImageWriteOptions& options)
{
    if (!image || width < 1 || height < 1)
        return false;

    return WriteWholeFile(path, [&](FILE* file) {
        jpeg_compress_struct codec{};
        ErrorRecord errors;
        codec.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = JpegWriterErrorExit;
        errors.manager.output_message = JpegOutputMessage;

        const bool compressed =
            Compress(codec, errors, file, image, width, height, options.bitDepth == 24, quality);
        jpeg_destroy_compress(&codec);
        return compressed;
    });
}
