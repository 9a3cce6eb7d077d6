/*
 * Packs a drive into three arrays and turns them back into inputs, poses and states, or into
 * checksummed bytes. AddInput lengthens the current run or opens a new one, while AddSample
 * appends a group of bytes whose position may be a difference from last_. Poses therefore has to
 * decode from the first sample on. Parse reads into a scratch record and replaces this one only
 * after its checks have passed.
 */
#include "gameplay/DriveRecord.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint8_t kWholePosition = 0x80;
constexpr char kMagic[4] = {'S', 'R', 'D', '1'};

int32_t Centimetres(float metres) { return int32_t(std::lround(double(metres) * 100.0)); }

// Low byte first, in two's complement: -2 becomes fe ff, and Get16 goes through int16_t so that it
// comes back as -2, not 65534.
void Put16(std::vector<uint8_t>& out, int32_t v) {
    const uint16_t u = uint16_t(int16_t(v));
    out.push_back(uint8_t(u & 0xff));
    out.push_back(uint8_t(u >> 8));
}
void Put32(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(u >> (8 * i)));
}
int32_t Get16(const uint8_t* p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }
int32_t Get32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

// Appends a vector's bytes with its length in front; Take reads it back.
template <class T>
void Append(std::string& out, const std::vector<T>& v) {
    const uint32_t n = uint32_t(v.size());
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    if (n) out.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}
// The length is checked against the bytes left before the resize, and by division, so a huge
// damaged count can neither wrap the product nor ask for a huge allocation.
template <class T>
bool Take(const std::string& in, size_t& at, std::vector<T>& v) {
    uint32_t n = 0;
    if (at + sizeof n > in.size()) return false;
    std::memcpy(&n, in.data() + at, sizeof n);
    at += sizeof n;
    if (n > (in.size() - at) / sizeof(T)) return false;
    v.resize(n);
    if (n) std::memcpy(v.data(), in.data() + at, n * sizeof(T));
    at += n * sizeof(T);
    return true;
}

uint32_t Fnv1a(const char* data, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ uint8_t(data[i])) * 16777619u;
    return h;
}

} // namespace

void DriveRecord::Clear() { *this = DriveRecord{}; }

// 9000 steps at 5 a sample make room for 1801 samples (37821 bytes), 2250 input runs and 458
// states. A longer drive is still recorded, but the vectors then allocate.
void DriveRecord::Reserve(size_t steps, size_t stepsPerSample) {
    const size_t samples = steps / std::max<size_t>(stepsPerSample, 1) + 1;
    inputs_.reserve(steps / 4);          // the inputs change every few steps at most
    samples_.reserve(samples * 21);      // a whole-position sample is 21 bytes
    states_.reserve(samples / 4 + 8);    // the clock ticks once a second
}

// Bits 0-3 hold gas, 4 brake, 5 handbrake, 6 boost and 7-15 steer, moved up by 255 so that it is
// not negative. Gas 0.5 becomes 8 and decodes as 0.533; steer -1, 0 and 1 become 0, 255 and 510.
uint16_t DriveRecord::PackInput(const sr::CarInput& in) {
    const int gas = std::clamp(int(std::lround(double(in.gas) * 15.0)), 0, 15);
    const int steer = std::clamp(int(std::lround(double(in.steer) * 255.0)), -255, 255) + 255; // 0..510
    return uint16_t(gas | (in.brake > 0.5f ? 1 << 4 : 0) | (in.handbrake > 0.f ? 1 << 5 : 0) |
                    (in.boost > 0.f ? 1 << 6 : 0) | (steer << 7));
}

sr::CarInput DriveRecord::UnpackInput(uint16_t p) {
    sr::CarInput in;
    in.gas = float(p & 15) / 15.f;
    in.brake = (p >> 4) & 1 ? 1.f : 0.f;
    in.handbrake = (p >> 5) & 1 ? 10.f : 0.f;
    in.boost = (p >> 6) & 1 ? 1.f : 0.f;
    in.steer = float(int(p >> 7) - 255) / 255.f;
    return in;
}

void DriveRecord::AddInput(const sr::CarInput& input) {
    const uint16_t packed = PackInput(input);
    ++steps_;
    // repeat leaves out the first step, so one run covers at most 65536 steps; a longer hold opens
    // another run.
    if (!inputs_.empty() && inputs_.back().packed == packed && inputs_.back().repeat < 0xffff) {
        ++inputs_.back().repeat;
        return;
    }
    inputs_.push_back({packed, 0});
}

void DriveRecord::AddSample(const Pose& pose, const State& state) {
    const int32_t at[3] = {Centimetres(pose.position.x), Centimetres(pose.position.y), Centimetres(pose.position.z)};
    // The first sample has nothing to differ from, so it is whole. Later, one axis more than
    // 327.67 m away makes all three whole, since a sample has a single flag.
    bool fits = sampleCount_ > 0;
    for (int i = 0; i < 3; ++i) fits = fits && std::abs(at[i] - last_[i]) <= 32767;
    const uint8_t speed = uint8_t(std::clamp(int(std::lround(double(pose.speed) / 2.0)), 0, 127));
    samples_.push_back(uint8_t(speed | (fits ? 0 : kWholePosition)));
    for (int i = 0; i < 3; ++i) {
        if (fits) Put16(samples_, at[i] - last_[i]);
        else Put32(samples_, at[i]);
        last_[i] = at[i];
    }
    // Normalising keeps each component within -1..1, so that times 32767 it fits 16 bits.
    const sr::Quat q = glm::normalize(pose.rotation);
    for (float c : {q.w, q.x, q.y, q.z}) Put16(samples_, int32_t(std::lround(double(c) * 32767.0)));

    const State previous = sampleCount_ > 0 ? StateAt(sampleCount_ - 1) : State{};
    // Must come before sampleCount_ goes up, as the entry carries this sample's own index. The
    // first sample gets an entry even when it equals a default State.
    if (sampleCount_ == 0 || !(previous == state)) {
        states_.push_back({uint32_t(sampleCount_), int16_t(std::clamp(state.clock, -32768, 32767)),
                           int8_t(std::clamp(state.lives, -128, 127)), int8_t(std::clamp(state.checkpoint, -128, 127)),
                           state.coins});
    }
    ++sampleCount_;
}

