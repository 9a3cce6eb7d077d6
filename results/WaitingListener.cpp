#include "results/WaitingListener.hpp"

#include "platform/engine/Reflect.hpp"

SR_DEFINE_CLASS(WaitingListener)

void WaitingListener::Describe(sr::ClassBuilder<WaitingListener>& c) { c.Op("Revome", &WaitingListener::Revome); }

void WaitingListener::Reflect(sr::Reflector& r) {
    r("messageTxt", messageTxt);
    r("HeaderTxt", HeaderTxt);
}

void WaitingListener::UpdateTxt(const std::string& _str, const std::string& _heading) {
    if (messageTxt) messageTxt->SetText(_str);
    if (HeaderTxt) HeaderTxt->SetText(_heading);
}

// Counted on the loop's own clock: the notice also goes up while the game
// stands still (the vehicle panel, the out-of-time screen), and must not stay.
void WaitingListener::Start() { StartCoroutine(CR_Remove()); }

sr::Routine WaitingListener::CR_Remove() {
    co_await sr::WaitForSecondsRealtime{2.f};
    Revome();
}

void WaitingListener::Revome() { CloseScreen(); }
