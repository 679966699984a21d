// The UI forms: readable form descriptions (assets/forms/*.json) compiled into
// "uiform.bin", with the pictures of their blocks as actions of the "ui"
// frame-animation class.
#pragma once

#include "Anim.h"

namespace assetc {

// Reads every form file, adds the block pictures to `ui` and writes
// "uiform.bin". `formBlocks` receives the block count of each form.
bool compileForms(Context& ctx, AnimClass& ui, std::map<int, int>& formBlocks);

}  // namespace assetc
