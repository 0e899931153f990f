/*
 * Packs a Replay into a compact byte string and back, and keeps it in a file. Encode writes the
 * fields through Writer and Seal appends a checksum; Decode checks the magic and the checksum,
 * then takes the fields through Reader in the same order. The two sides must therefore change
 * together, along with the format version. Most integers have variable length, equal frames are
 * merged into runs, and inputs and checkpoints store the distance from the previous frame number.
 * Reading checks values as it goes and reports bad ones as ReplayError.
 */
#include "platform/replay/ReplayCodec.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

constexpr std::string_view kMagic = "PBRP";
constexpr size_t kChecksumBytes = 8;
constexpr uint64_t kMaxFrames = Replay::kMaxFrames;
// These limits apply only when reading: a text or list beyond its limit makes Decode throw.
constexpr size_t kMaxText = 256;
constexpr size_t kMaxPrefs = 64;
constexpr size_t kMaxPrefText = 4096;

// 64-bit FNV-1a. The cast stops bytes from 0x80 up from being sign-extended into the upper bits,
// so the hash is the same whether char is signed or not.
uint64_t Fnv1a(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Moves the sign into the lowest bit, so that small numbers of either sign stay short as varints:
// 0, -1, 1, -2 become 0, 1, 2, 3. The right shift gives all ones for a negative number and zero
// otherwise.
uint64_t ZigZag(int64_t v) {
    return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
int64_t UnZigZag(uint64_t v) {
    // The negated low bit is zero or all ones, which undoes the flip: 3 gives 1 ^ -1 = -2.
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}

class Writer {
public:
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02. Values below 128 take one byte, the largest take ten.
    void Varint(uint64_t v) {
        while (v >= 0x80) {
            out_.push_back(static_cast<char>((v & 0x7f) | 0x80));
            v >>= 7;
        }
        out_.push_back(static_cast<char>(v));
    }
    void Signed(int64_t v) { Varint(ZigZag(v)); }
    void Byte(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    // Lowest byte first, whatever the machine's byte order. Hashes use this because their high
    // bits are usually set, which would cost a varint nine or ten bytes.
    void Fixed64(uint64_t v) {
        for (int i = 0; i < 8; ++i)
            Byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Stores the bit pattern, so the float comes back exactly.
    void Float(float f) {
        const uint32_t bits = std::bit_cast<uint32_t>(f);
        for (int i = 0; i < 4; ++i)
            Byte(static_cast<uint8_t>(bits >> (8 * i)));
    }
    void Text(const std::string& s) {
        Varint(s.size());
        out_ += s;
    }
    void Raw(std::string_view s) { out_ += s; }
    std::string& bytes() { return out_; }

private:
    std::string out_;
};

// Walks the input once from front to back; `what` names the part being read in error messages. It
// holds only a view, so the bytes must outlive the reader.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}

    uint64_t Varint(const char* what) {
        uint64_t v = 0;
        // Ten bytes, at shifts 0 to 63, are enough for 64 bits; if the tenth still announces
        // another, the number is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = Byte(what);
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80))
                return v;
        }
        throw ReplayError(std::string("replay file: malformed number in ") + what);
    }
    int64_t Signed(const char* what) { return UnZigZag(Varint(what)); }
    uint8_t Byte(const char* what) {
        // Numbers, floats and flags are all read through this check; Text takes its characters
        // directly and relies on Count.
        if (pos_ >= in_.size())
            throw ReplayError(std::string("replay file: ends inside ") + what);
        return static_cast<uint8_t>(in_[pos_++]);
    }
    uint64_t Fixed64(const char* what) {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<uint64_t>(Byte(what)) << (8 * i);
        return v;
    }
    float Float(const char* what) {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<uint32_t>(Byte(what)) << (8 * i);
        return std::bit_cast<float>(bits);
    }
    std::string Text(const char* what, size_t limit) {
        // Count has made sure that this many bytes are left, so substr returns the full length and
        // pos_ stays within the input.
        const uint64_t size = Count(what, limit);
        std::string s(in_.substr(pos_, size));
        pos_ += size;
        return s;
    }
    // A count of items of at least one byte each: never more than the bytes left.
    uint64_t Count(const char* what, uint64_t limit) {
        const uint64_t n = Varint(what);
        // Compares with the bytes left instead of adding n to pos_, a sum that could wrap for a
        // huge n.
        if (n > limit || n > in_.size() - pos_)
            throw ReplayError(std::string("replay file: too many entries in ") + what);
        return n;
    }
    bool AtEnd() const { return pos_ == in_.size(); }

private:
    std::string_view in_;
    size_t pos_ = 0;
};

