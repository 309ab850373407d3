// Music layer: libmpg123 decodes on a feeder thread into a ring, SDL2's callback drains it.
//
// Three threads meet here, none of them waits on a lock:
//   caller  - the public functions: asks for seeks, reads the clock;
//   feeder  - one per playing stream: seeks the decoder and fills the ring;
//   device  - the output's callback: drains the ring and publishes what it took, and when.
// Song time is kept in nanoseconds, so positions in milliseconds (seeks, a clock set by hand)
// come back exactly; the device side counts frames at 44100 Hz.
#include "audio_stream.h"

#include <SDL.h>
#include <mpg123.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>

namespace {

constexpr uint64_t nsPerSecond = 1'000'000'000;
constexpr uint64_t nsPerMs = 1'000'000;
constexpr int channelCount = 2;
constexpr uint32_t bytesPerFrame = channelCount * sizeof(int16_t);

// The ring holds about 0.74 s. The feeder keeps at most ringFillFrames of the current seek
// ahead of the device, so the data of an earlier seek that the device has not yet skipped
// always leaves room for the next one.
constexpr uint32_t ringFrames = 32768; // a power of two: indices wrap with uint32_t
constexpr uint32_t ringFillFrames = 12288;
constexpr uint32_t decodeChunkFrames = 2048;
constexpr auto feederIdle = std::chrono::milliseconds(2);
// play and setPosition return once this much of the new position is decoded (or the track
// ends), so playback starts without a gap; past the limit they return anyway.
constexpr auto prefillLimit = std::chrono::seconds(2);

// Frames that the bit reservoir of a low-bitrate layer III stream can reach back: with fewer,
// the decoder gives silence for a moment after a seek instead of the track's samples.
constexpr long decoderPreframes = 16;

// The SDL device asks for buffers of this many frames (23 ms).
constexpr uint16_t deviceBufferFrames = 1024;

uint64_t framesToNs(uint64_t frames)
{
    return frames * nsPerSecond / qrb_audio_sampleRate;
}

uint64_t monotonicNs(void*)
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// A record of one writer, read by one other thread without a lock. The reader retries while a
// write is under way (or gives up, where it must not wait).
template <typename T>
class SeqLock {
    static_assert(sizeof(T) % sizeof(uint64_t) == 0, "record of 64-bit words");
    static constexpr size_t wordCount = sizeof(T) / sizeof(uint64_t);

public:
    void store(const T& value)
    {
        std::array<uint64_t, wordCount> source;
        std::memcpy(source.data(), &value, sizeof(T));
        const uint32_t start = sequence.load(std::memory_order_relaxed);
        sequence.store(start + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        for (size_t i = 0; i < wordCount; ++i)
            words[i].store(source[i], std::memory_order_relaxed);
        sequence.store(start + 2, std::memory_order_release);
    }

    bool tryLoad(T& value) const
    {
        const uint32_t before = sequence.load(std::memory_order_acquire);
        if (before & 1)
            return false;
        std::array<uint64_t, wordCount> copy;
        for (size_t i = 0; i < wordCount; ++i)
            copy[i] = words[i].load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence.load(std::memory_order_relaxed) != before)
            return false;
        std::memcpy(&value, copy.data(), sizeof(T));
        return true;
    }

