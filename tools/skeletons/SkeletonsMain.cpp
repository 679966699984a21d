// Draws, packs and writes every skeleton described under assets/skeletons/:
// the skeleton package "effects/<name>.ja", its atlas page pictures as image
// containers beside it, and the sound file "ANIMATION/<name>.sp".
// Usage: bubbles_skeletons <sources dir> <asset root> <stamp file> <sound table json>...
//        [--dump <dir>] writes the page pictures, atlas texts and skeleton JSON there too.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "AtlasPacker.h"
#include "PartArt.h"
#include "SkeletonSource.h"
#include "common/ToolFiles.h"
#include "writers/ImageContainerWriter.h"
#include "writers/SkeletonPackageWriter.h"
#include "writers/SpFileWriter.h"

namespace fs = std::filesystem;
using namespace skel;

namespace {

using toolfiles::readText;

// The sound table source lists the sound names in id order, either as
// "sounds" (full paths) or as "table" (names under "sounds/"); keys refer to
// a sound by its file name.
SoundIds readSoundIds(const std::vector<fs::path>& candidates) {
    // The first readable candidate that yields at least one name is used alone; later ones are not
    // merged in. An unreadable or malformed candidate is passed over, so an empty map comes back
    // when none works, which is not treated as an error.
    SoundIds ids;
    for (const fs::path& path : candidates) {
        std::string text;
        if (!readText(path, text)) continue;
        const Json doc = Json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) continue;
        // "sounds" counts as the name list when its first element is a string. If it holds
        // something else, such as objects, "table" is used instead, and a document with neither
        // gives an empty list.
        const Json list = doc.contains("sounds") && doc["sounds"].is_array() && !doc["sounds"].empty() &&
                                  doc["sounds"][0].is_string()
                              ? doc["sounds"]
                              : doc.value("table", Json::array());
        for (size_t i = 0; i < list.size(); ++i) {
            // A skipped entry still uses up its index, so the ids of the names after it stay equal
            // to their positions in the list.
            if (!list[i].is_string()) continue;
            const std::string name = list[i].get<std::string>();
            // "sounds/ufo_hit.wav" at index 5 becomes "ufo_hit.wav" with id 5. Without a slash,
            // npos + 1 wraps to 0 and the whole name is kept. When two paths share a file name,
            // emplace keeps the lower id.
            ids.emplace(name.substr(name.find_last_of('/') + 1), static_cast<int>(i));
        }
        if (!ids.empty()) return ids;
    }
    std::fprintf(stderr, "skeletons: no sound table found; skeletons get no sound keys\n");
    return ids;
}

// The caller owns the returned surface and must destroy it. The recipe is called without a check,
// so the part has to come from a successful expandSkeleton, which rejects unknown recipes.
cairo_surface_t* drawPart(const PartDef& part) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, part.widthPx, part.heightPx);
    cairo_t* cr = cairo_create(s);
    // Translating before scaling keeps the margin in picture pixels. With the order reversed it
    // would grow with pixelScale. After both calls the recipe draws in skeleton units from the
    // origin of the part.
    cairo_translate(cr, kPartMarginPx, kPartMarginPx);
    cairo_scale(cr, part.pixelScale, part.pixelScale);
    findRecipe(part.draw)(cr, part.width, part.height, part.params);
    cairo_destroy(cr);
    // Cairo may hold drawing back, so the surface must be flushed before its pixel memory is read
    // directly.
    cairo_surface_flush(s);
    return s;
}

