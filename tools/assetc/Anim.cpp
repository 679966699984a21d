/*
 * Turns JSON descriptions of frame animations into an actor file and the image containers it draws
 * from. loadAnimClass reads one class, and parseSteps expands holds, tweens and repeats into plain
 * timed steps, so later stages see nothing but lists of parts. AnimClass::write then packs the
 * pictures into pages and turns the parts into numbered modules, colour entries and shared frames.
 * Those numbers are positions in the actor file's lists, so entries must be appended in the order
 * they were numbered. Actions have to be added before write runs, because it works on the actions
 * present at that moment.
 */
#include "Anim.h"

#include <algorithm>
#include <cmath>

#include "writers/ActorWriter.h"
#include "writers/ImageContainerWriter.h"

namespace assetc {

namespace {

constexpr int kPageSize = 2048;
// Gap in pixels right of and below each picture, so that neighbours on a page do not touch.
constexpr int kPadding = 2;

// Maps linear progress 0..1 to eased progress; "out" at 0.5 gives 0.75. The curves start at 0 and
// end at 1, but "back" rises above 1 on the way before it settles. An unknown name falls through
// to linear.
double ease(const std::string& kind, const double t) {
    if (kind == "out") return 1 - (1 - t) * (1 - t);
    if (kind == "in") return t * t;
    if (kind == "inout") return t * t * (3 - 2 * t);
    if (kind == "back") {
        const double s = 1.70158, u = t - 1;
        return u * u * ((s + 1) * u + s) + 1;
    }
    return t;
}

double lerp(const double a, const double b, const double t) { return a + (b - a) * t; }

// Blends each colour channel on its own, so that no channel carries into its neighbour. Halfway
// from 0x000000 to 0xFFFFFF a channel is 127.5, which rounds to 128 and gives 0x808080.
uint32_t lerpRgb(const uint32_t a, const uint32_t b, const double t) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double v = lerp((a >> shift) & 0xFF, (b >> shift) & 0xFF, t);
        out |= static_cast<uint32_t>(std::lround(v)) << shift;
    }
    return out;
}

bool parseParts(const Json& list, std::vector<FramePart>& out) {
    if (!list.is_array()) return false;
    for (const Json& j : list) {
        FramePart p;
        if (!parsePart(j, p)) return false;
        out.push_back(p);
    }
    return true;
}

// Where one picture sits in the packed pages of its class.
struct Placement {
    int imageSet = 0;
    int x = 0, y = 0;
};

struct Page {
    std::string name;
    bool additive = false;
    bool jpeg = false;
    int width = 0, height = 0;
    std::vector<std::pair<const Picture*, Placement>> pictures;
};

// Shelf packing, tallest pictures first, into pages of at most 2048 square.
void packPictures(const std::vector<std::pair<std::string, const Picture*>>& pics, bool additive,
                  const std::string& prefix, std::vector<Page>& pages, std::map<std::string, Placement>& where) {
    std::vector<std::pair<std::string, const Picture*>> sorted = pics;
    // Descending height lets the first picture of a shelf set the shelf's height. The stable sort
    // keeps pictures of equal height in the caller's order, so the same input gives the same
    // pages.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second->height > b.second->height; });
    int shelfX = 0, shelfY = 0, shelfH = 0;
    Page* page = nullptr;
    for (const auto& [name, pic] : sorted) {
        const int w = pic->width + kPadding, h = pic->height + kPadding;
        // Pictures of 1000x500, 1000x400 and 100x300 show the wrap: the second lands at x 1002 and
        // moves shelfX to 2004, then 2004 + 102 exceeds 2048 and the third starts a new shelf at y
        // 502.
        if (page && shelfX + w > kPageSize) {
            shelfY += shelfH;
            shelfX = 0;
            shelfH = 0;
        }
        if (!page || shelfY + h > kPageSize) {
            pages.push_back(Page{});
            // Taken again after every push_back, because growing the vector may move the pages and
            // leave an older pointer dangling.
            page = &pages.back();
            page->name = prefix + std::to_string(pages.size() - 1) + ".png";
            page->additive = additive;
            shelfX = shelfY = shelfH = 0;
        }
        Placement p;
        // The index counts within this call's page list; write shifts it when it joins the lists.
        p.imageSet = static_cast<int>(pages.size()) - 1;
        p.x = shelfX;
        p.y = shelfY;
        where[name] = p;
        page->pictures.push_back({pic, p});
        // The page grows to the last pixel used, without the trailing padding.
        page->width = std::max(page->width, shelfX + pic->width);
        page->height = std::max(page->height, shelfY + pic->height);
        shelfX += w;
        shelfH = std::max(shelfH, h);
    }
}

