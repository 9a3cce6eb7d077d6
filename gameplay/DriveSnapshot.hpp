// DriveSnapshot: a drive in progress written down when the game goes to the
// background, so a drive the phone kills there can be continued at the next
// start. It lives in the preference store beside the progress record, under a
// key of its own ("continueDrive", one JSON text), and is written in the same
// pause as the progress record, so the one Save that follows commits both: the
// coins picked up on the drive and the snapshot that says which coins are gone
// always match.
//
// A snapshot counts only for a day: older (or from the future, by more than a
// day), damaged, or of a level whose record no longer exists, it is deleted with
// a log line when it is read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Application.hpp"
#include "platform/engine/Math.hpp"

struct DriveSnapshot {
    static constexpr const char* kKey = "continueDrive";
    static constexpr int64_t kKeepSeconds = 24 * 60 * 60;

    sr::LocalDateTime savedAt;
    int mode = 0;
    int level = 0;
    int vehicle = 0;
    // Trials in force: (source index, vehicle lent).
    std::vector<std::pair<int, int>> trials;
    int clock = 0;         // seconds left on the level's countdown
    float driveSeconds = 0.f;
    int lives = 0;
    int checkpoint = -1;   // index among the level's checkpoints
    std::vector<int> coinsGone; // indices among the level's coins
    int coinsPicked = 0;   // coins paid on the drive so far
    sr::Vec3 position{0.f};
    sr::Quat rotation{1.f, 0.f, 0.f, 0.f};
    sr::Vec3 velocity{0.f};
    sr::Vec3 angularVelocity{0.f};
    int cameraMode = 0;

    std::string ToJson() const;
    static std::optional<DriveSnapshot> FromJson(const std::string& text);

    // Writes it under its key (reaches the disk with the next Save).
    void Store() const;
    // The stored snapshot, when there is one worth offering; anything else
    // stored is deleted, with a log line.
    static std::optional<DriveSnapshot> LoadFresh();
    static bool Stored();
    static void Delete();
};
