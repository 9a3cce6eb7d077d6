// Scenes: the game's three scenes are JSON files under resources/Scenes, listed
// by build index in resources/Scenes/BuildSettings.json. One scene is loaded at
// a time; objects marked DontDestroyOnLoad live in a persistent scene beside it.
// SceneManager::LoadScene only asks: the load happens at the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace sr {

class GameObject;
class Prefab;
class Transform;


class Scene {
public:
    Scene() { roots_.reserve(64); } // more roots than a scene has, effects included: adding one allocates no list
    std::string name;
    int buildIndex = -1;
    bool persistent = false;

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    GameObject* FindRoot(const std::string& rootName) const;
    bool isLoaded() const { return loaded_; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    std::vector<std::unique_ptr<GameObject>> roots_;
    bool loaded_ = false;
};

class SceneManager {
public:
    // Asks for a scene by build index or by file name; it loads at the end of the
    // frame (a second call in the same frame wins). Unknown ones log one line.
    static void LoadScene(int buildIndex);
    static void LoadScene(const std::string& name);
    static Scene& GetActiveScene();
    static int sceneCountInBuildSettings();
    // The build index of a scene file name, or -1.
    static int BuildIndexOf(const std::string& name);
};

} // namespace sr
