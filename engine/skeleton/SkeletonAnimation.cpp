/*
 * Plays one skeleton as a scene node. Creation ties an atlas, skeleton data, a posable skeleton
 * and an animation state together, then asks for frame updates. Each update advances the state,
 * whose events come back through one dispatcher to the node's listeners, and then either poses the
 * skeleton or leaves the pose pending when nobody would see it. Whatever reads or edits the
 * skeleton through the node makes that pending pose first, so a deferred pose cannot overwrite a
 * later edit. Drawing walks the slots in draw order and merges neighbours that share a texture and
 * blend function into one triangle batch.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/texture/Texture2D.h"
#include "engine/texture/TextureCache.h"

namespace engine {

using namespace skeleton;

// Gives the page its texture and takes the page size from the picture itself. On failure it
// returns false before touching the page.
bool TextureCacheAtlasLoader::load(AtlasPage& page) {
    Texture2D* texture = TextureCache::getInstance()->addImage(page.path);
    if (!texture) return false;
    page.rendererObject = texture;
    page.width = texture->getPixelsWide();
    page.height = texture->getPixelsHigh();
    return true;
}

TextureCacheAtlasLoader* TextureCacheAtlasLoader::shared() {
    static TextureCacheAtlasLoader loader;  // stateless, so sharing it is harmless
    return &loader;
}

// Raises the node's dispatch depth for the lifetime of a block. It is a counter because calls
// nest: a listener run from update that calls setAnimation takes the depth from 1 to 2 and back to
// 1, and the node still counts as dispatching until update returns.
class SkeletonAnimation::DispatchScope {
public:
    explicit DispatchScope(SkeletonAnimation& node) : _node(node) { ++_node._dispatchDepth; }
    ~DispatchScope() { --_node._dispatchDepth; }

private:
    SkeletonAnimation& _node;
};

// The pool takes over the creation reference, so a caller that wants to keep the node must retain
// it or add it to a parent.
SkeletonAnimation* SkeletonAnimation::createWithData(const SkeletonData* data) {
    if (!data) return nullptr;
    auto* node = new SkeletonAnimation();
    if (!node->initWithData(data)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

// The atlas has to be read first, because the reader looks up the pictures of regions and meshes
// in it. Either text failing ends the call before a node exists.
SkeletonAnimation* SkeletonAnimation::createWithJson(std::string_view json, std::string_view atlasText,
                                                     const std::string& atlasDir, float scale,
                                                     AtlasTextureLoader* loader) {
    std::string error;
    auto atlas = Atlas::createFromText(atlasText, atlasDir, loader ? loader : TextureCacheAtlasLoader::shared(), &error);
    if (!atlas) {
        log("SKELETON: atlas in [%s] unreadable: %s", atlasDir.c_str(), error.c_str());
        return nullptr;
    }
    SkeletonJson reader(atlas.get());
    reader.setScale(scale);
    auto data = reader.readSkeletonData(json, &error);
    if (!data) {
        log("SKELETON: skeleton data unreadable: %s", error.c_str());
        return nullptr;
    }
    auto* node = new SkeletonAnimation();
    // The node owns both objects before it is initialised, since initWithData keeps only a plain
    // pointer to the data. Releasing the node after a failed init then frees them too.
    node->_ownedAtlas = std::move(atlas);
    node->_ownedData = std::move(data);
    if (!node->initWithData(node->_ownedData.get())) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                                         float scale) {
    FileUtils* files = FileUtils::getInstance();
    const std::string json = files->getStringFromFile(jsonFile);
    const std::string atlas = files->getStringFromFile(atlasFile);
    // An empty file is treated like one that cannot be read.
    if (json.empty() || atlas.empty()) {
        log("SKELETON: [%s] or [%s] cannot be read", jsonFile.c_str(), atlasFile.c_str());
        return nullptr;
    }
    // Keeps everything before the last slash: "ui/hero/hero.atlas" gives "ui/hero".
    const size_t slash = atlasFile.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string() : atlasFile.substr(0, slash);
    return createWithJson(json, atlas, dir, scale);
}

SkeletonAnimation::~SkeletonAnimation() {
    // The state goes first: its entries point into the data.
    _state.reset();
    // The owned data and atlas follow as ordinary members after this body. Members are destroyed
    // in reverse order of declaration, so the data goes before the atlas it refers to.
    _skeleton.reset();
}

// Borrows the data; ownership, if any, was settled by the caller. The state's listener captures
// this node, which is sound because the node owns the state and resets it in its destructor.
bool SkeletonAnimation::initWithData(const SkeletonData* data) {
    if (!Node::init() || !data) return false;
    _data = data;
    _skeleton = std::make_unique<Skeleton>(*data);
    _state = std::make_unique<AnimationState>(*data);
    _state->setListener([this](AnimationState&, EventType type, TrackEntry& entry, const Event* event) {
        onStateEvent(type, entry, event);
    });
    // Gives the bones valid world transforms before the first update, so bounds can be asked for
    // and the node drawn right away.
    _skeleton->updateWorldTransform();
    scheduleUpdate();
    return true;
}

void SkeletonAnimation::onStateEvent(EventType type, TrackEntry& entry, const Event* event) {
    // Copies: a listener may replace itself (or remove the node) while it runs.
    if (type == EventType::Event) {
        if (const EventListener fn = _eventListener) fn(&entry, event);
        return;
    }
    // Points at the member to call, so that the copy and the call below are written once for all
    // the entry listeners.
    const EntryListener* slot = nullptr;
    switch (type) {
        case EventType::Start: slot = &_startListener; break;
        case EventType::Interrupt: slot = &_interruptListener; break;
        case EventType::End: slot = &_endListener; break;
        case EventType::Complete: slot = &_completeListener; break;
        case EventType::Dispose: slot = &_disposeListener; break;
        case EventType::Event: break;
    }
    if (slot && *slot) {
        const EntryListener fn = *slot;
        fn(&entry);
    }
}

// The state may call listeners while it changes tracks, and one of them may remove this node. The
// scope lasts until the return value has been computed, so onExit sees a raised depth throughout.
// The other track functions below hold a scope for the same reason.
TrackEntry* SkeletonAnimation::setAnimation(int track, std::string_view name, bool loop) {
    DispatchScope scope(*this);
    return _state->setAnimation(track, name, loop);
}

TrackEntry* SkeletonAnimation::setAnimation(int track, int index, bool loop) {
    DispatchScope scope(*this);
    return _state->setAnimation(track, index, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int track, std::string_view name, bool loop, float delaySec) {
    DispatchScope scope(*this);
    return _state->addAnimation(track, name, loop, delaySec);
}

TrackEntry* SkeletonAnimation::addAnimation(int track, int index, bool loop, float delaySec) {
    DispatchScope scope(*this);
    return _state->addAnimation(track, index, loop, delaySec);
}

TrackEntry* SkeletonAnimation::setEmptyAnimation(int track) {
    DispatchScope scope(*this);
    return _state->setEmptyAnimation(track);
}

void SkeletonAnimation::clearTracks() {
    DispatchScope scope(*this);
    _state->clearTracks();
}

void SkeletonAnimation::clearTrack(int track) {
    DispatchScope scope(*this);
    _state->clearTrack(track);
}

TrackEntry* SkeletonAnimation::getCurrent(int track) const { return _state->getCurrent(track); }

Animation* SkeletonAnimation::findAnimation(std::string_view name) const { return _data->findAnimation(name); }

void SkeletonAnimation::setTimeScale(float scale) { _state->setTimeScale(scale); }

float SkeletonAnimation::getTimeScale() const { return _state->getTimeScale(); }

namespace {

// Adapts a per-entry typed listener to the state's entry listener, keeping
// the other types' callbacks already set on the entry.
AnimationStateListener forType(EventType wanted, SkeletonAnimation::EntryListener fn) {
    // An empty function must not be wrapped: calling it later would throw std::bad_function_call.
    if (!fn) return nullptr;
    return [wanted, fn](AnimationState&, EventType type, TrackEntry& entry, const Event*) {
        if (type == wanted) fn(&entry);
    };
}

}  // namespace

void SkeletonAnimation::setTrackStartListener(TrackEntry* entry, EntryListener listener) {
    if (entry) entry->setListener(forType(EventType::Start, std::move(listener)));
}

void SkeletonAnimation::setTrackEndListener(TrackEntry* entry, EntryListener listener) {
    if (entry) entry->setListener(forType(EventType::End, std::move(listener)));
}

void SkeletonAnimation::setTrackCompleteListener(TrackEntry* entry, EntryListener listener) {
    if (entry) entry->setListener(forType(EventType::Complete, std::move(listener)));
}

// Does not go through forType, because that adapter drops the Event this listener needs.
void SkeletonAnimation::setTrackEventListener(TrackEntry* entry, EventListener listener) {
    if (!entry) return;
    if (!listener) {
        entry->setListener(nullptr);
        return;
    }
    entry->setListener([fn = std::move(listener)](AnimationState&, EventType type, TrackEntry& e, const Event* ev) {
        if (type == EventType::Event) fn(&e, ev);
    });
}

// Makes a pending pose first. Left pending, it would be applied at the next look at the skeleton
// and undo the reset.
void SkeletonAnimation::setToSetupPose() {
    poseNow();
    _skeleton->setToSetupPose();
    _skeleton->updateWorldTransform();
}

void SkeletonAnimation::setBonesToSetupPose() {
    poseNow();
    _skeleton->setBonesToSetupPose();
    _skeleton->updateWorldTransform();
}

// Slots carry colours and attachments but no transforms, so the bones' world transforms stay valid
// and are not recomputed.
void SkeletonAnimation::setSlotsToSetupPose() {
    poseNow();
    _skeleton->setSlotsToSetupPose();
}

Bone* SkeletonAnimation::findBone(std::string_view name) const { return getSkeleton()->findBone(name); }

Slot* SkeletonAnimation::findSlot(std::string_view name) const { return getSkeleton()->findSlot(name); }

bool SkeletonAnimation::setSkin(std::string_view name) { return getSkeleton()->setSkin(name); }

// Going through getSkeleton settles a pending pose before the change, so that pose cannot replace
// the attachment afterwards. An animation that keys this slot can still do so on the next update.
bool SkeletonAnimation::setAttachment(std::string_view slot, std::string_view key) {
    return getSkeleton()->setAttachment(slot, key);
}

Rect SkeletonAnimation::getSkeletonBounds() const { return getSkeleton()->getBounds(); }

// Maps the node-space bounds through the node's own transform, which gives a rectangle in the
// parent's space.
Rect SkeletonAnimation::getSkeletonBoundingBox() const { return getNodeToParentTransform().apply(getSkeletonBounds()); }

// Const although it may pose the skeleton: constness of the node does not extend to the objects
// its unique_ptr members point to.
Skeleton* SkeletonAnimation::getSkeleton() const {
    poseNow();
    return _skeleton.get();
}

// Looks only at the renderer and at the visible flags from this node up to the top. Position and
// opacity do not count, so a node outside the view or fully transparent is still posed on every
// update.
bool SkeletonAnimation::isSeenThisFrame() const {
    const Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer || !renderer->drawsAnything()) return false;
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

// Costs one check when nothing is pending. World transforms derive from the local pose, so they
// are recomputed after it has been applied.
void SkeletonAnimation::poseNow() const {
    if (!_state->posePending()) return;
    _state->applyPendingPose(*_skeleton);
    _skeleton->updateWorldTransform();
}

void SkeletonAnimation::update(float dt) {
    DispatchScope scope(*this);
    // Set before time advances, so a change of the mute flag already holds for this update.
    _state->setSoundTimelinesMuted(_soundMuted);
    _state->update(dt);
    // The state has the last word on whether a pose may wait. The deferring path skips the world
    // transforms as well, since poseNow computes them once the pose is made.
    if (!isSeenThisFrame() && _state->canDeferPose()) {
        _state->applyDeferringPose(*_skeleton);
        return;
    }
    _state->apply(*_skeleton);
    _skeleton->updateWorldTransform();
}

void SkeletonAnimation::onExit() {
    // Removed from inside our own update or listener: the caller still runs
    // code on this node, so hold it until the pool drains at the frame's end.
    if (_dispatchDepth > 0) {
        // The extra reference is paired with one release from the pool. If the parent held the
        // last one, the count goes 1, 2, then 1 when the parent lets go, and 0 when the pool
        // drains.
        retain();
        autorelease();
    }
    Node::onExit();
}

namespace {

// Premultiplied colours already contain their alpha, so Normal and Additive take the source as it
// is; otherwise the blend multiplies it by source alpha. Multiply and Screen use the same factors
// in both cases.
BlendFunc blendFor(BlendMode mode, bool pma) {
    switch (mode) {
        case BlendMode::Additive: return {pma ? BlendFunc::One : BlendFunc::SrcAlpha, BlendFunc::One};
        case BlendMode::Multiply: return {BlendFunc::DstColor, BlendFunc::OneMinusSrcAlpha};
        case BlendMode::Screen: return {BlendFunc::One, BlendFunc::OneMinusSrcColor};
        case BlendMode::Normal: break;
    }
    return {pma ? BlendFunc::One : BlendFunc::SrcAlpha, BlendFunc::OneMinusSrcAlpha};
}

// Clamps, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.2 gives 255.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Two triangles that share the edge between corners 0 and 2.
const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

}  // namespace

// Submits the batch, if there is one, and empties the buffers. clear keeps their capacity, so
// later batches reuse the memory. Texture and blend are left for the caller to set.
void SkeletonAnimation::flush(Renderer* renderer) {
    if (!_indices.empty()) {
        renderer->drawTriangles(_batchTexture, _vertices.data(), _vertices.size(), _indices.data(), _indices.size(),
                                _batchBlend);
    }
    _vertices.clear();
    _indices.clear();
}

void SkeletonAnimation::draw(Renderer* renderer, const AffineTransform& worldTransform) {
    if (!renderer || !renderer->drawsAnything()) return;
    poseNow();
    const Color3B& nodeColor = getDisplayedColor();
    // Node colour and opacity are 0..255 and the skeleton's colour is 0..1. A skeleton alpha of
    // 0.5 at opacity 51 gives 0.5 * 51 / 255 = 0.1.
    const Color4F tint(_skeleton->color.r * nodeColor.r / 255.0f, _skeleton->color.g * nodeColor.g / 255.0f,
                       _skeleton->color.b * nodeColor.b / 255.0f,
                       _skeleton->color.a * getDisplayedOpacity() / 255.0f);
    _vertices.clear();
    _indices.clear();
    // No slot gets as far as the batch with a null texture, so the first one drawn always starts a
    // new batch.
    _batchTexture = nullptr;

    for (const Slot* slot : _skeleton->getDrawOrder()) {
        const Attachment* att = slot->getAttachment();
        if (!att) continue;
        const AtlasRegion* region = nullptr;
        const float* uvs = nullptr;
        const uint16_t* triangles = nullptr;
        size_t vertexCount = 0, indexCount = 0;
        Color4F attColor;
        if (att->getType() == AttachmentType::Region) {
            const auto* r = static_cast<const RegionAttachment*>(att);
            region = r->region;
            vertexCount = 4;
            _worldVertices.resize(8);
            r->computeWorldVertices(slot->getBone(), _worldVertices.data());
            uvs = r->uvs;
            triangles = kQuadIndices;
            indexCount = 6;
            attColor = r->color;
        } else if (att->getType() == AttachmentType::Mesh) {
            const auto* m = static_cast<const MeshAttachment*>(att);
            region = m->region;
            // The length counts floats, two per vertex: 24 floats are 12 vertices.
            vertexCount = static_cast<size_t>(m->worldVerticesLength / 2);
            _worldVertices.resize(static_cast<size_t>(m->worldVerticesLength));
            m->computeWorldVertices(*slot, _worldVertices.data());
            uvs = m->uvs.data();
            triangles = m->triangles.data();
            indexCount = m->triangles.size();
            attColor = m->color;
        } else {
            continue;
        }
        // No picture for the page: draw nothing rather than flat boxes.
        const Texture2D* texture =
            region && region->page ? dynamic_cast<const Texture2D*>(region->page->rendererObject.get()) : nullptr;
        if (!texture || indexCount == 0 || vertexCount > 65535) continue;

        const float alpha = tint.a * slot->color.a * attColor.a;
        // Leaving here, before the batch comparison, keeps an invisible slot from splitting the
        // batch around it.
        if (alpha <= 0.0f) continue;
        const bool pma = region->page->pma;
        // Colour is scaled by alpha only for premultiplied pages. With alpha 0.5, full red becomes
        // 128 there and stays 255 otherwise.
        const float mul = pma ? alpha : 1.0f;
        const Color4B color(toByte(tint.r * slot->color.r * attColor.r * mul),
                            toByte(tint.g * slot->color.g * attColor.g * mul),
                            toByte(tint.b * slot->color.b * attColor.b * mul), toByte(alpha));
        const BlendFunc blend = blendFor(slot->getData().blendMode, pma);

        // Only neighbours in draw order are merged, which preserves the back-to-front order. The
        // size test keeps indices within 16 bits: 65000 vertices waiting plus 600 new ones exceed
        // 65535, so the waiting ones are drawn first.
        if (texture != _batchTexture || blend != _batchBlend || _vertices.size() + vertexCount > 65535) {
            flush(renderer);
            _batchTexture = texture;
            _batchBlend = blend;
        }
        const auto base = static_cast<uint16_t>(_vertices.size());
        for (size_t i = 0; i < vertexCount; ++i) {
            Vertex v;
            // Attachment vertices are in the node's space; the passed transform takes them on to
            // the renderer's.
            v.position = worldTransform.apply(Vec2(_worldVertices[i * 2], _worldVertices[i * 2 + 1]));
            v.color = color;
            v.uv = Vec2(uvs[i * 2], uvs[i * 2 + 1]);
            _vertices.push_back(v);
        }
        // Attachment indices start at 0 and are shifted to where its vertices begin. A second quad
        // has base 4 and adds 4, 5, 6, 6, 7, 4.
        for (size_t i = 0; i < indexCount; ++i) _indices.push_back(static_cast<uint16_t>(base + triangles[i]));
    }
    // The loop flushes only when a batch ends, so the last one is still waiting here.
    flush(renderer);
}

}  // namespace engine
