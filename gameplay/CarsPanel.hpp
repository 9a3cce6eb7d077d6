// CarsPanel: the vehicle panel's own component ("UI/CarsPanel", placed in the
// gameplay scene). The panel offers every vehicle for the coming drive against
// a rewarded video, or the level with the vehicle already chosen. Its buttons
// call these operations, which hand over to the gameplay controller: the
// panel's file cannot name the scene's controller itself.
// Each tile ("Panel/Car_N") shows its vehicle: the name from the garage's
// record ("Name") and its picture ("Picture": the rendered thumbnail where a
// GPU draws, the committed sprite headless).
// Shown and hidden by GameplayController (its CarsPanel field).
#pragma once

#include "platform/engine/Component.hpp"

class CarsPanel : public sr::Component {
    SR_CLASS(CarsPanel, sr::Component)
public:
    // A vehicle's button, bound with the vehicle's index.
    void OnPress_Car(int index);
    // The decline button.
    void OnPress_NoThanks();

    void Awake() override;
    static void Describe(sr::ClassBuilder<CarsPanel>& c);
};
