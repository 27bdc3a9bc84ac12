#pragma once
// The PC speaker as a square wave on the default audio device. When no device opens (no sound
// card), every call still works and nothing is heard; one line on standard error says so, once per
// program, and the audio library's own complaints stay off the terminal.
#include <SDL2/SDL_audio.h>

#include <atomic>

namespace display {

class SdlTone {
 public:
  SdlTone();
  ~SdlTone();
  SdlTone(const SdlTone&) = delete;
  SdlTone& operator=(const SdlTone&) = delete;

  bool Audible() const { return device_ != 0; }
  void Start(int hz) { hz_.store(hz); }
  void Stop() { hz_.store(0); }
  // A short tone that ends by itself; the steady tone, if any, resumes after it.
  void Bell();

 private:
  static void Fill(void* self, Uint8* stream, int length);
  void Fill(int16_t* samples, int count);

  SDL_AudioDeviceID device_ = 0;
  int rate_ = 44100;
  std::atomic<int> hz_{0};
  std::atomic<int> bellSamples_{0};
  double phase_ = 0;
  bool ownsSubsystem_ = false;
};

}  // namespace display
