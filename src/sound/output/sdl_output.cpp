#include "sound/output/sdl_output.h"

#include "base/shared_library.h"

#include <SDL.h>

#include <QtGlobal>

#include <exception>

#define ORV_SDL_FUNCTIONS(X)                                                                            \
  X(SDL_SetHint) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_AudioInit) X(SDL_AudioQuit)           \
  X(SDL_OpenAudioDevice) X(SDL_CloseAudioDevice) X(SDL_PauseAudioDevice) X(SDL_GetCurrentAudioDriver) \
  X(SDL_GetError)

// SDL is loaded when the output first opens. The struct stays outside the
// anonymous namespace: the header names it.
ORV_SHARED_LIBRARY(SdlApi, Sdl, "libSDL2-2.0.so.0", ORV_SDL_FUNCTIONS)

namespace {

constexpr int kRate = 44100;

void SDLCALL AudioCallback(void* user, Uint8* stream, int len) {
  static_cast<SdlOutput*>(user)->Fill(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

std::unique_ptr<OutputDriver> SdlOutput::OpenDriver(OutputHost& host, QString& failure) {
  const SdlApi* sdl = nullptr;
  try {
    sdl = &Sdl();
  } catch (const std::exception& e) {
    qWarning("Sound: no audio output at all (%s)", e.what());
    failure = QString::fromUtf8(e.what());
    return nullptr;
  }
  std::unique_ptr<SdlOutput> out(new SdlOutput(host));
  if (out->Open(*sdl, false)) return out;
  const QString reason = QString::fromUtf8(sdl->SDL_GetError());
  if (out->Open(*sdl, true)) {
    qWarning("Sound: no audio device (%s); playing silently", qUtf8Printable(reason));
    return out;
  }
  qWarning("Sound: no audio output at all (%s)", sdl->SDL_GetError());
  failure = QStringLiteral("No sound output: %1").arg(QString::fromUtf8(sdl->SDL_GetError()));
  return nullptr;
}

SdlOutput::~SdlOutput() {
  if (device_ == 0) return;
  const SdlApi& sdl = Sdl();
  sdl.SDL_CloseAudioDevice(device_);  // joins the audio thread
  if (directInit_)
    sdl.SDL_AudioQuit();
  else
    sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlOutput::Open(const SdlApi& sdl, bool dummy) {
  // SDL's audio brings its event subsystem, which would otherwise swallow
  // SIGINT and SIGTERM: the program must still end (and save) on them.
  sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (dummy) {
    if (sdl.SDL_AudioInit("dummy") != 0) return false;
  } else if (sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return false;
  }
  directInit_ = dummy;

  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = AudioCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to whatever the device wants, and the
  // callback always sees our format.
  device_ = sdl.SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    if (dummy)
      sdl.SDL_AudioQuit();
    else
      sdl.SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  const char* name = sdl.SDL_GetCurrentAudioDriver();
  name_ = QString::fromUtf8(name ? name : "");
  bufferFrames_ = have.samples;
  pace_ = name_ == QLatin1String("dummy") || name_ == QLatin1String("disk");
  // Opened paused, at rest: the first voice that plays wakes it.
  return true;
}

void SdlOutput::Fill(float* out, int frames) {
  if (pace_) wallClock_.Pace(frames, kRate);
  host_.Render(out, frames);
}

void SdlOutput::Pause(bool pause) { Sdl().SDL_PauseAudioDevice(device_, pause ? 1 : 0); }

bool SdlOutput::Unheard(int, const std::function<bool(std::int64_t)>& take) const {
  take(bufferFrames_);
  return true;
}
