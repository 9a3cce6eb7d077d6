/*
 * Pays a car's first touch into a stored counter, restarts the particles and schedules the
 * object's removal; the sound is started from OnDisable, as the object goes.
 */
#include "gameplay/Coins_pickup.hpp"

#include "platform/audio/AudioSource.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"

SR_DEFINE_CLASS(Coins_pickup)

void Coins_pickup::Reflect(sr::Reflector& r) {
    r("amount_", amount_);
    r("paricles_", paricles_);
}

void Coins_pickup::OnTriggerEnter(sr::Collider& other) {
    // A car's colliders are parts of it: the car is what enters.
    sr::Rigidbody* body = other.attachedRigidbody();
    const sr::GameObject& entering = body ? body->gameObject() : other.gameObject();
    if (!touchLogged_) {
        touchLogged_ = true;
        sr::Log::Info(entering.tag);
    }
    if (entering.tag != "Player" || picked_) return;
    // Set before paying: the object lives on for 0.1 s, and the car's other colliders can still
    // enter meanwhile.
    picked_ = true;
    sr::PlayerPrefs::SetInt(kCounterKey, sr::PlayerPrefs::GetInt(kCounterKey, 0) + amount_);
    sr::Log::Info("coins utha " + gameObject().name);
    if (sr::GameObject* p = paricles_.Get()) {
        // Off and on again, so that an effect object that was already active is enabled afresh.
        p->SetActive(false);
        p->SetActive(true);
    }
    sr::Destroy(&gameObject(), 0.1f);
}

void Coins_pickup::OnDisable() {
    if (auto* sound = gameObject().GetComponent<sr::AudioSource>()) sound->Play();
}
