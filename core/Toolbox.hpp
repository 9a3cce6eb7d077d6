// Toolbox: the static registry through which any code reaches the long-lived
// services. Its creation step (on the persistent start-up object) fills the four
// service slots from the components beside it and keeps the object across scene
// loads; the gameplay scene's controller and HUD register themselves in the two
// gameplay slots, which keep the last ones registered (read them only while the
// gameplay scene is loaded). The registry owns nothing; slots are handles, so a
// slot whose object is gone reads as null.
#pragma once

#include "platform/engine/Component.hpp"

class GameManager;
class SoundsManager;
class DB;
class AdIconHandler;
class GameplayController;
class HUDListner;

class Toolbox : public sr::Component {
    SR_CLASS(Toolbox, sr::Component)
public:
    static ::GameManager* GameManager();
    static ::SoundsManager* Soundmanager();
    static ::DB* DB();
    static ::AdIconHandler* AdIconHandler();
    static ::GameplayController* GameplayController();
    static ::HUDListner* HUDListner();

    static void Set_GameplayScript(::GameplayController* _game);
    static void Set_HUD(::HUDListner* _hud);

    void Awake() override;
};
