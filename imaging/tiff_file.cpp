/*
 * Runs libtiff on a Windows file handle through callbacks, so that a failed page can be undone.
 * WriteTiffPage owns the handle, and AddPage notes the old size, lets libtiff write and calls
 * RollBack if anything failed. The callbacks share a TiffFile, where they record failures and the
 * old bytes that get overwritten. TIFFClose leaves the handle open, because the rollback and the
 * final close come after it.
 */
#include "imaging/tiff_file.h"

#include <fcntl.h>
#include <windows.h>

#include "imaging/tiff_platform.h"

namespace {

constexpr int64_t kHeaderSize = 8;

struct TiffFile {
    HANDLE handle;
    int64_t oldSize = 0;
    // Stays set once it is set, so an error counts even if libtiff carries on after it.
    bool failed = false;

    // Adding a page changes one thing within the old size: the last page's link to the next.
    int64_t linkOffset = 0;
    // 0 means that no old bytes have been kept yet.
    DWORD linkSize = 0;
    // Room for the 8-byte link of a BigTIFF file; a classic one has 4 bytes.
    uint8_t oldLink[8] = {};
};

TiffFile& FileOf(thandle_t client)
{
    return *static_cast<TiffFile*>(client);
}

// Answers the new position, or -1.
int64_t MoveTo(HANDLE handle, int64_t offset, DWORD origin = FILE_BEGIN)
{
    LARGE_INTEGER distance;
    LARGE_INTEGER position;
    distance.QuadPart = offset;
    return SetFilePointerEx(handle, distance, &position, origin) ? position.QuadPart : -1;
}

bool WriteAll(HANDLE handle, const void* bytes, DWORD count)
{
    DWORD written = 0;
    return WriteFile(handle, bytes, count, &written, nullptr) && written == count;
}

tmsize_t Read(thandle_t client, void* bytes, tmsize_t count)
{
    DWORD read = 0;
    // Meeting the end of the file is no failure here: ReadFile then succeeds with fewer bytes.
    if (!ReadFile(FileOf(client).handle, bytes, count, &read, nullptr))
        FileOf(client).failed = true;
    return static_cast<tmsize_t>(read);
}

// Keeps the old bytes that a write is about to replace. False if they cannot be kept.
bool SaveOldBytes(TiffFile& file, DWORD count)
{
    const int64_t position = MoveTo(file.handle, 0, FILE_CURRENT);
    // Bytes past the old end need no copy, since the rollback cuts them off. A new or emptied file
    // has size 0 and always leaves here.
    if (position >= file.oldSize)
        return true;
    // Only one small overwrite can be undone, so a second one, or one of more than 8 bytes, fails
    // the page before it does damage.
    if (position < 0 || file.linkSize != 0 || count > sizeof file.oldLink)
        return false;
    file.linkOffset = position;
    file.linkSize = Read(&file, file.oldLink, static_cast<tmsize_t>(count));
    // Reading moved the file position, and the coming write must start where the old bytes did.
    return file.linkSize == count && MoveTo(file.handle, position) == position;
}

tmsize_t Write(thandle_t client, void* bytes, tmsize_t count)
{
    TiffFile& file = FileOf(client);
    // The order counts: after a failure nothing more is written, and old bytes are kept before
    // they are replaced.
    file.failed = file.failed || !SaveOldBytes(file, count) || !WriteAll(file.handle, bytes, count);
    return file.failed ? -1 : count;
}

toff_t Seek(thandle_t client, toff_t offset, int whence)
{
    const DWORD origin = whence == SEEK_END   ? FILE_END
                         : whence == SEEK_CUR ? FILE_CURRENT
                                              : FILE_BEGIN;
    const int64_t position = MoveTo(FileOf(client).handle, static_cast<int64_t>(offset), origin);
    if (position < 0)
        FileOf(client).failed = true;
    return position;
}

toff_t Size(thandle_t client)
{
    LARGE_INTEGER size;
    if (GetFileSizeEx(FileOf(client).handle, &size))
        return size.QuadPart;
    FileOf(client).failed = true;
    return 0;
}

int LeaveOpen(thandle_t)
{
    return 0;
}

void RollBack(const TiffFile& file)
{
    // The link goes back first. If the cut then fails, the earlier pages still do not lead into
    // the remains.
    if (file.linkSize != 0 && MoveTo(file.handle, file.linkOffset) >= 0)
        WriteAll(file.handle, file.oldLink, file.linkSize);
    if (MoveTo(file.handle, file.oldSize) >= 0)
        SetEndOfFile(file.handle);
}

bool WriteRows(TIFF* tiff, const TiffPage& page)
{
    // Also the distance between rows in memory, so they must be packed to just this length: 2
    // bytes for 16 pixels of one bit.
    const tmsize_t length = TIFFScanlineSize(tiff);
    for (int y = 0; y < page.height; ++y) {
        if (TIFFWriteScanline(tiff, page.image + y * length, y, 0) != 1)
            return false;
    }
    return true;
}

bool AddPage(TiffFile& file, const char* path, const char* mode, SetFields* setFields,
             const TiffPage& page)
{
    // Taken before libtiff can write, as the rollback cuts the file to this size.
    file.oldSize = static_cast<int64_t>(Size(&file));
    if (file.failed)
        return false;
    if (file.oldSize < kHeaderSize) // no page to lose: libtiff starts such a file anew
        file.oldSize = 0;

    TIFF* tiff =
        TIFFClientOpen(path, mode, &file, Read, Write, Seek, LeaveOpen, Size, nullptr, nullptr);
    // The flush writes out the remaining data and the directory, so their errors show while the
    // page can still be undone.
    if (!tiff || !setFields(tiff, page) || !WriteRows(tiff, page) || !TIFFFlush(tiff))
        file.failed = true;
    if (tiff) {
        // Or the close would try to finish a failed page, and crash if it lacks its strip tables.
        TIFFSetMode(tiff, O_RDONLY);
        TIFFClose(tiff);
    }
    FreeTiffMemory();
    if (file.failed)
        RollBack(file);
    return !file.failed;
}

} // namespace

bool WriteTiffPage(const char* path, const char* mode, SetFields* setFields, const TiffPage& page)
{
    // CREATE_ALWAYS empties an existing file at once, so a failed page in mode "w" leaves an empty
    // file, not the former content.
    TiffFile file = {
        CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    *mode == 'a' ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE)
        return false;
    const bool added = AddPage(file, path, mode, setFields, page);
    // The close stands first so that it also happens after a failed page.
    return CloseHandle(file.handle) && added;
}
