// What the scan parameters mean to the device.
#pragma once

#include "device/commands.h"

// The resolution that the device scans at. ManageImg makes the wanted one from it.
struct Resolution {
    int horizontal;
    int vertical;
};

bool IsColourScan(const ScanParams& params);
int ColourCode(const ScanParams& params);
Resolution ScanResolution(const ScanParams& params);
ScanCommand MakeScanCommand(const ScanParams& params);

// Room for the raw data of one side of the largest page.
int PageBufferSize(Resolution resolution);
