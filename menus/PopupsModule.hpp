// The popups every menu screen opens over itself and the small dialogs beside
// them: daily reward, store, settings, language and low-coins panels, the
// quit and withdraw-consent dialogs, and the cross-promotion and
// notification components.
#pragma once

void RegisterPopupsModule();
