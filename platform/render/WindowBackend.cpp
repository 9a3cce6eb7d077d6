#include "platform/render/WindowBackend.hpp"

namespace sr {

std::unique_ptr<Backend> CreateWindowBackend() { return nullptr; }

} // namespace sr