    T load() const
    {
        T value;
        while (!tryLoad(value))
            std::this_thread::yield();
        return value;
    }

private:
    std::atomic<uint32_t> sequence{0};
    std::array<std::atomic<uint64_t>, wordCount> words{};
};

// Feeder to device: where the data of the current seek begins in the ring, whether enough of
// it is decoded to start, and where it ends once the decoder has reached the end of the track.
// Until a seek is ready the device plays silence, so a seek starts whole, never in pieces.
struct Segment {
    uint64_t seekId;     // 0: nothing to play yet
    uint64_t startIndex; // ring index of the seek's first frame
    uint64_t startFrame; // its frame in the track
    uint64_t ready;      // 1: ringFillFrames decoded, or the track's end
    uint64_t ended;      // 1: the track's data ends at endIndex
    uint64_t endIndex;
};

// Device to caller: the last buffer the device took.
struct Published {
    uint64_t seekId;
    uint64_t bufferStartNs;
    uint64_t bufferSongNs;
    uint64_t callTimeNs;
};

// Feeder to caller, packed in one word: seek id (32 bits), ended (1 bit), frames decoded for it.
constexpr uint64_t statusEndedBit = 1ull << 31;
constexpr uint64_t statusFramesMask = statusEndedBit - 1;

uint64_t packStatus(uint32_t seekId, bool ended, uint64_t frames)
{
    return (static_cast<uint64_t>(seekId) << 32) | (ended ? statusEndedBit : 0) |
           std::min(frames, statusFramesMask);
}

struct Layer {
    bool initialised = false;
    bool hasDevice = false;
    qrb_audio_output output{};
    uint64_t latencyNs = 0;
    std::atomic<qrb_audio_stream*> playing{nullptr};
    std::atomic<int> pullsUnderWay{0};
};

Layer layer;
qrb_audio_output chosenOutput{};
bool outputChosen = false;

uint64_t nowNs()
{
    return layer.output.nowNs ? layer.output.nowNs(layer.output.user) : monotonicNs(nullptr);
}

} // namespace

struct qrb_audio_stream {
    mpg123_handle* decoder = nullptr; // the caller's until play starts the feeder, then its
    uint64_t totalFrames = 0;
    uint32_t lengthMs = 0;

    std::unique_ptr<int16_t[]> ring;
    std::atomic<uint32_t> writeIndex{0}; // the feeder's
    std::atomic<uint32_t> readIndex{0};  // the device's
    SeqLock<Segment> segment;            // feeder to device
    std::atomic<uint64_t> request{0};    // caller to feeder: seek id << 32 | frame
    std::atomic<uint64_t> status{0};     // feeder to caller
    SeqLock<Published> published;        // device to caller
    std::atomic<bool> muted{false};
    std::atomic<bool> stopFeeder{false};
    std::thread feeder;

    // The device's own.
    uint64_t deviceSeekId = 0;
    uint64_t deviceFrame = 0;

    // The caller's own.
    bool playing = false;
    uint32_t seekId = 0;
    uint64_t floorNs = 0;       // the last position returned, or the last seek's target
    uint64_t anchorSongNs = 0;  // silent clock: song time at anchorTimeNs
    uint64_t anchorTimeNs = 0;
};

namespace {

void feed(qrb_audio_stream* stream)
{
    std::unique_ptr<int16_t[]> chunk(new int16_t[decodeChunkFrames * channelCount]);
    uint32_t seekId = 0;
    bool ended = true; // nothing to decode before the first seek
    uint64_t decoded = 0;
    Segment current{};
    while (!stream->stopFeeder.load(std::memory_order_acquire)) {
        const uint64_t request = stream->request.load(std::memory_order_acquire);
        if (static_cast<uint32_t>(request >> 32) != seekId) {
            seekId = static_cast<uint32_t>(request >> 32);
            const uint64_t frame = request & 0xffffffffu;
            const off_t reached = mpg123_seek(stream->decoder, static_cast<off_t>(frame), SEEK_SET);
            ended = reached < 0 || frame >= stream->totalFrames;
            decoded = 0;
            const uint32_t at = stream->writeIndex.load(std::memory_order_relaxed);
            current = {seekId, at, frame, ended ? 1u : 0u, ended ? 1u : 0u, at};
            stream->segment.store(current);
            stream->status.store(packStatus(seekId, ended, 0), std::memory_order_release);
            continue;
        }
        const uint32_t write = stream->writeIndex.load(std::memory_order_relaxed);
        const uint32_t read = stream->readIndex.load(std::memory_order_acquire);
        const uint32_t start = static_cast<uint32_t>(current.startIndex);
        // Frames of this seek that the device has not taken; older ones it will skip.
        const uint32_t ahead = static_cast<int32_t>(start - read) > 0 ? write - start : write - read;
        if (ended || ahead >= ringFillFrames || ringFrames - (write - read) < decodeChunkFrames) {
            std::this_thread::sleep_for(feederIdle);
            continue;
        }
        size_t bytes = 0;
        const int result = mpg123_read(stream->decoder, reinterpret_cast<unsigned char*>(chunk.get()),
                                       decodeChunkFrames * bytesPerFrame, &bytes);
        const uint32_t frames = static_cast<uint32_t>(bytes / bytesPerFrame);
        const uint32_t offset = write & (ringFrames - 1);
        const uint32_t first = std::min(frames, ringFrames - offset);
        std::memcpy(&stream->ring[offset * channelCount], chunk.get(), first * bytesPerFrame);
        std::memcpy(&stream->ring[0], chunk.get() + first * channelCount, (frames - first) * bytesPerFrame);
        stream->writeIndex.store(write + frames, std::memory_order_release);
        decoded += frames;
        // Anything but more data ends the track here: its end, or a stream the decoder gave up on.
        const bool wasReady = current.ready != 0;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            ended = true;
            current.ended = 1;
            current.endIndex = write + frames;
        }
        current.ready = ended || decoded >= ringFillFrames;
        if (ended || current.ready != wasReady)
            stream->segment.store(current);
        stream->status.store(packStatus(seekId, ended, decoded), std::memory_order_release);
    }
}

