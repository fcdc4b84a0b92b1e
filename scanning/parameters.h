// The library's one ScanParams record, and the document ids.
#pragma once

#include <string_view>

#include "common/scan_params.h"

// A consistent copy. A processing thread that has outlived its scan can ask for one while the host
// sets a parameter.
ScanParams CurrentScanParams();

// The values that stand while no device has been found.
void SetDefaultScanParams();

// Replaces the whole record with the ini file's values, or their defaults.
void KR7_InitParameters(const char* iniFile);

// Answers 1, 0 for an unknown code, or ERR_BAD_ARG2 with nothing changed.
int SetScanParam(int code, std::string_view text);

// Counts up from 1, and begins again there after the largest int.
int NextDocumentId();
