// Skeleton packages built from the sample exports, written into the fixture's
// asset root in the game's own formats.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "ModelsFixture.h"
#include "writers/SkeletonPackageWriter.h"
#include "writers/SpFileWriter.h"

namespace skeleton_fixture {

inline std::string readSample(const std::string& relative) {
    std::ifstream in(std::string(BUBBLES_TESTDATA_DIR) + "/spine/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The alien sample (animations by index: 0 death, 1 hit 0.3333 s, 2 jump,
// 3 run 0.4 s) as the class "alien": "effects/alien.ja" and its page
// picture "effects/alien.bin".
class SkeletonFixture : public ModelsFixture {
protected:
    static constexpr int kHit = 1;
    static constexpr int kRun = 3;

    void writeAlien() {
        ASSERT_TRUE(assetc::SkeletonPackageWriter::writeFile(readSample("3.7/alien/alien.atlas"),
                                                             readSample("3.7/alien/alien-ess.json"),
                                                             assetPath("effects/alien.ja")));
        writeContainer("effects/alien.png", bytesOf(readSample("3.7/alien/alien.png")));
    }
    void writeSounds(const std::string& name, const assetc::SpFile& file) {
        ASSERT_TRUE(assetc::SpFileWriter::writeFile(file, assetPath("ANIMATION/" + name + ".sp")));
    }
};

}  // namespace skeleton_fixture
