/*
 * What kr7lib.dll imports from krSymRead.dll, the barcode decoder. A site can put its own decoder
 * in its place: it needs these three functions, undecorated, with the caller cleaning up.
 */
#ifndef KRSYMREAD_H
#define KRSYMREAD_H

#ifdef __cplusplus
extern "C" {
#endif

enum { KRSYM_LINEAR_SET = 1011, KRSYM_NAME_SIZE = 64 };

typedef struct SymbolResult {
    int symbology; /* 0: no symbol */
    int quality;
    char* text; /* the caller's buffer: the text capacity plus a zero byte */
    int x;      /* the symbol's window in pixels, from the picture's top left corner */
    int y;
    int width;
    int height;
} SymbolResult;

/* Decodes the symbols in a region of an image and fills up to `count` results, the surest first.
 * The pixels are those of a bitmap file: 8 or 24 bits, bottom row first, rows filled up to a
 * multiple of 4 bytes. `work` has width x height bytes. Answers the number of results, or -1 if it
 * cannot search. */
int krSymRead(int symbologySet, int regionX, int regionY, int regionWidth, int regionHeight,
              int width, int height, int bitsPerPixel, const unsigned char* pixels, int count,
              int textCapacity, SymbolResult* results, unsigned char* work, int reserved);

/* Each writes a text into a buffer of KRSYM_NAME_SIZE bytes. */
void krSymReadGetVersion(char* version);
void krSymReadGetSymbolName(const SymbolResult* result, char* name);

#ifdef __cplusplus
}
#endif

#endif