// Writes the kind, the fields that kind uses, and the time offset that all kinds share. ReadEvent
// must mirror this order; fields not written come back with InputEvent's defaults.
void WriteEvent(Writer& w, const InputEvent& e) {
    w.Byte(static_cast<uint8_t>(e.kind));
    switch (e.kind) {
        case InputEvent::Kind::Touch:
            w.Signed(e.fingerId);
            w.Float(e.position.x);
            w.Float(e.position.y);
            w.Byte(e.down);
            break;
        case InputEvent::Kind::CancelTouch:
            w.Signed(e.fingerId);
            break;
        case InputEvent::Kind::Key:
            w.Varint(static_cast<uint64_t>(e.key));
            w.Byte(e.down);
            break;
        case InputEvent::Kind::VirtualSide:
            w.Byte(static_cast<uint8_t>(e.side));
            w.Byte(e.down);
            break;
        case InputEvent::Kind::Shake:
            break;
    }
    w.Float(e.offset);
}

int32_t ReadInt32(Reader& r, const char* what) {
    const int64_t v = r.Signed(what);
    // Signed can deliver 64 bits, and the cast alone would silently change a value that does not
    // fit.
    if (v < INT32_MIN || v > INT32_MAX)
        throw ReplayError(std::string("replay file: out of range: ") + what);
    return static_cast<int32_t>(v);
}

bool ReadFlag(Reader& r, const char* what) {
    const uint8_t b = r.Byte(what);
    if (b > 1)
        throw ReplayError(std::string("replay file: bad flag in ") + what);
    return b == 1;
}

float ReadPosition(Reader& r) {
    const float v = r.Float("a touch position");
    // The finiteness test is needed beside the range test, because a NaN compares false with any
    // limit and would pass.
    if (!std::isfinite(v) || std::fabs(v) > 1e6f)
        throw ReplayError("replay file: touch position out of range");
    return v;
}

InputEvent ReadEvent(Reader& r) {
    InputEvent e;
    const uint8_t kind = r.Byte("an input");
    // Takes Shake as the highest kind, as the side check below takes ScreenSide::Right: a value
    // added after either is refused until its check is moved.
    if (kind > static_cast<uint8_t>(InputEvent::Kind::Shake))
        throw ReplayError("replay file: unknown input kind " + std::to_string(kind));
    e.kind = static_cast<InputEvent::Kind>(kind);
    switch (e.kind) {
        case InputEvent::Kind::Touch:
            e.fingerId = ReadInt32(r, "a finger id");
            e.position.x = ReadPosition(r);
            e.position.y = ReadPosition(r);
            e.down = ReadFlag(r, "a touch");
            break;
        case InputEvent::Kind::CancelTouch:
            e.fingerId = ReadInt32(r, "a finger id");
            break;
        case InputEvent::Kind::Key: {
            const uint64_t key = r.Varint("a key");
            if (key >= static_cast<uint64_t>(Key::Count))
                throw ReplayError("replay file: unknown key " + std::to_string(key));
            e.key = static_cast<Key>(key);
            e.down = ReadFlag(r, "a key");
            break;
        }
        case InputEvent::Kind::VirtualSide: {
            const uint8_t side = r.Byte("a screen side");
            if (side > static_cast<uint8_t>(ScreenSide::Right))
                throw ReplayError("replay file: unknown screen side");
            e.side = static_cast<ScreenSide>(side);
            e.down = ReadFlag(r, "a screen side");
            break;
        }
        case InputEvent::Kind::Shake:
            break;
    }
    e.offset = r.Float("an input's time");
    // Within the frame it belongs to; a frame lasts at most a tenth of a second.
    if (!std::isfinite(e.offset) || e.offset < 0.0f || e.offset > 1.0f)
        throw ReplayError("replay file: input time out of range");
    return e;
}

// Time steps that are whole ticks of 0.1 ms (what a window's frame loop produces) take two
// bytes; any other step is kept exactly as its float.
constexpr float kTicksPerSecond = 10000.0f;

// Stores ticks plus one, because zero announces a raw float. A step of 0.0167 s is 167 ticks,
// written as 168 in two bytes; an exact 1/60 s rounds to 167 ticks too, but does not divide back
// to itself and is written as zero and four float bytes.
void WriteDt(Writer& w, float dt) {
    const float ticks = std::round(dt * kTicksPerSecond);
    // Uses the same division as ReadDt, so a step is written as ticks only if reading gives an
    // equal value. NaN fails these comparisons and goes out as a raw float.
    if (ticks >= 0.0f && ticks < 1e7f && ticks / kTicksPerSecond == dt) {
        w.Varint(static_cast<uint64_t>(ticks) + 1);
    } else {
        w.Varint(0);
        w.Float(dt);
    }
}

