// OpenAL Soft output: voices mapped to pooled sources, gains and pause state mirrored every frame.
#include "engine/audio/openal/openal_audio_device.h"

#include <al.h>
#include <alc.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace engine {
namespace {

struct Slot {
  ALuint source = 0;
  std::uint64_t voiceId = 0;  // 0: free
  bool held = false;
  bool seen = false;  // in this frame's voices
};

// ALSA prints its own lines to stderr while OpenAL Soft probes a machine without a sound card; the
// audio system already says in one line that the game plays silently. The library is the one
// OpenAL Soft loads, so its process-wide error handler is set here before the probe.
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaErrors() {
#ifndef __EMSCRIPTEN__  // no ALSA in the browser, and dlopen aborts there
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (!alsa) alsa = dlopen("libasound.so.2", RTLD_LAZY);
  if (!alsa) return;
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(ErrorHandler);
  if (void* symbol = dlsym(alsa, "snd_lib_error_set_handler")) {
    SetHandler set = nullptr;
    static_assert(sizeof set == sizeof symbol);
    std::memcpy(&set, &symbol, sizeof set);
    set(&IgnoreAlsaError);
  }
  // Kept loaded: the handler must outlive every ALSA call OpenAL Soft makes.
#endif
}

}  // namespace

struct OpenAlAudioDevice::Impl {
  std::string deviceName;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::vector<Slot> slots;
  std::unordered_map<std::uint32_t, ALuint> buffers;  // by clip instance id
  std::vector<std::int16_t> conversion;               // scratch for uploads
  bool warnedFull = false;

  ALuint BufferFor(const AudioClip& clip);
  Slot* Find(std::uint64_t voiceId) {
    for (Slot& s : slots) {
      if (s.voiceId == voiceId) return &s;
    }
    return nullptr;
  }
  const Slot* Find(std::uint64_t voiceId) const {
    for (const Slot& s : slots) {
      if (s.voiceId == voiceId) return &s;
    }
    return nullptr;
  }
  void Release(Slot& s) {
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, 0);
    s.voiceId = 0;
    s.held = false;
  }
};

ALuint OpenAlAudioDevice::Impl::BufferFor(const AudioClip& clip) {
  if (auto it = buffers.find(clip.InstanceId()); it != buffers.end()) return it->second;
  // 16-bit PCM, mono or stereo; more channels are folded into mono.
  const std::vector<float>& samples = clip.Samples();
  const int channels = clip.Channels();
  const std::size_t frames = clip.SampleFrames();
  const int outChannels = channels == 2 ? 2 : 1;
  conversion.resize(frames * static_cast<std::size_t>(outChannels));
  const auto toPcm = [](float v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
  };
  for (std::size_t f = 0; f < frames; ++f) {
    const std::size_t base = f * static_cast<std::size_t>(channels);
    if (outChannels == 2) {
      conversion[f * 2] = toPcm(samples[base]);
      conversion[f * 2 + 1] = toPcm(samples[base + 1]);
    } else {
      float sum = 0.0f;
      for (int c = 0; c < channels; ++c) sum += samples[base + static_cast<std::size_t>(c)];
      conversion[f] = toPcm(sum / static_cast<float>(channels));
    }
  }
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, outChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, conversion.data(),
               static_cast<ALsizei>(conversion.size() * sizeof(std::int16_t)), clip.Frequency());
  if (alGetError() != AL_NO_ERROR) {
    Log::Warning("OpenAL: clip " + clip.Name() + " could not be uploaded");
  }
  buffers.emplace(clip.InstanceId(), buffer);
  return buffer;
}

OpenAlAudioDevice::OpenAlAudioDevice(std::string deviceName) : _impl(std::make_unique<Impl>()) {
  _impl->deviceName = std::move(deviceName);
}

OpenAlAudioDevice::~OpenAlAudioDevice() { Close(); }

