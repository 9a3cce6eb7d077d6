/*
 * Writes a reminder request out as one log line with its time, id, title and text, and keeps
 * nothing between calls. The three button handlers of the panel all go through TestNotif::Log.
 */
#include "services/NotificationManager.hpp"

#include "core/GameManager.hpp"
#include "core/Toolbox.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Reflect.hpp"

SR_DEFINE_CLASS(NotificationManager)
SR_DEFINE_CLASS(TestNotif)

void NotificationManager::Schedule(int id, const std::string& title, const std::string& text,
                                   const sr::LocalDateTime& at) {
    sr::Log::Info("Notification scheduled for " + at.ToString() + " (id " + std::to_string(id) + "): " + title +
                  " - " + text);
}

void TestNotif::Describe(sr::ClassBuilder<TestNotif>& c) {
    c.Op("Log", &TestNotif::Log);
    c.Op("NotiInitialize", &TestNotif::NotiInitialize);
    c.Op("OnPressScheduleNot", &TestNotif::OnPressScheduleNot);
    c.Op("OnPressHandler", &TestNotif::OnPressHandler);
}

void TestNotif::Reflect(sr::Reflector& r) {
    r("field", field);
    r("debugTxt", debugTxt);
}

// The two targets are independent: without a text handle the line still goes to the game manager,
// and without a manager it still shows on the panel.
void TestNotif::Log(const std::string& str) {
    if (debugTxt) debugTxt->SetText(str);
    if (GameManager* gm = Toolbox::GameManager()) gm->Permanent_Log("Notification:" + str);
}

void TestNotif::NotiInitialize() { Log("Initialize Pressed"); }
void TestNotif::OnPressScheduleNot() { Log("SchedulePressed"); }
void TestNotif::OnPressHandler() { Log("Handler Pressed"); }
