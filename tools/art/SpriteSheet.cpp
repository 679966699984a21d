/*
 * Packs named frames in rows onto a page of fixed width and describes the result as an XML
 * property list. packShelves has to run first: it writes the positions into the frames and returns
 * the page size, and sheetPlist prints both without checking them.
 */
#include "SpriteSheet.h"

#include <algorithm>
#include <numeric>
#include <sstream>

namespace art {

namespace {

// Quotes are left alone because the result is used only as element text, not inside an attribute.
std::string xmlEscape(const std::string &s)
{
    std::string out;
    for (char ch : s) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += ch;
        }
    }
    return out;
}

} // namespace

SheetLayout packShelves(std::vector<SheetFrame> &frames, int pageWidth, int padding)
{
    SheetLayout layout;
    // Indices are sorted instead of the frames, so the caller's order is kept.
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Stable so that equal heights keep the list order, and the page is the same on every build.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return frames[a].height > frames[b].height; });
    int x = padding, y = padding, shelf = 0;
    // With a page width of 100 and padding 2, frames of 60x40, 50x30 and 30x20 land at (2,2),
    // (2,44) and (54,44): the second would end at 116 and opens a new shelf.
    for (size_t i : order) {
        SheetFrame &f = frames[i];
        // A frame too wide for an empty shelf ends the packing before ok is set; frames placed
        // earlier keep their new positions.
        if (f.width + 2 * padding > pageWidth) return layout;
        if (x + f.width + padding > pageWidth) {
            y += shelf + padding;
            x = padding;
            shelf = 0;
        }
        f.x = x;
        f.y = y;
        x += f.width + padding;
        shelf = std::max(shelf, f.height);
    }
    layout.width = pageWidth;
    // Integer division rounds the height up to a multiple of 4, so 77 becomes 80.
    layout.height = (y + shelf + padding + 3) / 4 * 4;
    layout.ok = true;
    return layout;
}

// Frames are packed whole and upright, so offset is zero, rotated is false and the source size
// equals the frame size.
std::string sheetPlist(const std::vector<SheetFrame> &frames, const SheetLayout &layout, const std::string &textureFile)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (const SheetFrame &f : frames) {
        out << "        <key>" << xmlEscape(f.name) << "</key>\n        <dict>\n"
            << "            <key>frame</key>\n            <string>{{" << f.x << "," << f.y << "},{" << f.width << ","
            << f.height << "}}</string>\n"
            << "            <key>offset</key>\n            <string>{0,0}</string>\n"
            << "            <key>rotated</key>\n            <false/>\n"
            << "            <key>sourceColorRect</key>\n            <string>{{0,0},{" << f.width << "," << f.height
            << "}}</string>\n"
            << "            <key>sourceSize</key>\n            <string>{" << f.width << "," << f.height << "}</string>\n"
            << "        </dict>\n";
    }
    out << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
        << "        <key>format</key>\n        <integer>2</integer>\n"
        << "        <key>realTextureFileName</key>\n        <string>" << xmlEscape(textureFile) << "</string>\n"
        << "        <key>size</key>\n        <string>{" << layout.width << "," << layout.height << "}</string>\n"
        << "        <key>textureFileName</key>\n        <string>" << xmlEscape(textureFile) << "</string>\n"
        << "    </dict>\n</dict>\n</plist>\n";
    return out.str();
}

} // namespace art
