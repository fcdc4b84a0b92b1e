// libtiff leaves its memory and its messages to one file for each platform. tiff_platform.cpp takes
// that file's place, so that the messages go nowhere and no memory is lost.
#pragma once

// Frees what libtiff has lost track of, as it does when a reallocation fails. No file may be open.
void FreeTiffMemory();
