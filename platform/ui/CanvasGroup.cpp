/*
 * Ties the group's three public fields to the names they have in files.
 */
#include "platform/ui/CanvasGroup.hpp"

#include "platform/engine/Reflect.hpp"

namespace sr {

SR_DEFINE_CLASS(CanvasGroup)

void CanvasGroup::Reflect(Reflector& r) {
    r("alpha", alpha);
    r("interactable", interactable);
    r("blocksRaycasts", blocksRaycasts);
}

} // namespace sr
