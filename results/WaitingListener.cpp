/*
 * Shows a text and closes itself through a coroutine that Start launches once.
 */
#include "results/WaitingListener.hpp"

#include "platform/engine/Reflect.hpp"

SR_DEFINE_CLASS(WaitingListener)

void WaitingListener::Describe(sr::ClassBuilder<WaitingListener>& c) { c.Op("Revome", &WaitingListener::Revome); }

void WaitingListener::Reflect(sr::Reflector& r) {
    r("messageTxt", messageTxt);
    r("HeaderTxt", HeaderTxt);
}

// Either text may be unassigned and is then skipped. Changing the words doesn't extend the time on
// screen.
void WaitingListener::UpdateTxt(const std::string& _str, const std::string& _heading) {
    if (messageTxt) messageTxt->SetText(_str);
    if (HeaderTxt) HeaderTxt->SetText(_heading);
}

void WaitingListener::Start() { StartCoroutine(CR_Remove()); }

sr::Routine WaitingListener::CR_Remove() {
    co_await sr::WaitForSecondsRealtime{kShowSeconds};
    Revome();
}

void WaitingListener::Revome() { CloseScreen(); }
