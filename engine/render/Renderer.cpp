#include "engine/render/Renderer.h"

namespace engine {

const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFunc::SrcAlpha, BlendFunc::OneMinusSrcAlpha};
const BlendFunc BlendFunc::ADDITIVE{BlendFunc::SrcAlpha, BlendFunc::One};
const BlendFunc BlendFunc::DISABLE{BlendFunc::One, BlendFunc::Zero};

}  // namespace engine
