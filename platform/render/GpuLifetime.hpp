// GpuLifetime: how meshes and textures that were uploaded tell the renderer they
// died, so it frees their GL names at its next frame. The destructors report
// into a small locked list (assets may be released by any code); the renderer,
// the only owner of GL names, takes the list once per frame. Internal to the
// render layer.
#pragma once

#include <cstdint>
#include <vector>

namespace sr::gpu {

enum class AssetKind { Mesh, Texture };

void ReportDead(AssetKind kind, uint64_t gpuId);
// Every death reported since the last call, of that kind.
std::vector<uint64_t> TakeDead(AssetKind kind);

} // namespace sr::gpu
