// The loading screens' components. They sit on "UI/Loading" (put up before
// every scene change), on "UI/FakeLoading" (the short waits before gameplay)
// and on loading overlays inside scenes; each silences the game while its
// screen shows, and some use the wait for ads. The ad requests are
// fire-and-forget: whether an ad is ready is the ad manager's concern.
//
//   Loading              the timed sequence: interstitial at 3 s, medium banner
//                        at 5 s, then at 8 s banner hidden, next interstitial
//                        requested, gameplay loaded (as its flags say) and the
//                        screen hidden. Timed calls on game time, so a time
//                        scale of 0 holds them; a removed screen runs no more.
//   LoadingListner       master listener volume 0 while shown, 1 when hidden
//   loadingscreen        the same, plus the medium banner while shown
//   DummyLoadingListener volume 0 while shown (left so when hidden) and two
//                        cross-promotion buttons
//   loadingTimeCount     the percentage counter text, 15 per second up to 100
//
// The master listener volume silences music and effects alike without
// touching the sound manager's own volumes.
#pragma once

#include "platform/engine/Component.hpp"
#include "platform/engine/Handle.hpp"

namespace sr {
class Text;
}

class Loading : public sr::Component {
    SR_CLASS(Loading, sr::Component)
public:
    bool NoQuitShow = false;    // no new interstitial is requested at the end
    bool IsGamePlay = false;    // the end of the wait loads the gameplay scene
    bool DontHidBanner = false; // the medium banner stays up at the end

    void OnEnable() override;
    void LoadIAD();
    void ShowMediumBanner();
    void DisableLoading();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<Loading>& c);
};

class LoadingListner : public sr::Component {
    SR_CLASS(LoadingListner, sr::Component)
public:
    void OnEnable() override;
    void OnDisable() override;
};

class loadingscreen : public sr::Component {
    SR_CLASS(loadingscreen, sr::Component)
public:
    void OnEnable() override;
    void OnDisable() override;
};

class DummyLoadingListener : public sr::Component {
    SR_CLASS(DummyLoadingListener, sr::Component)
public:
    void OnEnable() override;
    void QuitLoading();
    // The store pages of the first and second cross-promoted games (settings:
    // the promotion list of Config/game.json).
    void OnPress_CP1();
    void OnPress_CP2();

    static void Describe(sr::ClassBuilder<DummyLoadingListener>& c);
};

class loadingTimeCount : public sr::Component {
    SR_CLASS(loadingTimeCount, sr::Component)
public:
    sr::Handle<sr::Text> count; // shows the percentage
    float temp = 0.f;           // the counter; not reset when shown again

    void Update() override;
    void Reflect(sr::Reflector& r) override;
};
