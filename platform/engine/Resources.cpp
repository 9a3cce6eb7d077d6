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

struct Store {
    std::string root = SKYRAMPS_RESOURCE_DIR;
    std::vector<std::pair<std::string, Resources::Loader>> loaders; // by extension
    std::unordered_map<std::string, std::shared_ptr<Asset>> cache;
};

Store& TheStore() {
    static Store store;
    return store;
}

std::shared_ptr<Asset> LoadJsonAsset(const std::string& file, const std::string& path) {
    auto json = Resources::ReadJson(file);
    if (!json) return nullptr;
    const std::string type = json->is_object() ? json->value("type", std::string()) : std::string();
    if (type.empty() || type == "Prefab") {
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
    Reflector r(*json, ctx, type);
    asset->Reflect(r);
    r.ReportUnknownFields({"type", "//"});
    return asset;
}

} // namespace

void Resources::SetRoot(const std::string& folder) {
    TheStore().root = folder;
    ClearCache();
}

const std::string& Resources::Root() { return TheStore().root; }

void Resources::AddLoader(const std::string& extension, Loader loader) {
    auto& loaders = TheStore().loaders;
    loaders.erase(std::remove_if(loaders.begin(), loaders.end(), [&](auto& l) { return l.first == extension; }),
                  loaders.end());
    loaders.emplace_back(extension, std::move(loader));
}

std::optional<std::string> Resources::ReadFile(const std::string& file) {
    const std::string full = Root() + "/" + file;
    SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
    if (!rw) return std::nullopt;
    std::string data;
    const Sint64 size = SDL_RWsize(rw);
    if (size > 0) {
        data.resize(size_t(size));
        const size_t got = SDL_RWread(rw, data.data(), 1, data.size());
        data.resize(got);
    }
    SDL_RWclose(rw);
    return data;
}

std::optional<nlohmann::json> Resources::ReadJson(const std::string& file) {
    auto text = ReadFile(file);
    if (!text) {
        Log::Warning("missing resource file " + file);
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(*text, nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::parse_error& e) {
        Log::Warning(file + ": broken JSON at byte " + std::to_string(e.byte) + ": " + e.what());
        return std::nullopt;
    }
}

std::string Resources::Resolve(const std::string& path) {
    namespace fs = std::filesystem;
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

std::shared_ptr<Asset> Resources::LoadAsset(const std::string& path, bool logMissing) {
    Store& s = TheStore();
    if (auto it = s.cache.find(path); it != s.cache.end()) return it->second;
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
        for (const auto& [e, loader] : s.loaders) {
            if (e == ext) asset = loader(Root() + "/" + file, path);
        }
        if (!asset) Log::Warning("resource \"" + path + "\" (" + file + ") did not load");
    }
    if (!asset) return nullptr;
    asset->path = path;
    s.cache[path] = asset;
    return asset;
}

std::vector<std::string> Resources::List(const std::string& folder) {
    // Note for the phone build: an APK's assets cannot be listed like this; it
    // will need an index written at build time.
    namespace fs = std::filesystem;
    std::string dir = folder;
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    std::map<std::string, std::string> byName; // file name -> resource path
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Root() + "/" + dir, ec)) {
        if (!entry.is_regular_file()) continue;
        const fs::path p = entry.path();
        const std::string stem = p.stem().string();
        if (stem.empty() || stem[0] == '.') continue;
        byName.emplace(p.filename().string(), dir.empty() ? stem : dir + "/" + stem);
    }
    std::vector<std::string> out;
    for (auto& [name, path] : byName) {
        if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(path);
    }
    return out;
}

void Resources::ClearCache() { TheStore().cache.clear(); }

} // namespace sr
