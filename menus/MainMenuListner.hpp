// MainMenuListner: the main menu panel. (Placeholder until the menu scene is
// built: the result screens' Home buttons already set its flag.)
#pragma once

class MainMenuListner {
public:
    // Set by the result screens' Home buttons.
    static inline bool backtoMenu = false;
};
