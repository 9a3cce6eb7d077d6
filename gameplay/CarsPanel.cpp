#include "gameplay/CarsPanel.hpp"

#include "core/Toolbox.hpp"
#include "gameplay/GameplayController.hpp"

SR_DEFINE_CLASS(CarsPanel)

void CarsPanel::Describe(sr::ClassBuilder<CarsPanel>& c) {
    c.Op("OnPress_Car", &CarsPanel::OnPress_Car);
    c.Op("OnPress_NoThanks", &CarsPanel::OnPress_NoThanks);
}

void CarsPanel::OnPress_Car(int index) {
    if (GameplayController* gc = Toolbox::GameplayController()) gc->OnPress_Car(index);
}

void CarsPanel::OnPress_NoThanks() {
    if (GameplayController* gc = Toolbox::GameplayController()) gc->OnPress_NoThanks();
}
