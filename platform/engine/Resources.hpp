// Resources: everything the game loads by path ("UI/LevelComplete",
// "ScriptableObj/Levels_Mode1/Level_00", "Audio/coin"), relative to the
// resource folder and without extension. Files are read through SDL_RWops so the
// same code reads from an Android package. JSON files become prefabs or data
// records; other extensions go to loaders that the render and audio layers add.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.hpp"

namespace sr {

class Resources {
public:
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& file, const std::string& path)>;

    static void SetRoot(const std::string& folder);
    static const std::string& Root();
    // Adds a loader for files with this extension (".wav"). Later ones win.
    static void AddLoader(const std::string& extension, Loader loader);

    // The asset at `path`, loaded once and cached; null (and one log line) when
    // there is none or it does not load.
    // A path already loaded is found without building a string.
    static std::shared_ptr<Asset> LoadAsset(std::string_view path, bool logMissing = true);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path, bool logMissing = true) {
        return std::dynamic_pointer_cast<T>(LoadAsset(path, logMissing));
    }
    // Every asset of a folder (not its sub-folders), sorted by file name.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) {
        std::vector<std::shared_ptr<T>> out;
        for (const std::string& p : List(folder)) {
            if (auto a = Load<T>(p)) out.push_back(a);
        }
        return out;
    }
    // Resource paths of the files in a folder, sorted by file name.
    static std::vector<std::string> List(const std::string& folder);
    static bool Exists(const std::string& path);
    // The resource's file in full, or nullopt. `file` is relative to the root,
    // with extension.
    static std::optional<std::string> ReadFile(const std::string& file);
    // Parses a JSON resource file; logs one line naming the file on error.
    static std::optional<nlohmann::json> ReadJson(const std::string& file);
    // Parses JSON text; on error logs "<source>: broken JSON ..." and returns
    // nullopt. The line never quotes the text (config files hold account keys).
    static std::optional<nlohmann::json> ParseJson(const std::string& text, const std::string& source);
    // What went wrong in a JSON parse, without the excerpt of the text.
    static std::string JsonError(const std::exception& e);
    // A string member of a JSON object, or `fallback` when the value is not an
    // object, has no such member or it is not a string.
    static std::string StringAt(const nlohmann::json& j, const char* key, const std::string& fallback);
    // True for a relative path that stays inside the resource folder: no ".."
    // part, not absolute. Anything else logs one line and loads nothing.
    static bool Confined(const std::string& path);
    // Full path of the file that a resource path would load, or "".
    static std::string Resolve(const std::string& path);
    static void ClearCache();
    // Assets under `folder` ("Sprites/Vehicles") stay cached only while
    // something else holds them: big pictures few screens show are let go of
    // with the last screen, and a later Load reads the file again.
    static void CacheWhileHeld(const std::string& folder);
};

} // namespace sr
