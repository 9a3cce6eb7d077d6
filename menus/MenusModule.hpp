// The menus folder's classes: the panel sequencer, the menu panels, the
// garage's camera and records, and the scenery animators.
#pragma once

void RegisterMenusModule();
