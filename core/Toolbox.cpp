/*
 * Hands out the long-lived services, plus the gameplay scene's controller and HUD, from one set of
 * handles shared by the whole program. Awake fills four slots and the two setters fill the others;
 * a getter resolves its handle at the moment of the call, so callers must expect null before
 * registration. The DB getter alone may also create an object and fill its own slot.
 */
#include "core/Toolbox.hpp"

#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "gameplay/GameplayController.hpp"
#include "gameplay/HUDListner.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "services/AdIconHandler.hpp"

SR_DEFINE_CLASS(Toolbox)

namespace {

struct Slots {
    sr::Handle<::GameManager> gameManager;
    sr::Handle<::SoundsManager> soundManager;
    sr::Handle<::DB> db;
    sr::Handle<::AdIconHandler> adIconHandler;
    sr::Handle<::GameplayController> gameplayController;
    sr::Handle<::HUDListner> hudListner;
};

// The function-local static is built on the first call, so the slots exist however early other
// code asks for them.
Slots& S() {
    static Slots slots;
    return slots;
}

} // namespace

::GameManager* Toolbox::GameManager() { return S().gameManager.Get(); }
::SoundsManager* Toolbox::Soundmanager() { return S().soundManager.Get(); }
::DB* Toolbox::DB() {
    if (::DB* db = S().db.Get()) return db;
    // A start-up scene without its progress store (a damaged or stripped
    // file): a stand-in keeps the record, so the game goes on and still saves.
    if (!sr::Engine::Current()) return nullptr;
    sr::Log::Error("Toolbox: the start-up scene brought no DB; a stand-in store keeps the progress record");
    sr::GameObject* o = sr::GameObject::Create("DB (stand-in)");
    sr::DontDestroyOnLoad(o);
    S().db = o->AddComponent<::DB>();
    return S().db.Get();
}
::AdIconHandler* Toolbox::AdIconHandler() { return S().adIconHandler.Get(); }
::GameplayController* Toolbox::GameplayController() { return S().gameplayController.Get(); }
::HUDListner* Toolbox::HUDListner() { return S().hudListner.Get(); }

void Toolbox::Set_GameplayScript(::GameplayController* _game) { S().gameplayController.Reset(_game); }
void Toolbox::Set_HUD(::HUDListner* _hud) { S().hudListner.Reset(_hud); }

void Toolbox::Awake() {
    sr::GameObject& o = gameObject();
    S().gameManager = o.GetComponent<::GameManager>();
    S().soundManager = o.GetComponent<::SoundsManager>();
    S().db = o.GetComponent<::DB>();
    S().adIconHandler = o.GetComponent<::AdIconHandler>();
    sr::DontDestroyOnLoad(&o);
}
