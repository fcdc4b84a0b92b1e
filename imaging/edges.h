// Finding the bright document on its dark background, and cutting the background off.
#pragma once

#include <cstdint>

// A processed image, and how to look at it. A row or column is the document's if more than a tenth
// of its samples are brighter than the threshold.
struct EdgeSearch {
    int colourCode;
    const uint8_t* image;
    int height;
    int width;
    int threshold;
    int stepMm; // between the samples of FindY2
    int dpi;
    int component; // of a colour pixel: 0 red, 1 green, 2 blue
};

enum EdgeDirection { kRightEdge = 0, kLeftEdge = 1 };

// The column just outside the document's edge, or else the image's own last or first column.
int FindX2(int direction, const EdgeSearch& search);

// The rows to cut at the end of the buffer (the picture's top), and at its start (the bottom).
int FindY1(const EdgeSearch& search);
int FindY2(const EdgeSearch& search);

// Keeps the columns from x1, in a multiple of 4 that ends before x2, of all rows but the first
// `cutStart` and the last `cutEnd`. Zeros follow the packed rows. False, with nothing changed, if
// that area is empty or not within the image.
bool CropXY(int colourCode, uint8_t* image, int& width, int height, int cutStart, int x1, int x2,
            int cutEnd);

int MmToDots(int dpi, int mm);
