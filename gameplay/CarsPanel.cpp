/*
 * Fills the vehicle tiles with names and pictures when the panel wakes, and passes its button
 * presses on to the gameplay controller, doing nothing when there is none.
 */
#include "gameplay/CarsPanel.hpp"

#include <string>

#include "core/DB.hpp"
#include "core/Toolbox.hpp"
#include "gameplay/GameplayController.hpp"
#include "menus/VehicleThumbnails.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/ui/Image.hpp"

SR_DEFINE_CLASS(CarsPanel)

void CarsPanel::Describe(sr::ClassBuilder<CarsPanel>& c) {
    c.Op("OnPress_Car", &CarsPanel::OnPress_Car);
    c.Op("OnPress_NoThanks", &CarsPanel::OnPress_NoThanks);
}

void CarsPanel::Awake() {
    VehicleThumbnails::Ensure();
    // The level after the panel keeps the ones its result screens may offer:
    // kept from here, they are not read again for it.
    if (DB* db = Toolbox::DB()) VehicleThumbnails::KeepOffers(db->Prefs());
    // Tiles are numbered from 0 without gaps, since the first missing number ends the loop: with
    // Car_0, Car_1 and Car_3 only two are filled.
    for (int i = 0;; ++i) {
        sr::GameObject* tile = gameObject().FindChild("Panel/Car_" + std::to_string(i));
        if (!tile) break;
        VehicleThumbnails::ShowName(tile->FindChild("Name"), i);
        sr::GameObject* picture = tile->FindChild("Picture");
        if (sr::Image* img = picture ? picture->GetComponent<sr::Image>() : nullptr) {
            // Without a picture for this vehicle the tile keeps the sprite it already has.
            if (auto sprite = VehicleThumbnails::Picture(i)) img->sprite = sprite;
        }
    }
}

void CarsPanel::OnPress_Car(int index) {
    if (GameplayController* gc = Toolbox::GameplayController()) gc->OnPress_Car(index);
}

void CarsPanel::OnPress_NoThanks() {
    if (GameplayController* gc = Toolbox::GameplayController()) gc->OnPress_NoThanks();
}
