/*
 * Finds the file behind a resource path, loads it and shares the resulting asset through one
 * process-wide Store. LoadAsset tries the strong cache, then the weak one, and only then resolves
 * the path and passes the file to LoadJsonAsset or to the loader for its extension. Paths are
 * checked by Confined before a file is opened or looked up. A failed load is not remembered, so
 * the next request tries again. Loaders have to be added before the first load that needs them.
 */
#include "platform/engine/Resources.hpp"

#include <SDL_rwops.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"

namespace sr {
namespace {

// is_transparent, together with std::equal_to<>, lets the maps be searched by string_view. The
// standard library guarantees that a string and a view of the same text hash alike.
struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// An asset is stored in cache, which keeps it alive, or in whileHeld, which does not;
// OnlyWhileHeld picks which. An expired weak entry stays until it is overwritten or the caches are
// cleared.
struct Store {
    std::string root = SKYRAMPS_RESOURCE_DIR;
    std::vector<std::pair<std::string, Resources::Loader>> loaders; // by extension
    std::unordered_map<std::string, std::shared_ptr<Asset>, PathHash, std::equal_to<>> cache;
    std::unordered_map<std::string, std::weak_ptr<Asset>, PathHash, std::equal_to<>> whileHeld;
    std::vector<std::string> heldFolders; // each ends in '/'

    bool OnlyWhileHeld(std::string_view path) const {
        for (const std::string& f : heldFolders) {
            // The closing slash of each folder matters: "Sprites/Vehicles/" matches
            // "Sprites/Vehicles/Car" but not "Sprites/VehiclesOld/Car".
            if (path.substr(0, f.size()) == f) return true;
        }
        return false;
    }
};

Store& TheStore() {
    static Store store;
    return store;
}

// Without a type, or with "Prefab", the JSON itself is kept as the prefab's node tree and its
// components are not read here. Other types are created through ClassRegistry and filled by their
// Reflect.
std::shared_ptr<Asset> LoadJsonAsset(const std::string& file, const std::string& path) {
    auto json = Resources::ReadJson(file);
    if (!json) return nullptr;
    // Tested first because StringAt would turn a type that is not a string into "", and the file
    // would pass for a prefab.
    if (json->is_object() && json->contains("type") && !(*json)["type"].is_string()) {
        Log::Warning(file + ": \"type\" should be a string; not loaded");
        return nullptr;
    }
    const std::string type = Resources::StringAt(*json, "type", "");
    if (type.empty() || type == "Prefab") {
        // An array or a bare number gets this far, since StringAt answers "" for anything but an
        // object.
        if (!json->is_object()) {
            Log::Warning(file + ": a prefab file should hold one JSON object; not loaded");
            return nullptr;
        }
        auto prefab = std::make_shared<Prefab>();
        prefab->root = std::move(*json);
        return prefab;
    }
    const ClassInfo* cls = ClassRegistry::Find(type);
    if (!cls || !cls->createAsset) {
        Log::Warning(file + ": unknown asset type '" + type + "'");
        return nullptr;
    }
    std::shared_ptr<Asset> asset(cls->createAsset().release());
    asset->path = path;
    LoadContext ctx;
    ctx.file = file;
    // A bad field only logs a line and the asset survives; a JSON exception out of Reflect drops
    // the whole asset.
    try {
        Reflector r(*json, ctx, type);
        asset->Reflect(r);
        // "type" was read above without the reflector, so it would otherwise be reported as
        // unknown.
        r.ReportUnknownFields({"type", "//"});
    } catch (const nlohmann::json::exception& e) {
        Log::Warning(file + ": unreadable " + type + " (" + Resources::JsonError(e) + "); not loaded");
        return nullptr;
    }
    return asset;
}

} // namespace

void Resources::SetRoot(const std::string& folder) {
    TheStore().root = folder;
    // Cached paths are relative to the old root and could name other files under the new one.
    // Loaders and held folders stay.
    ClearCache();
}

const std::string& Resources::Root() { return TheStore().root; }

void Resources::AddLoader(const std::string& extension, Loader loader) {
    auto& loaders = TheStore().loaders;
    // Keeps one loader per extension. Adding one again also moves it to the end of the order in
    // which Resolve tries extensions.
    loaders.erase(std::remove_if(loaders.begin(), loaders.end(), [&](auto& l) { return l.first == extension; }),
                  loaders.end());
    loaders.emplace_back(extension, std::move(loader));
}

bool Resources::Confined(const std::string& path) {
    bool ok = !path.empty() && path[0] != '/' && path[0] != '\\' && path.find(':') == std::string::npos;
    size_t start = 0;
    // Checks whole path parts: "a/../b" is refused, while "a..b/c" passes. A trailing slash just
    // gives an empty last part.
    while (ok && start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) ok = false;
        start = end + 1;
    }
    if (!ok) Log::Warning("resource path \"" + path + "\" leaves the resource folder; nothing is loaded from it");
    return ok;
}

std::string Resources::StringAt(const nlohmann::json& j, const char* key, const std::string& fallback) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

std::string Resources::JsonError(const std::exception& e) {
    if (auto* p = dynamic_cast<const nlohmann::json::parse_error*>(&e)) {
        return "syntax error at byte " + std::to_string(p->byte);
    }
    if (dynamic_cast<const nlohmann::json::out_of_range*>(&e)) return "a number out of range";
    if (dynamic_cast<const nlohmann::json::type_error*>(&e)) return "a value of the wrong kind";
    return "unreadable";
}

std::optional<nlohmann::json> Resources::ParseJson(const std::string& text, const std::string& source) {
    try {
        return nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::exception& e) {
        Log::Warning(source + ": broken JSON, " + JsonError(e));
        return std::nullopt;
    }
}

