/*
 * Lays part pictures out on shelves, paints them onto cairo surfaces and describes the result as
 * atlas text and PNG bytes. Packing settles all positions first and paints only after the last
 * page is closed, because a page's height is not known before. While pages fill, a parallel list
 * keeps the pictures in the same order as the regions, so one index serves both when painting. The
 * text and the PNG data are read from the finished pages, so packing has to come first.
 */
#include "AtlasPacker.h"

#include <algorithm>
#include <cstdio>

namespace skel {
namespace {

constexpr int kGapPx = 2;

// The result is never below 64: 0 and 64 give 64, 65 gives 128.
int nextPowerOfTwo(const int v) {
    int p = 64;
    while (p < v) p *= 2;
    return p;
}

// Cairo hands over the PNG in pieces, so each call appends to the vector passed as closure.
cairo_status_t appendBytes(void* closure, const unsigned char* data, const unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

AtlasPages::~AtlasPages() {
    for (AtlasPage& p : _pages) {
        if (p.surface) cairo_surface_destroy(p.surface);
    }
}

bool AtlasPages::pack(const std::string& baseName, const std::vector<PartImage>& images, const int maxSidePx) {
    std::vector<const PartImage*> order;
    long area = 0;
    for (const PartImage& img : images) {
        const int w = cairo_image_surface_get_width(img.surface), h = cairo_image_surface_get_height(img.surface);
        // The gap counts towards the limit: with 2048, a width of 2046 passes and 2047 does not.
        // The test runs before any page is added, so a refusal leaves the page list as it was.
        if (w + kGapPx > maxSidePx || h + kGapPx > maxSidePx) {
            std::fprintf(stderr, "skeletons: picture %s (%dx%d) is larger than an atlas page\n", img.name.c_str(), w, h);
            return false;
        }
        area += static_cast<long>(w + kGapPx) * (h + kGapPx);
        order.push_back(&img);
    }
    // Tallest first means the first picture of a shelf sets its height. The stable sort keeps
    // equal heights in input order, so the same input gives the same layout.
    std::stable_sort(order.begin(), order.end(), [](const PartImage* a, const PartImage* b) {
        return cairo_image_surface_get_height(a->surface) > cairo_image_surface_get_height(b->surface);
    });
    int widest = 0;
    for (const PartImage* img : order) widest = std::max(widest, cairo_image_surface_get_width(img->surface) + kGapPx);
    // With a widest picture of 100, an area of 200000 gives 512 and 400000 gives 1024. A widest of
    // 1500 raises the width to 2048, within the side limit.
    const int pageWidth = std::min(maxSidePx, std::max(nextPowerOfTwo(widest), area > 300000 ? 1024 : 512));

    AtlasPage page;
    int x = kGapPx, y = kGapPx, shelf = 0;
    auto finish = [&](AtlasPage& done, const int usedHeight) {
        // The name depends on how many pages are stored already: none gives the plain name, one
        // gives "_2".
        done.fileName = baseName + (_pages.empty() ? "" : "_" + std::to_string(_pages.size() + 1)) + ".png";
        done.width = pageWidth;
        done.height = nextPowerOfTwo(usedHeight);
        _pages.push_back(std::move(done));
        // The moved-from page is replaced so that the next one starts with no regions.
        done = AtlasPage();
    };
    std::vector<std::pair<const PartImage*, PackedRegion*>> placed;
    std::vector<std::vector<const PartImage*>> pageImages(1);
    for (const PartImage* img : order) {
        const int w = cairo_image_surface_get_width(img->surface), h = cairo_image_surface_get_height(img->surface);
        if (x + w + kGapPx > pageWidth) {
            x = kGapPx;
            y += shelf + kGapPx;
            shelf = 0;
        }
        // Heights only fall along a shelf, so this can happen only for the first picture of a new
        // shelf. By then y already lies below the finished shelf and serves as the used height.
        if (y + h + kGapPx > maxSidePx) {
            finish(page, y);
            pageImages.emplace_back();
            x = kGapPx;
            y = kGapPx;
            shelf = 0;
        }
        page.regions.push_back({img->name, x, y, w, h});
        pageImages.back().push_back(img);
        x += w + kGapPx;
        shelf = std::max(shelf, h);
    }
    // Closes the page still open. With no pictures at all this still makes one page, 64 high.
    finish(page, y + shelf + kGapPx);

    // Paint every page.
    for (size_t i = 0; i < _pages.size(); ++i) {
        AtlasPage& p = _pages[i];
        // A new ARGB32 surface starts fully transparent, which is what keeps the gaps clear.
        p.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height);
        cairo_t* cr = cairo_create(p.surface);
        for (size_t k = 0; k < p.regions.size(); ++k) {
            cairo_set_source_surface(cr, pageImages[i][k]->surface, p.regions[k].x, p.regions[k].y);
            cairo_paint(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(p.surface);
    }
    return true;
}

std::string AtlasPages::atlasText() const {
    std::string out;
    char line[160];
    for (const AtlasPage& p : _pages) {
        std::snprintf(line, sizeof(line), "\n%s\nsize: %d,%d\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n",
                      p.fileName.c_str(), p.width, p.height);
        out += line;
        for (const PackedRegion& r : p.regions) {
            // Pictures are neither rotated nor trimmed, so the original size equals the packed
            // size and the offset is zero.
            std::snprintf(line, sizeof(line),
                          "%s\n  rotate: false\n  xy: %d, %d\n  size: %d, %d\n  orig: %d, %d\n  offset: 0, 0\n  index: -1\n",
                          r.name.c_str(), r.x, r.y, r.width, r.height, r.width, r.height);
            out += line;
        }
    }
    return out;
}

std::vector<uint8_t> AtlasPages::pngOf(const AtlasPage& page) {
    std::vector<uint8_t> bytes;
    if (!page.surface || cairo_surface_write_to_png_stream(page.surface, appendBytes, &bytes) != CAIRO_STATUS_SUCCESS) {
        return {};
    }
    return bytes;
}

}  // namespace skel
