/*
 * Keeps the best drive of each level in a file and replays a drive as a see-through car. GhostFile
 * defines the byte layout and which of two drives is better; GhostKeeper does the disk work and
 * must be prepared for a level before it loads or stores. GhostFile's own Load and StoreIfBest run
 * through a short-lived keeper. DriveGhost is separate from the files: it takes poses from a
 * record and moves to the time it is given.
 */
#include "gameplay/DriveGhost.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/engine/Application.hpp"
#include "platform/engine/GameObject.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PlayerPrefs.hpp"
#include "platform/engine/Resources.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"

SR_DEFINE_CLASS(DriveGhost)

namespace {

constexpr char kTag[4] = {'S', 'R', 'G', 'H'};

uint32_t Fnv1a(const std::string& s) {
    uint32_t h = 2166136261u;
    // The cast to an unsigned byte keeps the hash the same whether char is signed or not.
    for (char c : s) h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

// Copies the value's raw bytes in the machine's own byte order, so T must be a plain type and its
// size is part of the file format.
template <class T>
void Put(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
// Reads what Put wrote and moves the position on. When too few bytes are left it returns false and
// changes neither the value nor the position.
template <class T>
bool Get(const std::string& in, size_t& at, T& v) {
    if (at + sizeof v > in.size()) return false;
    std::memcpy(&v, in.data() + at, sizeof v);
    at += sizeof v;
    return true;
}

} // namespace

std::string GhostFile::PathFor(int mode, int level) {
    return sr::Application::persistentDataPath() + "/ghost_" + std::to_string(mode) + "_" + std::to_string(level) +
           ".bin";
}

uint32_t GhostFile::CourseHash(int mode, int level) {
    char path[64];
    // Levels ten apart share a course file: with mode 0, levels 2 and 12 both read
    // Levels/Mode1/Course_02. Their ghosts stay apart, because PathFor uses the full level number.
    std::snprintf(path, sizeof path, "Levels/Mode%d/Course_%02d", mode + 1, level % 10);
    const auto text = sr::Resources::ReadFile(path);
    return Fnv1a(text ? *text : std::string());
}

// Ghosts are on until the setting is stored as 0.
bool GhostFile::Enabled() { return sr::PlayerPrefs::GetInt(kSettingKey, 1) != 0; }

// Stars come first: three stars in 90 s beat two in 60 s. A full tie beats nothing, so the stored
// drive stays.
bool GhostFile::Beats(const GhostFile& other) const {
    if (stars != other.stars) return stars > other.stars;
    return seconds < other.seconds;
}

std::string GhostFile::Bytes(uint32_t courseHash) const {
    std::string out;
    AppendBytes(out, courseHash, stars, seconds, record);
    return out;
}

// FromBytes reads these fields in this same order, so a change here needs the same change there
// and a new kVersion.
void GhostFile::AppendBytes(std::string& out, uint32_t courseHash, int stars, float seconds, const DriveRecord& record) {
    out.append(kTag, sizeof kTag);
    Put(out, kVersion);
    Put(out, courseHash);
    Put(out, int32_t(stars));
    Put(out, seconds);
    record.SerializeTo(out);
}

std::optional<GhostFile> GhostFile::FromBytes(const std::string& in, uint32_t courseHash, std::string& why) {
    size_t at = sizeof kTag;
    uint32_t version = 0, hash = 0;
    int32_t stars = 0;
    GhostFile g;
    // The length test comes first and stops the chain early. A file too short for the header is
    // called damaged whatever its version.
    if (in.size() < sizeof kTag || in.compare(0, sizeof kTag, kTag, sizeof kTag) != 0 || !Get(in, at, version) ||
        !Get(in, at, hash) || !Get(in, at, stars) || !Get(in, at, g.seconds)) {
        why = "is damaged";
        return std::nullopt;
    }
    if (version != kVersion) {
        why = "is of format version " + std::to_string(version);
        return std::nullopt;
    }
    if (hash != courseHash) {
        why = "is of another version of the course";
        return std::nullopt;
    }
    if (!g.record.Parse(in.substr(at))) {
        why = "is damaged";
        return std::nullopt;
    }
    // Stars are read as a fixed 32-bit value and copied over only once everything else has been
    // accepted.
    g.stars = stars;
    return g;
}

std::optional<GhostFile> GhostFile::Load(int mode, int level) {
    GhostKeeper keeper;
    keeper.Prepare(mode, level);
    return keeper.LoadStored();
}

bool GhostFile::StoreIfBest(int mode, int level) const {
    GhostKeeper keeper;
    keeper.Prepare(mode, level);
    return keeper.StoreIfBest(stars, seconds, record);
}

// ------------------------------------------------------------------ GhostKeeper

namespace {
// Comes to 20 bytes: the tag, then version, course hash and stars, then the seconds. It serves
// only to reserve space.
constexpr size_t kHeaderBytes = sizeof kTag + sizeof(uint32_t) * 3 + sizeof(float);
} // namespace

// Forgets what was known of the previous level's file, so the next store looks at the disk again.
// Given the record's size, it reserves the buffer now rather than when the drive is stored.
void GhostKeeper::Prepare(int mode, int level, size_t recordBytes) {
    prepared_ = true;
    mode_ = mode;
    level_ = level;
    path_ = GhostFile::PathFor(mode, level);
    temp_ = path_ + ".new";
    courseHash_ = GhostFile::CourseHash(mode, level);
    storedKnown_ = false;
    haveStored_ = false;
    bytes_.clear();
    bytes_.reserve(kHeaderBytes + recordBytes);
}

std::optional<GhostFile> GhostKeeper::LoadStored() {
    // Set even if the load fails, so StoreIfBest does not read a missing or rejected file again.
    // Either one counts as no ghost, and the next drive with samples may replace it.
    storedKnown_ = true;
    haveStored_ = false;
    std::FILE* file = std::fopen(path_.c_str(), "rb");
    if (!file) return std::nullopt;
    std::string bytes;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
    std::fclose(file);
    std::string why;
    std::optional<GhostFile> g = GhostFile::FromBytes(bytes, courseHash_, why);
    if (!g) {
        sr::Log::Warning("Ghost: " + path_ + " " + why + "; ignored");
        return g;
    }
    haveStored_ = true;
    stored_.stars = g->stars;
    stored_.seconds = g->seconds;
    return g;
}

bool GhostKeeper::StoreIfBest(int stars, float seconds, const DriveRecord& record) {
    // A record without samples has nothing to replay and must not displace a real one.
    if (record.sampleCount() == 0) return false;
    if (!storedKnown_) LoadStored();
    GhostFile mine;
    mine.stars = stars;
    mine.seconds = seconds;
    if (haveStored_ && !mine.Beats(stored_)) return false;
    bytes_.clear();
    GhostFile::AppendBytes(bytes_, courseHash_, stars, seconds, record);
    // Written beside the old ghost and then put in its place, so the old one
    // stays whole until the new one is.
    std::FILE* file = std::fopen(temp_.c_str(), "wb");
    bool written = file && std::fwrite(bytes_.data(), 1, bytes_.size(), file) == bytes_.size();
    // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed
    // write.
    if (file && std::fclose(file) != 0) written = false;
    if (!written) {
        sr::Log::Warning("Ghost: cannot write " + temp_);
        return false;
    }
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
        sr::Log::Warning("Ghost: cannot keep " + path_ + ": " + std::strerror(errno));
        return false;
    }
    // Updated only after the rename succeeds, so a failed store leaves the old best in force, and
    // later calls compare without reading the file.
    haveStored_ = true;
    stored_.stars = stars;
    stored_.seconds = seconds;
    char line[80];
    // Levels count from 0 in the code and from 1 in the message.
    std::snprintf(line, sizeof line, "Ghost: the best drive of level %d is kept", level_ + 1);
    sr::Log::Info(line);
    return true;
}

// Builds the car under one root object, so moving the root carries both boxes. It starts on the
// first pose, if there is one, before ShowAt is first called.
DriveGhost* DriveGhost::Spawn(const DriveRecord& record) {
    sr::GameObject* ghost = sr::GameObject::Create("GhostCar");
    auto* self = ghost->AddComponent<DriveGhost>();
    self->poses_ = record.Poses();
    // A see-through car of two boxes, on the path the record drew.
    auto material = sr::Material::Make(sr::Color(0.55f, 0.8f, 1.f, 0.35f), true);
    material->transparent = true;
    auto part = [&](const char* name, const sr::Vec3& size, const sr::Vec3& at) {
        sr::GameObject* o = sr::GameObject::Create(name, &ghost->transform());
        o->transform().localPosition = at;
        auto* r = o->AddComponent<sr::MeshRenderer>();
        r->mesh = sr::Mesh::Box(size);
        r->material = material;
    };
    part("Body", sr::Vec3(1.8f, 0.6f, 4.2f), sr::Vec3(0.f, 0.5f, 0.f));
    part("Cabin", sr::Vec3(1.5f, 0.5f, 2.f), sr::Vec3(0.f, 1.05f, -0.3f));
    if (!self->poses_.empty()) {
        ghost->transform().SetPosition(self->poses_.front().position);
        ghost->transform().SetRotation(self->poses_.front().rotation);
    }
    return self;
}

void DriveGhost::ShowAt(float t) {
    // The time is kept even when there are no poses to show.
    time_ = t;
    if (poses_.empty()) return;
    const DriveRecord::Pose p = DriveRecord::Interpolate(poses_, t);
    transform().SetPosition(p.position);
    transform().SetRotation(p.rotation);
}
