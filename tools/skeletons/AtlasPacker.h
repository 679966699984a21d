// Packs part pictures into atlas pages and writes the atlas text that the
// skeleton runtime reads (the line-based layout with a leading blank line).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace skel {

struct PartImage {
    std::string name;
    cairo_surface_t* surface = nullptr;  // owned by the caller
};

struct PackedRegion {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

struct AtlasPage {
    std::string fileName;  // the picture name the atlas text gives
    int width = 0, height = 0;
    std::vector<PackedRegion> regions;
    cairo_surface_t* surface = nullptr;  // owned by the page list
};

class AtlasPages {
public:
    AtlasPages() = default;
    ~AtlasPages();
    AtlasPages(const AtlasPages&) = delete;
    AtlasPages& operator=(const AtlasPages&) = delete;

    // Shelf packing, tallest first, with a transparent gap between pictures.
    // Page files are "<baseName>.png", then "<baseName>_2.png" and so on.
    // False when a picture is larger than `maxSidePx`.
    bool pack(const std::string& baseName, const std::vector<PartImage>& images, int maxSidePx = 2048);

    const std::vector<AtlasPage>& pages() const { return _pages; }
    std::string atlasText() const;
    // The page picture as a PNG file; empty on failure.
    static std::vector<uint8_t> pngOf(const AtlasPage& page);

private:
    std::vector<AtlasPage> _pages;
};

}  // namespace skel
