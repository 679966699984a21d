// File helpers the asset programs share: reading a whole file, checking a
// name taken from a list before it becomes an output path, and loading the
// JSON list a program works from. Header-only, as the programs link no
// common library.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace toolfiles {

inline bool readText(const std::filesystem::path &path, std::string &out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Names come from the lists; a relative name without ".." stays inside the
// folder it is written under.
inline bool isSafeRelative(const std::string &name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    for (const auto &part : std::filesystem::path(name))
        if (part == "..") return false;
    return true;
}

// Reads `path` as a JSON object whose `key` holds an array; on failure says
// why on stderr, prefixed with `tag`, and returns false.
inline bool readJsonList(const char *path, const char *key, const char *tag, const char *what, nlohmann::json &doc)
{
    std::string text;
    if (!readText(path, text)) {
        std::fprintf(stderr, "%s: [%s] cannot be read\n", tag, path);
        return false;
    }
    doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains(key) || !doc[key].is_array()) {
        std::fprintf(stderr, "%s: [%s] is not a %s\n", tag, path, what);
        return false;
    }
    return true;
}

} // namespace toolfiles
