// The gameplay scene's set-up, controller and vehicle triggers.
#pragma once

void RegisterGameplayModule();
