// The ghost: the best finished drive of each level, kept as a file in the data
// folder ("ghost_<mode>_<level>.bin"), driven again beside the player by a
// translucent car with no collider the next time the level is played.
//   GhostFile  the file: a tag and format version, a hash of the level's course
//              file (a course built anew makes old ghosts useless), the stars and
//              seconds of the drive, then its DriveRecord. Best is most stars,
//              then the shortest time. A file that is damaged, of another format
//              version or of another course is ignored with a log line (and
//              replaced by the next finished drive).
//   DriveGhost the translucent car: the recorder puts it, every fixed step, where
//              the record's car was at the same time of its drive (the time
//              counted from the moment the car is the player's).
// Ghosts are on unless the preference "ghostCar" is 0.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gameplay/DriveRecord.hpp"
#include "platform/engine/Component.hpp"

struct GhostFile {
    static constexpr uint32_t kVersion = 1;
    static constexpr const char* kSettingKey = "ghostCar";

    int stars = 0;
    float seconds = 0.f;
    DriveRecord record;

    static std::string PathFor(int mode, int level);
    // A hash of the level's course file ("" hashes too: a level without one).
    static uint32_t CourseHash(int mode, int level);
    static bool Enabled();

    // The stored ghost of the level; nothing (with a log line) when the file is
    // damaged or of another version or course.
    static std::optional<GhostFile> Load(int mode, int level);
    // Keeps this drive when it beats the stored one; true when it was written.
    bool StoreIfBest(int mode, int level) const;
    bool Beats(const GhostFile& other) const;

    std::string Bytes(uint32_t courseHash) const;
    // The file's bytes for a drive, added to the end of `out`.
    static void AppendBytes(std::string& out, uint32_t courseHash, int stars, float seconds, const DriveRecord& record);
    static std::optional<GhostFile> FromBytes(const std::string& bytes, uint32_t courseHash, std::string& why);
};

// Keeps one level's ghost file. Prepared when the level loads (the paths, the
// course's hash and room for the bytes), it reads the stored ghost when the
// drive starts and writes the new one at the finish with nothing to allocate
// then (the stored one is read at the finish when the start did not).
class GhostKeeper {
public:
    // `recordBytes`: room for a record's bytes (DriveRecord::SerializedCapacity).
    void Prepare(int mode, int level, size_t recordBytes = 0);
    bool PreparedFor(int mode, int level) const { return prepared_ && mode == mode_ && level == level_; }
    // The stored ghost (nothing, with a log line, when damaged or of another
    // version or course); its result is remembered for StoreIfBest.
    std::optional<GhostFile> LoadStored();
    // Keeps this drive when it beats the stored one; true when it was written.
    bool StoreIfBest(int stars, float seconds, const DriveRecord& record);

private:
    bool prepared_ = false;
    int mode_ = 0, level_ = 0;
    std::string path_, temp_;
    uint32_t courseHash_ = 0;
    bool storedKnown_ = false; // LoadStored has run
    bool haveStored_ = false;
    GhostFile stored_;         // its stars and seconds (the record is not kept)
    std::string bytes_;
};

class DriveGhost : public sr::Component {
    SR_CLASS(DriveGhost, sr::Component)
public:
    // Creates the ghost car for `record` in the active scene.
    static DriveGhost* Spawn(const DriveRecord& record);

    // Puts the ghost where the record's car was `t` seconds into its drive.
    void ShowAt(float t);
    float time() const { return time_; }

private:
    std::vector<DriveRecord::Pose> poses_;
    float time_ = 0.f;
};
