// Assets: things loaded by resource path and shared (prefabs, data records,
// clips, textures). A data record is a JSON file whose "type" names a registered
// Asset class; its fields are read through the class's Reflect, like a
// component's. Loaded assets are cached by path and handed out as shared_ptr.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/ClassInfo.hpp"

namespace sr {

class Reflector;

class Asset {
public:
    virtual ~Asset() = default;
    static const ClassInfo& StaticClass();
    virtual const ClassInfo& GetClass() const { return StaticClass(); }
    virtual void Reflect(Reflector&) {}

    std::string path; // resource path it was loaded from, without extension
};

// A prefab or scene file: an object tree kept as parsed JSON and built on
// Instantiate.
class Prefab : public Asset {
    SR_CLASS(Prefab, Asset)
public:
    nlohmann::json root;
};

} // namespace sr
