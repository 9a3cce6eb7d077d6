// The message dialogs: a text under a heading and an Okay button.
//   MessageListner       "UI/Message", "UI/Message2", "UI/SufficeintMessage", "UI/ModeLockedMessage"
//   MessageTryCarListner "UI/MessageTryCar" (the garage's try-a-car reward)
//   UnlockMsgListner     "UI/UnlockCarMsg" (a picture of the vehicle unlocked)
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Texture.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "core/ScreenBase.hpp"

class MessageListner : public ScreenBase {
    SR_CLASS(MessageListner, ScreenBase)
public:
    sr::Handle<sr::Text> messageTxt;
    sr::Handle<sr::Text> HeaderTxt;

    void UpdateTxt(const std::string& _str, const std::string& _heading);
    virtual void OnPress_Okay();
    void OnPress_PlayWithTryCar();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<MessageListner>& c);
};

// The same dialog; its Okay closes it only while a vehicle selection screen exists.
class MessageTryCarListner : public MessageListner {
    SR_CLASS(MessageTryCarListner, MessageListner)
public:
    void OnPress_Okay() override;
};

class UnlockMsgListner : public ScreenBase {
    SR_CLASS(UnlockMsgListner, ScreenBase)
public:
    sr::Handle<sr::Image> img;
    std::vector<std::shared_ptr<sr::Texture>> productImg;

    void EnableProduct(int _val);
    void OnPress_Okay();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<UnlockMsgListner>& c);
};
