// The scan window and the barcode settings, as PrtSetScanOption and PrtSetBarRe leave them.
#pragma once

#include <string_view>

#include "kr7lib.h"

// The document's length in millimetres, which PrtSetBarRe halves.
void SetDocLengthText(std::string_view text);

BarArea BarcodeSettings();
