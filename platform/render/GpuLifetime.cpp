#include "platform/render/GpuLifetime.hpp"

#include <mutex>

namespace sr::gpu {
namespace {

struct DeadLists {
    std::mutex mutex;
    std::vector<uint64_t> meshes;
    std::vector<uint64_t> textures;
};

DeadLists& Lists() {
    // Never destroyed: assets held by other statics (the white picture, the
    // resource cache) die at exit after any static of this file would.
    static DeadLists* lists = new DeadLists;
    return *lists;
}

} // namespace

void ReportDead(AssetKind kind, uint64_t gpuId) {
    DeadLists& l = Lists();
    std::lock_guard<std::mutex> lock(l.mutex);
    (kind == AssetKind::Mesh ? l.meshes : l.textures).push_back(gpuId);
}

std::vector<uint64_t> TakeDead(AssetKind kind) {
    DeadLists& l = Lists();
    std::lock_guard<std::mutex> lock(l.mutex);
    std::vector<uint64_t> out;
    out.swap(kind == AssetKind::Mesh ? l.meshes : l.textures);
    return out;
}

} // namespace sr::gpu