std::vector<sr::CarInput> DriveRecord::Inputs() const {
    std::vector<sr::CarInput> out;
    out.reserve(steps_);
    for (const InputRun& run : inputs_) out.insert(out.end(), size_t(run.repeat) + 1, UnpackInput(run.packed));
    return out;
}

// A group is 21 bytes when whole and 15 otherwise, as its first byte tells. Decoding stops at a
// tail too short for its group, and Parse then sees fewer poses than the stored count.
std::vector<DriveRecord::Pose> DriveRecord::Poses() const {
    std::vector<Pose> out;
    out.reserve(sampleCount_);
    int32_t pos[3] = {0, 0, 0};
    const uint8_t* p = samples_.data();
    const uint8_t* end = p + samples_.size();
    while (p < end) {
        const bool whole = (*p & kWholePosition) != 0;
        const size_t need = 1 + (whole ? 12 : 6) + 8;
        if (size_t(end - p) < need) break;
        Pose pose;
        pose.speed = float(*p & 0x7f) * 2.f;
        ++p;
        for (int i = 0; i < 3; ++i) {
            pos[i] = whole ? Get32(p) : pos[i] + Get16(p);
            p += whole ? 4 : 2;
        }
        pose.position = sr::Vec3(float(pos[0]) / 100.f, float(pos[1]) / 100.f, float(pos[2]) / 100.f);
        float c[4];
        for (float& v : c) {
            v = float(Get16(p)) / 32767.f;
            p += 2;
        }
        pose.rotation = glm::normalize(sr::Quat(c[0], c[1], c[2], c[3]));
        out.push_back(pose);
    }
    return out;
}

DriveRecord::State DriveRecord::StateAt(size_t index) const {
    State s;
    // Entries stand in rising sample order: with entries at 0, 10 and 20, index 15 gives the one
    // from 10.
    for (const auto& e : states_) {
        if (e.sample > index) break;
        s = State{e.clock, e.lives, e.checkpoint, e.coins};
    }
    return s;
}

// With t = 0.25 the result is halfway between poses 2 and 3. Negative times give the first pose,
// times past the end the last.
DriveRecord::Pose DriveRecord::Interpolate(const std::vector<Pose>& poses, float t) {
    if (poses.empty()) return {};
    const float at = std::max(0.f, t / kSampleSeconds);
    const size_t i = size_t(at);
    if (i + 1 >= poses.size()) return poses.back();
    const float f = at - float(i);
    Pose p;
    p.position = glm::mix(poses[i].position, poses[i + 1].position, f);
    p.rotation = glm::slerp(poses[i].rotation, poses[i + 1].rotation, f);
    p.speed = poses[i].speed + (poses[i + 1].speed - poses[i].speed) * f;
    return p;
}

std::string DriveRecord::Serialize() const {
    std::string out;
    SerializeTo(out);
    return out;
}

void DriveRecord::SerializeTo(std::string& out) const {
    const size_t from = out.size();
    out.append(kMagic, sizeof kMagic);
    const uint64_t counts[2] = {steps_, sampleCount_};
    out.append(reinterpret_cast<const char*>(counts), sizeof counts);
    Append(out, inputs_);
    Append(out, samples_);
    Append(out, states_);
    // Summed from `from`, so bytes the caller already had in `out` do not count and Parse accepts
    // this part on its own.
    const uint32_t sum = Fnv1a(out.data() + from, out.size() - from);
    out.append(reinterpret_cast<const char*>(&sum), sizeof sum);
}

size_t DriveRecord::SerializedCapacity() const {
    return sizeof kMagic + 2 * sizeof(uint64_t) + 3 * sizeof(uint32_t) + inputs_.capacity() * sizeof(InputRun) +
           samples_.capacity() + states_.capacity() * sizeof(StateEntry) + sizeof(uint32_t);
}

bool DriveRecord::Parse(const std::string& whole) {
    uint32_t sum = 0;
    if (whole.size() < sizeof sum) return false;
    std::memcpy(&sum, whole.data() + whole.size() - sizeof sum, sizeof sum);
    const std::string in = whole.substr(0, whole.size() - sizeof sum);
    if (Fnv1a(in.data(), in.size()) != sum) return false;
    DriveRecord r;
    uint64_t counts[2] = {0, 0};
    if (in.size() < sizeof kMagic + sizeof counts || in.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0) {
        return false;
    }
    std::memcpy(counts, in.data() + sizeof kMagic, sizeof counts);
    size_t at = sizeof kMagic + sizeof counts;
    if (!Take(in, at, r.inputs_) || !Take(in, at, r.samples_) || !Take(in, at, r.states_) || at != in.size()) {
        return false;
    }
    r.steps_ = size_t(counts[0]);
    r.sampleCount_ = size_t(counts[1]);
    size_t steps = 0;
    for (const InputRun& run : r.inputs_) steps += size_t(run.repeat) + 1;
    if (steps != r.steps_ || r.Poses().size() != r.sampleCount_) return false;
    *this = std::move(r);
    return true;
}
