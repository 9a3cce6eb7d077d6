#include "gameplay/CarsPanel.hpp"

#include <string>

#include "core/Toolbox.hpp"
#include "gameplay/GameplayController.hpp"
#include "menus/VehicleSelection_Vehicle.hpp"
#include "menus/VehicleThumbnails.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

SR_DEFINE_CLASS(CarsPanel)

void CarsPanel::Describe(sr::ClassBuilder<CarsPanel>& c) {
    c.Op("OnPress_Car", &CarsPanel::OnPress_Car);
    c.Op("OnPress_NoThanks", &CarsPanel::OnPress_NoThanks);
}

void CarsPanel::Awake() {
    VehicleThumbnails::Ensure();
    const auto records = sr::Resources::LoadAll<VehicleSelection_Vehicle>("ScriptableObj/Vehicles");
    for (int i = 0;; ++i) {
        sr::GameObject* tile = gameObject().FindChild("Panel/Car_" + std::to_string(i));
        if (!tile) break;
        if (size_t(i) < records.size()) {
            sr::GameObject* label = tile->FindChild("Name");
            if (sr::Text* t = label ? label->GetComponent<sr::Text>() : nullptr) t->SetText(records[size_t(i)]->name);
        }
        sr::GameObject* picture = tile->FindChild("Picture");
        if (sr::Image* img = picture ? picture->GetComponent<sr::Image>() : nullptr) {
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