std::vector<uint8_t> renderPage(const Page& page) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(page.width, 1), std::max(page.height, 1));
    cairo_t* cr = cairo_create(s);
    // SOURCE copies colour and alpha as they are instead of blending them over the transparent
    // page.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (const auto& [pic, at] : page.pictures) {
        cairo_set_source_surface(cr, pic->surface, at.x, at.y);
        cairo_rectangle(cr, at.x, at.y, pic->width, pic->height);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    std::vector<uint8_t> png = encodePng(s);
    cairo_surface_destroy(s);
    return png;
}

// Clamps before rounding so that the result fits a signed 16-bit field; halves round away from
// zero, so -2.5 becomes -3.
int toShort(const double v) { return static_cast<int>(std::lround(std::clamp(v, -32768.0, 32767.0))); }

}  // namespace

bool parsePart(const Json& j, FramePart& p) {
    if (!j.is_object()) return false;
    p.pic = str(j, "pic");
    if (p.pic.empty()) return false;
    p.x = num(j, "x", 0);
    p.y = num(j, "y", 0);
    // "scale" is the default for both axes and "sx" or "sy" overrides one of them: scale 0.5 with
    // sx 2 gives 2 by 0.5.
    const double scale = num(j, "scale", 1);
    p.sx = num(j, "sx", scale);
    p.sy = num(j, "sy", scale);
    p.rot = num(j, "rot", 0);
    p.alpha = std::clamp(num(j, "alpha", 255), 0.0, 255.0);
    uint32_t argb = 0;
    // The alpha byte of the tint is dropped, since opacity comes from "alpha". A malformed colour
    // leaves the tint white.
    if (j.contains("tint") && parseColor(str(j, "tint"), argb)) p.tint = argb & 0xFFFFFF;
    p.flip = flag(j, "flip");
    return true;
}

