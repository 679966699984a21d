// A picture of page forms as their pages build them, drawn with the engine's
// offscreen renderer: for looking at the forms by eye.
#pragma once

#include <string>
#include <vector>

namespace assetc {

// Writes <outDir>/form_NN.png (the blocks shown when the page opens) and
// form_NN_blocks.png (every block, outlined and numbered). 0 on success.
int runPreview(const std::string& root, const std::string& outDir, const std::vector<int>& forms);

}  // namespace assetc
