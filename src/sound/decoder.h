#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A decoded sound in the engine's format: interleaved stereo 16-bit frames at
// the output rate. Immutable once made, so the audio thread can read it while
// the GUI thread holds its own reference.
struct Sound {
  std::vector<std::int16_t> samples;
  std::int64_t Frames() const { return static_cast<std::int64_t>(samples.size() / 2); }
};
using SoundPtr = std::shared_ptr<const Sound>;

// Decodes `file` with libsndfile and converts it to `rate` Hz stereo (mono is
// duplicated, more channels are folded into left and right). Throws AppError
// "Cannot open \"<displayName>\": <reason>" when the file cannot be read.
SoundPtr DecodeSoundFile(const std::filesystem::path& file, int rate,
                         const std::string& displayName);

// Linear-interpolation rate conversion of interleaved stereo frames.
std::vector<std::int16_t> ResampleStereo(const std::vector<std::int16_t>& stereo, int fromRate,
                                         int toRate);
