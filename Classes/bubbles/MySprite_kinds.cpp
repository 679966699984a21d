// Which class and picture each bubble kind gets, and re-skinning a bubble.
#include "bubbles/MySprite.h"

#include "bubbles/BigDiscolorBubble.h"
#include "bubbles/BigUmbrellaBubble.h"
#include "bubbles/BlackBubble.h"
#include "bubbles/BlackholeBubble.h"
#include "bubbles/BoltBubble.h"
#include "bubbles/BowBubble.h"
#include "bubbles/BrushBubble.h"
#include "bubbles/CloudBubble.h"
#include "bubbles/EggBubble.h"
#include "bubbles/FloatBubble.h"
#include "bubbles/IceBubble.h"
#include "bubbles/LucencyBubble.h"
#include "bubbles/RainbowBubble.h"
#include "bubbles/ReduceBubble.h"
#include "bubbles/SmallDiscolorBubble.h"
#include "bubbles/SmallUmbrellaBubble.h"
#include "bubbles/StoneBubble.h"
#include "bubbles/UFObubble.h"
#include "bubbles/VirusBubble.h"
#include "bubbles/ZoomBubble.h"
#include "engine/texture/SpriteFrame.h"
#include "engine/texture/SpriteFrameCache.h"

// Doubles as the list of kinds createForKind can build: a kind that returns null here gets no
// bubble, even if the class switch below has a case for it. The names must match entries in the
// sprite-frame cache.
const char* MySprite::pictureForKind(int kind) {
    switch (kind) {
        case 0: return "bubbles/blue_bubble.png";
        case 1: return "bubbles/red_bubble.png";
        case 2: return "bubbles/yellow_bubble.png";
        case 3: return "bubbles/green_bubble.png";
        // Kinds 4, 5 and 7 reuse the pictures of other colours, so a picture name does not
        // identify a kind.
        case 4: return "bubbles/purple_bubble.png";
        case 5: return "bubbles/green_bubble.png";
        case 6: return "bubbles/lucency.png";
        case 7: return "bubbles/green_bubble.png";
        case 10: return "bubbles/iron.png";
        case 12: return "bubbles/ice.png";
        case 13: return "bubbles/bei.png";
        case 14: return "bubbles/b.png";
        // Kinds whose look comes from elsewhere, such as the cloud's child animation, still need a
        // name here, because null would stop them from being created.
        case 63: return "bubbles/nothing.png";
        case 66: return "bubbles/libao.png";
        case 69: return "bubbles/purple_bubble.png";
        case 70: return "bubbles/pink_bubble.png";
        case 81: return "bubbles/lucency.png";
        case 82: return "bubbles/nothing.png";
        case 83: return "bubbles/gongjian.png";
        case 84: return "bubbles/shuazi.png";
        case 85: return "bubbles/heiqiu.png";
        case 86: return "bubbles/brown_bubble.png";
        case 87: return "bubbles/darkblue_bubble.png";
        case 88: return "bubbles/nothing.png";
        case 89: return "bubbles/nothing.png";
        case 90: return "bubbles/g.png";
        case 91: return "bubbles/f.png";
        case 92: return "bubbles/h.png";
        case 100: return "bubbles/nothing.png";
        case 101: return "bubbles/nothing.png";
        case 102: return "bubbles/nothing.png";
        case 103: return "bubbles/nothing.png";
        case 104: return "bubbles/nothing.png";
        case 105: return "bubbles/nothing.png";
        case 106: return "bubbles/nothing.png";
        case 107: return "bubbles/g.png";
        case 108: return "bubbles/nothing.png";
        case 110: return "bubbles/fangdaj.png";
        case 111: return "bubbles/qiqiu.png";
        case 112: return "bubbles/renyi.png";
        case 118: return "bubbles/superEgg.png";
        case 120: return "bubbles/nothing.png";
        case 121: return "bubbles/nothing.png";
        // Kinds 300 to 303 look like 0 to 3 but keep their own number. They become plain MySprite
        // objects, and since getBubbleColor has no case for them they pop in white.
        case 300: return "bubbles/blue_bubble.png";
        case 301: return "bubbles/red_bubble.png";
        case 302: return "bubbles/yellow_bubble.png";
        case 303: return "bubbles/green_bubble.png";
        default: return nullptr;  // 11, 26, 65, 72 and kinds no level uses
    }
}

