#include "scanning/queue.h"

#include <cstdlib>
#include <optional>

#include "common/guards.h"
#include "log/trace.h"

namespace {

constexpr int kSlots = 50;
constexpr char kSecondLine[] = "               : ";

SRWLOCK Lock = SRWLOCK_INIT;
std::optional<DocumentElement> DocumentQueue[kSlots];

void FreeBuffers(DocumentElement& document)
{
    for (DocumentSide& side : document.sides) {
        std::free(side.raw);
        std::free(side.out);
        side.raw = side.out = nullptr;
    }
}

void DelEle(std::optional<DocumentElement>& slot)
{
    if (slot)
        FreeBuffers(*slot);
    slot.reset();
}

DocumentElement* Find(int DocumentElement::*field, int value)
{
    for (auto& slot : DocumentQueue) {
        if (slot && (*slot).*field == value)
            return &*slot;
    }
    return nullptr;
}

bool CopyOut(int DocumentElement::*field, int value, DocumentElement& copy)
{
    const auto locked = Locked(Lock);
    const DocumentElement* found = Find(field, value);
    if (found)
        copy = *found;
    return found != nullptr;
}

} // namespace

bool QueueInsert(const DocumentElement& document)
{
    const auto locked = Locked(Lock);
    const int index = (document.key - 1) % kSlots;
    auto& slot = DocumentQueue[index];
    if (slot && slot->docStatus == kQueued) {
        LogWriteInt(kDiagnostic, "Insert in queue: ", index);
        LogWriteInt(kDiagnostic, kSecondLine, slot->docStatus);
        return false;
    }
    DelEle(slot);
    slot = document;
    return true;
}

bool QueueGetByKey(int key, DocumentElement& copy)
{
    return CopyOut(&DocumentElement::key, key, copy);
}

bool QueueGetById(int docId, DocumentElement& copy)
{
    return CopyOut(&DocumentElement::docId, docId, copy);
}

bool ModEle(int key, const DocumentElement& processed)
{
    const auto locked = Locked(Lock);
    DocumentElement* stored = Find(&DocumentElement::key, key);
    if (!stored) {
        LogWriteInt(kDiagnostic, "Mod\t in queue: ", kSlots);
        LogWriteInt(kDiagnostic, kSecondLine, key);
        return false;
    }
    *stored = processed;
    stored->docStatus = kProcessed;
    FreeBuffers(*stored);
    return true;
}

void QueueClear()
{
    const auto locked = Locked(Lock);
    for (auto& slot : DocumentQueue)
        DelEle(slot);
}
