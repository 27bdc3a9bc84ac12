#include "platform/display/sdl/sdl_tone.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>

namespace display {
namespace {

constexpr int16_t kAmplitude = 5000;  // a speaker, not an alarm
constexpr int kBellHz = 1000;
constexpr int kBellMs = 60;

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA reports every step of an open that fails on standard error, eight lines where there is no
// sound card, whichever program asked. SDL opens the system's one ALSA library, so a handler set
// in it here quiets SDL's use of it; the library stays loaded, as ALSA may call the handler for
// as long as audio runs. Without ALSA there is nothing to quiet.
void QuietAlsa() {
  static const bool quiet = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    return setHandler != nullptr && setHandler(&IgnoreAlsaMessage) == 0;
  }();
  (void)quiet;
}

// Said once per program, however often the sound is tried again.
void SayNoSound(const char* reason) {
  static bool said = false;
  if (said) return;
  said = true;
  std::fprintf(stderr, "veltix: no sound (%s); beeps stay silent\n", reason);
}

}  // namespace

SdlTone::SdlTone() {
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    SayNoSound(SDL_GetError());
    return;
  }
  ownsSubsystem_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = rate_;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  wanted.callback = &SdlTone::Fill;
  wanted.userdata = this;
  SDL_AudioSpec got{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
  if (device_ == 0) {
    SayNoSound(SDL_GetError());
    return;
  }
  rate_ = got.freq;
  SDL_PauseAudioDevice(device_, 0);
}

SdlTone::~SdlTone() {
  // Closing the device ends the callback, which still uses this object.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// At 44100 Hz this is 44100 * 60 / 1000 = 2646 samples.
void SdlTone::Bell() { bellSamples_.store(rate_ * kBellMs / 1000); }

void SdlTone::Fill(void* self, Uint8* stream, int length) {
  static_cast<SdlTone*>(self)->Fill(reinterpret_cast<int16_t*>(stream), length / 2);
}

void SdlTone::Fill(int16_t* samples, int count) {
  for (int i = 0; i < count; ++i) {
    int bell = bellSamples_.load(std::memory_order_relaxed);
    int hz = bell > 0 ? kBellHz : hz_.load(std::memory_order_relaxed);
    if (bell > 0) bellSamples_.store(bell - 1, std::memory_order_relaxed);
    if (hz <= 0) {
      samples[i] = 0;
      phase_ = 0;
      continue;
    }
    phase_ += static_cast<double>(hz) / rate_;
    if (phase_ >= 1.0) phase_ -= static_cast<int>(phase_);
    samples[i] = phase_ < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
  }
}

}  // namespace display
