// The game state as JSON, for tests and for people looking inside a run:
// frame, open pages, what each page shows (its buttons and labels with their
// text and rectangle in design units, y up from the bottom left), the play
// values, the level's occupied cells and the player record's main values. Key names stay stable; later additions only
// add keys.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

namespace desktop {

// Class names of the pages open on the current UILayer's page root, bottom
// (lowest z) first, without namespace. Empty when there is no UILayer.
std::vector<std::string> openPageNames();

// A node's class name as the program knows it ("FengMianPage", not
// "TAVO_GAME_LIB::FengMianPage").
std::string className(const engine::Node& node);

nlohmann::json buildStateDump(long long frame);

// Writes the dump, pretty-printed; false after a "HOST: ..." log line when
// the file cannot be written.
bool writeStateDump(const std::string& path, long long frame);

}  // namespace desktop
