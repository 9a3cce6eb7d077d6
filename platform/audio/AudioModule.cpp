#include "platform/audio/AudioModule.hpp"

namespace sr {

void RegisterAudioModule() {}

} // namespace sr
