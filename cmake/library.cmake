# The objects of the library and of the decoder, the same for Windows and for the test bench.

add_library(kr7_objects OBJECT
    device/commands.cpp
    device/connection.cpp
    device/discovery.cpp
    device/guard.cpp
    device/locks.cpp
    device/transfers.cpp
    imaging/bmp_writer.cpp
    imaging/conversion.cpp
    imaging/edges.cpp
    imaging/file_name.cpp
    imaging/jpeg_writer.cpp
    imaging/libtiff_writer.cpp
    imaging/save_format.cpp
    imaging/tiff_file.cpp
    imaging/tiff_platform.cpp
    imaging/transforms.cpp
    imaging/uncompressed_tiff_writer.cpp
    log/additional_logs.cpp
    log/log_format.cpp
    log/main_log.cpp
    log/parameter_dumps.cpp
    log/trace.cpp
    printer/error_texts.cpp
    printer/library.cpp
    printer/maintenance.cpp
    printer/media_extents.cpp
    printer/paper.cpp
    printer/print_setup.cpp
    printer/raw_pipes.cpp
    printer/relative_moves.cpp
    printer/requests.cpp
    printer/text_printing.cpp
    scanning/barcode.cpp
    scanning/bitmap_reader.cpp
    scanning/document_thread.cpp
    scanning/fixed_bitmaps.cpp
    scanning/parameters.cpp
    scanning/processing.cpp
    scanning/queue.cpp
    scanning/scan_command.cpp
    scanning/scan_loop.cpp
    scanning/scanner_exports.cpp
    scanning/window_options.cpp
)
add_library(symread_objects OBJECT symread/symread.cpp symread/zbar_memory.cpp)
target_link_libraries(kr7_objects PUBLIC kr7_options)
target_link_libraries(symread_objects PUBLIC kr7_options)
target_compile_options(kr7_objects PRIVATE -fno-exceptions)

if(WIN32)
    set(KR7_CODECS ${KR7_DEPS}/windows)
else()
    set(KR7_CODECS ${KR7_DEPS}/native)
endif()
target_include_directories(kr7_objects SYSTEM PUBLIC ${KR7_CODECS}/include)

# ZBar's image scanner and linear decoders need nothing from its own build system but these few
# settings. It allocates through symread/zbar_memory.cpp. It gets no clock, which only video needs,
# and which would bring a whole thread library into the host.
set(zbar ${KR7_DEPS}/src/zbar)
file(STRINGS ${zbar}/configure.ac zbar_init REGEX "^AC_INIT")
string(REGEX MATCH "([0-9]+)\\.([0-9]+)\\.([0-9]+)" zbar_version "${zbar_init}")
file(CONFIGURE OUTPUT zbar-config/config.h CONTENT "
#define ZBAR_VERSION_MAJOR ${CMAKE_MATCH_1}
#define ZBAR_VERSION_MINOR ${CMAKE_MATCH_2}
#define ZBAR_VERSION_PATCH ${CMAKE_MATCH_3}
#define HAVE_INTTYPES_H 1
#define HAVE_ERRNO_H 1
#define HAVE_SYS_TIME_H 1
#include <sys/time.h>
#include <time.h>
#define clock_gettime(clock, now) (*(now) = (struct timespec){0})
")
add_library(zbar STATIC)
foreach(file config error symbol image refcnt img_scanner scanner decoder)
    target_sources(zbar PRIVATE ${zbar}/zbar/${file}.c)
endforeach()
foreach(decoder ean databar code128 code93 code39 codabar i25)
    string(TOUPPER ${decoder} name)
    target_sources(zbar PRIVATE ${zbar}/zbar/decoder/${decoder}.c)
    target_compile_definitions(zbar PRIVATE ENABLE_${name}=1)
endforeach()
target_compile_definitions(zbar PRIVATE NDEBUG
    malloc=ZbarMalloc calloc=ZbarCalloc realloc=ZbarRealloc free=ZbarFree)
target_compile_options(zbar PRIVATE -w)
target_include_directories(zbar PRIVATE ${PROJECT_BINARY_DIR}/zbar-config ${zbar}/zbar)
target_include_directories(zbar SYSTEM PUBLIC ${zbar}/include)
target_link_libraries(symread_objects PUBLIC zbar)
