/*
 * Holds the master volume and pause switch in one static shared by all callers. The setters only
 * store; a sound changes when the audio system next reads the values.
 */
#include "platform/audio/AudioListener.hpp"

#include <algorithm>

namespace sr {

SR_DEFINE_CLASS(AudioListener)

namespace {
struct Master {
    float volume = 1.f;
    bool paused = false;
};
Master& M() {
    static Master m;
    return m;
}
} // namespace

float AudioListener::volume() { return M().volume; }
void AudioListener::SetVolume(float volume) { M().volume = volume > 0.f ? std::min(volume, 1.f) : 0.f; } // NaN reads as 0
bool AudioListener::pause() { return M().paused; }
void AudioListener::SetPause(bool paused) { M().paused = paused; }
void AudioListener::ResetMaster() { M() = Master{}; }

} // namespace sr
