/*
 * Hands the UI component types to RegisterClass one after another, so a new component type of this
 * layer needs a line here as well. Graphic and Selectable are not in the list, although UiSystem
 * looks components up by those two types through IsA when it lays elements out.
 */
#include "platform/ui/UiModule.hpp"

#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Joystick.hpp"
#include "platform/ui/RectMask.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollRect.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"
#include "platform/ui/ToggleGroup.hpp"
#include "platform/ui/UIAnimation.hpp"

namespace sr {

void RegisterUiModule() {
    RegisterClass<Canvas>();
    RegisterClass<RectTransform>();
    RegisterClass<CanvasGroup>();
    RegisterClass<RectMask>();
    RegisterClass<Image>();
    RegisterClass<Text>();
    RegisterClass<Button>();
    RegisterClass<Toggle>();
    RegisterClass<ToggleGroup>();
    RegisterClass<Slider>();
    RegisterClass<InputField>();
    RegisterClass<ScrollRect>();
    RegisterClass<Joystick>();
    RegisterClass<UIAnimation>();
}

} // namespace sr
