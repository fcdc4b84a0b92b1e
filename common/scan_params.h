#pragma once

#include <cstdint>

#include "kr7lib.h"

enum Side { FRONTIMAGE = 0, REARIMAGE = 1 };

constexpr int kNameSize = 80;

// The scan parameters. The fields are named after their keys in kr7lib.ini.
struct ScanParams {
    int DPI;
    uint8_t Cameras[2]; // the format code of each Side
    uint8_t SPEED;
    int COLOURS;
    int CUT;
    int FASTEJECT;
    uint8_t SUBFORMATFRONT;
    uint8_t SUBFORMATREAR;
    uint32_t WAITINGDOCUMENTDONE;
    int CUTSTEPX;
    int CUTSTEPY;
    int CUTTHRESHOLD;
    int CUTCOLORCOMPONENT;
    int REALVERTICALDPI;
    int TIFFPHOTOMETRIC;
    int XSTART;
    int YSTART;
    int XLEN;
    int YLEN;
    int ALIGNMENT;
    char FORMATNAMEFRONT[kNameSize];
    char FORMATNAMEREAR[kNameSize];
    char DIRECTORY[KR_PATH_SIZE];
    int SPACES;
    int RETRY;
};
