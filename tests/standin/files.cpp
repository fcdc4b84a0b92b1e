// The stand-in's files: Windows paths, a disk that can be full, text mode and ini files.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>

#include "kernel.h"

namespace fs = std::filesystem;

namespace standin {
namespace {

// A temporary folder that plays drive C: \host is the current directory of the program and \lib a
// folder beside it. It is made on first use and removed with its content when the process ends.
struct Drive {
    fs::path root;
    std::multiset<fs::path> openFiles; // Windows neither renames nor deletes these

    Drive()
    {
        std::string name = fs::temp_directory_path() / "kr7lib-XXXXXX";
        if (!mkdtemp(name.data()))
            Misuse("no temporary folder");
        root = name;
        fs::create_directory(root / "host");
        fs::create_directory(root / "lib");
    }
    ~Drive()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

Drive& TheDrive()
{
    static Drive drive;
    return drive;
}

// Adds one entry to openFiles for each opening, which CloseDescriptor takes back. A file that
// cannot be opened gives null and leaves no entry.
std::shared_ptr<Object> Open(const char* path, int flags)
{
    const KernelLock lock;
    auto file = std::make_shared<Object>(Object{.path = RealPath(path)});
    file->descriptor = open(file->path.c_str(), flags, 0644);
    if (file->descriptor < 0)
        return nullptr;
    TheDrive().openFiles.insert(file->path);
    return file;
}

int64_t SizeOf(int descriptor)
{
    struct stat status;
    fstat(descriptor, &status);
    return status.st_size;
}

// Writes as much as the disk has room for. A planned failure writes half.
size_t Write(const char* name, int descriptor, std::string_view bytes)
{
    // Fails may run a test's own action, so it is called before the lock is taken.
    if (Fails(name))
        bytes = bytes.substr(0, bytes.size() / 2);
    const KernelLock lock;
    int64_t& space = TheMachine().diskSpace;
    const int64_t size = SizeOf(descriptor);
    const bool appends = fcntl(descriptor, F_GETFL) & O_APPEND;
    // Bytes that replace old ones need no new space. With a size of 100, a position of 60 and 50
    // bytes to write, 40 are overwritten and 10 are new; if 4 bytes of space are left, the write
    // is cut to 44. Appending overwrites nothing.
    const int64_t overwritten = appends ? 0 : size - lseek(descriptor, 0, SEEK_CUR);
    if (std::ssize(bytes) - overwritten > space)
        bytes = bytes.substr(0, std::max<int64_t>(space + overwritten, 0));
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    space -= SizeOf(descriptor) - size;
    return std::max<ssize_t>(written, 0);
}

struct Stream {
    std::shared_ptr<Object> file;
    bool text;
};

int DescriptorOf(void* stream)
{
    return static_cast<Stream*>(stream)->file->descriptor;
}

ssize_t ReadStream(void* stream, char* bytes, size_t count)
{
    return Fails("fread") ? -1 : read(DescriptorOf(stream), bytes, count);
}

ssize_t WriteStream(void* stream, const char* bytes, size_t count)
{
    std::string_view data(bytes, count);
    std::string translated;
    if (static_cast<Stream*>(stream)->text) {
        for (const char c : data)
            translated += c == '\n' ? std::string_view("\r\n") : std::string_view(&c, 1);
        data = translated;
    }
    // The C library expects the count it passed in, not the longer one after translation: "a\nb"
    // puts 4 bytes on the disk and answers 3. A write cookie reports an error as 0, not as a
    // negative number.
    const bool whole = Write("fwrite", DescriptorOf(stream), data) == data.size();
    return whole ? static_cast<ssize_t>(count) : 0;
}

int SeekStream(void* stream, off64_t* offset, int whence)
{
    *offset = Fails("fseek") ? -1 : lseek(DescriptorOf(stream), *offset, whence);
    return *offset < 0 ? -1 : 0;
}

int CloseStream(void* stream)
{
    {
        const KernelLock lock;
        const std::unique_ptr<Stream> closing(static_cast<Stream*>(stream));
        CloseDescriptor(*closing->file);
        --Counts().streams;
    }
    // The descriptor and the Stream are already gone here, so a planned failure reports an error
    // without leaving the file open.
    return Fails("fclose") ? EOF : 0;
}

bool IsOpen(const char* path)
{
    const KernelLock lock;
    return TheDrive().openFiles.contains(RealPath(path));
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    return first == text.npos ? "" : text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

// Section and key are compared without regard to case, and the first match wins. A key with
// nothing after its equals sign gives an empty string, an absent one gives nullopt.
std::optional<std::string> IniValue(const char* section, const char* key, const char* path)
{
    std::ifstream file(RealPath(path));
    bool inSection = false;
    for (std::string line; std::getline(file, line);) {
        line = Trimmed(line);
        const size_t equals = line.find('=');
        if (line.starts_with('['))
            inSection = strcasecmp(line.substr(1, line.find(']') - 1).c_str(), section) == 0;
        else if (inSection && equals != line.npos &&
                 strcasecmp(Trimmed(line.substr(0, equals)).c_str(), key) == 0)
            return Trimmed(line.substr(equals + 1));
    }
    return std::nullopt;
}

} // namespace

// Relative paths start in the host folder, while an absolute one replaces it: ".\F00001.bmp"
// becomes host/F00001.bmp under the root, and "C:\lib\R1.bmp" becomes lib/R1.bmp.
fs::path RealPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.starts_with("C:"))
        path.erase(0, 2);
    // Above the root there is the root again, so ".." cannot leave the drive.
    return TheDrive().root / (fs::path("/host") / path).lexically_normal().relative_path();
}

void CloseDescriptor(const Object& file)
{
    close(file.descriptor);
    // Erasing by iterator removes one entry. Erasing by value would drop them all, and a file that
    // is open twice would count as closed.
    TheDrive().openFiles.erase(TheDrive().openFiles.find(file.path));
}

} // namespace standin

