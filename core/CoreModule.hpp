// The core folder's classes: registry, progress store, flow, sounds.
#pragma once

void RegisterCoreModule();
// The core's process-wide flags back to their start-up values.
void ResetCoreStatics();
