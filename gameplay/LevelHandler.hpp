// LevelHandler: sits on each level template and hands the level over to the
// gameplay controller when the template is placed: the level's record, the
// vehicle chosen in the progress record and where to create it, the finish
// camera, and (when the level has them) its crowd sound and tutorial camera.
// The template's course is built by its CourseBuilder when the template is
// created, so the points this needs ("CarSpawnLevel", "NewCarPosition", the
// "EndCamera", the "Finish" it films) are found by name anywhere under the
// template when it starts; a field set in the file wins.
// Not for the scenery (CourseBuilder) or the start animation
// (StartAnimationHandler).
#pragma once

#include "platform/audio/AudioSource.hpp"
#include "platform/engine/Component.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Handle.hpp"

class LevelHandler : public sr::Component {
    SR_CLASS(LevelHandler, sr::Component)
public:
    // The first live instance; taken over once its object is gone.
    static inline sr::Handle<LevelHandler> instance;

    sr::Handle<sr::GameObject> vehicleSpawnPoint;
    sr::Handle<sr::GameObject> NewCarPosition;
    sr::Handle<sr::GameObject> endCamera;
    sr::Handle<sr::AudioSource> audienceAudioSource;
    sr::Handle<sr::GameObject> tutorialCam;
    sr::Handle<sr::GameObject> CarSpawnLevel;

    void Awake() override;
    void Start() override;

    void LevelStartHandling();
    void FetchCurrentLevelData();
    void SpawnVehicle();
    // A start whose spawn point the start animation chooses; bound by levels.
    void spawnCar();
    void GetLevelCameraRigs() {}
    // A cut-scene level's drive: gas on after 6 s, off 2 s later.
    sr::Routine Level2_CutSceneCompleted();

    // File fields: the six references above (paths inside the template).
    void Reflect(sr::Reflector& r) override;
    static void Describe(sr::ClassBuilder<LevelHandler>& c);

private:
    // Finds the course's named points and places the finish camera.
    void FindCoursePoints();
};
