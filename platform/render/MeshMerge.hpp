// Mesh merging: renderers that draw alike and never move apart become one
// mesh drawn by one renderer, so they cost one draw instead of one each. A
// car's fixed body parts are merged this way (VehicleLooks), and so are a
// course's still pieces (CourseBatching).
//
// Merging is for visuals only: colliders and the parts' objects stay as they
// are, their renderers are just switched off. Do it once, after the parts are
// made.
#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/Material.hpp"

namespace sr {

class GameObject;
class MeshRenderer;
class Texture;

// What a material looks like on screen: two materials with equal looks draw
// the same, so their parts can share one material and one mesh.
using MaterialLook = std::tuple<float, float, float, float, float, float, float, const Texture*, float, float, float,
                                float, bool, bool>;
MaterialLook LookOf(const Material& m);

// Merges the meshes of `parts` (in their world poses) into one mesh in the
// frame of `parent`, drawn with `material` by a renderer on a new child
// `name` of `parent`, which follows the parent as the parts did. The parts'
// renderers are switched off; the new one casts shadows if any of them did.
// The mesh is called `meshPath` (for the F3 overlay and logs).
MeshRenderer* MergeRenderers(const std::vector<MeshRenderer*>& parts, GameObject& parent, const std::string& name,
                             const std::shared_ptr<Material>& material, const std::string& meshPath);

} // namespace sr
