// The notification hooks. A phone build would hand a reminder to the system's
// notification service; this build has none, so a scheduled reminder is
// written to the log with its time ("Notification scheduled for ..."), which is
// what a desktop player or a test can see of it.
//   NotificationManager  the component a scene may carry (it does nothing by
//                        itself) and the one scheduling call the game uses
//   TestNotif            a developer panel whose buttons only write log lines
#pragma once

#include <string>

#include "platform/engine/Application.hpp"
#include "platform/engine/Component.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"

class NotificationManager : public sr::Component {
    SR_CLASS(NotificationManager, sr::Component)
public:
    // Asks for a reminder at local time `at`; a later call with the same id
    // replaces it. Logs one line.
    static void Schedule(int id, const std::string& title, const std::string& text, const sr::LocalDateTime& at);
};

class TestNotif : public sr::Component {
    SR_CLASS(TestNotif, sr::Component)
public:
    sr::Handle<sr::InputField> field;
    sr::Handle<sr::Text> debugTxt;

    void Log(const std::string& str);
    void NotiInitialize();
    void OnPressScheduleNot();
    void OnPressHandler();

    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<TestNotif>& c);
};