using namespace standin;

extern "C" FILE* StandIn_fopen(const char* path, const char* mode)
{
    if (Fails("fopen"))
        return nullptr;
    const int flags =
        *mode == 'r' ? O_RDONLY : O_RDWR | O_CREAT | (*mode == 'w' ? O_TRUNC : O_APPEND);
    const KernelLock lock;
    std::shared_ptr<Object> file = Open(path, flags);
    if (!file)
        return nullptr;
    ++Counts().streams;
    // The mode given here just chooses between reading and writing. Truncating and appending were
    // settled by the flags of the descriptor, so "a" can pass as "w".
    return fopencookie(new Stream{file, !std::strchr(mode, 'b')}, *mode == 'r' ? "r" : "w",
                       {ReadStream, WriteStream, SeekStream, CloseStream});
}

HANDLE CreateFileA(const char* path, DWORD access, DWORD, void*, DWORD creation, DWORD flags,
                   HANDLE)
{
    if (Fails("CreateFileA"))
        return INVALID_HANDLE_VALUE;
    if (flags & FILE_FLAG_OVERLAPPED)
        return OpenUsbPath(path);
    const std::shared_ptr<Object> file = Open(path, (access & GENERIC_WRITE ? O_RDWR : O_RDONLY) |
                                                        (creation != OPEN_EXISTING ? O_CREAT : 0) |
                                                        (creation == CREATE_ALWAYS ? O_TRUNC : 0));
    return file ? NewHandle(file) : INVALID_HANDLE_VALUE;
}

BOOL ReadFile(HANDLE file, void* bytes, DWORD count, DWORD* read, OVERLAPPED* record)
{
    Object* object = ObjectOf(file);
    if (!object)
        return Failure(ERROR_INVALID_HANDLE);
    if (record)
        return ReadPipe(*object, bytes, count, read, record);
    // The end of the file is a success with a count of 0. A failure sets the count to 0 as well
    // but answers FALSE.
    const ssize_t got = Fails("ReadFile") ? -1 : ::read(object->descriptor, bytes, count);
    *read = std::max<ssize_t>(got, 0);
    return got >= 0;
}

