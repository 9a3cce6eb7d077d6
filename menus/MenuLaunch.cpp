/*
 * Awake notes whether it made the services; the one Update acts on that, then disables itself.
 */
#include "menus/MenuLaunch.hpp"

#include "gameplay/AutoplayLaunch.hpp"

SR_DEFINE_CLASS(MenuLaunch)

void MenuLaunch::Awake() { madeServices_ = AutoplayLaunch::EnsureServices(); }

void MenuLaunch::Update() {
    if (madeServices_) AutoplayLaunch::StopStartupFlow();
    SetEnabled(false);
}