// Resolves the picture first and picks the class second, so both null exits happen before a bubble
// is allocated. The result is autoreleased; a caller that wants to keep it must add it to a parent
// or retain it.
MySprite* MySprite::createForKind(int kind, int subType, int row, int col) {
    const char* picture = pictureForKind(kind);
    if (!picture) {
        return nullptr;
    }
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture);
    if (!frame) {
        return nullptr;  // the cache has logged the missing frame
    }
    // Each case passes a sprite frame, so the classes' decorate receives true. A new special class
    // needs a case here and a picture in pictureForKind.
    switch (kind) {
        case 6: return BoltBubble::createCustom(frame, kind, subType, row, col);
        case 10: return StoneBubble::createCustom(frame, kind, subType, row, col);
        case 12: return IceBubble::createCustom(frame, kind, subType, row, col);
        case 14: return RainbowBubble::createCustom(frame, kind, subType, row, col);
        case 63: return CloudBubble::createCustom(frame, kind, subType, row, col);
        case 81: return LucencyBubble::createCustom(frame, kind, subType, row, col);
        case 82: return UFObubble::createCustom(frame, kind, subType, row, col);
        case 83: return BowBubble::createCustom(frame, kind, subType, row, col);
        case 84: return BrushBubble::createCustom(frame, kind, subType, row, col);
        case 85: return BlackBubble::createCustom(frame, kind, subType, row, col);
        case 89: return VirusBubble::createCustom(frame, kind, subType, row, col);
        case 100: return ReduceBubble::createCustom(frame, kind, subType, row, col);
        case 101: return BlackholeBubble::createCustom(frame, kind, subType, row, col);
        case 102: return EggBubble::createCustom(frame, kind, subType, row, col);
        case 105: return BigUmbrellaBubble::createCustom(frame, kind, subType, row, col);
        case 106: return SmallUmbrellaBubble::createCustom(frame, kind, subType, row, col);
        case 110: return ZoomBubble::createCustom(frame, kind, subType, row, col);
        case 111: return FloatBubble::createCustom(frame, kind, subType, row, col);
        case 120: return BigDiscolorBubble::createCustom(frame, kind, subType, row, col);
        case 121: return SmallDiscolorBubble::createCustom(frame, kind, subType, row, col);
        // Plain bubbles and special kinds without a class of their own: kind 104, for example, has
        // a picture but no case above, so it becomes a MySprite with kind 104.
        default: return MySprite::createCustom(frame, kind, subType, row, col);
    }
}

namespace {

// The pictures a bubble can be re-skinned to: the launcher's colours and the
// booster shots.
bool hasSwapPicture(int kind) {
    // Every kind accepted here must also have a name in pictureForKind, because swap_texture
    // passes that result straight to the frame cache without testing it for null.
    switch (kind) {
        case 0: case 1: case 2: case 3: case 69: case 70: case 85: case 86: case 87:
        case 14: case 90: case 91: case 92:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Changes the data and looks of an existing object, not its C++ class. An IceBubble given kind 1
// shows the red picture but still dies with the ice animation; a bubble of another class has to
// come from createForKind.
void MySprite::swap_texture(int kind, MySprite* bubble) {
    if (!bubble) {
        return;
    }
    // Stored before the picture is checked, so kind 12, which is not in the swap list, is still
    // recorded while the old frame stays. subType, row and col are not touched.
    bubble->kind = kind;
    if (hasSwapPicture(kind)) {
        // If the cache has no such frame, the old picture stays although the kind has already
        // changed.
        if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(pictureForKind(kind))) {
            bubble->setSpriteFrame(frame);
        }
    }
    // Runs for every kind, with or without a new picture, and takes decorations and the turn
    // counter along. Afterwards an egg's hitOnce finds no player and does nothing, while
    // showCounter builds a fresh label. decorate is not run again here, but clone does run it on
    // the copy.
    bubble->removeAllChildrenWithCleanup(true);
}
