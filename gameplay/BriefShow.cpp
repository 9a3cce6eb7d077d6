#include "gameplay/BriefShow.hpp"

#include "platform/engine/GameObject.hpp"
#include "platform/engine/Reflect.hpp"

SR_DEFINE_CLASS(BriefShow)

void BriefShow::Reflect(sr::Reflector& r) { r("seconds", seconds); }

// Hiding the object stops the routine, so each showing has a wait of its own.
void BriefShow::OnEnable() { StartCoroutine(CR_Hide()); }

sr::Routine BriefShow::CR_Hide() {
    co_await sr::WaitForSecondsRealtime{seconds};
    gameObject().SetActive(false);
}
