// Reads skeleton data from the exporter's JSON text (3.6 to 4.2 layouts).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class Atlas;

class SkeletonJson {
public:
    // Region and mesh attachments look their pictures up in `atlas`, which
    // must outlive the data. A null atlas loads geometry only (no regions,
    // no texture coordinates); useful for tools and tests.
    explicit SkeletonJson(const Atlas* atlas) : _atlas(atlas) {}

    // Multiplies every length read (positions, sizes, vertices, translations).
    void setScale(float scale) { _scale = scale; }

    // Null when the text cannot be used; `error` (if given) then says why:
    // malformed JSON, a wrong value type, a missing bone, slot, skin, event
    // or atlas region that something refers to, or an unsupported version.
    // Never throws and never logs: the caller decides how to report.
    std::unique_ptr<SkeletonData> readSkeletonData(std::string_view json, std::string* error = nullptr) const;

private:
    const Atlas* _atlas;
    float _scale = 1.0f;
};

}  // namespace engine::skeleton
