#include "platform/render/Texture.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <deque>

#include "platform/engine/Log.hpp"
#include "platform/render/GpuLifetime.hpp"

namespace sr {

SR_DEFINE_CLASS(Texture)

Texture::~Texture() {
    if (gpu_.uploaded) gpu::ReportDead(gpu::AssetKind::Texture, gpu_.id);
}

std::shared_ptr<Texture> Texture::FromRGBA(int w, int h, std::vector<uint8_t> pixels) {
    auto t = std::make_shared<Texture>();
    if (w <= 0 || h <= 0 || pixels.size() != size_t(w) * size_t(h) * 4) {
        Log::Warning("Texture::FromRGBA: " + std::to_string(w) + "x" + std::to_string(h) + " wants " +
                     std::to_string(size_t(std::max(w, 0)) * size_t(std::max(h, 0)) * 4) + " bytes, got " +
                     std::to_string(pixels.size()) + "; a 1x1 white picture is used");
        t->width = 1;
        t->height = 1;
        t->rgba = {255, 255, 255, 255};
        return t;
    }
    t->width = w;
    t->height = h;
    t->rgba = std::move(pixels);
    return t;
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = [] {
        auto t = FromRGBA(1, 1, {255, 255, 255, 255});
        t->path = "(white)";
        t->keepPixels = true; // every window uploads it
        return t;
    }();
    return white;
}

Channels ChannelsOf(const uint8_t* rgba, size_t count) {
    bool grey = true, white = true, opaque = true;
    for (size_t i = 0; i < count && (grey || white || opaque); ++i) {
        const uint8_t* p = rgba + i * 4;
        grey = grey && p[0] == p[1] && p[0] == p[2];
        white = white && p[0] == 255 && p[1] == 255 && p[2] == 255;
        opaque = opaque && p[3] == 255;
    }
    if (white) return Channels::Alpha;
    if (grey) return opaque ? Channels::Grey : Channels::GreyAlpha;
    return Channels::Rgba;
}

std::vector<uint8_t> Pack(Channels kind, const uint8_t* rgba, size_t count) {
    if (kind == Channels::Rgba) return std::vector<uint8_t>(rgba, rgba + count * 4);
    std::vector<uint8_t> out(count * BytesPerPixel(kind));
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = rgba + i * 4;
        if (kind == Channels::GreyAlpha) {
            out[i * 2] = p[0];
            out[i * 2 + 1] = p[3];
        } else {
            out[i] = kind == Channels::Alpha ? p[3] : p[0];
        }
    }
    return out;
}

std::vector<uint8_t> Unpack(Channels kind, const uint8_t* packed, size_t count) {
    if (kind == Channels::Rgba) return std::vector<uint8_t>(packed, packed + count * 4);
    std::vector<uint8_t> out(count * 4);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = out.data() + i * 4;
        const uint8_t grey = kind == Channels::Alpha ? 255 : kind == Channels::GreyAlpha ? packed[i * 2] : packed[i];
        p[0] = p[1] = p[2] = grey;
        p[3] = kind == Channels::Alpha ? packed[i] : kind == Channels::GreyAlpha ? packed[i * 2 + 1] : 255;
    }
    return out;
}

