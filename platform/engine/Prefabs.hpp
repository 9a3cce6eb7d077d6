// Building objects from prefab and scene files, and Instantiate.
//
// An object node in a file:
//   { "name": "Panel", "tag": "Untagged", "layer": 0, "active": true,
//     "position": [x,y,z], "rotation": [pitch,yaw,roll degrees], "scale": [x,y,z],
//     "components": [ { "type": "Button", "onClick": "OnPress_Back", ... } ],
//     "children": [ ...nodes... ] }
// or a prefab placed inside another file, with overrides of its root:
//   { "prefab": "UI/CoinEffect", "name": "Coins", "position": [0,1,0], "active": false }
// Component fields are read by the component's Reflect. Objects inside one file
// refer to each other by path from the file's root ("." is the root itself).
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Asset.hpp"
#include "platform/engine/GameObject.hpp"

namespace sr {

struct LoadContext;

// A copy of the prefab under `parent` (or as a root of the active scene), awake
// and enabled before it returns. Null, with one log line, for a null prefab.
GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
// A copy of a prefab by resource path; null (one line) when there is none.
GameObject* Instantiate(const std::string& prefabPath, Transform* parent = nullptr);

// Builds copies of the prefab now, up to `count` waiting, for the next
// Instantiate calls of it in this scene to place without building: what a level
// is sure to show (its screens, its pick-up effects) is built at its load, not
// in the middle of the drive. A copy is exactly what Instantiate would build and
// nothing in it has woken; copies not taken go with the scene. Returns how many
// it built.
int Prepare(const std::shared_ptr<Prefab>& prefab, int count = 1);
int Prepare(const std::string& prefabPath, int count = 1);

namespace detail {
// Builds the tree of a node without running any lifecycle step; references are
// queued in ctx. Logs and skips what it cannot read.
std::unique_ptr<GameObject> BuildNode(const nlohmann::json& node, LoadContext& ctx, const std::string& where);
} // namespace detail

} // namespace sr
