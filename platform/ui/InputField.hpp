// InputField: a one-line text entry. A click focuses it (the UI system keeps
// one focused field); while focused, text typed this frame
// (Input::inputString) is appended up to `characterLimit` characters (UTF-8
// code points; 0 = no limit), Backspace removes the last character, Return
// or a press anywhere else ends the edit. Every change calls `onValueChanged`
// with the text; the end of an edit calls `onEndEdit` with it. The field shows
// its text through `textComponent`, shows `placeholder` while empty, and
// draws a blinking caret after the text while focused.
//
// File fields: those of Selectable, and "text", "characterLimit" (0),
// "contentType" ("Standard" (default) | "IntegerNumber" | "DecimalNumber":
// other characters are dropped), "textComponent" (a path to an object with a
// Text), "placeholder" (a path to an object with a Text or Image),
// "caretColor" (#323232), "caretWidth" (3 canvas units), "caretBlinkRate"
// (blinks a second, 0.85; 0 = steady), "onValueChanged", "onEndEdit"
// (bindings; they get the text unless they fix an argument).
#pragma once

#include <string>

#include "platform/ui/Selectable.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiEvent.hpp"

namespace sr {

class InputField : public Selectable {
    SR_CLASS(InputField, Selectable)
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber };

    std::string text;
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    Handle<Text> textComponent;
    Handle<Graphic> placeholder;
    Color caretColor{0.196f, 0.196f, 0.196f, 1.f};
    float caretWidth = 3.f;
    float caretBlinkRate = 0.85f;
    UiEvent onValueChanged;
    UiEvent onEndEdit;

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnDisable() override;
    std::string DebugText() const override { return text; }

    // Replaces the text (cut to the limit and the content type) and notifies.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends the edit (onEndEdit) when focused.
    void DeactivateInputField();

    void OnPointerDown() override { BeginPress(); }
    void OnPointerUp() override { EndPress(); }
    void OnPointerClick() override;

    // --- The UI system's ---
    // One frame of typing while focused.
    void ProcessTyping(const std::string& typed, bool backspace, bool submit);
    // Shows the text and the placeholder; called before layout.
    void UpdateVisuals();
    // Whether the caret shows now (blinking on the loop's clock).
    bool CaretVisible() const;

private:
    std::string Filter(const std::string& in) const;

    bool focused_ = false;
    double focusTime_ = 0.0;
};

// The number of code points of a UTF-8 string, and the string without its
// last code point.
size_t Utf8Length(const std::string& s);
std::string Utf8DropLast(const std::string& s);

} // namespace sr
