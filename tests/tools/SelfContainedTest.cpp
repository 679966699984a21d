// The checkout is all a build and its tests need: no source, build file or
// script reaches for a folder beside or above the repository, or for a path
// of one particular machine. (The run from a fresh clone in .ci/run checks
// the same thing by doing it.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What a path out of the checkout looks like in our files. The texts are
// split so this file does not match itself.
struct Pattern {
    std::string text;
    const char* why;
};

const std::vector<Pattern>& outsidePatterns() {
    static const std::vector<Pattern> patterns = {
        {std::string("../") + "shared", "a folder beside the checkout"},
        {std::string("SOURCE_DIR}/") + "..", "a folder above the source tree"},
        {std::string("SOURCE_DIR \"/") + "..", "a folder above the source tree"},
        {std::string("SOURCE_DIR) + \"/") + "..", "a folder above the source tree"},
        {std::string("\"/") + "work/", "a path of one machine"},
        {std::string("\"/") + "home/", "a home folder"},
        {std::string("\"/") + "root/", "a home folder"},
        {std::string("/") + "tmp/", "a fixed temporary path"},
    };
    return patterns;
}

bool skippedFolder(const fs::path& relative) {
    const std::string first = relative.begin()->string();
    return first == ".git" || first == ".cache" || first.rfind("build", 0) == 0;
}

bool isText(const std::string& bytes) { return bytes.find('\0') == std::string::npos; }

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(SelfContained, NoFileNamesAPathOutsideTheCheckout) {
    const fs::path root = fs::path(BUBBLES_SOURCE_DIR);
    std::vector<std::string> found;
    int scanned = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = fs::relative(it->path(), root);
        if (it->is_directory() && skippedFolder(relative)) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || it->file_size() > 4 * 1024 * 1024) continue;
        const std::string bytes = readWhole(it->path());
        if (!isText(bytes)) continue;
        ++scanned;
        std::istringstream lines(bytes);
        int number = 0;
        for (std::string line; std::getline(lines, line);) {
            ++number;
            for (const Pattern& p : outsidePatterns()) {
                if (line.find(p.text) == std::string::npos) continue;
                found.push_back(relative.string() + ":" + std::to_string(number) + ": " + p.why + ": " + line);
            }
        }
    }
    EXPECT_GT(scanned, 100) << "the source tree was not found at " << root;
    for (const std::string& f : found) ADD_FAILURE() << f;
}
