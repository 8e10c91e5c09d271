// The data tree the build writes, entered with every module's statics loaded,
// for suites that build real levels and games; left as it was found.
#pragma once

#include <filesystem>
#include <string>

#include "flow/startup.hpp"

namespace support {

class GameData {
  public:
    // The tree below a build directory.
    static std::filesystem::path treeOf(const std::string& buildDir)
    {
        return std::filesystem::path(buildDir) / "data";
    }

    // False, with nothing changed, when the build has not made the tree.
    bool enter(const std::string& buildDir)
    {
        const std::filesystem::path tree = treeOf(buildDir);
        if (!std::filesystem::is_directory(tree)) return false;
        startDir_ = std::filesystem::current_path();
        std::filesystem::current_path(tree);
        loadAllStatics();
        loaded_ = true;
        return true;
    }
    void leave()
    {
        if (!loaded_) return;
        freeAllStatics();
        std::filesystem::current_path(startDir_);
        loaded_ = false;
    }
    bool loaded() const { return loaded_; }

  private:
    std::filesystem::path startDir_;
    bool loaded_ = false;
};

}  // namespace support
