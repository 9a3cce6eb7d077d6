// The gameplay scene's HUD, controls, cameras, start sequence and tutorial.
#pragma once

void RegisterHudModule();
