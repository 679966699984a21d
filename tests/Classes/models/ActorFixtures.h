// Small ".actor" files for the frame-animation tests, built with the writer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/DataInputStreamEx.h"
#include "engine/base/Log.h"
#include "data/DataOutputStreamEx.h"
#include "models/Animation.h"
#include "support/LogCapture.h"
#include "writers/ActorWriter.h"

namespace actor_fixture {

// Image set 0 "pieces.png" (100 x 100), image set 1 "glow.png".
// Modules: 0 = 40 x 20 at (0, 0), 1 = 20 x 20 at (40, 0), 2 = 30 x 30 of
// glow.png, 3 = 10 x 10 at (60, 60).
inline assetc::ActorFile baseFile() {
    assetc::ActorFile f;
    f.imageSets = {{"pieces.png", {"pieces_hd.png"}}, {"glow.png", {}}};
    // The values are image set, x, y, width and height, so {0, 40, 0, 20, 20} is module 1. Frame
    // pieces refer to modules by their place in this list.
    f.modules = {{0, 0, 0, 40, 20}, {0, 40, 0, 20, 20}, {1, 0, 0, 30, 30}, {0, 60, 60, 10, 10}};
    return f;
}

inline assetc::ActorFrameModule piece(const int module, const int x, const int y, const int transform = 0,
                                      const int colour = -1) {
    assetc::ActorFrameModule fm;
    fm.module = module;
    fm.x = x;
    fm.y = y;
    fm.transform = transform;
    fm.colorEntry = colour;
    return fm;
}

inline assetc::ActorSequence seq(const int frame, const int delay, const int sound = -1) {
    assetc::ActorSequence s;
    s.frameId = frame;
    s.delay = delay;
    s.soundId = sound;
    return s;
}

inline std::vector<uint8_t> bytesOf(const assetc::ActorFile& file) {
    // The stream needs a path, but nothing is flushed here; only its buffer is used.
    TAVO_GAME_LIB::DataOutputStreamEx out("unused");
    assetc::ActorWriter::write(file, out);
    return out.getBuffer();
}

// Animation::read() hands back a raw pointer, which the unique_ptr takes over at once. The bytes
// have to stay alive for the length of the call, as the input stream is built on their address.
inline std::unique_ptr<TAVO_GAME_LIB::Animation> decode(const std::vector<uint8_t>& bytes,
                                                        const std::string& name = "test") {
    TAVO_GAME_LIB::DataInputStreamEx in(bytes.data(), static_cast<int>(bytes.size()));
    return std::unique_ptr<TAVO_GAME_LIB::Animation>(TAVO_GAME_LIB::Animation::read(&in, name));
}

// Goes through the written bytes, so a test that starts from an ActorFile exercises writer and
// reader together. To test damaged data, change the result of bytesOf() and use the overload
// above.
inline std::unique_ptr<TAVO_GAME_LIB::Animation> decode(const assetc::ActorFile& file) {
    return decode(bytesOf(file));
}

}  // namespace actor_fixture
