// Parsing the largest level file of the generated set, from memory and from
// disk through the file utilities.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/base/FileUtils.h"
#include "game/LevelInfoData.h"
#include "levelgen/LevelGenerator.h"
#include "levelgen/LevelSources.h"

namespace {

// Times LevelInfoData on the longest text the level generator yields, once from memory and once
// from a file. Both benchmarks get the text from largestLevel, which generates it on first use and
// keeps it for the rest of the process. An empty text means that nothing was generated, and both
// then skip with an error. The file benchmark writes the text into a temporary folder and points
// the shared FileUtils there while it runs.
struct Largest {
    int level = 0;
    std::string text;
};

// Generated once: the level with the longest file.
const Largest& largestLevel() {
    static const Largest largest = [] {
        Largest best;
        levelgen::LevelSources sources;
        std::string error;
        // On failure the empty result is kept in the static, so later calls do not try again.
        if (!levelgen::loadLevelSources(std::string(BUBBLES_SOURCE_DIR) + "/assets/levels", sources, error)) {
            std::fprintf(stderr, "LevelParse: %s\n", error.c_str());
            return best;
        }
        for (int level = 1; level <= sources.curve.levelCount; ++level) {
            std::string text;
            // A level that fails to generate is passed over. The strict comparison keeps the
            // lowest level number when two texts are equally long.
            if (levelgen::generateLevelText(level, sources, sources.curve.seed, text, error) &&
                text.size() > best.text.size()) {
                best = {level, text};
            }
        }
        return best;
    }();
    return largest;
}

void BM_ParseLargestLevelText(benchmark::State& state) {
    const Largest& largest = largestLevel();
    if (largest.text.empty()) {
        state.SkipWithError("no level generated");
        return;
    }
    auto record = std::make_unique<LevelInfoData>(largest.level);
    for (auto _ : state) {
        record->load_text(largest.text.c_str());
        // Reading a parsed field through DoNotOptimize keeps the compiler from treating the result
        // as unused.
        benchmark::DoNotOptimize(record->targetCount);
    }
    // Iterations times text length lets the library report throughput in bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(largest.text.size()));
    state.counters["level"] = largest.level;
    state.counters["rows"] = record->rowCount;
}
BENCHMARK(BM_ParseLargestLevelText);

void BM_LoadLargestLevelFile(benchmark::State& state) {
    namespace fs = std::filesystem;
    const Largest& largest = largestLevel();
    if (largest.text.empty()) {
        state.SkipWithError("no level generated");
        return;
    }
    // The process id keeps two runs at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("levelparse_bench_" + std::to_string(::getpid()));
    // An ofstream does not create folders, so this comes before the file is opened.
    fs::create_directories(root / "map_data");
    {
        // The inner block closes the stream, so the text is flushed before the first load.
        std::ofstream out(root / level_file::fileName(largest.level), std::ios::binary);
        out << largest.text;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // FileUtils is shared by the whole process, so the old root is remembered and put back after
    // the loop.
    const std::string oldRoot = files->getAssetRoot();
    files->setAssetRoot(root.string());
    auto record = std::make_unique<LevelInfoData>(largest.level);
    for (auto _ : state) {
        const bool ok = record->load_data(largest.level);
        benchmark::DoNotOptimize(ok);
    }
    files->setAssetRoot(oldRoot);
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(BM_LoadLargestLevelFile);

}  // namespace
