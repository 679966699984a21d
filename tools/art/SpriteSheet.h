// Shelf packing of sprite frames into one page and its property-list description.
#pragma once

#include <string>
#include <vector>

namespace art {

struct SheetFrame {
    std::string name;
    int width = 0;
    int height = 0;
    int x = 0; // placed position, top-left, y down
    int y = 0;
};

struct SheetLayout {
    int width = 0;
    int height = 0;
    bool ok = false;
};

// Places the frames row by row, tallest first, with `padding` pixels between
// frames and around the page; the page is `pageWidth` wide and as tall as needed
// (rounded up to a multiple of 4). Fails when a frame is wider than the page.
SheetLayout packShelves(std::vector<SheetFrame> &frames, int pageWidth, int padding);

// The property list (format 2, untrimmed, unrotated frames) for a packed page.
std::string sheetPlist(const std::vector<SheetFrame> &frames, const SheetLayout &layout, const std::string &textureFile);

} // namespace art
