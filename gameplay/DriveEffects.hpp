// DriveEffects: what the driving car leaves on the screen besides itself. The
// game adds it to the car it spawns (beside CarAudio); it reads the car's
// controller, wheels and CarAudio's landing count, and changes none of them.
//   shadow      the car's opaque parts cast the sun's shadow (castShadows);
//   skid marks  a dark strip laid on the road behind each wheel that slides
//               (the wheel's skid read-out), brakes hard at speed, or holds
//               a turn at the tyres' limit (hardCornering); a fixed
//               pool of segments, the oldest reused first, each fading out
//               over skidFadeSeconds; all of them one mesh, one draw;
//   landing     a burst of small pooled particles at the wheels when CarAudio
//               counts a landing, more for a harder one: dust on the classic
//               asphalt, sparks on the steel and neon courses; one draw;
//   speed lines thin streaks rushing out from the middle of the screen above
//               speedLinesFrom km/h, drawn under the HUD; none with the
//               settings' reduced-motion switch (CameraFeel::ReducedMotion).
// Nothing draws a headless run: then it does no work at all (it follows the
// renderer's buildsPlan). It stops with the game's pause like the sounds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"
#include "platform/engine/Math.hpp"

namespace sr {
class Renderer;
class CarController;
class GameObject;
class Material;
class Mesh;
class MeshRenderer;
} // namespace sr

class DriveEffects : public sr::Component {
    SR_CLASS(DriveEffects, sr::Component)
public:
    // Tuning.
    float skidFrom = 0.35f;         // a wheel's skid (0 grip .. 1 sliding) that marks the road
    float brakeMarkSpeed = 30.f;    // km/h above which a hard-braking or hard-cornering wheel marks the road
    float hardCornering = 11.f;     // m/s² of sideways pull in a turn that marks the road
    float skidFadeSeconds = 8.f;    // a mark's life
    float skidWidth = 0.24f;        // metres
    float speedLinesFrom = 200.f;   // km/h
    float speedLinesFull = 260.f;   // km/h where the lines are at their thickest

    static constexpr int kSkidSegments = 400;
    static constexpr int kParticles = 32;

    // Read-outs for tests.
    int skidSegmentsLaid() const { return skidLaid_; }
    int particlesAlive() const;
    float speedLines() const { return speedLines_; } // 0 none .. 1 full, this frame
    sr::MeshRenderer* skidRenderer() const;

    void Reflect(sr::Reflector& r) override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Track {
        bool on = false;
        sr::Vec3 left{0.f}, right{0.f}; // the strip's last edge
    };
    struct Particle {
        sr::Handle<sr::GameObject> object;
        sr::Vec3 velocity{0.f};
        float age = 0.f, life = 0.f, size = 0.f;
    };
    void CastShadows();
    void MakeSkidMarks();
    void LayMarks(const sr::CarController& car);
    void AddSegment(Track& t, const sr::Vec3& left, const sr::Vec3& right);
    void MakeParticles();
    void Burst(const sr::CarController& car, float impact);
    void MoveParticles(float dt);
    void DrawSpeedLines(float strength);
    float Random01();

    sr::Handle<sr::GameObject> skidObject_;
    std::shared_ptr<sr::Mesh> skidMesh_;
    std::shared_ptr<sr::Material> skidMaterial_;
    std::vector<Track> tracks_;
    int skidNext_ = 0;
    int skidLaid_ = 0;
    float newestMark_ = -1e9f;
    std::vector<Particle> particles_;
    int landingsSeen_ = 0;
    float speedLines_ = 0.f;
    float linePhase_ = 0.f;
    uint32_t seed_ = 0x9e3779b9u; // its own dice: the game's stay untouched
    bool active_ = false;          // the renderer builds plans this frame
    const sr::Renderer* renderer_ = nullptr; // the engine's, once found: it lives as long as the engine
};
