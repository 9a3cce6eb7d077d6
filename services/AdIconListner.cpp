/*
 * Walks curricon through the promoted games with one coroutine that runs while the component is
 * enabled. Each turn reads the list afresh, puts up the sprite for the current index and waits
 * before moving on. A press uses the same index to choose the link.
 */
#include "services/AdIconListner.hpp"

#include <string>

#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "platform/engine/Application.hpp"
#include "platform/engine/Reflect.hpp"
#include "services/AdIconHandler.hpp"

SR_DEFINE_CLASS(AdIconListner)

void AdIconListner::Describe(sr::ClassBuilder<AdIconListner>& c) {
    c.Op("On_PressAdIcon", &AdIconListner::On_PressAdIcon);
    c.Op("CR_RotateIcons", &AdIconListner::CR_RotateIcons);
}

void AdIconListner::Reflect(sr::Reflector& r) {
    r("curricon", curricon);
    r("DelayForNext", DelayForNext);
    r("currIconImage", currIconImage);
}

void AdIconListner::OnEnable() { StartCoroutine("CR_RotateIcons"); }

void AdIconListner::OnDisable() { StopCoroutine("CR_RotateIcons"); }

sr::Routine AdIconListner::CR_RotateIcons() {
    for (;;) {
        AdIconHandler* list = Toolbox::AdIconHandler();
        const int total = list ? int(list->GameLinks.size()) : 0;
        // The loop ends here; the next OnEnable starts it again.
        if (total == 0) co_return; // nothing to promote
        // A kept index may not fit the list just read: 5 with 3 links restarts at 0.
        if (curricon < 0 || curricon >= total) curricon = 0;
        if (GameManager* gm = Toolbox::GameManager()) {
            gm->Permanent_Log("curricon :" + std::to_string(curricon) + "total :" + std::to_string(total));
        }
        if (currIconImage && size_t(curricon) < list->GameIcon.size()) currIconImage->sprite = list->GameIcon[size_t(curricon)];
        co_await sr::WaitForSeconds{DelayForNext > 0.f ? DelayForNext : 5.f};
        // With 3 links the index runs 0, 1, 2, 0.
        curricon = curricon + 1 >= total ? 0 : curricon + 1;
    }
}

void AdIconListner::On_PressAdIcon() {
    AdIconHandler* list = Toolbox::AdIconHandler();
    if (!list || curricon < 0 || size_t(curricon) >= list->GameLinks.size()) return;
    sr::Application::OpenURL(list->GameLinks[size_t(curricon)]);
}
