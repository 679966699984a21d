// Feeds "uiform.bin" and an ".actor" file for its first animation class, cut
// from one input, to the form reader; then asks every block's geometry and
// builds its nodes in each state and steps them, so class and action numbers
// the forms carry meet the animation they name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "models/ResourceDataCache.h"
#include "ui/ScenesHelper.h"
#include "ui/UIData.h"

using namespace TAVO_GAME_LIB;

namespace {

// Enough forms and blocks to reach the tables, few enough to stay fast.
constexpr int kMaxForms = 8;
constexpr int kMaxBlocks = 24;
// Frames stepped, and the few of them that are drawn. Every frame moves the
// players and actions; drawing is what the software rasterizer pays for per
// pixel, and drawing all 90 took most of each input's time.
constexpr int kFrames = 90;
constexpr int kDrawnFrames[] = {0, 1, 45, 89};

// The first class name stored in the form file, or empty.
std::string firstClassName(std::string_view form) {
    if (form.size() < 4) return std::string();
    const auto* b = reinterpret_cast<const uint8_t*>(form.data());
    const size_t length = static_cast<size_t>(b[2] << 8 | b[3]);
    if (form.size() < 4 + length) return std::string();
    return std::string(form.substr(4, length));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFiles& files = fuzz::setUp();
    if (size > fuzz::kMaxInput) return 0;
    const auto parts = fuzz::splitParts(data, size, 2);
    fuzz::putFile(files, "uiform.bin", parts[0]);
    fuzz::putFile(files, "ANIMATION/" + firstClassName(parts[0]) + ".actor", parts[1]);

    engine::Scene* scene = fuzz::startScene();
    UIData* ui = UIData::getInstance();
    ui->load("uiform.bin");
    for (int form = -1; form <= ui->getFormCount() && form < kMaxForms; ++form) {
        ui->isUIDefaultOpEffect(form);
        ui->isUIBlackBG(form);
        for (int block = -1; block <= ui->getBlockCount(form) && block < kMaxBlocks; ++block) {
            ui->getBlockCenterOpenGL(form, block);
            ui->getBlockRectOpenGL(form, block);
            ui->getBlockLeftTop(form, block);
            ui->getBlockScaleX(form, block);
            ui->getBlockShowDelay(form, block);
            ui->isDefaultHideBlock(form, block);
            ui->isBlockHasOpAction(form, block);
            ui->isBlockHasSelectedAction(form, block);
            for (engine::Node* node : {ui->createBlock(form, block, false, true), ui->createBlock(form, block, true, false),
                                       ui->createOpToNormalBlock(form, block, true)}) {
                if (node) scene->addChild(node);
            }
        }
    }
    // Players move on, openings hand over to their normal action.
    fuzz::stepDrawingSome(kFrames, kDrawnFrames);
    fuzz::stopScene();
    UIData::destoryInstance();
    ScenesHelper::destoryInstance();
    ResourceDataCache::destoryInstance();
    fuzz::dropCaches();
    return 0;
}