// The device side of one buffer: runs on the output's thread and never waits.
void drain(qrb_audio_stream* stream, int16_t* out, uint32_t frameCount, uint64_t callTimeNs)
{
    const uint32_t write = stream->writeIndex.load(std::memory_order_acquire);
    // Read after the write index: a ring that holds data of a newer seek shows its segment too.
    Segment current{};
    if (!stream->segment.tryLoad(current) || current.seekId == 0 || !current.ready) {
        std::memset(out, 0, size_t{frameCount} * bytesPerFrame);
        // Older seeks' data will never play: give their room back, or a seek that follows
        // two unplayed ones finds the ring full and never gets ready.
        if (current.seekId != 0 && current.seekId != stream->deviceSeekId)
            stream->readIndex.store(static_cast<uint32_t>(current.startIndex), std::memory_order_release);
        return;
    }
    uint32_t read = stream->readIndex.load(std::memory_order_relaxed);
    if (current.seekId != stream->deviceSeekId) {
        stream->deviceSeekId = current.seekId;
        stream->deviceFrame = current.startFrame;
        read = static_cast<uint32_t>(current.startIndex); // skips what an older seek left
    }
    const int32_t available = static_cast<int32_t>(write - read);
    const uint32_t taken = std::min(frameCount, available > 0 ? static_cast<uint32_t>(available) : 0u);
    const bool muted = stream->muted.load(std::memory_order_relaxed);
    const uint32_t offset = read & (ringFrames - 1);
    const uint32_t first = std::min(taken, ringFrames - offset);
    if (muted) {
        std::memset(out, 0, size_t{taken} * bytesPerFrame);
    } else {
        std::memcpy(out, &stream->ring[offset * channelCount], first * bytesPerFrame);
        std::memcpy(out + first * channelCount, &stream->ring[0], (taken - first) * bytesPerFrame);
    }
    std::memset(out + taken * channelCount, 0, size_t{frameCount - taken} * bytesPerFrame);
    read += taken;
    // Past the end of the track the song goes on as silence, so its clock reaches the end; a
    // ring that merely runs dry (the feeder late) holds the clock instead.
    const bool pastEnd = current.ended && read == static_cast<uint32_t>(current.endIndex);
    const uint64_t songFrames = pastEnd ? frameCount : taken;
    const uint64_t startNs = framesToNs(stream->deviceFrame);
    stream->deviceFrame += songFrames;
    stream->published.store(
        {current.seekId, startNs, framesToNs(stream->deviceFrame) - startNs, callTimeNs});
    stream->readIndex.store(read, std::memory_order_release);
}

void pull(void*, int16_t* frames, uint32_t frameCount)
{
    const uint64_t callTimeNs = nowNs();
    layer.pullsUnderWay.fetch_add(1);
    qrb_audio_stream* stream = layer.playing.load();
    if (stream)
        drain(stream, frames, frameCount, callTimeNs);
    else
        std::memset(frames, 0, size_t{frameCount} * bytesPerFrame);
    layer.pullsUnderWay.fetch_sub(1);
}

