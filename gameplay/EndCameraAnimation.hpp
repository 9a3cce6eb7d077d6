// EndCameraAnimation: the rising finish shot. It sits, disabled, on the first
// child of the chase camera's object, with a lens (Camera) of its own that is
// off until the finish. The gameplay controller enables it when the car
// reaches the finish: the lens takes over the view from where the chase camera
// stood and, 0.1 s later, rises over 3 s.
//
// With a car to film, the shot follows the car through the finish: it keeps
// the chase camera's side of the car, moves along with the car and, over the
// 3 s, rises to kFollowHeight and pulls back to kFollowDistance, always aimed
// at the car, so the car drives on in the picture (tilted about 40 degrees
// down at the end) instead of out of it. It never sinks below the height the
// car crossed the line at. Without a car it rises in place to
// a local height of 60 m while tilting down to 45 degrees.
// Its lens draws over the level's own finish camera (Cameras.json depths).
// Not for: the level's own finish camera (the level set-up hands that over).
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/engine/Math.hpp"

class EndCameraAnimation : public sr::Component {
    SR_CLASS(EndCameraAnimation, sr::Component)
public:
    static constexpr float kRiseTo = 60.f;   // local Y, metres (no car)
    static constexpr float kTiltTo = 45.f;   // local X angle, degrees (no car)
    static constexpr float kDuration = 3.f;  // seconds of game time
    static constexpr float kDelay = 0.1f;
    static constexpr float kFollowHeight = 11.f;   // metres above the car at the end
    static constexpr float kFollowDistance = 13.f; // metres beside/behind it at the end
    static constexpr float kAimHeight = 1.3f;      // aims this far above the car's origin (as the chase camera)
    static constexpr float kAimHeightRisen = 4.f;  // ... and this far once risen

    static void Describe(sr::ClassBuilder<EndCameraAnimation>& c);
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void Delay();

private:
    sr::Handle<sr::GameObject> car_;
    sr::Vec3 startOffset_{0.f}; // from the car to the lens when the shot began
    float finishHeight_ = 0.f;  // the car's height then: the shot never sinks below it
    bool rising_ = false;
    double riseStart_ = 0.0;
};
