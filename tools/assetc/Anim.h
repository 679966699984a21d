// Frame-animation classes as the compiler builds them: actions made of timed
// steps, each step a frame of picture parts; written as ".actor" files with
// their pictures packed into image containers under "vfs/".
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Assetc.h"

namespace assetc {

// One picture placed in a frame. Positions are the picture's centre from the
// frame origin with y growing downwards, as the animation files store them.
struct FramePart {
    std::string pic;
    double x = 0, y = 0;
    double sx = 1, sy = 1;
    double rot = 0;
    double alpha = 255;
    uint32_t tint = 0xFFFFFF;
    bool flip = false;
};

struct AnimStep {
    std::vector<FramePart> parts;
    int delay = 1;  // engine frames
    std::string sound;  // a name of the sound table, empty for none
};

struct AnimAction {
    std::string name;
    std::vector<AnimStep> steps;
};

// The sound table's names by id, shared by every class.
using SoundIds = std::map<std::string, int>;

class AnimClass {
public:
    explicit AnimClass(std::string name) : _name(std::move(name)) {}

    const std::string& name() const { return _name; }
    // Adds the action at a fixed index; false when the index is taken.
    bool setAction(int id, AnimAction action);
    // Adds the action at the lowest free index and returns it.
    int addAction(AnimAction action);
    bool hasAction(int id) const { return _actions.count(id) != 0; }
    // The index of the action with that name, or -1.
    int findAction(const std::string& actionName) const;
    const AnimAction* action(int id) const;
    int actionCount() const { return _actions.empty() ? 0 : _actions.rbegin()->first + 1; }
    void markAdditive(const std::string& pic) { _additive.insert(pic); }

    // Writes "ANIMATION/<name>.actor" and the image containers of its
    // pictures. Gaps in the action numbers become empty one-frame actions.
    bool write(Context& ctx, const SoundIds& sounds, std::vector<std::pair<std::string, bool>>& imageSets);

private:
    std::string _name;
    std::map<int, AnimAction> _actions;
    std::set<std::string> _additive;
};

// Reads one action's steps from JSON: entries {"hold": n, "parts": [...]},
// {"tween": n, "from": [...], "to": [...], "ease": "out"} and
// {"repeat": n, "steps": [...]}, each with an optional "sound".
bool parseSteps(Context& ctx, const Json& list, std::vector<AnimStep>& out, const std::string& where);
bool parsePart(const Json& j, FramePart& out);

// Reads a class description (assets/anims/<class>.json) into `cls`.
bool loadAnimClass(Context& ctx, const Json& doc, AnimClass& cls, const std::string& where);

}  // namespace assetc
