#include "scanning/fixed_bitmaps.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "log/trace.h"
#include "scanning/parameters.h"
#include "scanning/queue.h"

namespace {

bool RearSurvivedDeletion;

// True if the file is gone, or never was there.
bool Delete(Side side)
{
    const FixedPath path = FixedBitmapPath(side);
    LogWriteStr(kDiagnostic, " krSan Eliminazione File: ", path.data());
    return DeleteFileA(path.data()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

} // namespace

FixedPath FixedBitmapPath(Side side)
{
    FixedPath path;
    std::snprintf(path.data(), path.size(), "%s\\%s.bmp", CurrentScanParams().DIRECTORY,
                  side == FRONTIMAGE ? "F00001" : "R00001");
    return path;
}

void DeleteFixedBitmaps()
{
    Delete(FRONTIMAGE);
    RearSurvivedDeletion = !Delete(REARIMAGE);
}

bool IsRearBitmapStale(int docId)
{
    DocumentElement document{};
    QueueGetById(docId, document);
    return RearSurvivedDeletion &&
           std::strcmp(document.sides[REARIMAGE].path, FixedBitmapPath(REARIMAGE).data()) != 0;
}
