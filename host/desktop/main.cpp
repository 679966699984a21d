// The desktop program `bubbles`: reads its options and runs the game.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "DesktopHost.h"
#include "HostOptions.h"
#include "engine/app/Application.h"
#include "engine/base/Log.h"

namespace {

constexpr int kExitUsage = 2;

// The folder of the running program.
std::filesystem::path programFolder(const char* argv0) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self.parent_path();
    const std::filesystem::path fromArgs = std::filesystem::absolute(argv0 ? argv0 : "", ec);
    return ec ? std::filesystem::current_path(ec) : fromArgs.parent_path();
}

// "assets" next to the program (a build tree), else the installed assets at
// the same place relative to the program as at install time, so a package
// unpacked anywhere finds its own. The first when neither is there, so the
// message names the build tree's place.
std::string defaultAssetFolder(const char* argv0) {
    const std::filesystem::path folder = programFolder(argv0);
    const std::filesystem::path beside = folder / "assets";
    const std::filesystem::path installed = (folder / BUBBLES_ASSETS_FROM_PROGRAM).lexically_normal();
    std::error_code ec;
    if (!std::filesystem::is_directory(beside, ec) && std::filesystem::is_directory(installed, ec)) {
        return installed.string();
    }
    return beside.string();
}

// $XDG_DATA_HOME/bubbles, else ~/.local/share/bubbles; relative XDG values
// are ignored, as the base directory rules ask.
std::string defaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (std::filesystem::path(xdg) / "bubbles").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return (std::filesystem::path(home) / ".local" / "share" / "bubbles").string();
    return "bubbles-data";
}

}  // namespace

int main(int argc, char** argv) {
    desktop::HostOptions options;
    std::string error;
    const std::vector<std::string> args(argv + 1, argv + argc);
    switch (desktop::parseHostOptions(args, options, error)) {
        case desktop::ParseResult::Help: std::fputs(desktop::hostUsage().c_str(), stdout); return 0;
        case desktop::ParseResult::Version: std::printf("%s\n", desktop::hostVersion().c_str()); return 0;
        case desktop::ParseResult::Error:
            std::fprintf(stderr, "bubbles: %s\n(bubbles --help lists the options)\n", error.c_str());
            return kExitUsage;
        case desktop::ParseResult::Run: break;
    }
    // A player's console shows what went wrong, not the game's trace.
    const bool verbose = options.verbose || desktop::verboseFromEnvironment(std::getenv("BUBBLES_VERBOSE"));
    engine::Log::setConsoleLevel(verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
    if (options.assetDir.empty()) options.assetDir = defaultAssetFolder(argv[0]);
    if (options.dataDir.empty()) options.dataDir = defaultDataFolder();

    desktop::DesktopHost host(options);
    return host.run(&engine_host_native_init);
}
