// The processed image: rows packed without gaps, the bottom row of the picture first. A pixel is
// one grey byte, or the three bytes R, G, B.
#pragma once

// Colour codes 0, 1 and 2 are grey.
constexpr int kColourRgb = 4;

constexpr bool IsKnownColour(int colourCode)
{
    return (colourCode >= 0 && colourCode <= 2) || colourCode == kColourRgb;
}

constexpr int BytesPerPixel(int colourCode)
{
    return colourCode == kColourRgb ? 3 : 1;
}
