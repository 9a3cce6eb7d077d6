/*
 * Keeps the flow manager's list in step with what is shown: enabling adds the object and disabling
 * removes it. A subclass must settle registers before the first enable, so that both calls agree.
 */
#include "core/ScreenBase.hpp"

#include "core/GameManager.hpp"
#include "core/SoundsManager.hpp"
#include "core/Toolbox.hpp"
#include "platform/engine/GameObject.hpp"

SR_DEFINE_CLASS(ScreenBase)

void ScreenBase::OnEnable() {
    if (registers) {
        if (GameManager* gm = Toolbox::GameManager()) gm->Add_ActiveUI(&gameObject());
    }
}

void ScreenBase::OnDisable() {
    if (registers) {
        if (GameManager* gm = Toolbox::GameManager()) gm->Remove_ActiveUI(&gameObject());
    }
}

void ScreenBase::PlayClick() {
    if (SoundsManager* s = Toolbox::Soundmanager()) s->PlaySound(s->buttonPress);
}

// Climbs to the topmost parent, so it can be called from a nested object; everything under that
// parent goes too.
void ScreenBase::CloseScreen() {
    sr::GameObject* root = &gameObject();
    while (root->parent()) root = root->parent();
    sr::Destroy(root);
}
