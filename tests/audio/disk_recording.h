// What the game plays as it comes out of SDL_mixer: SDL's disk driver writes every mixed sample
// to a pipe that the recording drains one frame's worth of samples per game frame, so the game's
// simulated frames and the device's written samples keep pace however loaded the machine is.
#pragma once

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/audio_player.h"
#include "platform/audio/audio_source.h"
#include "support/test_world.h"

namespace testing_support {

inline constexpr std::size_t kSamplesPerFrame = 44100 / 60;
inline constexpr std::size_t kBytesPerSample = 4;  // 16-bit stereo
// How far the device can be ahead of what has been read: the pipe, the driver's file buffer and
// the device's own buffer, with a frame to spare.
inline constexpr std::size_t kLead = (4096 + 4096 + 512) / kBytesPerSample + kSamplesPerFrame;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The disk driver's file as a pipe. The pipe holds little, so the device, blocked on a full
// pipe, can never run more than a few hundredths of a second ahead of the reader.
class SamplePipe {
 public:
  explicit SamplePipe(const std::string& path) {
    if (mkfifo(path.c_str(), 0600) != 0) return;
    // Opened without waiting for the writer, which only comes when the device opens.
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd_ < 0) return;
    fcntl(fd_, F_SETPIPE_SZ, 4096);
  }
  ~SamplePipe() {
    if (drain_.joinable()) drain_.join();
    if (fd_ >= 0) close(fd_);
  }
  SamplePipe(const SamplePipe&) = delete;
  SamplePipe& operator=(const SamplePipe&) = delete;

  bool ready() const { return fd_ >= 0; }

  // Reads `bytes` more of what the device wrote; false when nothing came for seconds.
  bool Read(std::size_t bytes) {
    while (bytes > 0) {
      pollfd waiting{fd_, POLLIN, 0};
      if (poll(&waiting, 1, 5000) <= 0) return false;
      std::uint8_t chunk[4096];
      const ssize_t got = read(fd_, chunk, std::min(bytes, sizeof chunk));
      if (got < 0 && errno == EAGAIN) continue;
      if (got <= 0) return false;
      written_.insert(written_.end(), chunk, chunk + got);
      bytes -= static_cast<std::size_t>(got);
    }
    return true;
  }

  // Reads everything to the end on a thread of its own, so the device can finish writing while
  // it closes; Finish waits for it.
  void DrainInBackground() {
    drain_ = std::thread([this] {
      std::uint8_t chunk[4096];
      for (;;) {
        pollfd waiting{fd_, POLLIN, 0};
        if (poll(&waiting, 1, 5000) <= 0) return;
        const ssize_t got = read(fd_, chunk, sizeof chunk);
        if (got < 0 && errno == EAGAIN) continue;
        if (got <= 0) return;  // the device closed its end
        written_.insert(written_.end(), chunk, chunk + got);
      }
    });
  }
  const std::vector<std::uint8_t>& Finish() {
    if (drain_.joinable()) drain_.join();
    return written_;
  }

  std::size_t samplesRead() const { return written_.size() / kBytesPerSample; }

 private:
  int fd_ = -1;
  std::vector<std::uint8_t> written_;
  std::thread drain_;
};

// Left-channel samples of a 16-bit stereo buffer.
inline std::vector<std::int16_t> LeftChannel(const std::uint8_t* bytes, std::size_t length) {
  std::vector<std::int16_t> left(length / kBytesPerSample);
  for (std::size_t i = 0; i < left.size(); ++i) {
    left[i] = static_cast<std::int16_t>(bytes[i * 4] | (bytes[i * 4 + 1] << 8));
  }
  return left;
}

// The SDL backend's sound player on the disk driver, its file a pipe in `folder`.
class DiskRecording {
 public:
  explicit DiskRecording(const std::string& folder)
      : file_(folder + "/mixed.raw"),
        driver_("SDL_AUDIODRIVER", "disk"),
        diskFile_("SDL_DISKAUDIOFILE", file_),
        pipe_(file_) {
    SDL_Init(SDL_INIT_EVENTS);
    player_.emplace();
    player_->Open(true, std::string(RR_SOURCE_DIR) + "/data");
  }
  ~DiskRecording() {
    Close();
    SDL_Quit();
  }
  DiskRecording(const DiskRecording&) = delete;
  DiskRecording& operator=(const DiskRecording&) = delete;

  // One frame of the game, then the frame's worth of samples from the device.
  void Frame(TestWorld& world, int count = 1) {
    ASSERT_TRUE(pipe_.ready());
    for (int i = 0; i < count; ++i) {
      world.Step();
      player_->Sync(world.world.audio());
      if (player_->open()) {
        ASSERT_TRUE(pipe_.Read(kSamplesPerFrame * kBytesPerSample)) << "the device stalled";
      }
    }
  }

  // How far the written samples have been read at this moment of the game; the device stands
  // at most kLead samples further on.
  std::size_t Mark() const { return pipe_.samplesRead(); }

  // Closes the device, as the game does at exit, and returns every sample it wrote.
  std::vector<std::int16_t> Heard() {
    Close();
    const std::vector<std::uint8_t>& bytes = pipe_.Finish();
    return LeftChannel(bytes.data(), bytes.size());
  }

  // A clip as the mixer decodes it, read while the device is open.
  std::vector<std::int16_t> Decoded(const engine::AudioClip& clip) const {
    const auto& mix = player_->library();
    const std::string path = std::string(RR_SOURCE_DIR) + "/data/" + clip.path;
    Mix_Chunk* chunk = mix.LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (!chunk) return {};
    std::vector<std::int16_t> samples = LeftChannel(chunk->abuf, chunk->alen);
    mix.FreeChunk(chunk);
    return samples;
  }

  engine::sdl::AudioPlayer& player() { return *player_; }

 private:
  void Close() {
    if (!player_) return;
    pipe_.DrainInBackground();
    player_.reset();
  }

  std::string file_;
  ScopedEnv driver_;
  ScopedEnv diskFile_;
  SamplePipe pipe_;
  std::optional<engine::sdl::AudioPlayer> player_;
};

// The first sound at or after `from`.
inline std::size_t FirstSound(const std::vector<std::int16_t>& samples, std::size_t from) {
  while (from < samples.size() && samples[from] == 0) ++from;
  return from;
}

// Where the sound from `from` on stops: the start of the first run of 1024 silent samples (a
// wave crosses zero now and then, and the game's music never rests that long).
inline std::size_t EndOfSound(const std::vector<std::int16_t>& samples, std::size_t from) {
  std::size_t run = 0;
  for (std::size_t i = from; i < samples.size(); ++i) {
    run = samples[i] == 0 ? run + 1 : 0;
    if (run == 1024) return i + 1 - run;
  }
  return samples.size();
}

}  // namespace testing_support
