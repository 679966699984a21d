// The scene-graph node that plays a skeleton: it advances its animation state
// with the engine's frame time, poses the skeleton and draws its region and
// mesh attachments. The skeleton's origin sits at the node's origin.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonRuntime.h"

namespace engine {

// Atlas page textures through the engine's texture cache, keyed by the page's
// path (read through FileUtils). For skeletons whose pictures are plain files.
class TextureCacheAtlasLoader : public skeleton::AtlasTextureLoader {
public:
    bool load(skeleton::AtlasPage& page) override;
    // One shared instance; it holds no state.
    static TextureCacheAtlasLoader* shared();
};

class SkeletonAnimation : public Node {
public:
    using EntryListener = std::function<void(skeleton::TrackEntry* entry)>;
    using EventListener = std::function<void(skeleton::TrackEntry* entry, const skeleton::Event* event)>;

    // `data` is not owned and must outlive the node (the game's cache keeps
    // it). Null for null data.
    static SkeletonAnimation* createWithData(const skeleton::SkeletonData* data);
    // Parses both texts and owns the result. Page pictures resolve against
    // `atlasDir` through `loader` (null: TextureCacheAtlasLoader). Null with
    // one "SKELETON:" log line saying why when a text cannot be used.
    static SkeletonAnimation* createWithJson(std::string_view json, std::string_view atlasText,
                                             const std::string& atlasDir, float scale = 1.0f,
                                             skeleton::AtlasTextureLoader* loader = nullptr);
    // Same, reading both files through FileUtils; the atlas file's folder is
    // the picture folder.
    static SkeletonAnimation* createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                                 float scale = 1.0f);

    // Posed as of the last update (a pose put off while nobody saw the node
    // is made first).
    skeleton::Skeleton* getSkeleton() const;
    skeleton::AnimationState* getState() const { return _state.get(); }
    const skeleton::SkeletonData* getSkeletonData() const { return _data; }

    // Animation control, by name or by position in the data's animation list
    // (see AnimationState for the rules and the out-of-range log line).
    skeleton::TrackEntry* setAnimation(int track, std::string_view name, bool loop);
    skeleton::TrackEntry* setAnimation(int track, int index, bool loop);
    skeleton::TrackEntry* addAnimation(int track, std::string_view name, bool loop, float delaySec = 0.0f);
    skeleton::TrackEntry* addAnimation(int track, int index, bool loop, float delaySec = 0.0f);
    skeleton::TrackEntry* setEmptyAnimation(int track);
    void clearTracks();
    void clearTrack(int track = 0);
    // Null when the track is empty.
    skeleton::TrackEntry* getCurrent(int track = 0) const;
    skeleton::Animation* findAnimation(std::string_view name) const;

    void setTimeScale(float scale);
    float getTimeScale() const;

    // While set, the animations' sound timelines are skipped; copied into the
    // state on every update. False at creation.
    void setSoundMuted(bool muted) { _soundMuted = muted; }
    bool isSoundMuted() const { return _soundMuted; }

    // Listeners for every entry. Each may be replaced or cleared (null) from
    // inside any listener; a listener may also remove this node.
    void setStartListener(EntryListener listener) { _startListener = std::move(listener); }
    void setInterruptListener(EntryListener listener) { _interruptListener = std::move(listener); }
    void setEndListener(EntryListener listener) { _endListener = std::move(listener); }
    void setCompleteListener(EntryListener listener) { _completeListener = std::move(listener); }
    void setDisposeListener(EntryListener listener) { _disposeListener = std::move(listener); }
    void setEventListener(EventListener listener) { _eventListener = std::move(listener); }
    // Listeners for one entry only (called before the ones above).
    void setTrackStartListener(skeleton::TrackEntry* entry, EntryListener listener);
    void setTrackEndListener(skeleton::TrackEntry* entry, EntryListener listener);
    void setTrackCompleteListener(skeleton::TrackEntry* entry, EntryListener listener);
    void setTrackEventListener(skeleton::TrackEntry* entry, EventListener listener);

    // Pose helpers; they take effect in the next draw (world transforms are
    // recomputed at once).
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    skeleton::Bone* findBone(std::string_view name) const;
    skeleton::Slot* findSlot(std::string_view name) const;
    bool setSkin(std::string_view name);
    bool setAttachment(std::string_view slot, std::string_view key);

    // Hull of the attachments as currently posed: in node space, and in the
    // parent's space like Node::getBoundingBox.
    Rect getSkeletonBounds() const;
    Rect getSkeletonBoundingBox() const;

    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& worldTransform) override;
    void onExit() override;

protected:
    SkeletonAnimation() = default;
    ~SkeletonAnimation() override;
    bool initWithData(const skeleton::SkeletonData* data);

private:
    // Marks the stretch in which the state may call listeners, so that
    // leaving the scene graph then keeps the node alive to the frame's end.
    class DispatchScope;

    void onStateEvent(skeleton::EventType type, skeleton::TrackEntry& entry, const skeleton::Event* event);
    // Whether this frame draws the node: a renderer that draws and every
    // ancestor visible. An update for nobody's eyes fires its events and
    // sounds at once and leaves the pose until something looks at it.
    bool isSeenThisFrame() const;
    void poseNow() const;
    void flush(Renderer* renderer);

    std::unique_ptr<skeleton::Atlas> _ownedAtlas;
    std::unique_ptr<skeleton::SkeletonData> _ownedData;
    const skeleton::SkeletonData* _data = nullptr;
    std::unique_ptr<skeleton::Skeleton> _skeleton;
    std::unique_ptr<skeleton::AnimationState> _state;

    bool _soundMuted = false;
    int _dispatchDepth = 0;

    EntryListener _startListener, _interruptListener, _endListener, _completeListener, _disposeListener;
    EventListener _eventListener;

    // Batch being built during draw; reused so drawing allocates nothing once warm.
    std::vector<float> _worldVertices;
    std::vector<Vertex> _vertices;
    std::vector<uint16_t> _indices;
    const Texture2D* _batchTexture = nullptr;
    BlendFunc _batchBlend;
};

}  // namespace engine
