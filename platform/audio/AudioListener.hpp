// AudioListener: the ears of the game. Its statics are the master volume every
// sound is multiplied by (the loading screen turns it to 0 and back to 1) and a
// pause switch that holds every sound at once. As a component it only marks the
// object that hears (the camera) so prefabs can carry one; sound is not
// positional, so where it sits changes nothing.
// The master state belongs to the running engine: it returns to volume 1,
// unpaused, when the engine's audio system goes away.
#pragma once

#include "platform/engine/Component.hpp"

namespace sr {

class AudioListener : public Component {
    SR_CLASS(AudioListener, Component)
public:
    static float volume();             // 0..1
    static void SetVolume(float volume); // clamped to 0..1; applies to sounds already playing
    static bool pause();
    static void SetPause(bool paused); // holds (not stops) every sound; isPlaying stays as it was
    static void ResetMaster();         // volume 1, unpaused
};

} // namespace sr