// ---- SDL, the default output

struct SdlOutput {
    SDL_AudioDeviceID device = 0;
    qrb_audio_pullFn pull = nullptr;
    void* pullUser = nullptr;
    char failure[200] = "";
};
// Plain data only: SDL's thread may still call back while the process exits.
SdlOutput sdl;

void noteFailure(const char* reason)
{
    std::snprintf(sdl.failure, sizeof sdl.failure, "%s", reason);
}

void sdlCallback(void*, Uint8* stream, int bytes)
{
    sdl.pull(sdl.pullUser, reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(bytes) / bytesPerFrame);
}

bool sdlOpen(void*, qrb_audio_pullFn pullFn, void* pullUser, uint32_t* bufferFrames, uint32_t* latencyFrames)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        noteFailure(SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    const std::string driverName = driver ? driver : "";
    // The dummy driver sleeps whole milliseconds per buffer and runs a few percent slow: as a
    // clock it is worse than none, and it plays nothing anyway.
    if (driverName == "dummy") {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        noteFailure("SDL driver dummy keeps no time");
        return false;
    }
    sdl.pull = pullFn;
    sdl.pullUser = pullUser;
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(qrb_audio_sampleRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = channelCount;
    wanted.samples = deviceBufferFrames;
    wanted.callback = sdlCallback;
    SDL_AudioSpec obtained{};
    // No change allowed: SDL converts to whatever the hardware takes.
    sdl.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (sdl.device == 0) {
        noteFailure(SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    *bufferFrames = obtained.samples;
    // SDL cannot report the latency. The disk driver writes each buffer as it is filled; a
    // sound card's driver (ALSA) keeps about two buffers queued ahead of the one being filled.
    *latencyFrames = driverName == "disk" ? 0 : 2u * obtained.samples;
    SDL_PauseAudioDevice(sdl.device, 0);
    return true;
}

void sdlClose(void*)
{
    SDL_CloseAudioDevice(sdl.device);
    sdl.device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool validStream(qrb_audio_stream* stream)
{
    return stream != nullptr;
}

// Waits until the feeder has taken seek id and decoded the start of it, or the track ended.
void waitForFeeder(qrb_audio_stream* stream, uint32_t seekId)
{
    const auto limit = std::chrono::steady_clock::now() + prefillLimit;
    while (std::chrono::steady_clock::now() < limit) {
        const uint64_t status = stream->status.load(std::memory_order_acquire);
        if (static_cast<uint32_t>(status >> 32) == seekId &&
            ((status & statusEndedBit) || (status & statusFramesMask) >= ringFillFrames))
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void seekTo(qrb_audio_stream* stream, uint64_t frame, uint64_t songNs)
{
    ++stream->seekId;
    stream->floorNs = songNs;
    stream->anchorSongNs = songNs;
    stream->anchorTimeNs = nowNs();
    if (!layer.hasDevice)
        return;
    stream->request.store((static_cast<uint64_t>(stream->seekId) << 32) | frame, std::memory_order_release);
    waitForFeeder(stream, stream->seekId);
}

// Stops the device from reading stream: once this returns, no callback holds it.
void detach(qrb_audio_stream* stream)
{
    qrb_audio_stream* expected = stream;
    layer.playing.compare_exchange_strong(expected, nullptr);
    while (layer.pullsUnderWay.load() != 0)
        std::this_thread::yield();
}

} // namespace

const char* qrb_audio_errorString(int result)
{
    switch (result) {
    case qrb_audio_ok: return "No error.";
    case qrb_audio_errNotInitialised: return "The music layer is not initialised.";
    case qrb_audio_errInvalidArgument: return "An argument is invalid.";
    case qrb_audio_errFileOpen: return "The file cannot be opened.";
    case qrb_audio_errNotMP3: return "The file holds no MP3 stream.";
    case qrb_audio_errLength: return "The track's length cannot be found.";
    case qrb_audio_errDecoder: return "The MP3 decoder cannot be set up.";
    case qrb_audio_errThread: return "The decoding thread cannot be started.";
    case qrb_audio_errNotPlaying: return "The stream is not playing.";
    case qrb_audio_errPastEnd: return "The position lies past the end of the track.";
    case qrb_audio_errTrackEnded: return "The track has played to its end.";
    }
    return "Unknown result code.";
}

uint64_t qrb_audio_clockRead(const qrb_audio_clock& clock, uint64_t nowNs, uint64_t floorNs)
{
    const uint64_t elapsed = nowNs > clock.callTimeNs ? nowNs - clock.callTimeNs : 0;
    const uint64_t song = clock.bufferStartNs + std::min(elapsed, clock.bufferSongNs);
    const uint64_t heard = song > clock.latencyNs ? song - clock.latencyNs : 0;
    return std::max(heard, floorNs);
}

void qrb_audio_setOutput(const qrb_audio_output* output)
{
    outputChosen = output != nullptr;
    chosenOutput = output ? *output : qrb_audio_output{};
}

qrb_audio_result qrb_audio_init()
{
    if (layer.initialised)
        return qrb_audio_ok;
    if (outputChosen)
        layer.output = chosenOutput;
    else
        layer.output = {nullptr, monotonicNs, sdlOpen, sdlClose};
    uint32_t bufferFrames = 0;
    uint32_t latencyFrames = 0;
    layer.hasDevice = layer.output.open &&
                      layer.output.open(layer.output.user, pull, nullptr, &bufferFrames, &latencyFrames);
    if (!layer.hasDevice && layer.output.open) {
        std::fprintf(stderr, "audio: no output device (%s): the music position runs silently in real time\n",
                     outputChosen ? "the program's output declined" : sdl.failure);
    }
    layer.latencyNs = layer.hasDevice ? framesToNs(latencyFrames) : 0;
    layer.initialised = true;
    return qrb_audio_ok;
}

void qrb_audio_quit()
{
    if (!layer.initialised)
        return;
    if (layer.hasDevice && layer.output.close)
        layer.output.close(layer.output.user);
    layer.playing.store(nullptr);
    layer.hasDevice = false;
    layer.initialised = false;
}

qrb_audio_result qrb_audio_getVersion(uint32_t* version)
{
    if (!version)
        return qrb_audio_errInvalidArgument;
    *version = qrb_audio_version;
    return qrb_audio_ok;
}

qrb_audio_result qrb_audio_openStream(const char* path, qrb_audio_stream** stream)
{
    if (!path || !stream)
        return qrb_audio_errInvalidArgument;
    if (!layer.initialised)
        return qrb_audio_errNotInitialised;
    int error = MPG123_OK;
    mpg123_handle* decoder = mpg123_new(nullptr, &error);
    if (!decoder)
        return qrb_audio_errDecoder;
    auto fail = [decoder](qrb_audio_result result) {
        mpg123_delete(decoder);
        return result;
    };
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_param(decoder, MPG123_PREFRAMES, decoderPreframes, 0.0);
    // One output format, whatever the file's: mpg123 resamples and duplicates mono for it.
    if (mpg123_format_none(decoder) != MPG123_OK ||
        mpg123_format(decoder, static_cast<long>(qrb_audio_sampleRate), MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK)
        return fail(qrb_audio_errDecoder);
    if (mpg123_open(decoder, path) != MPG123_OK)
        return fail(qrb_audio_errFileOpen);
    // mpg123 opens any file; one that holds no MPEG frames shows here.
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(decoder, &rate, &channels, &encoding) != MPG123_OK)
        return fail(qrb_audio_errNotMP3);
    // A LAME/Info tag gives the exact length; without one only a scan of every frame does
    // (an untagged VBR file's estimate is far off).
    long encoderDelay = -1;
    double unused = 0.0;
    if (mpg123_getstate(decoder, MPG123_ENC_DELAY, &encoderDelay, &unused) != MPG123_OK || encoderDelay < 0) {
        if (mpg123_scan(decoder) != MPG123_OK)
            return fail(qrb_audio_errLength);
    }
    // Seeks travel as 32-bit frame numbers: a track may last up to 27 hours.
    const off_t frames = mpg123_length(decoder);
    if (frames <= 0 || static_cast<uint64_t>(frames) > UINT32_MAX)
        return fail(qrb_audio_errLength);

    qrb_audio_stream* opened = new (std::nothrow) qrb_audio_stream;
    if (!opened)
        return fail(qrb_audio_errDecoder);
    opened->decoder = decoder;
    opened->totalFrames = static_cast<uint64_t>(frames);
    opened->lengthMs = static_cast<uint32_t>(opened->totalFrames * 1000 / qrb_audio_sampleRate);
    *stream = opened;
    return qrb_audio_ok;
}

qrb_audio_result qrb_audio_getLength(qrb_audio_stream* stream, uint32_t* lengthMs)
{
    if (!validStream(stream) || !lengthMs)
        return qrb_audio_errInvalidArgument;
    *lengthMs = stream->lengthMs;
    return qrb_audio_ok;
}

qrb_audio_result qrb_audio_play(qrb_audio_stream* stream)
{
    if (!validStream(stream))
        return qrb_audio_errInvalidArgument;
    if (!layer.initialised)
        return qrb_audio_errNotInitialised;
    if (layer.hasDevice && !stream->feeder.joinable()) {
        stream->ring.reset(new (std::nothrow) int16_t[size_t{ringFrames} * channelCount]);
        if (!stream->ring)
            return qrb_audio_errThread;
        try {
            stream->feeder = std::thread(feed, stream);
        } catch (...) {
            return qrb_audio_errThread;
        }
    }
    qrb_audio_stream* previous = layer.playing.exchange(stream);
    if (previous && previous != stream)
        previous->playing = false;
    stream->playing = true;
    seekTo(stream, 0, 0);
    return qrb_audio_ok;
}

qrb_audio_result qrb_audio_setPosition(qrb_audio_stream* stream, uint32_t positionMs)
{
    if (!validStream(stream))
        return qrb_audio_errInvalidArgument;
    if (!stream->playing)
        return qrb_audio_errNotPlaying;
    if (positionMs > stream->lengthMs)
        return qrb_audio_errPastEnd;
    seekTo(stream, uint64_t{positionMs} * qrb_audio_sampleRate / 1000, uint64_t{positionMs} * nsPerMs);
    return qrb_audio_ok;
}

qrb_audio_result qrb_audio_setMute(qrb_audio_stream* stream, bool mute)
{
    if (!validStream(stream))
        return qrb_audio_errInvalidArgument;
    stream->muted.store(mute, std::memory_order_relaxed);
    return qrb_audio_ok;
}

qrb_audio_result qrb_audio_getPosition(qrb_audio_stream* stream, uint32_t* positionMs)
{
    if (!validStream(stream) || !positionMs)
        return qrb_audio_errInvalidArgument;
    if (!stream->playing)
        return qrb_audio_errNotPlaying;
    uint64_t songNs = stream->floorNs;
    if (!layer.hasDevice) {
        const qrb_audio_clock silent{stream->anchorSongNs, UINT64_MAX, stream->anchorTimeNs, 0};
        songNs = qrb_audio_clockRead(silent, nowNs(), stream->floorNs);
    } else {
        const Published last = stream->published.load();
        // Until the device has taken a buffer of the latest seek, the seek's target holds.
        if (last.seekId == stream->seekId) {
            const qrb_audio_clock device{last.bufferStartNs, last.bufferSongNs, last.callTimeNs, layer.latencyNs};
            songNs = qrb_audio_clockRead(device, nowNs(), stream->floorNs);
        }
    }
    stream->floorNs = songNs;
    if (songNs >= framesToNs(stream->totalFrames))
        return qrb_audio_errTrackEnded;
    *positionMs = static_cast<uint32_t>(songNs / nsPerMs);
    return qrb_audio_ok;
}

qrb_audio_result qrb_audio_closeStream(qrb_audio_stream* stream)
{
    if (!validStream(stream))
        return qrb_audio_errInvalidArgument;
    detach(stream);
    if (stream->feeder.joinable()) {
        stream->stopFeeder.store(true, std::memory_order_release);
        stream->feeder.join();
    }
    mpg123_delete(stream->decoder);
    delete stream;
    return qrb_audio_ok;
}
