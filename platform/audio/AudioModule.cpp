/*
 * Registers the audio classes and gives both file extensions the same loader, since LoadFile tells
 * the formats apart by their headers and not by the file name.
 */
#include "platform/audio/AudioModule.hpp"

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/engine/Resources.hpp"

namespace sr {

void RegisterAudioModule() {
    RegisterClass<AudioClip>();
    RegisterClass<AudioSource>();
    RegisterClass<AudioListener>();
    auto load = [](const std::string& file, const std::string&) -> std::shared_ptr<Asset> {
        return AudioClip::LoadFile(file);
    };
    Resources::AddLoader(".wav", load);
    Resources::AddLoader(".ogg", load);
}

} // namespace sr