bool OpenAlAudioDevice::Open() {
  Impl& m = *_impl;
  if (m.device) return true;
  // OpenAL Soft's own error lines would only repeat the fallback the audio system reports.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  SilenceAlsaErrors();
  m.device = alcOpenDevice(m.deviceName.empty() ? nullptr : m.deviceName.c_str());
  if (!m.device) return false;  // the audio system reports the fallback
  m.context = alcCreateContext(m.device, nullptr);
  if (!m.context || alcMakeContextCurrent(m.context) != ALC_TRUE) {
    if (m.context) alcDestroyContext(m.context);
    alcCloseDevice(m.device);
    m.context = nullptr;
    m.device = nullptr;
    return false;
  }
  m.slots.reserve(MAX_SOURCES);
  for (int i = 0; i < MAX_SOURCES; ++i) {
    Slot s;
    alGenSources(1, &s.source);
    if (alGetError() != AL_NO_ERROR) break;  // fewer sources than asked: use what there is
    // Gains arrive mixed; everything plays head-relative at the listener.
    alSourcei(s.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    m.slots.push_back(s);
  }
  m.buffers.reserve(64);
  const char* name = alcGetString(m.device, ALC_DEVICE_SPECIFIER);
  Log::Info(std::string("Audio: OpenAL on ") + (name ? name : "the default device") + ", " +
            std::to_string(m.slots.size()) + " sources");
  return true;
}

void OpenAlAudioDevice::Close() {
  Impl& m = *_impl;
  if (!m.device) return;
  for (Slot& s : m.slots) {
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, 0);
    alDeleteSources(1, &s.source);
  }
  m.slots.clear();
  for (auto& [id, buffer] : m.buffers) alDeleteBuffers(1, &buffer);
  m.buffers.clear();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(m.context);
  alcCloseDevice(m.device);
  m.context = nullptr;
  m.device = nullptr;
}

void OpenAlAudioDevice::Update(std::span<const AudioVoice> voices) {
  Impl& m = *_impl;
  if (!m.device) return;
  for (Slot& s : m.slots) s.seen = false;
  for (const AudioVoice& v : voices) {
    Slot* slot = m.Find(v.id);
    if (!slot) {
      const AudioClip* clip = v.clip.Get();
      if (!clip || clip->SampleFrames() == 0) continue;
      auto free = std::find_if(m.slots.begin(), m.slots.end(), [](const Slot& s) { return s.voiceId == 0; });
      if (free == m.slots.end()) {
        if (!m.warnedFull) Log::Warning("OpenAL: every source is busy; further sounds stay silent");
        m.warnedFull = true;
        continue;
      }
      slot = &*free;
      slot->voiceId = v.id;
      alSourcei(slot->source, AL_BUFFER, static_cast<ALint>(m.BufferFor(*clip)));
      alSourcei(slot->source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
      alSourcef(slot->source, AL_GAIN, std::max(0.0f, v.gain));
      alSourcef(slot->source, AL_PITCH, std::clamp(v.pitch, 0.01f, 4.0f));
      alSourcef(slot->source, AL_SEC_OFFSET, static_cast<float>(std::max(0.0, v.time)));
      alSourcePlay(slot->source);
      // Started paused: it holds at its offset until released.
      if (v.held) alSourcePause(slot->source);
      slot->held = v.held;
    } else {
      alSourcei(slot->source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
      alSourcef(slot->source, AL_GAIN, std::max(0.0f, v.gain));
      alSourcef(slot->source, AL_PITCH, std::clamp(v.pitch, 0.01f, 4.0f));
      if (v.held != slot->held) {
        if (v.held) {
          alSourcePause(slot->source);
        } else {
          alSourcePlay(slot->source);  // a paused source resumes where it stood
        }
        slot->held = v.held;
      }
    }
    slot->seen = true;
  }
  // A voice missing from the list has ended.
  for (Slot& s : m.slots) {
    if (s.voiceId != 0 && !s.seen) m.Release(s);
  }
}

bool OpenAlAudioDevice::IsOpen() const { return _impl->device != nullptr; }

bool OpenAlAudioDevice::Output(std::uint64_t voiceId, VoiceOutput& out) const {
  const Slot* s = _impl->device ? _impl->Find(voiceId) : nullptr;
  if (!s) return false;
  ALint state = 0;
  alGetSourcei(s->source, AL_SOURCE_STATE, &state);
  ALfloat offset = 0.0f, gain = 0.0f;
  alGetSourcef(s->source, AL_SEC_OFFSET, &offset);
  alGetSourcef(s->source, AL_GAIN, &gain);
  out.playing = state == AL_PLAYING;
  out.offset = offset;
  out.gain = gain;
  return true;
}

int OpenAlAudioDevice::ActiveSources() const {
  return static_cast<int>(
      std::count_if(_impl->slots.begin(), _impl->slots.end(), [](const Slot& s) { return s.voiceId != 0; }));
}

int OpenAlAudioDevice::CachedBuffers() const { return static_cast<int>(_impl->buffers.size()); }

}  // namespace engine