BOOL WriteFile(HANDLE file, const void* bytes, DWORD count, DWORD* written, OVERLAPPED* record)
{
    const Object* object = ObjectOf(file);
    if (record && object->pipe != sim::kCommand)
        Misuse("a write to a pipe other than the command pipe");
    if (record)
        return WritePipe(bytes, count, written, record);
    *written = Write("WriteFile", object->descriptor, {static_cast<const char*>(bytes), count});
    // A short write counts as a full disk, and the caller still learns how many bytes went in.
    return *written == count ? TRUE : Failure(ERROR_DISK_FULL);
}

DWORD GetFileSize(HANDLE file, DWORD*)
{
    return Fails("GetFileSize") ? INVALID_FILE_SIZE : SizeOf(ObjectOf(file)->descriptor);
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size)
{
    size->QuadPart = SizeOf(ObjectOf(file)->descriptor);
    return !Fails("GetFileSizeEx");
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* position, DWORD origin)
{
    if (Fails("SetFilePointerEx"))
        return FALSE;
    const int whence = origin == FILE_BEGIN ? SEEK_SET : origin == FILE_END ? SEEK_END : SEEK_CUR;
    position->QuadPart = lseek(ObjectOf(file)->descriptor, distance.QuadPart, whence);
    return position->QuadPart >= 0;
}

BOOL SetEndOfFile(HANDLE file)
{
    const int descriptor = ObjectOf(file)->descriptor;
    return !Fails("SetEndOfFile") && ftruncate(descriptor, lseek(descriptor, 0, SEEK_CUR)) == 0;
}

BOOL LockFile(HANDLE, DWORD, DWORD, DWORD, DWORD)
{
    if (Fails("LockFile"))
        return FALSE;
    const KernelLock lock;
    // Until the clock reaches filesLockedUntil a request is refused as if another program held the
    // lock. The handle is ignored, so locks are counted but not told apart by file.
    if (GetTickCount() < TheMachine().filesLockedUntil)
        return Failure(ERROR_LOCK_VIOLATION);
    ++Counts().fileLocks;
    return TRUE;
}

BOOL UnlockFile(HANDLE, DWORD, DWORD, DWORD, DWORD)
{
    const KernelLock lock;
    --Counts().fileLocks;
    return TRUE;
}

BOOL DeleteFileA(const char* path)
{
    if (Fails("DeleteFileA") || IsOpen(path))
        return Failure(ERROR_SHARING_VIOLATION);
    return unlink(RealPath(path).c_str()) == 0 ? TRUE : Failure(ERROR_FILE_NOT_FOUND);
}

BOOL MoveFileExA(const char* from, const char* to, DWORD)
{
    // The rename below would succeed on open files, so the Windows rule has to be checked by hand
    // for both names.
    if (IsOpen(from) || IsOpen(to))
        return Failure(ERROR_SHARING_VIOLATION);
    return !Fails("MoveFileExA") && rename(RealPath(from).c_str(), RealPath(to).c_str()) == 0;
}

unsigned GetPrivateProfileIntA(const char* section, const char* key, int fallback, const char* path)
{
    const std::string value = IniValue(section, key, path).value_or("");
    // A missing or empty value gives the fallback, but text without leading digits gives 0. A
    // negative number wraps: -1 comes back as 4294967295.
    return value.empty() ? fallback : std::strtoll(value.c_str(), nullptr, 10);
}

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* fallback,
                               char* buffer, DWORD size, const char* path)
{
    // Text that is too long is cut to size - 1 characters, and the answer is the length that was
    // stored.
    std::snprintf(buffer, size, "%s", IniValue(section, key, path).value_or(fallback).c_str());
    return std::strlen(buffer);
}
