// The core folder's classes: registry, progress store, flow, sounds.
#pragma once

void RegisterCoreModule();
