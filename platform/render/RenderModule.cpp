#include "platform/render/RenderModule.hpp"

namespace sr {

void RegisterRenderModule() {}

} // namespace sr