// Appends to `out` and calls itself for repeats. On failure the steps added so far stay in `out`,
// so the caller must discard them.
bool parseSteps(Context& ctx, const Json& list, std::vector<AnimStep>& out, const std::string& where) {
    if (!list.is_array()) {
        ctx.error("%s: steps must be a list", where.c_str());
        return false;
    }
    for (const Json& e : list) {
        const std::string sound = str(e, "sound");
        // Remembers where this entry's steps begin, so that its sound can be put on the first of
        // them.
        const size_t first = out.size();
        if (e.contains("hold")) {
            AnimStep s;
            s.delay = static_cast<int>(num(e, "hold", 1));
            // Missing parts mean an empty frame, which is a valid pause. The delay has to lie in
            // 1..255.
            if (!parseParts(e.value("parts", Json::array()), s.parts) || s.delay < 1 || s.delay > 255) {
                ctx.error("%s: bad hold step", where.c_str());
                return false;
            }
            out.push_back(std::move(s));
        } else if (e.contains("tween")) {
            const int n = static_cast<int>(num(e, "tween", 2));
            std::vector<FramePart> from, to;
            // Unlike a hold, a tween needs both lists: a missing one arrives here as JSON null and
            // parseParts refuses it.
            if (!parseParts(e.value("from", Json()), from) || !parseParts(e.value("to", Json()), to) || n < 1) {
                ctx.error("%s: bad tween step", where.c_str());
                return false;
            }
            const std::string curve = str(e, "ease", "linear");
            for (int i = 0; i < n; ++i) {
                // Both ends are included, so n = 3 gives t = 0, 0.5 and 1. A single frame shows
                // the end state, which also avoids dividing by zero.
                const double t = ease(curve, n == 1 ? 1.0 : double(i) / (n - 1));
                AnimStep s;
                for (size_t k = 0; k < from.size(); ++k) {
                    FramePart p = from[k];
                    // Parts are paired by position. A part without a partner in `to` stands still,
                    // surplus parts of `to` are ignored, and picture and flip come from `from`.
                    if (k < to.size()) {
                        const FramePart& q = to[k];
                        p.x = lerp(p.x, q.x, t);
                        p.y = lerp(p.y, q.y, t);
                        p.sx = lerp(p.sx, q.sx, t);
                        p.sy = lerp(p.sy, q.sy, t);
                        p.rot = lerp(p.rot, q.rot, t);
                        p.alpha = lerp(p.alpha, q.alpha, t);
                        p.tint = lerpRgb(p.tint, q.tint, t);
                    }
                    s.parts.push_back(p);
                }
                out.push_back(std::move(s));
            }
        } else if (e.contains("repeat")) {
            std::vector<AnimStep> inner;
            if (!parseSteps(ctx, e.value("steps", Json()), inner, where)) return false;
            const int n = static_cast<int>(num(e, "repeat", 1));
            // The copies carry the sounds of the inner steps each time round, while a sound on the
            // repeat entry itself is heard in the first round alone. A count of zero or less adds
            // nothing.
            for (int i = 0; i < n; ++i) out.insert(out.end(), inner.begin(), inner.end());
        } else {
            ctx.error("%s: a step needs hold, tween or repeat", where.c_str());
            return false;
        }
        if (!sound.empty() && out.size() > first) out[first].sound = sound;
    }
    return true;
}

bool loadAnimClass(Context& ctx, const Json& doc, AnimClass& cls, const std::string& where) {
    if (doc.contains("additive") && doc["additive"].is_array())
        for (const Json& a : doc["additive"])
            if (a.is_string()) cls.markAdditive(a.get<std::string>());
    const Json actions = doc.value("actions", Json::array());
    if (!actions.is_array() || actions.empty()) {
        ctx.error("%s: no actions", where.c_str());
        return false;
    }
    // A bad action clears the flag but does not end the loop, so one run reports the problems of
    // the later actions too.
    bool ok = true;
    for (const Json& a : actions) {
        AnimAction action;
        action.name = str(a, "name");
        const std::string here = where + " action " + action.name;
        if (!parseSteps(ctx, a.value("steps", Json()), action.steps, here) || action.steps.empty()) {
            ok = false;
            continue;
        }
        if (a.contains("id") && a["id"].is_number_integer()) {
            if (!cls.setAction(a["id"].get<int>(), std::move(action))) {
                ctx.error("%s: action number %d used twice", where.c_str(), a["id"].get<int>());
                ok = false;
            }
        } else {
            // An action without a number takes the lowest index free at this point. Listed before
            // an action with "id": 0 it would take 0 and make that one fail, so numbered actions
            // belong first.
            cls.addAction(std::move(action));
        }
    }
    return ok;
}

bool AnimClass::setAction(const int id, AnimAction action) {
    if (id < 0 || id > 255 || _actions.count(id)) return false;
    _actions[id] = std::move(action);
    return true;
}

// The map is walked by rising index, so the lowest one wins when two actions share a name.
int AnimClass::findAction(const std::string& actionName) const {
    for (const auto& [id, a] : _actions)
        if (a.name == actionName) return id;
    return -1;
}

