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

void WaitingListener::Start() { Invoke("Revome", 2.f); }

void WaitingListener::Revome() { CloseScreen(); }
