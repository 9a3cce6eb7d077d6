/*
 * Collects a star rating and sends the player on according to it. RateStar keeps the choice in
 * starcheck, initStar draws it, and OnPress_Rate acts on it later. The ways out meet in Close,
 * which opens the level complete screen.
 */
#include "results/RateUsListner.hpp"

#include "core/DB.hpp"
#include "core/GameManager.hpp"
#include "platform/engine/Reflect.hpp"
#include "results/ResultFlow.hpp"

SR_DEFINE_CLASS(RateUsListner)

using namespace ResultFlow;

void RateUsListner::Describe(sr::ClassBuilder<RateUsListner>& c) {
    c.Op("RateStar", &RateUsListner::RateStar);
    c.Op("initStar", &RateUsListner::initStar);
    c.Op("OnPress_Rate", &RateUsListner::OnPress_Rate);
    c.Op("OnPress_Close", &RateUsListner::OnPress_Close);
    c.Op("BeckFromFB", &RateUsListner::BeckFromFB);
    c.Op("Close", &RateUsListner::Close);
}

void RateUsListner::Reflect(sr::Reflector& r) {
    r("FillStars", FillStars);
    r("feedBackBG", feedBackBG);
}

void RateUsListner::RateStar(int starCount) {
    PlayClick();
    // Set before the range check, so even a count outside 1 to 5 marks the game as rated, though
    // it leaves the stars as they were.
    Prefs().AppRated(true);
    if (starCount < 1 || starCount > 5) return;
    starcheck = starCount;
    initStar(starCount);
}

void RateUsListner::initStar(int totalStar) {
    for (size_t i = 0; i < FillStars.size(); ++i) {
        // Lights the first totalStar entries: 3 turns on indexes 0, 1 and 2 and turns the rest
        // off, which also undoes a higher earlier choice.
        if (sr::GameObject* s = FillStars[i].Get()) s->SetActive(int(i) < totalStar);
    }
}

void RateUsListner::OnPress_Rate() {
    PlayClick();
    // With starcheck still 0 neither branch applies, and the dialog waits for a star.
    if (starcheck >= 1 && starcheck <= 3) {
        if (sr::GameObject* f = feedBackBG.Get()) f->SetActive(true);
    } else if (starcheck >= 4) {
        OpenOwnStorePage();
        Close();
    }
}

void RateUsListner::OnPress_Close() {
    PlayClick();
    Close();
}

void RateUsListner::BeckFromFB() {
    PlayClick();
    Close();
}

void RateUsListner::Close() {
    // A second press while the dialog is being destroyed would otherwise open another level
    // complete screen.
    if (IsDestroying()) return;
    Flow().InstantiateUI_LevelComplete();
    CloseScreen();
}
