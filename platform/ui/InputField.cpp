/*
 * Keeps one line of text valid while it is edited. Typing and the setters go through Filter,
 * UpdateVisuals then copies the result to the child components, and onValueChanged fires only if
 * the filtered text differs. Focus is held both in focused_ and in the UI system, and
 * ActivateInputField and DeactivateInputField update the two together.
 */
#include "platform/ui/InputField.hpp"

#include <cmath>

#include "platform/engine/Engine.hpp"
#include "platform/engine/Reflect.hpp"
#include "platform/engine/Time.hpp"
#include "platform/ui/UiSystem.hpp"

namespace sr {
namespace {

// UTF-8 bytes after a character's first have the form 10xxxxxx: in C3 A9 only A9 passes.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The code points of a UTF-8 string, each as its bytes.
std::vector<std::string> CodePoints(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        // Takes at least one byte each round, so a stray continuation byte cannot stall the loop.
        size_t j = i + 1;
        while (j < s.size() && IsContinuation(static_cast<unsigned char>(s[j]))) ++j;
        out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

} // namespace

size_t Utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) {
        if (!IsContinuation(c)) ++n;
    }
    return n;
}

// Steps back over continuation bytes to the lead byte and cuts there, so a character of several
// bytes goes as a whole.
std::string Utf8DropLast(const std::string& s) {
    if (s.empty()) return s;
    size_t i = s.size() - 1;
    while (i > 0 && IsContinuation(static_cast<unsigned char>(s[i]))) --i;
    return s.substr(0, i);
}

SR_DEFINE_CLASS(InputField)

void InputField::Reflect(Reflector& r) {
    Selectable::Reflect(r);
    r("text", text);
    r("characterLimit", characterLimit);
    std::string type = contentType == ContentType::IntegerNumber   ? "IntegerNumber"
                       : contentType == ContentType::DecimalNumber ? "DecimalNumber"
                                                                   : "Standard";
    r("contentType", type);
    if (type == "Standard") contentType = ContentType::Standard;
    else if (type == "IntegerNumber") contentType = ContentType::IntegerNumber;
    else if (type == "DecimalNumber") contentType = ContentType::DecimalNumber;
    else r.Context().Error(r.Where(), "field 'contentType': unknown value \"" + type + "\"");
    r("textComponent", textComponent);
    r("placeholder", placeholder);
    r("caretColor", caretColor);
    r("caretWidth", caretWidth);
    r("caretBlinkRate", caretBlinkRate);
    r("onValueChanged", onValueChanged.calls);
    r("onEndEdit", onEndEdit.calls);
}

void InputField::Awake() {
    Selectable::Awake();
    if (!textComponent) textComponent.Reset(gameObject().GetComponentInChildren<Text>(true));
    // Text set by reflection has not been through the setters, so it is filtered here, without an
    // event.
    text = Filter(text);
    UpdateVisuals();
}

void InputField::OnDisable() {
    // The edit ends, and onEndEdit fires, before the base class handles the disabling.
    DeactivateInputField();
    Selectable::OnDisable();
}

std::string InputField::Filter(const std::string& in) const {
    std::string out;
    size_t count = 0;
    bool dot = false;
    for (const std::string& cp : CodePoints(in)) {
        // Counts kept characters, not bytes or dropped ones: "a-12b34" as IntegerNumber with limit
        // 3 gives "-12".
        if (characterLimit > 0 && count >= size_t(characterLimit)) break;
        if (cp == "\n" || cp == "\r") continue; // one line
        if (contentType != ContentType::Standard) {
            // A character of several bytes becomes '\0', which fails all three tests below.
            const char c = cp.size() == 1 ? cp[0] : '\0';
            const bool digit = c >= '0' && c <= '9';
            // A minus counts only as the first character kept.
            const bool sign = c == '-' && out.empty();
            const bool point = contentType == ContentType::DecimalNumber && c == '.' && !dot;
            if (!digit && !sign && !point) continue;
            dot = dot || point;
        }
        out += cp;
        ++count;
    }
    return out;
}

void InputField::SetTextWithoutNotify(const std::string& value) {
    text = Filter(value);
    UpdateVisuals();
}

void InputField::SetText(const std::string& value) {
    const std::string before = text;
    SetTextWithoutNotify(value);
    // Compared after filtering, so a letter typed into a number field fires nothing.
    if (text != before) onValueChanged.Invoke(*this, text);
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    // A repeated call keeps the old focus time, so the caret's blinking does not restart.
    if (!focused_) {
        focused_ = true;
        focusTime_ = Time::realtimeSinceStartup();
    }
    Engine::Get().GetSubsystem<UiSystem>().SetFocus(this);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the calls below, so if one of them comes back here it returns at once and
    // onEndEdit fires once per edit.
    focused_ = false;
    if (Engine* e = Engine::Current()) {
        // Releases the focus only if this field still holds it, so a field that has just taken
        // over keeps it.
        if (UiSystem* ui = e->FindSubsystem<UiSystem>(); ui && ui->focused() == this) ui->SetFocus(nullptr);
    }
    onEndEdit.Invoke(*this, text);
}

void InputField::OnPointerClick() {
    if (IsInteractable()) ActivateInputField();
}

void InputField::ProcessTyping(const std::string& typed, bool backspace, bool submit) {
    if (!focused_) return;
    std::string next = text;
    // Backspace applies before the typed text: "ab" with Backspace and "c" in one frame gives
    // "ac".
    if (backspace) next = Utf8DropLast(next);
    next += typed;
    if (next != text) {
        SetText(next);
        focusTime_ = Time::realtimeSinceStartup(); // the caret shows while typing
    }
    // Comes last so that onEndEdit gets the text typed in the same frame.
    if (submit) DeactivateInputField();
}

// Touches a component only when it differs, so repeated calls cost little.
void InputField::UpdateVisuals() {
    if (Text* t = textComponent.Get(); t && t->text != text) t->SetText(text);
    if (Graphic* p = placeholder.Get(); p && p->enabled() != text.empty()) p->SetEnabled(text.empty());
}

bool InputField::CaretVisible() const {
    if (!focused_) return false;
    if (caretBlinkRate <= 0.f) return true;
    const double t = (Time::realtimeSinceStartup() - focusTime_) * double(caretBlinkRate);
    // Shown in the first half of each blink: at rate 0.85, one second after focus gives 0.85 and
    // hides it, 1.3 seconds gives 1.105 and shows it.
    return t - std::floor(t) < 0.5;
}

} // namespace sr