float ReadDt(Reader& r) {
    const uint64_t ticks = r.Varint("a frame");
    // The largest number WriteDt produces, for 9,999,999 ticks. ReadFrames then applies its
    // tighter limit of ten seconds, which also covers raw floats.
    if (ticks > 10'000'000)
        throw ReplayError("replay file: frame time step out of range");
    return ticks == 0 ? r.Float("a frame") : static_cast<float>(ticks - 1) / kTicksPerSecond;
}

void WriteFrames(Writer& w, const std::vector<Replay::Frame>& frames) {
    std::vector<std::pair<Replay::Frame, uint64_t>> runs;
    for (const Replay::Frame& f : frames) {
        // Compares the steps bit by bit, so equal NaNs still join a run and 0.0 is kept apart from
        // -0.0.
        if (!runs.empty() &&
            std::bit_cast<uint32_t>(runs.back().first.dt) == std::bit_cast<uint32_t>(f.dt) &&
            runs.back().first.fixedSteps == f.fixedSteps) {
            ++runs.back().second;
        } else {
            runs.emplace_back(f, 1);
        }
    }
    w.Varint(runs.size());
    for (const auto& [frame, count] : runs) {
        WriteDt(w, frame.dt);
        w.Varint(frame.fixedSteps);
        w.Varint(count);
    }
}

std::vector<Replay::Frame> ReadFrames(Reader& r) {
    std::vector<Replay::Frame> frames;
    const uint64_t runs = r.Count("the frames", kMaxFrames);
    for (uint64_t i = 0; i < runs; ++i) {
        Replay::Frame f;
        f.dt = ReadDt(r);
        if (!std::isfinite(f.dt) || f.dt < 0.0f || f.dt > 10.0f)
            throw ReplayError("replay file: frame time step out of range");
        const uint64_t steps = r.Varint("a frame");
        const uint64_t count = r.Varint("a frame");
        // A run of a few bytes can ask for any number of frames, so the count is checked against
        // the room left before the vector grows. The total never passes kMaxFrames, so the
        // subtraction cannot wrap.
        if (steps > 10'000 || count == 0 || count > kMaxFrames - frames.size())
            throw ReplayError("replay file: too many frames or steps");
        f.fixedSteps = static_cast<uint32_t>(steps);
        frames.insert(frames.end(), count, f);
    }
    return frames;
}

}  // namespace

std::string ReplayCodec::Encode(const Replay& replay) {
    Writer w;
    w.Raw(kMagic);
    w.Varint(Replay::kFormatVersion);
    w.Text(replay.programVersion);
    w.Text(replay.buildId);
    w.Text(replay.scene);
    w.Varint(replay.seed);
    w.Signed(replay.width);
    w.Signed(replay.height);
    w.Varint(replay.prefs.size());
    for (const auto& [key, value] : replay.prefs) {
        w.Text(key);
        w.Text(value);
    }
    WriteFrames(w, replay.frames);
    w.Varint(replay.inputs.size());
    uint32_t frame = 0;
    for (const Replay::Input& input : replay.inputs) {
        // Inputs must be in frame order: frames 100, 100 and 130 are written as 100, 0 and 30. A
        // step backwards would wrap to a huge number, which Decode refuses as lying after the last
        // frame.
        w.Varint(input.frame - frame);
        frame = input.frame;
        WriteEvent(w, input.event);
    }
    w.Varint(replay.checkpoints.size());
    // Checkpoints count from frame 0 again, independently of the inputs; Decode resets its counter
    // at the same place.
    frame = 0;
    for (const ReplayCheckpoint& c : replay.checkpoints) {
        w.Varint(c.frame - frame);
        frame = c.frame;
        w.Signed(c.score);
        w.Signed(c.lives);
        w.Varint(c.balls);
        w.Fixed64(c.ballsHash);
    }
    return Seal(w.bytes());
}

// The checksum covers the whole body, magic included, and takes the last eight bytes, where Decode
// finds it without parsing anything.
std::string ReplayCodec::Seal(std::string_view body) {
    Writer w;
    w.Raw(body);
    w.Fixed64(Fnv1a(body));
    return std::move(w.bytes());
}

