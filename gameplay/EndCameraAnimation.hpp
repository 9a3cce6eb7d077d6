// EndCameraAnimation: the rising finish shot. It sits, disabled, on the first
// child of the chase camera's object, with a lens (Camera) of its own that is
// off until the finish. The gameplay controller enables it when the car
// reaches the finish: the lens takes over the view from where the chase camera
// stood and, 0.1 s later, rises to a local height of 60 m while tilting down to
// 45 degrees over 3 s.
// Not for: the level's own finish camera (the level set-up hands that over).
#pragma once

#include "platform/engine/Component.hpp"

class EndCameraAnimation : public sr::Component {
    SR_CLASS(EndCameraAnimation, sr::Component)
public:
    static constexpr float kRiseTo = 60.f;   // local Y, metres
    static constexpr float kTiltTo = 45.f;   // local X angle, degrees
    static constexpr float kDuration = 3.f;  // seconds of game time
    static constexpr float kDelay = 0.1f;

    static void Describe(sr::ClassBuilder<EndCameraAnimation>& c);
    void OnEnable() override;
    void Start() override;
    void Delay();
};