// The pointer stays valid while more actions are added, because map nodes do not move.
const AnimAction* AnimClass::action(const int id) const {
    const auto it = _actions.find(id);
    return it == _actions.end() ? nullptr : &it->second;
}

// Fills gaps before it extends the range: with 0, 1 and 3 taken the next index is 2.
int AnimClass::addAction(AnimAction action) {
    int id = 0;
    while (_actions.count(id)) ++id;
    _actions[id] = std::move(action);
    return id;
}

bool AnimClass::write(Context& ctx, const SoundIds& sounds, std::vector<std::pair<std::string, bool>>& imageSets) {
    // Compared again later, so that errors of earlier classes do not stop this one.
    const int errorsBefore = ctx.errorCount();
    // Every picture the class shows, split by how it is stored and drawn.
    std::vector<std::pair<std::string, const Picture*>> plain, additive, jpegs;
    std::set<std::string> seen;
    bool missing = false;
    for (const auto& [id, action] : _actions)
        for (const AnimStep& step : action.steps)
            for (const FramePart& part : step.parts) {
                if (!seen.insert(part.pic).second) continue;
                const Picture* pic = ctx.pictures.get(part.pic);
                if (!pic) {
                    missing = true;  // reported by the store, maybe for an earlier class
                    continue;
                }
                // The JPEG test comes first, so an additive mark has no effect on a JPEG picture.
                if (pic->isJpeg())
                    jpegs.push_back({part.pic, pic});
                else if (pic->additive || _additive.count(part.pic))
                    additive.push_back({part.pic, pic});
                else
                    plain.push_back({part.pic, pic});
            }
    // Leaves before anything is written. `missing` is needed beside the count, because a picture
    // that already failed for another class adds no new error.
    if (missing || ctx.errorCount() != errorsBefore) return false;

    std::vector<Page> pages;
    std::map<std::string, Placement> where;
    packPictures(plain, false, _name + "_", pages, where);
    // Blending is a property of the whole page, so additive pictures cannot share pages with plain
    // ones.
    std::vector<Page> addPages;
    std::map<std::string, Placement> addWhere;
    packPictures(additive, true, _name + "_add", addPages, addWhere);
    for (auto& [name, p] : addWhere) {
        // Additive pages follow the plain ones: with two plain pages, additive page 0 becomes
        // image set 2.
        p.imageSet += static_cast<int>(pages.size());
        where[name] = p;
    }
    for (Page& p : addPages) pages.push_back(std::move(p));
    for (const auto& [name, pic] : jpegs) {
        Page page;
        page.name = fs::path(name).filename().string();
        page.jpeg = true;
        page.width = pic->width;
        page.height = pic->height;
        where[name] = Placement{static_cast<int>(pages.size()), 0, 0};
        page.pictures.push_back({pic, where[name]});
        pages.push_back(std::move(page));
    }

    ActorFile file;
    // Image sets are added in page order, which makes a Placement's imageSet a valid index into
    // the file. The caller's list collects name and blend mode across classes.
    for (const Page& page : pages) {
        file.imageSets.push_back(ActorImageSet{page.name, {}});
        imageSets.push_back({page.name, page.additive});
        const std::string container = ImageContainerWriter::containerPath("vfs/" + page.name);
        const bool ok = page.jpeg ? ImageContainerWriter::writeFile(page.pictures[0].first->jpegFile,
                                                                    ImageContainerKind::WholeFile,
                                                                    ctx.prepare(container))
                                  : ImageContainerWriter::writeFile(renderPage(page),
                                                                    ImageContainerKind::PngWithoutFraming,
                                                                    ctx.prepare(container));
        if (!ok) ctx.error("cannot write %s", container.c_str());
    }
    std::map<std::string, int> moduleOf;
    for (const auto& [name, at] : where) {
        const Picture* pic = ctx.pictures.get(name);
        // The module number is the position the next push_back will fill.
        moduleOf[name] = static_cast<int>(file.modules.size());
        file.modules.push_back(ActorModule{at.imageSet, at.x, at.y, pic->width, pic->height});
    }
    file.motionRecords.push_back(std::vector<int8_t>(5, 0));

    std::map<std::tuple<int, int, int, uint32_t>, int> colorOf;
    std::map<std::vector<std::tuple<int, int, int, int, int>>, int> frameOf;
    // Gives the number of the frame showing these parts and adds the frame if it is new. The key
    // holds rounded values, so tween steps that differ by less than the file can store share one
    // frame.
    auto frameFor = [&](const std::vector<FramePart>& parts) {
        std::vector<ActorFrameModule> pieces;
        std::vector<std::tuple<int, int, int, int, int>> key;
        for (const FramePart& p : parts) {
            const Picture* pic = ctx.pictures.get(p.pic);
            ActorFrameModule fm;
            fm.module = moduleOf[p.pic];
            fm.transform = p.flip ? 4 : 0;
            // Turns the centre into the top-left corner, using the unscaled size: x 10 with width
            // 25 gives -2.5, stored as -3.
            fm.x = toShort(p.x - pic->width / 2.0);
            fm.y = toShort(p.y - pic->height / 2.0);
            const int rot = toShort(p.rot), sx = toShort(p.sx * 100), sy = toShort(p.sy * 100);
            const uint32_t argb = (static_cast<uint32_t>(std::lround(p.alpha)) << 24) | p.tint;
            // Scales are percentages here. A part without rotation, scaling, tint or transparency
            // needs no colour entry, and the test uses rounded values, so a scale of 1.004 counts
            // as 100.
            if (rot != 0 || sx != 100 || sy != 100 || argb != 0xFFFFFFFFu) {
                const auto ck = std::make_tuple(rot, sx, sy, argb);
                auto it = colorOf.find(ck);
                if (it == colorOf.end()) {
                    it = colorOf.emplace(ck, static_cast<int>(file.colorEntries.size())).first;
                    file.colorEntries.push_back(ActorColorEntry{rot, sx, sy, argb});
                }
                fm.colorEntry = it->second;
            }
            pieces.push_back(fm);
            key.emplace_back(fm.module, fm.transform, fm.x, fm.y, fm.colorEntry);
        }
        if (pieces.size() > 255) ctx.error("%s: a frame holds more than 255 pictures", _name.c_str());
        const auto it = frameOf.find(key);
        if (it != frameOf.end()) return it->second;
        const int id = file.addFrame(pieces);
        frameOf[key] = id;
        return id;
    };

    // An action's number is its position in the file, so gaps have to be written too or the later
    // actions would move down.
    for (int id = 0; id < actionCount(); ++id) {
        std::vector<ActorSequence> seqs;
        const auto it = _actions.find(id);
        if (it == _actions.end()) {
            seqs.push_back(ActorSequence{});
            seqs.back().frameId = frameFor({});
        } else {
            for (const AnimStep& step : it->second.steps) {
                ActorSequence s;
                s.delay = step.delay;
                s.frameId = frameFor(step.parts);
                if (!step.sound.empty()) {
                    const auto snd = sounds.find(step.sound);
                    // An unknown sound is counted and the loop goes on, so that the others are
                    // reported as well.
                    if (snd == sounds.end())
                        ctx.error("%s action %d: sound [%s] is not in the sound table", _name.c_str(), id,
                                  step.sound.c_str());
                    else
                        s.soundId = snd->second;
                }
                seqs.push_back(s);
            }
        }
        if (seqs.size() > 255) ctx.error("%s action %d: more than 255 steps", _name.c_str(), id);
        file.addAction(seqs);
    }
    // The image containers are on disk by now, but the actor file is held back if this class had
    // an error.
    if (ctx.errorCount() != errorsBefore) return false;
    const std::string path = "ANIMATION/" + _name + ".actor";
    if (!ActorWriter::writeFile(file, ctx.prepare(path))) {
        ctx.error("cannot write %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace assetc