namespace {

std::atomic<int> decodedCount{0};

// Decodes a picture file into RGBA rows, top first, or (`fewest`) into the
// fewest channels that hold it. Logs nothing: this runs on the decoding
// threads too (and SDL keeps its error text per thread).
Texture::Decoded DecodeFile(const std::string& file, bool fewest) {
    Texture::Decoded out;
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) {
        out.error = std::string("cannot open: ") + SDL_GetError();
        return out;
    }
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) {
        out.error = std::string("cannot decode: ") + IMG_GetError();
        return out;
    }
    // ABGR8888 is R, G, B, A in memory order on little- and big-endian alike.
    // A PNG with an alpha channel mostly decodes so already: no copy then.
    SDL_Surface* rgba = loaded->format->format == SDL_PIXELFORMAT_RGBA32
                            ? loaded
                            : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    if (rgba != loaded) SDL_FreeSurface(loaded);
    if (!rgba) {
        out.error = std::string("cannot convert to RGBA: ") + SDL_GetError();
        return out;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    const size_t count = size_t(rgba->w) * size_t(rgba->h);
    SDL_LockSurface(rgba);
    const auto* first = static_cast<const uint8_t*>(rgba->pixels);
    if (fewest && size_t(rgba->pitch) == size_t(rgba->w) * 4) {
        // Rows back to back: packed straight from the decoder's pixels.
        out.kind = ChannelsOf(first, count);
        out.pixels = Pack(out.kind, first, count);
    } else {
        out.pixels.resize(count * 4);
        for (int y = 0; y < rgba->h; ++y) {
            const uint8_t* row = first + size_t(y) * size_t(rgba->pitch);
            std::copy(row, row + size_t(rgba->w) * 4, out.pixels.begin() + ptrdiff_t(size_t(y) * size_t(rgba->w) * 4));
        }
        if (fewest) {
            out.kind = ChannelsOf(out.pixels.data(), count);
            if (out.kind != Channels::Rgba) out.pixels = Pack(out.kind, out.pixels.data(), count);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    decodedCount.fetch_add(1, std::memory_order_relaxed);
    return out;
}

// The size a PNG's header gives (its signature, then the header chunk: width
// and height, big-endian); false when the file is no PNG or cannot be read.
bool PngSize(const std::string& file, int& width, int& height) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    uint8_t head[24] = {};
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) return false;
    const size_t got = SDL_RWread(rw, head, 1, sizeof head);
    SDL_RWclose(rw);
    const auto big = [&](int at) {
        return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 | uint32_t(head[at + 3]);
    };
    const uint32_t w = big(16), h = big(20);
    if (got != sizeof head || !std::equal(kSignature, kSignature + 8, head) || !std::equal(head + 12, head + 16, "IHDR") ||
        w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) {
        return false;
    }
    width = int(w);
    height = int(h);
    return true;
}

} // namespace

struct Texture::PendingDecode {
    std::string file;
    Decoded result;
    bool done = false; // under the decode queue's lock
};

namespace {

// Pictures waiting to be decoded, and the threads that decode them. A thread
// starts when a picture is queued (two at most) and ends when the queue runs
// dry. A thread that wants a picture still queued takes it out and decodes it
// itself rather than wait behind the others. Made once and never freed, so a
// decoding thread still at work when the game ends touches nothing freed.
class DecodeQueue {
public:
    using Job = Texture::PendingDecode;

    static DecodeQueue& Get() {
        static DecodeQueue* queue = new DecodeQueue();
        return *queue;
    }

    std::shared_ptr<Job> Add(const std::string& file) {
        auto job = std::make_shared<Job>();
        job->file = file;
        SDL_LockMutex(lock_);
        jobs_.push_back(job);
        ++unfinished_;
        if (workers_ < kWorkers) {
            if (SDL_Thread* t = SDL_CreateThread(&DecodeQueue::Work, "picture decode", this)) {
                ++workers_;
                SDL_DetachThread(t);
            }
        }
        SDL_UnlockMutex(lock_);
        return job; // with no thread to be had, the first to want it decodes it
    }

    // Until `job` is decoded; decodes it here when no thread has started on it.
    void Wait(Job& job) {
        SDL_LockMutex(lock_);
        while (!job.done) {
            auto queued = std::find_if(jobs_.begin(), jobs_.end(), [&](const auto& j) { return j.get() == &job; });
            if (queued == jobs_.end()) {
                SDL_CondWait(changed_, lock_);
                continue;
            }
            std::shared_ptr<Job> mine = std::move(*queued);
            jobs_.erase(queued);
            RunLocked(std::move(mine));
        }
        SDL_UnlockMutex(lock_);
    }

