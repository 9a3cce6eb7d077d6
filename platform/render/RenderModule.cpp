#include "platform/render/RenderModule.hpp"

#include "platform/engine/Engine.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Renderer.hpp"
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
        // A window decodes while loading (on decoding threads, done by the end
        // of the next draw), so a picture first shown mid-drive costs no decode
        // then; headless nothing may ever ask for the pixels.
        Engine* engine = Engine::Current();
        Renderer* renderer = engine ? engine->FindSubsystem<Renderer>() : nullptr;
        if (renderer && renderer->device()) return Texture::DecodeSoon(file);
        return Texture::OpenFile(file);
    });
}

} // namespace sr
