// Text texture atlas of skeleton exports: pages (one picture each) and the
// named regions packed into them. Both the legacy and the keyed dialect read.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine::skeleton {

class AtlasPage {
public:
    std::string name;      // picture file name as written in the atlas
    std::string path;      // directory + "/" + name (or just name without a directory)
    int width = 0;         // pixel size; replaced by the texture's size once loaded
    int height = 0;
    bool pma = false;      // premultiplied alpha (keyed dialect only)

    // Whatever the texture hook created for this page (a texture for the
    // renderer); retained by the page, released with it. May be null when the
    // picture could not be loaded.
    RefPtr<Ref> rendererObject;
};

class AtlasRegion {
public:
    std::string name;
    AtlasPage* page = nullptr;  // owned by the atlas
    int x = 0, y = 0;                   // top-left of the packed rectangle on the page, y down
    int packedWidth = 0, packedHeight = 0;  // in the image's own orientation
    int originalWidth = 0, originalHeight = 0;
    int offsetX = 0, offsetY = 0;       // packed part inside the original, from left and bottom
    int degrees = 0;                    // 0, 90, 180 or 270: how the picture was turned when packed
    int index = -1;

    bool isRotated90() const { return degrees == 90; }

    // Page texture coordinates (0..1, v down) of a point given in normalised
    // coordinates of the original, unstripped image (0..1, v down). Handles
    // every packing rotation; zero when the page has no size.
    Vec2 mapUV(float u, float v) const;
};

// Creates the texture of each page. The game fills it from its own image
// containers; the skeleton node has a default that reads picture files.
class AtlasTextureLoader {
public:
    virtual ~AtlasTextureLoader() = default;
    // Called once per page while the atlas is built, before region texture
    // coordinates are computed. Sets page.rendererObject; when that is a
    // Texture2D the page takes its pixel size, otherwise the loader sets
    // page.width / page.height itself. Returning false leaves the page
    // without a texture; the atlas is still usable.
    virtual bool load(AtlasPage& page) = 0;
};

class Atlas {
public:
    // Parses atlas text held in memory. Page pictures resolve against `dir`
    // (may be empty). `loader` may be null (no textures, sizes from the text).
    // Returns null and fills `error` (if given) when the text is malformed.
    static std::unique_ptr<Atlas> createFromText(std::string_view text, const std::string& dir,
                                                 AtlasTextureLoader* loader, std::string* error = nullptr);

    const std::vector<std::unique_ptr<AtlasPage>>& getPages() const { return _pages; }
    const std::vector<std::unique_ptr<AtlasRegion>>& getRegions() const { return _regions; }

    // First region of that name (any index); null when missing.
    const AtlasRegion* findRegion(std::string_view name) const;
    // Region of that name and sequence index; null when missing.
    const AtlasRegion* findRegion(std::string_view name, int index) const;

private:
    std::vector<std::unique_ptr<AtlasPage>> _pages;
    std::vector<std::unique_ptr<AtlasRegion>> _regions;

    friend class AtlasParser;
};

}  // namespace engine::skeleton
