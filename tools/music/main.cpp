// music_generator [root]: synthesises the show's music and writes root/data/test.mp3
// (44.1 kHz stereo, 160 kbit/s CBR with the LAME/Info tag, which carries the exact length).
// Deterministic: the score, the noise seeds and the encoder settings are fixed.
#include "song.h"

#include <lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int bitRateKbps = 160;
// Sample peaks stay 2 dB under full scale, so the decoded MP3 keeps below -1 dBFS.
constexpr float peakCeiling = 0.794f;

bool encodeMp3(const music::Stereo& pcm, std::vector<unsigned char>& mp3)
{
    lame_global_flags* lame = lame_init();
    if (!lame) return false;
    lame_set_in_samplerate(lame, music::sampleRate);
    lame_set_out_samplerate(lame, music::sampleRate);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, bitRateKbps);
    lame_set_quality(lame, 2);
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    constexpr int chunk = 8192;
    std::vector<unsigned char> buffer(chunk * 5 / 4 + 7200);
    bool ok = true;
    for (size_t at = 0; at < pcm.frames() && ok; at += chunk) {
        int count = static_cast<int>(std::min<size_t>(chunk, pcm.frames() - at));
        int written = lame_encode_buffer_ieee_float(lame, pcm.l.data() + at, pcm.r.data() + at, count,
                                                    buffer.data(), static_cast<int>(buffer.size()));
        if (written < 0) ok = false;
        else mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + written);
    }
    if (ok) {
        int written = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
        if (written < 0) ok = false;
        else mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + written);
    }
    // The encoder kept the first frame free for the tag that holds the length and the delays.
    if (ok) {
        unsigned char tag[4096];
        size_t tagSize = lame_get_lametag_frame(lame, tag, sizeof tag);
        if (tagSize == 0 || tagSize > sizeof tag || tagSize > mp3.size()) ok = false;
        else std::copy(tag, tag + tagSize, mp3.begin());
    }
    lame_close(lame);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path root = argc > 1 ? argv[1] : ".";
    const std::filesystem::path path = root / "data" / "test.mp3";

    const music::Song song = music::composeSong();
    const music::Stereo pcm = music::mixSong(song, peakCeiling);

    double peak = 0, sum = 0;
    for (size_t n = 0; n < pcm.frames(); ++n) {
        peak = std::max({peak, double(std::fabs(pcm.l[n])), double(std::fabs(pcm.r[n]))});
        sum += double(pcm.l[n]) * pcm.l[n] + double(pcm.r[n]) * pcm.r[n];
    }
    std::vector<unsigned char> mp3;
    if (!encodeMp3(pcm, mp3)) {
        std::fprintf(stderr, "music_generator: encoding failed\n");
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    FILE* file = std::fopen(path.string().c_str(), "wb");
    if (!file || std::fwrite(mp3.data(), 1, mp3.size(), file) != mp3.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "music_generator: cannot write %s\n", path.string().c_str());
        return 1;
    }
    std::printf("%s: %.1f s, peak %.2f dBFS, rms %.2f dBFS, %zu bytes\n", path.string().c_str(),
                static_cast<double>(pcm.frames()) / music::sampleRate, 20.0 * std::log10(peak),
                10.0 * std::log10(sum / (2.0 * static_cast<double>(pcm.frames()))), mp3.size());
    return 0;
}