Replay ReplayCodec::Decode(std::string_view bytes) {
    // The size test comes first because the lengths computed below would wrap on shorter input.
    if (bytes.size() < kMagic.size() + kChecksumBytes || bytes.substr(0, kMagic.size()) != kMagic)
        throw ReplayError("not a replay file");
    const std::string_view body = bytes.substr(0, bytes.size() - kChecksumBytes);
    Reader trailer(bytes.substr(body.size()));
    // Compared before any field is parsed, so that damage is reported as such and not as a strange
    // value in some field.
    if (trailer.Fixed64("the checksum") != Fnv1a(body))
        throw ReplayError("replay file is truncated or damaged (checksum mismatch)");

    Reader r(body.substr(kMagic.size()));
    const uint64_t version = r.Varint("the format version");
    // Checked after the checksum, so a file in another format gets this message only if it ends
    // with the same kind of checksum.
    if (version != Replay::kFormatVersion) {
        throw ReplayError("replay file format " + std::to_string(version) +
                          " is not supported (this program reads format " +
                          std::to_string(Replay::kFormatVersion) + ")");
    }
    Replay replay;
    replay.programVersion = r.Text("the program version", kMaxText);
    replay.buildId = r.Text("the build id", kMaxText);
    replay.scene = r.Text("the scene", kMaxText);
    replay.seed = r.Varint("the seed");
    replay.width = ReadInt32(r, "the width");
    replay.height = ReadInt32(r, "the height");
    if (replay.width < 1 || replay.height < 1 || replay.width > 16384 || replay.height > 16384)
        throw ReplayError("replay file: screen size out of range");
    const uint64_t prefs = r.Count("the stored values", kMaxPrefs);
    for (uint64_t i = 0; i < prefs; ++i) {
        // The key is read in a statement of its own: C++ does not fix the order in which function
        // arguments are evaluated, so two reads in one call could swap key and value.
        std::string key = r.Text("a stored value", kMaxPrefText);
        replay.prefs.emplace_back(std::move(key), r.Text("a stored value", kMaxPrefText));
    }
    replay.frames = ReadFrames(r);
    const uint64_t frames = replay.frames.size();
    // Turns a stored distance back into a frame number that lies within the run. With 200 frames
    // and a previous frame of 150, a distance of 49 gives 199, while 50 is refused. Testing the
    // distance alone first keeps the sum from wrapping. A replay without frames can have no inputs
    // or checkpoints.
    const auto frameAfter = [frames](uint64_t previous, uint64_t delta, const char* what) {
        if (delta >= frames || previous + delta >= frames)
            throw ReplayError(std::string("replay file: ") + what + " after the last frame");
        return static_cast<uint32_t>(previous + delta);
    };
    // No fixed limit is needed: Count refuses more entries than bytes left, which also bounds the
    // memory reserved next.
    const uint64_t inputs = r.Count("the inputs", UINT64_MAX);
    replay.inputs.reserve(inputs);
    uint32_t frame = 0;
    for (uint64_t i = 0; i < inputs; ++i) {
        frame = frameAfter(frame, r.Varint("an input"), "an input");
        replay.inputs.push_back({frame, ReadEvent(r)});
    }
    const uint64_t checkpoints = r.Count("the checkpoints", UINT64_MAX);
    replay.checkpoints.reserve(checkpoints);
    frame = 0;
    for (uint64_t i = 0; i < checkpoints; ++i) {
        ReplayCheckpoint c;
        c.frame = frame = frameAfter(frame, r.Varint("a checkpoint"), "a checkpoint");
        c.score = r.Signed("a checkpoint");
        c.lives = ReadInt32(r, "a checkpoint");
        const uint64_t balls = r.Varint("a checkpoint");
        if (balls > 100'000)
            throw ReplayError("replay file: ball count out of range");
        c.balls = static_cast<uint32_t>(balls);
        c.ballsHash = r.Fixed64("a checkpoint");
        replay.checkpoints.push_back(c);
    }
    if (!r.AtEnd())
        throw ReplayError("replay file: unexpected bytes after the checkpoints");
    return replay;
}

// Writes to a neighbouring file and renames it when complete, so a failed write leaves an earlier
// replay at `path` untouched. The inner block closes the stream before the rename.
void ReplayCodec::Save(const Replay& replay, const std::string& path) {
    const std::string bytes = Encode(replay);
    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Stream errors persist, so a failed open or write shows up here as well; flushing brings
        // out those still waiting in the buffer.
        if (!out.flush())
            throw ReplayError(path + ": cannot write the replay file");
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0)
        throw ReplayError(path + ": cannot write the replay file");
}

Replay ReplayCodec::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ReplayError(path + ": cannot open the replay file");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    try {
        // The temporary string lives until Decode returns, and the Replay holds copies of its
        // texts, so no view into the buffer remains.
        return Decode(buffer.str());
    } catch (const ReplayError& e) {
        // Decode knows only bytes, so the path is added to its message here.
        throw ReplayError(path + ": " + e.what());
    }
}

}  // namespace platform
