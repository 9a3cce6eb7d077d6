// What the UI tests share: an engine with the UI registered, a window size,
// screens built from JSON text the way prefab files are, input fed the way
// the window backend feeds it, and a probe whose named operations count the
// calls that buttons, sliders and fields make.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Application.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Input.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/render/RenderModule.hpp"
#include "platform/render/UiDrawList.hpp"
#include "platform/tween/TweenModule.hpp"
#include "platform/ui/UiModule.hpp"
#include "platform/ui/UiSystem.hpp"

namespace sr::uitest {

// Counts what the UI calls on it by name (its class is defined in test_ui_buttons.cpp).
class UiProbe : public Component {
    SR_CLASS(UiProbe, Component)
public:
    static void Describe(ClassBuilder<UiProbe>& c) {
        c.Op("OnPress_Gas", &UiProbe::OnPress_Gas);
        c.Op("OnRelease_Gas", &UiProbe::OnRelease_Gas);
        c.Op("OnPress_Brake", &UiProbe::OnPress_Brake);
        c.Op("OnRelease_Brake", &UiProbe::OnRelease_Brake);
        c.Op("Count", &UiProbe::Count);
        c.Op("TakeInt", &UiProbe::TakeInt);
        c.Op("TakeFloat", &UiProbe::TakeFloat);
        c.Op("TakeBool", &UiProbe::TakeBool);
        c.Op("TakeString", &UiProbe::TakeString);
        c.Op("TakeObject", &UiProbe::TakeObject);
    }
    void OnPress_Gas() {
        gasHeld = true;
        ++gasPresses;
    }
    void OnRelease_Gas() {
        gasHeld = false;
        ++gasReleases;
    }
    void OnPress_Brake() {
        brakeHeld = true;
        ++brakePresses;
    }
    void OnRelease_Brake() {
        brakeHeld = false;
        ++brakeReleases;
    }
    void Count() { ++counted; }
    void TakeInt(int v) { ints.push_back(v); }
    void TakeFloat(float v) { floats.push_back(v); }
    void TakeBool(bool v) { bools.push_back(v); }
    void TakeString(std::string v) { strings.push_back(std::move(v)); }
    void TakeObject(GameObject* o) { objects.push_back(o); }

    bool gasHeld = false;
    bool brakeHeld = false;
    int gasPresses = 0;
    int gasReleases = 0;
    int brakePresses = 0;
    int brakeReleases = 0;
    int counted = 0;
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<bool> bools;
    std::vector<std::string> strings;
    std::vector<GameObject*> objects;
};

class UiTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60.f;

    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearCapture();
        Input::Reset();
        Screen::SetSize(1920, 1080);
        RegisterRenderModule();
        RegisterTweenModule();
        RegisterUiModule();
        RegisterClass<UiProbe>();
    }
    void TearDown() override {
        Input::Reset();
        Screen::SetSize(1920, 1080);
    }

    // A screen from prefab JSON, instantiated as a root of the scene.
    GameObject* Build(const std::string& json) {
        auto prefab = std::make_shared<Prefab>();
        prefab->path = std::string("test/") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        prefab->root = nlohmann::json::parse(json);
        return Instantiate(prefab);
    }
    // One frame, with the input events `events` adds first (as the backend does).
    void Tick(const std::function<void()>& events = {}) {
        Input::BeginFrame();
        if (events) events();
        engine.Frame(kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Tick();
    }
    void Down(int id, Vec2 p) { Tick([&] { Input::PointerDown(id, p); }); }
    void MoveTo(int id, Vec2 p) { Tick([&] { Input::PointerMove(id, p); }); }
    void Up(int id, Vec2 p) { Tick([&] { Input::PointerUp(id, p); }); }
    void Tap(int id, Vec2 p) {
        Down(id, p);
        Up(id, p);
    }
    UiProbe* Probe(GameObject* root, const char* path = "Receiver") {
        GameObject* o = root->FindChild(path);
        return o ? o->GetComponent<UiProbe>() : nullptr;
    }
    UiSystem& ui() { return engine.GetSubsystem<UiSystem>(); }
    UiDrawList& drawList() { return engine.GetSubsystem<UiDrawList>(); }

    Engine engine;
};

} // namespace sr::uitest
