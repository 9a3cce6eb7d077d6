// The gameplay scene's set-up, controller and vehicle triggers.
#pragma once

void RegisterGameplayModule();
// The gameplay's process-wide inputs, flags and counters back to their start-up values.
void ResetGameplayStatics();