    // Until every queued picture is decoded; helps with the ones not started.
    void WaitAll() {
        SDL_LockMutex(lock_);
        while (unfinished_ > 0) {
            if (jobs_.empty()) {
                SDL_CondWait(changed_, lock_);
                continue;
            }
            std::shared_ptr<Job> job = std::move(jobs_.front());
            jobs_.pop_front();
            RunLocked(std::move(job));
        }
        SDL_UnlockMutex(lock_);
    }

    int unfinished() {
        SDL_LockMutex(lock_);
        const int n = unfinished_;
        SDL_UnlockMutex(lock_);
        return n;
    }

private:
    static constexpr int kWorkers = 2;

    DecodeQueue() : lock_(SDL_CreateMutex()), changed_(SDL_CreateCond()) {
        // Once, before any thread decodes: SDL_image starts its PNG reader
        // without a lock of its own.
        IMG_Init(IMG_INIT_PNG);
    }

    // Decodes with the lock let go meanwhile; the job is done (and no longer
    // held here) when the waiters are told.
    void RunLocked(std::shared_ptr<Job> job) {
        SDL_UnlockMutex(lock_);
        // Kept until the picture is drawn, maybe for a whole drive: a white
        // or grey one in the channels that differ.
        Texture::Decoded result = DecodeFile(job->file, true);
        SDL_LockMutex(lock_);
        job->result = std::move(result);
        job->done = true;
        job.reset();
        --unfinished_;
        SDL_CondBroadcast(changed_);
    }

    static int Work(void* self) {
        auto* q = static_cast<DecodeQueue*>(self);
        SDL_LockMutex(q->lock_);
        while (!q->jobs_.empty()) {
            std::shared_ptr<Job> job = std::move(q->jobs_.front());
            q->jobs_.pop_front();
            q->RunLocked(std::move(job));
        }
        --q->workers_;
        SDL_UnlockMutex(q->lock_);
        return 0;
    }

    SDL_mutex* lock_;
    SDL_cond* changed_;
    std::deque<std::shared_ptr<Job>> jobs_;
    int workers_ = 0;
    int unfinished_ = 0; // queued or being decoded
};

} // namespace

std::shared_ptr<Texture> Texture::LoadFile(const std::string& file) {
    Decoded d = DecodeFile(file, false);
    if (!d.error.empty()) {
        Log::Warning("texture " + file + ": " + d.error);
        return nullptr;
    }
    auto t = FromRGBA(d.width, d.height, std::move(d.pixels));
    t->sourceFile = file;
    return t;
}

std::shared_ptr<Texture> Texture::OpenFile(const std::string& file) {
    int w = 0, h = 0;
    if (!PngSize(file, w, h)) return LoadFile(file); // not a PNG (or unreadable): decoded now, or logged
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->sourceFile = file;
    return t;
}

std::shared_ptr<Texture> Texture::DecodeSoon(const std::string& file) {
    int w = 0, h = 0;
    if (!PngSize(file, w, h)) return LoadFile(file);
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->sourceFile = file;
    t->decoding_ = DecodeQueue::Get().Add(file);
    return t;
}

void Texture::FinishDecoding() { DecodeQueue::Get().WaitAll(); }

int Texture::decodesUnfinished() { return DecodeQueue::Get().unfinished(); }

int Texture::filesDecoded() { return decodedCount.load(std::memory_order_relaxed); }

