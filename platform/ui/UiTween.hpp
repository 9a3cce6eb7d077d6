// UiTween: tweens of screen elements, built on Tween (platform/tween): fades,
// colours, anchored moves, sizes and fill amounts. Each dies with the element's
// object, like any targeted tween, and reads its start value when it starts.
//
//   sr::UiTween::Alpha(panel, 1.f, 10.f);            // fade a panel in
//   sr::UiTween::MoveX(rect, -200.f, 8.f).SetDelay(0.1f);
#pragma once

#include "platform/engine/GameObject.hpp"
#include "platform/tween/Tween.hpp"

namespace sr {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

class UiTween {
public:
    // The object's CanvasGroup alpha when it has one; otherwise the alpha of
    // every Image and Text on it and below it (each from its own alpha).
    static TweenHandle Alpha(GameObject* object, float to, float duration);
    static TweenHandle Alpha(Graphic* graphic, float to, float duration);
    static TweenHandle Alpha(CanvasGroup* group, float to, float duration);
    static TweenHandle ColorTo(Graphic* graphic, const Color& to, float duration);
    // Anchored position, canvas units (y up).
    static TweenHandle Move(RectTransform* rect, Vec2 to, float duration);
    static TweenHandle MoveX(RectTransform* rect, float to, float duration);
    static TweenHandle MoveY(RectTransform* rect, float to, float duration);
    static TweenHandle Size(RectTransform* rect, Vec2 sizeDelta, float duration);
    static TweenHandle FillAmount(Image* image, float to, float duration);
};

} // namespace sr
