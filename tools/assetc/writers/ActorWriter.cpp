/*
 * Serialises a frame animation from flat tables that refer to each other by index. Frames own a
 * run of the frame module table and actions a run of the sequence table, each given as a first
 * index and a count; addFrame and addAction append a run and its owner together to keep the two in
 * step. writeFile runs checkFits before it makes the stream, then write emits the tables in a
 * fixed order. There are no tags between sections, so order and field widths are the format.
 */
#include "writers/ActorWriter.h"

#include "data/DataOutputStreamEx.h"
#include "engine/base/Log.h"
#include "text/String.h"

using TAVO_GAME_LIB::DataOutputStreamEx;
using TAVO_GAME_LIB::String;

namespace assetc {

namespace {

// Narrows a table size to the int that the records and stream calls take. checkFits compares the
// sizes as size_t, before any narrowing.
int count(const size_t n) { return static_cast<int>(n); }

void writeBox(DataOutputStreamEx& out, const ActorBox& box) {
    out.writeShort(box.left);
    out.writeShort(box.top);
    out.writeShort(box.right);
    out.writeShort(box.bottom);
}

// Has a variable length: the two counts at the end tell how many zero shorts follow each of them.
// With pairCount 2 and quintupleCount 1 that is 4 zeros after the first count and 5 after the
// second.
void writeSequence(DataOutputStreamEx& out, const ActorSequence& s) {
    out.writeShort(s.hurtId);
    out.writeShort(s.skipNum);
    out.writeShort(s.moveDistance);
    out.writeShort(s.reserve);
    out.writeChar(s.delay);
    out.writeShort(s.frameId);
    out.writeShort(s.soundId);
    out.writeShort(0);
    out.writeShort(0);
    out.writeShort(s.pairCount);
    for (int i = 0; i < 2 * s.pairCount; ++i) out.writeShort(0);
    out.writeShort(s.quintupleCount);
    for (int i = 0; i < 5 * s.quintupleCount; ++i) out.writeShort(0);
}

}  // namespace

// The first index has to be taken before the insert, while the table size still equals the
// position of the first new piece. With 4 modules in the table, adding 3 pieces gives firstModule
// 4, moduleCount 3 and a table of 7. An empty list gives a frame with count 0.
int ActorFile::addFrame(const std::vector<ActorFrameModule>& pieces, const int collisionBox, const int attackBox) {
    ActorFrame frame;
    frame.collisionBox = collisionBox;
    frame.attackBox = attackBox;
    frame.moduleCount = count(pieces.size());
    frame.firstModule = count(frameModules.size());
    frameModules.insert(frameModules.end(), pieces.begin(), pieces.end());
    frames.push_back(frame);
    return count(frames.size()) - 1;
}

// Works like addFrame, on the sequence table: the start is read before the steps are appended. The
// steps refer to frames by index, so the values addFrame returned can be used as their frameId.
int ActorFile::addAction(const std::vector<ActorSequence>& steps, const int motion) {
    ActorAction action;
    action.motion = motion;
    action.sequenceCount = count(steps.size());
    action.firstSequence = count(sequences.size());
    sequences.insert(sequences.end(), steps.begin(), steps.end());
    actions.push_back(action);
    return count(actions.size()) - 1;
}

void ActorWriter::write(const ActorFile& file, DataOutputStreamEx& out) {
    out.writeChar(file.header);
    out.writeChar(count(file.imageSets.size()));
    for (const ActorImageSet& set : file.imageSets) {
        out.writeUTF(String(set.name));
        out.writeChar(count(set.alternativeNames.size()));
        for (const std::string& alt : set.alternativeNames) out.writeUTF(String(alt));
    }
    out.writeShort(count(file.modules.size()));
    for (const ActorModule& m : file.modules) {
        out.writeChar(m.imageSet);
        out.writeShort(m.x);
        out.writeShort(m.y);
        out.writeShort(m.width);
        out.writeShort(m.height);
    }
    out.writeShort(count(file.unusedBytes.size()));
    for (const uint8_t b : file.unusedBytes) out.writeChar(b);
    // The loop runs to size() inclusive, giving one short more than there are bytes: 2 bytes are
    // followed by 3 zeros, and an empty section still has 1.
    for (size_t i = 0; i <= file.unusedBytes.size(); ++i) out.writeShort(0);
    out.writeShort(count(file.unusedInts.size()));
    for (const int v : file.unusedInts) out.writeInt(v);

    out.writeShort(count(file.frames.size()));
    for (const ActorFrame& f : file.frames) {
        out.writeChar(f.collisionBox);
        out.writeChar(f.attackBox);
    }
    // From here the frame data is stored by column: all the counts, then all the first indices.
    // Merging the two loops would change the layout.
    for (const ActorFrame& f : file.frames) out.writeChar(f.moduleCount);
    for (const ActorFrame& f : file.frames) out.writeShort(f.firstModule);
    const ActorFrame* lastFrame = file.frames.empty() ? nullptr : &file.frames.back();
    // Closes the column of first indices with the end of the last run. Frames of 2 and 3 modules
    // give 0, 2 and then 5; without frames the single value is 0. This matches the table size when
    // the last frame's run ends the table, as it does after addFrame.
    out.writeShort(lastFrame ? lastFrame->firstModule + lastFrame->moduleCount : 0);

    out.writeShort(count(file.frameModules.size()));
    for (const ActorFrameModule& fm : file.frameModules) {
        out.writeChar(fm.transform);
        out.writeShort(fm.module);
        out.writeShort(fm.x);
        out.writeShort(fm.y);
        out.writeShort(fm.particleGroup);
        out.writeShort(fm.unused[0]);
        out.writeShort(fm.colorEntry);
        out.writeShort(fm.unused[1]);
    }

    out.writeShort(count(file.actions.size()));
    for (const ActorAction& a : file.actions) out.writeChar(a.motion);
    for (const ActorAction& a : file.actions) out.writeChar(a.sequenceCount);
    for (const ActorAction& a : file.actions) out.writeShort(a.firstSequence);
    const ActorAction* lastAction = file.actions.empty() ? nullptr : &file.actions.back();
    // The same closing end index for the sequence runs, 0 when there are no actions.
    out.writeShort(lastAction ? lastAction->firstSequence + lastAction->sequenceCount : 0);

    out.writeShort(count(file.sequences.size()));
    for (const ActorSequence& s : file.sequences) writeSequence(out, s);

    // Both box counts come before either list, so the collision boxes cannot be written together
    // with their own count.
    out.writeShort(count(file.collisionBoxes.size()));
    out.writeShort(count(file.attackBoxes.size()));
    for (const ActorBox& box : file.collisionBoxes) writeBox(out, box);
    for (const ActorBox& box : file.attackBoxes) writeBox(out, box);

    out.writeShort(count(file.motionRecords.size()));
    for (const std::vector<int8_t>& record : file.motionRecords) {
        // A record always takes five bytes, with no length stored: {7, 8} becomes 7, 8, 0, 0, 0,
        // and anything past the fifth value is dropped.
        for (size_t i = 0; i < 5; ++i) out.writeChar(i < record.size() ? record[i] : 0);
    }

    out.writeShort(count(file.colorEntries.size()));
    for (const ActorColorEntry& c : file.colorEntries) {
        out.writeShort(c.rotationDeg);
        out.writeInt(c.scaleX100);
        out.writeInt(c.scaleY100);
        // The cast keeps the 32 bits as they are, so 0xFFFFFFFF is passed as -1.
        out.writeInt(static_cast<int>(c.argb));
    }
}

// Returns the first limit that is broken, so fixing one may bring up another. Counts stored in a
// byte may be 0 to 255. The frame module table may use the full unsigned short range, while the
// other tables stop at the signed limit of 32767.
std::string ActorWriter::checkFits(const ActorFile& file) {
    constexpr size_t kByte = 255, kShort = 32767, kUnsignedShort = 65535;
    if (file.imageSets.size() > kByte) return "more than 255 image sets";
    for (const ActorImageSet& set : file.imageSets) {
        if (set.alternativeNames.size() > kByte) return "more than 255 alternative names for " + set.name;
    }
    for (const ActorFrame& f : file.frames) {
        if (f.moduleCount < 0 || static_cast<size_t>(f.moduleCount) > kByte) return "a frame of more than 255 modules";
    }
    for (const ActorAction& a : file.actions) {
        if (a.sequenceCount < 0 || static_cast<size_t>(a.sequenceCount) > kByte)
            return "an action of more than 255 sequences";
    }
    if (file.frameModules.size() > kUnsignedShort) return "more than 65535 frame modules";
    const size_t tables[] = {file.modules.size(), file.unusedBytes.size(), file.unusedInts.size(),
                             file.frames.size(), file.actions.size(), file.sequences.size(),
                             file.collisionBoxes.size(), file.attackBoxes.size(), file.motionRecords.size(),
                             file.colorEntries.size()};
    for (const size_t n : tables) {
        if (n > kShort) return "a table of more than 32767 entries";
    }
    return std::string();
}

bool ActorWriter::writeFile(const ActorFile& file, const std::string& path) {
    const std::string why = checkFits(file);
    if (!why.empty()) {
        engine::log("ASSETC: [%s] cannot be written: %s", path.c_str(), why.c_str());
        return false;
    }
    // The stream is made only once the check has passed. write returns nothing, so the result of
    // flush() is what tells the caller whether the output succeeded.
    DataOutputStreamEx out(path.c_str());
    write(file, out);
    return out.flush();
}

}  // namespace assetc