// An empty file gives an empty string; nullopt means the path was refused or the file could not be
// opened.
std::optional<std::string> Resources::ReadFile(const std::string& file) {
    if (!Confined(file)) return std::nullopt;
    const std::string full = Root() + "/" + file;
    SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
    if (!rw) return std::nullopt;
    std::string data;
    const Sint64 size = SDL_RWsize(rw);
    if (size > 0) {
        data.resize(size_t(size));
        const size_t got = SDL_RWread(rw, data.data(), 1, data.size());
        // Cuts the buffer to the bytes really read, so a short read leaves no zero padding at the
        // end.
        data.resize(got);
    }
    SDL_RWclose(rw);
    return data;
}

std::optional<nlohmann::json> Resources::ReadJson(const std::string& file) {
    // Checked here as well as in ReadFile, so that a refused path does not also log a "missing"
    // line.
    if (!Confined(file)) return std::nullopt;
    auto text = ReadFile(file);
    if (!text) {
        Log::Warning("missing resource file " + file);
        return std::nullopt;
    }
    return ParseJson(*text, file);
}

// Tries ".json" first, then the loaders' extensions in order, then the path as given. The result
// is still relative to the root: with a ".wav" loader, "Audio/coin" can become "Audio/coin.wav".
std::string Resources::Resolve(const std::string& path) {
    namespace fs = std::filesystem;
    if (!Confined(path)) return {};
    // With an error code, a failed file check counts as "not a file" instead of throwing.
    std::error_code ec;
    const std::string base = Root() + "/" + path;
    if (fs::is_regular_file(base + ".json", ec)) return path + ".json";
    for (const auto& [ext, loader] : TheStore().loaders) {
        if (fs::is_regular_file(base + ext, ec)) return path + ext;
    }
    // A path given with its extension.
    if (fs::is_regular_file(base, ec)) return path;
    return {};
}

bool Resources::Exists(const std::string& path) { return !Resolve(path).empty(); }

std::shared_ptr<Asset> Resources::LoadAsset(std::string_view pathView, bool logMissing) {
    Store& s = TheStore();
    if (auto it = s.cache.find(pathView); it != s.cache.end()) return it->second;
    if (auto it = s.whileHeld.find(pathView); it != s.whileHeld.end()) {
        // The lock fails once the last holder has let go; the file is then read again and the
        // entry overwritten below.
        if (auto held = it->second.lock()) return held;
    }
    const std::string path(pathView);
    if (!Confined(path)) return nullptr;
    const std::string file = Resolve(path);
    if (file.empty()) {
        if (logMissing) Log::Warning("missing resource \"" + path + "\"");
        return nullptr;
    }
    std::shared_ptr<Asset> asset;
    const std::string ext = std::filesystem::path(file).extension().string();
    if (ext == ".json") {
        asset = LoadJsonAsset(file, path);
    } else {
        // A loader must not call AddLoader while it runs, as that changes the list being walked
        // here.
        for (const auto& [e, loader] : s.loaders) {
            if (e == ext) asset = loader(Root() + "/" + file, path);
        }
        if (!asset) Log::Warning("resource \"" + path + "\" (" + file + ") did not load");
    }
    if (!asset) return nullptr;
    asset->path = path;
    // The key is the path as requested, so "Audio/coin" and "Audio/coin.wav" are cached
    // separately.
    if (s.OnlyWhileHeld(path)) s.whileHeld[path] = asset;
    else s.cache[path] = asset;
    return asset;
}

std::vector<std::string> Resources::List(const std::string& folder) {
    // Note for the phone build: an APK's assets cannot be listed like this; it
    // will need an index written at build time.
    namespace fs = std::filesystem;
    std::string dir = folder;
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    if (!dir.empty() && !Confined(dir)) return {};
    std::map<std::string, std::string> byName; // file name -> resource path
    std::error_code ec;
    // A folder that cannot be opened gives an empty iteration, and so an empty list.
    for (const auto& entry : fs::directory_iterator(Root() + "/" + dir, ec)) {
        if (!entry.is_regular_file()) continue;
        const fs::path p = entry.path();
        const std::string stem = p.stem().string();
        if (stem.empty() || stem[0] == '.') continue;
        byName.emplace(p.filename().string(), dir.empty() ? stem : dir + "/" + stem);
    }
    std::vector<std::string> out;
    for (auto& [name, path] : byName) {
        // "coin.json" and "coin.wav" share the resource path "coin", which is listed once, at the
        // place of the first file name.
        if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
    }
    return out;
}

// Assets still held elsewhere live on, but a later load of their path builds a new object.
void Resources::ClearCache() {
    TheStore().cache.clear();
    TheStore().whileHeld.clear();
}

void Resources::CacheWhileHeld(const std::string& folder) {
    std::string f = folder;
    while (!f.empty() && f.back() == '/') f.pop_back();
    // An empty name, or one of slashes only, is ignored, so the whole resource folder cannot be
    // put under this rule.
    if (f.empty()) return;
    f += '/';
    Store& s = TheStore();
    if (std::find(s.heldFolders.begin(), s.heldFolders.end(), f) != s.heldFolders.end()) return;
    s.heldFolders.push_back(f);
    // What is cached already goes by the new rule.
    for (auto it = s.cache.begin(); it != s.cache.end();) {
        if (s.OnlyWhileHeld(it->first)) {
            // The weak reference has to be taken before the erase, which frees the asset if
            // nothing else holds it.
            s.whileHeld[it->first] = it->second;
            it = s.cache.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace sr
