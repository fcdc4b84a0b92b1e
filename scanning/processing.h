#pragma once

#include "scanning/queue.h"

// Turns each side that has raw data into its image file, and records the outcome in the document.
// The images stay in the document, for the queue to free.
void ProcessDocument(DocumentElement& document);

// The bytes that a colour side's largest intermediate image needs; -1 if it has no size.
int64_t fGetMallocSize(int rawBytes, int lineWidth, int dpi, int hdpi, int vdpi);
