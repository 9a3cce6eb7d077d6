// What the fuzz targets share: a quiet log and, for the loaders, one engine
// with every game class registered over a scratch resource folder that mirrors
// the game's resources (each entry a symbolic link) with one writable spot, so
// a fuzzed file can place the game's real prefabs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <string>

#include "app/Modules.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Resources.hpp"

namespace fuzz {

inline std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// Nothing reaches stderr but the fuzzer's own report.
inline void Quiet() {
    sr::Log::SetEcho(false);
    sr::Log::ClearCapture();
}

class World {
public:
    // Never destroyed: the process ends without tearing the engine down after
    // the object tables it refers to are gone.
    static World& Get() {
        static World* world = new World;
        return *world;
    }
    // Writes `text` as <root>/<folder>/FuzzInput.json; returns the resource path.
    std::string Put(const std::string& folder, const std::string& text) {
        const auto file = root_ / folder / "FuzzInput.json";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        sr::Resources::ClearCache();
        return folder + "/FuzzInput";
    }
    // Writes `text` as the file <root>/<file> (a link standing there is removed
    // first, never written through).
    void PutFile(const std::string& file, const std::string& text) {
        std::filesystem::remove(root_ / file);
        std::ofstream(root_ / file, std::ios::binary | std::ios::trunc) << text;
        sr::Resources::ClearCache();
    }
    sr::Engine& engine() { return *engine_; }

private:
    World() {
        namespace fs = std::filesystem;
        Quiet();
        root_ = fs::temp_directory_path() / ("skyramps-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        const fs::path real = SKYRAMPS_RESOURCE_DIR;
        for (const auto& entry : fs::directory_iterator(real)) {
            const std::string name = entry.path().filename().string();
            if (name == "Scenes" || name == "Prefabs" || name == "Config") {
                // Real folders of links, so the input can sit beside the game's own files.
                fs::create_directories(root_ / name);
                for (const auto& f : fs::directory_iterator(entry.path())) {
                    fs::create_symlink(f.path(), root_ / name / f.path().filename());
                }
            } else {
                fs::create_directory_symlink(entry.path(), root_ / name);
            }
        }
        sr::Resources::SetRoot(root_.string());
        engine_ = std::make_unique<sr::Engine>();
        sr::RegisterGameModules();
    }
    std::filesystem::path root_;
    std::unique_ptr<sr::Engine> engine_;
};

} // namespace fuzz
