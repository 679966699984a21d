// A fresh directory under the system temp dir, installed as the writable path
// and removed again with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/FileUtils.h"

class TempWritableDir {
public:
    TempWritableDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bubbles-data-XXXXXX").string();
        if (::mkdtemp(pattern.data())) _path = pattern;
        engine::FileUtils::getInstance()->setWritablePath(_path);
    }
    ~TempWritableDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempWritableDir(const TempWritableDir&) = delete;
    TempWritableDir& operator=(const TempWritableDir&) = delete;

    const std::string& path() const { return _path; }
    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};
