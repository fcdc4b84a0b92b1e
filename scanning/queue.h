// Scanned documents on their way from the scan loop, through the processing thread, to the host.
// Each operation is indivisible with respect to the others.
#pragma once

#include <cstdint>

#include "kr7lib.h"

enum DocumentStatus { kQueued = 0, kProcessed = 1 };

struct DocumentSide {
    uint8_t* raw; // camera data; null if the side delivered none
    int bytes;
    uint8_t* out; // the processed image
    int width;
    int height;
    char path[KR_PATH_SIZE]; // of the file made with this side's name and format
};

struct DocumentElement {
    int key; // 1, 2, 3... within a scan
    int docId;
    DocumentStatus docStatus;
    int result; // once processed: 1 or ERR_FILE_WRITE
    int mode;
    int lineWidth;
    int dpi;  // wanted
    int hdpi; // scanned at
    int vdpi;
    bool realVerticalDpi; // as scanned: the size of the image depends on it
    int colourCode;
    DocumentSide sides[2]; // by Side
    char codeline[KR_CODELINE_SIZE];
};

// Stores a copy and takes over its buffers. False, with the buffers still the caller's, if the
// key's slot holds a document that is not processed yet.
bool QueueInsert(const DocumentElement& document);

// The copy borrows its buffers from the queue.
bool QueueGetByKey(int key, DocumentElement& copy);
bool QueueGetById(int docId, DocumentElement& copy);

// Stores a processed copy back, marks it done, and frees all its buffers.
bool ModEle(int key, const DocumentElement& processed);

// Frees every document. No processing thread may be at work.
void QueueClear();
