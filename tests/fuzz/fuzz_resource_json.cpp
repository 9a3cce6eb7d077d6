// The JSON loaders of the game's resource files: the same text as a prefab
// (built and placed), a scene (loaded), a level record and a course template.
// Whatever the text, the game logs and goes on.
#include "gameplay/Level.hpp"
#include "platform/engine/Prefabs.hpp"
#include "platform/vehicle/CourseTemplate.hpp"
#include "tests/fuzz/FuzzWorld.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::World& w = fuzz::World::Get();
    fuzz::Quiet();
    const std::string text = fuzz::Text(data, size);

    const std::string path = w.Put("Prefabs", text);
    if (sr::GameObject* o = sr::Instantiate(path)) sr::Destroy(o);
    sr::Resources::ClearCache();
    (void)sr::Resources::Load<Level>(path);
    if (auto json = sr::Resources::ParseJson(text, "fuzz")) {
        (void)sr::CourseTemplate::Parse(*json, "fuzz");
    }
    w.Put("Scenes", text);
    w.engine().LoadSceneFromFile("FuzzInput", -1);
    w.engine().Frame(1.f / 60.f);
    return 0;
}