void Texture::TakeDecoded() const {
    std::shared_ptr<PendingDecode> job = std::move(decoding_);
    DecodeQueue::Get().Wait(*job);
    Texture& self = const_cast<Texture&>(*this); // the pixels are a cache of the file
    if (!job->result.error.empty()) {
        Log::Warning("texture " + sourceFile + ": " + job->result.error);
        undecodable_ = true;
    } else if (job->result.width != width || job->result.height != height) {
        Log::Warning("texture " + sourceFile + ": changed size on disk; not read again");
        undecodable_ = true;
    } else if (rgba.empty() && packed_.empty()) {
        // A copy of this picture may share the job: the last one takes the pixels.
        std::vector<uint8_t>& to = job->result.kind == Channels::Rgba ? self.rgba : packed_;
        if (job.use_count() == 1) to = std::move(job->result.pixels);
        else to = job->result.pixels;
        if (&to == &packed_) packedKind_ = job->result.kind;
    }
}

std::shared_ptr<Texture> Texture::PaintedOnDemand(int w, int h, std::function<std::vector<uint8_t>()> paint) {
    auto t = std::make_shared<Texture>();
    t->width = std::max(w, 1);
    t->height = std::max(h, 1);
    t->paint_ = std::move(paint);
    return t;
}

void Texture::SetPacked(Channels kind, std::vector<uint8_t> data) {
    if (kind == Channels::Rgba) {
        rgba = std::move(data);
        packed_.clear();
        return;
    }
    rgba.clear();
    packed_ = std::move(data);
    packedKind_ = kind;
}

const std::vector<uint8_t>* Texture::packed(Channels& kind) const {
    if (decoding_) TakeDecoded();
    if (!rgba.empty() || packed_.empty()) return nullptr;
    kind = packedKind_;
    return &packed_;
}

void Texture::DropPixels() {
    std::vector<uint8_t>().swap(rgba);
    std::vector<uint8_t>().swap(packed_);
}

std::vector<uint8_t> Texture::TakePixelRoom() {
    std::vector<uint8_t> room = rgba.capacity() >= packed_.capacity() ? std::move(rgba) : std::move(packed_);
    DropPixels();
    return room;
}

const std::vector<uint8_t>& Texture::pixels() const {
    if (decoding_) TakeDecoded();
    const size_t count = size_t(std::max(width, 0)) * size_t(std::max(height, 0));
    if (rgba.empty() && !packed_.empty()) {
        if (packed_.size() == count * BytesPerPixel(packedKind_)) {
            const_cast<Texture*>(this)->rgba = Unpack(packedKind_, packed_.data(), count);
        }
        std::vector<uint8_t>().swap(packed_);
    }
    if (rgba.empty() && paint_) {
        std::vector<uint8_t> painted = paint_();
        if (painted.size() == size_t(width) * size_t(height) * 4) {
            const_cast<Texture*>(this)->rgba = std::move(painted);
        } else {
            Log::Warning("texture " + path + ": painted " + std::to_string(painted.size()) + " bytes for " +
                         std::to_string(width) + "x" + std::to_string(height) + "; drawn white");
        }
    }
    if (rgba.empty() && !sourceFile.empty() && width > 0 && height > 0 && !undecodable_) {
        undecodable_ = true;
        if (auto decoded = LoadFile(sourceFile)) {
            if (decoded->width == width && decoded->height == height) {
                // The pixels are a cache of the file; a const picture may fill it in.
                const_cast<Texture*>(this)->rgba = std::move(decoded->rgba);
                undecodable_ = false;
            } else {
                Log::Warning("texture " + sourceFile + ": changed size on disk; not read again");
            }
        }
    }
    return rgba;
}

bool Texture::SavePng(const std::string& file) const {
    const std::vector<uint8_t>& px = pixels();
    if (width <= 0 || height <= 0 || px.size() < size_t(width) * size_t(height) * 4) {
        Log::Warning("picture not written to " + file + ": it is empty");
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(px.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Warning("picture not written to " + file + ": " + SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    if (!ok) Log::Warning("picture not written to " + file + ": " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

uint32_t Texture::PixelAt(int x, int y) const {
    const std::vector<uint8_t>& px = pixels();
    if (x < 0 || y < 0 || x >= width || y >= height || px.size() < size_t(width) * size_t(height) * 4) return 0;
    const uint8_t* p = px.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

} // namespace sr
