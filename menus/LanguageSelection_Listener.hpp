// LanguageSelection_Listener: the language panel ("UI/LanguagePanel", opened
// from the settings popup). The game speaks English only for now; the panel
// says so and its Back closes it.
#pragma once

#include "core/ScreenBase.hpp"

class LanguageSelection_Listener : public ScreenBase {
    SR_CLASS(LanguageSelection_Listener, ScreenBase)
public:
    static inline LanguageSelection_Listener* instance = nullptr; // no code reads it

    void OnPress_Back();
    static void Describe(sr::ClassBuilder<LanguageSelection_Listener>& c);
};
