#include "platform/render/RenderModule.hpp"

#include "platform/engine/Resources.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/SurfaceTextures.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/render/Texture.hpp"

namespace sr {

void RegisterRenderModule() {
    RegisterClass<Texture>();
    RegisterClass<Mesh>();
    RegisterClass<Material>();
    RegisterClass<MeshRenderer>();
    RegisterClass<Camera>();
    RegisterClass<Light>();
    RegisterClass<RenderSettings>();
    RegisterClass<TextMesh>();
    RegisterClass<TextureScroll>();
    Resources::AddLoader(".png", [](const std::string& file, const std::string&) -> std::shared_ptr<Asset> {
        return Texture::OpenFile(file); // pixels decoded when first needed
    });
}

} // namespace sr
