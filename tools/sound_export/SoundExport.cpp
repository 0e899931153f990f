// Writes the synthesized game sounds as 16-bit mono WAV files so a person can listen to them:
//   sound_export OUTPUT_FOLDER
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/audio/SoundSynth.h"

namespace {

// Writes the low byte first, as WAV requires, whatever the byte order of the machine.
void Put16(std::ofstream& out, uint16_t v) {
    const char bytes[] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

// Low half first, so 36 becomes the bytes 24 00 00 00 in hex.
void Put32(std::ofstream& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xffff));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

bool WriteWav(const std::filesystem::path& path, const platform::AudioClip& clip) {
    std::ofstream out(path, std::ios::binary);
    const auto dataBytes = static_cast<uint32_t>(clip.samples().size() * 2);
    const auto rate = static_cast<uint32_t>(clip.frequency());
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, rate);
    // Bytes per second: one channel of two bytes per sample.
    Put32(out, rate * 2);
    // Bytes per sample frame, then bits per sample.
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (float s : clip.samples()) {
        // Clamping comes before scaling because a sample of 1.5 would give about 49150, beyond
        // int16_t. The range written is -32767 to 32767.
        const float clamped = std::fmax(-1.0f, std::fmin(1.0f, s));
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767.0f))));
    }
    // A failed open leaves the stream's fail state set, so it is reported here too.
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: sound_export OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is no error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "sound_export: cannot create " << folder << ": " << error.message() << "\n";
        return 1;
    }
    for (const platform::AudioClip& clip : platform::SoundSynth::MakeAll()) {
        const auto path = folder / (clip.name() + ".wav");
        if (!WriteWav(path, clip)) {
            std::cerr << "sound_export: cannot write " << path << "\n";
            return 1;
        }
        std::cout << path.string() << "  " << clip.length() << " s\n";
    }
    return 0;
}
