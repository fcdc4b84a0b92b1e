// The byte transforms from which ManageImg builds an image. `width` and `height` are the input's,
// in pixels, unless said otherwise. Only the reductions may have `out` equal to `in`. An average is
// the truncated quotient of a sum; a missing neighbour is replaced by the pixel itself.
#pragma once

#include <cstdint>

using Transform = void(uint8_t* out, const uint8_t* in, int width, int height);

// Grey, rows reversed. "Rotate" also mirrors each row, "600" writes each pixel twice.
// memcpySpecial serves any image, with its row length in bytes as the width.
Transform memcpySpecial, memcpySpecialRotate, memcpySpecial600, memcpySpecialRotate600;

// Raw colour lines to RGB rows, reversed. `width` is the bytes in a raw line (four bands), and
// `height` the rows to make (two for each line).
Transform memcpySpecialColor, memcpySpecialRotateColor;

// Keep every second row and column.
Transform memcpyReduce100, memcpyReduceColor100;

// Drop the first of every six rows and columns.
Transform memcpyReduce500, memcpyReduceColor500;

// Double width and height, with averages between the pixels.
Transform memcpyExpand400, memcpyExpandColorX2;

// Widen three pixels to four (the first two), to five, and to six, by inserting averages.
Transform memcpyExpand300x400, memcpyExpandColor300x800, memcpyExpandColor300x1000,
    memcpyExpandColor300x1200;
