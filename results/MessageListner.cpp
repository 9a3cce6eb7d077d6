/*
 * Fills and closes the message dialogs. Callers set the text and heading through UpdateTxt, or the
 * unlocked vehicle's picture and name through EnableProduct, and the Okay button then closes the
 * dialog. The try-a-car variant also depends on the garage: it looks up the garage's screen by
 * tag, both to allow closing and to pass on a press of Play.
 */
#include "results/MessageListner.hpp"

#include "menus/VehicleThumbnails.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"

SR_DEFINE_CLASS(MessageListner)
SR_DEFINE_CLASS(MessageTryCarListner)
SR_DEFINE_CLASS(UnlockMsgListner)

namespace {

void SetTexts(sr::Handle<sr::Text>& body, sr::Handle<sr::Text>& heading, const std::string& text,
              const std::string& head) {
    if (body) body->SetText(text);
    if (heading) heading->SetText(head);
}

// The garage's screen, when the menu scene shows it.
sr::GameObject* VehicleSelectionScreen() { return sr::GameObject::FindWithTag("VehicleSelection"); }

// Sends the press by method name, so the string must match the name the garage's screen answers
// to. With no such screen present nothing happens, and the dialog stays open either way.
void PlayWithTryCar() {
    if (sr::GameObject* vs = VehicleSelectionScreen()) vs->SendMessage("OnPress_Play", {}, false);
}

} // namespace

void MessageListner::Describe(sr::ClassBuilder<MessageListner>& c) {
    // OnPress_Okay is virtual, so this one entry also reaches the override in
    // MessageTryCarListner, which therefore has no Describe of its own.
    c.Op("OnPress_Okay", &MessageListner::OnPress_Okay);
    c.Op("OnPress_PlayWithTryCar", &MessageListner::OnPress_PlayWithTryCar);
}

void MessageListner::Reflect(sr::Reflector& r) {
    r("messageTxt", messageTxt);
    r("HeaderTxt", HeaderTxt);
}

void MessageListner::UpdateTxt(const std::string& _str, const std::string& _heading) {
    SetTexts(messageTxt, HeaderTxt, _str, _heading);
}

void MessageListner::OnPress_Okay() {
    PlayClick();
    CloseScreen();
}

void MessageListner::OnPress_PlayWithTryCar() {
    PlayClick();
    PlayWithTryCar();
}

void MessageTryCarListner::OnPress_Okay() {
    PlayClick();
    if (VehicleSelectionScreen()) CloseScreen();
}

void UnlockMsgListner::Describe(sr::ClassBuilder<UnlockMsgListner>& c) {
    c.Op("OnPress_Okay", &UnlockMsgListner::OnPress_Okay);
    c.Op("EnableProduct", &UnlockMsgListner::EnableProduct);
}

void UnlockMsgListner::Reflect(sr::Reflector& r) {
    r("img", img);
    r("productImg", productImg);
}

void UnlockMsgListner::EnableProduct(int _val) {
    // With 3 pictures, 0 to 2 pass; -1 or 3 logs a warning and leaves the picture and name as they
    // were.
    if (_val < 0 || size_t(_val) >= productImg.size()) {
        sr::Log::Warning("UnlockMsgListner: no picture for vehicle " + std::to_string(_val));
        return;
    }
    VehicleThumbnails::Ensure(); // the car's picture
    if (img) img->sprite = productImg[size_t(_val)];
    VehicleThumbnails::ShowName(gameObject().FindChild("Panel/Name"), _val);
}

void UnlockMsgListner::OnPress_Okay() {
    PlayClick();
    CloseScreen();
}
