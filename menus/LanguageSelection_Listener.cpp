/*
 * Logs the Back press, plays the click and then closes the panel; this screen keeps no state that
 * needs saving first.
 */
#include "menus/LanguageSelection_Listener.hpp"

#include "core/Constants.hpp"

SR_DEFINE_CLASS(LanguageSelection_Listener)

void LanguageSelection_Listener::Describe(sr::ClassBuilder<LanguageSelection_Listener>& c) {
    c.Op("OnPress_Back", &LanguageSelection_Listener::OnPress_Back);
}

void LanguageSelection_Listener::OnPress_Back() {
    Analytics::LogEvent("LanguageSelection_Listener_Press_Back");
    PlayClick();
    CloseScreen();
}