bool writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Returns false after printing a message for unreadable, invalid or unusable sources and for
// failed writes. Files written before a later step fails stay on disk.
bool buildOne(const fs::path& source, const SoundIds& sounds, const fs::path& root, const fs::path& dump) {
    std::string text;
    if (!readText(source, text)) {
        std::fprintf(stderr, "skeletons: cannot read %s\n", source.string().c_str());
        return false;
    }
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        std::fprintf(stderr, "skeletons: %s is not valid JSON\n", source.filename().string().c_str());
        return false;
    }
    SkeletonBuild build;
    std::string error;
    if (!expandSkeleton(doc, sounds, build, error)) {
        std::fprintf(stderr, "skeletons: %s\n", error.c_str());
        return false;
    }
    for (const std::string& w : build.warnings) std::fprintf(stderr, "skeletons: warning: %s: %s\n", build.name.c_str(), w.c_str());

    std::vector<PartImage> images;
    for (const PartDef& part : build.parts) images.push_back({part.name, drawPart(part)});
    AtlasPages pages;
    const bool packed = pages.pack(build.name, images);
    // The surfaces are released before the result is checked, so a failed pack does not leak them.
    for (PartImage& img : images) cairo_surface_destroy(img.surface);
    if (!packed) return false;

    const std::string atlas = pages.atlasText();
    const std::string json = build.skeleton.dump();
    bool ok = true;
    for (const AtlasPage& page : pages.pages()) {
        const std::vector<uint8_t> png = AtlasPages::pngOf(page);
        const std::string container = assetc::ImageContainerWriter::containerPath("effects/" + page.fileName);
        // Once ok is false the short circuit skips the remaining asset writes, but the loop goes
        // on so that the dump still gets its page pictures.
        ok = ok && !png.empty() &&
             assetc::ImageContainerWriter::writeFile(png, assetc::ImageContainerKind::PngWithoutFraming,
                                                     (root / container).string());
        if (!dump.empty()) writeBytes(dump / page.fileName, std::string(png.begin(), png.end()));
    }
    ok = ok && assetc::SkeletonPackageWriter::writeFile(atlas, json, (root / "effects" / (build.name + ".ja")).string());
    const fs::path sp = root / "ANIMATION" / (build.name + ".sp");
    // A skeleton without sound keys gets no sound file, and one left by an earlier run is removed
    // so that it cannot outlive its keys. A file that does not exist is no error for fs::remove.
    if (!build.sounds.tracks.empty() || !build.sounds.rectangles.empty()) {
        ok = ok && assetc::SpFileWriter::writeFile(build.sounds, sp.string());
    } else {
        std::error_code ec;
        fs::remove(sp, ec);
    }
    // Dump files are a debugging aid: they are written even when an asset write failed, and their
    // own failures do not change the result.
    if (!dump.empty()) {
        writeBytes(dump / (build.name + ".atlas"), atlas);
        writeBytes(dump / (build.name + ".json"), build.skeleton.dump(1));
    }
    if (!ok) std::fprintf(stderr, "skeletons: cannot write the files of %s\n", build.name.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <sources dir> <asset root> <stamp> <sound table json>... [--dump <dir>]\n", argv[0]);
        return 2;
    }
    const fs::path sources = argv[1], root = argv[2], stamp = argv[3];
    std::vector<fs::path> tables;
    fs::path dump;
    for (int i = 4; i < argc; ++i) {
        if (std::string(argv[i]) == "--dump" && i + 1 < argc) {
            dump = argv[++i];
        } else {
            tables.emplace_back(argv[i]);
        }
    }
    std::error_code ec;
    fs::create_directories(root / "effects", ec);
    fs::create_directories(root / "ANIMATION", ec);
    if (!dump.empty()) fs::create_directories(dump, ec);

    std::vector<fs::path> files;
    // With the error code overload a missing directory gives an empty iteration instead of an
    // exception, and the run then ends at the message below.
    for (const auto& entry : fs::directory_iterator(sources, ec)) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    if (files.empty()) {
        std::fprintf(stderr, "skeletons: no skeleton sources in %s\n", sources.string().c_str());
        return 1;
    }
    // Directory order is unspecified; sorting keeps the processing and message order the same on
    // each run.
    std::sort(files.begin(), files.end());
    const SoundIds sounds = readSoundIds(tables);
    bool ok = true;
    // buildOne stands left of the && so that it still runs after an earlier failure, and one run
    // reports the problems of all the sources.
    for (const fs::path& f : files) ok = buildOne(f, sounds, root, dump) && ok;
    if (!ok) return 1;
    // The stamp is reached only when each skeleton was built, so a failed run does not renew it.
    fs::create_directories(stamp.parent_path(), ec);
    std::ofstream(stamp) << files.size() << " skeletons\n";
    return 0;
}
