/*
 * Turns a camera in place towards the spawned vehicle, which it takes at Start and looks up again
 * in each update that finds the target gone.
 */
#include "gameplay/CameraLookAtPlayer.hpp"

#include <string>

#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/GameplayLink.hpp"
#include "platform/engine/Log.hpp"

SR_DEFINE_CLASS(CameraLookAtPlayer)

namespace {

void LogError(const std::string& what) {
    const std::string line = "Error -> " + what;
    if (GameManager* gm = Toolbox::GameManager()) gm->Log(line);
    else sr::Log::Info(line);
}

} // namespace

void CameraLookAtPlayer::Start() { TakeVehicle(); }

void CameraLookAtPlayer::Update() {
    if (sr::GameObject* t = target.Get(); t && !t->IsDestroying()) {
        transform().LookAt(t->transform().position());
        return;
    }
    // A vehicle found here is first looked at in the next update.
    TakeVehicle();
}

void CameraLookAtPlayer::TakeVehicle() {
    target.Reset(GameplayLink::SpawnedVehicle());
    if (!target) LogError("CameraLookAtPlayer: there is no spawned vehicle to look at");
}
