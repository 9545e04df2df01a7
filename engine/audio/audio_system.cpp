// AudioSystem: voice bookkeeping, the real-time advance and the per-frame mix.
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Keeps the list of playing voices and carries each one from its start to the audio device. Start
// appends a voice and reports the play, Advance moves positions and drops voices that ran out, and
// Mix refreshes the output values from source and listener before handing over the whole list.
// Voices live by value in one vector, so a pointer from Find holds only until the next call that
// starts, stops, advances or mixes. Advance and Mix both drop voices that fail Alive before they
// dereference a source.
constexpr std::size_t RESERVED_NAME = 128;  // clip names and object paths fit without growing
AudioSystem* g_current = nullptr;
std::uint64_t g_nextVoiceId = 1;  // process-wide, so an id never matches a voice of another system

// NaN fails the first comparison and so becomes 0.
float Clamp01(float v) { return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f; }
}  // namespace

// Instances stack: each remembers the one that was current before it and the destructor puts that
// one back, so they must be destroyed in reverse order of construction.
AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device)
    : _device(std::move(device)), _previous(g_current) {
  g_current = this;
  _voices.reserve(RESERVED_VOICES);
  _record.clip.reserve(RESERVED_NAME);
  _record.sourcePath.reserve(RESERVED_NAME);
  if (_device && !_device->Open()) {
    // No sound card is a normal machine, not a fault: one info line, then the silent device.
    Log::Info("AudioSystem: the audio device did not open; playing silently");
    _device.reset();
  }
  if (!_device) {
    _device = std::make_unique<NullAudioDevice>();
    _device->Open();
  }
}

AudioSystem::~AudioSystem() {
  _voices.clear();
  // The empty list tells the device that every voice has ended before it is closed.
  _device->Update({});
  _device->Close();
  g_current = _previous;
}

AudioSystem* AudioSystem::Current() { return g_current; }

void AudioSystem::ApplyInput() { Advance(Time::UnscaledDeltaTime()); }

void AudioSystem::Render(Scene& /*scene*/) { Mix(); }

bool AudioSystem::Alive(const AudioVoice& voice) const {
  const AudioSource* source = voice.source.Get();
  const AudioClip* clip = voice.clip.Get();
  if (!source || !clip) return false;
  // Giving a playing source another clip ends the old one, as on a sound card's channel.
  return voice.oneShot || source->clip.Get() == clip;
}

void AudioSystem::Advance(double seconds) {
  const bool listenerPaused = AudioListener::Pause();
  // Compacts in place: ended voices drop out without reallocating.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < _voices.size(); ++i) {
    AudioVoice& v = _voices[i];
    if (!Alive(v)) continue;
    // While held, or with no time to add, a voice keeps its position but has still passed the
    // Alive check above.
    if (!v.paused && !listenerPaused && seconds > 0.0) {
      const AudioSource& source = *v.source.Get();
      const double length = v.clip.Get()->LengthExact();
      v.time += seconds * std::max(static_cast<double>(source.pitch), 0.0);
      if (v.time >= length) {
        // Skipping the copy below is what ends a voice. The length test also keeps a zero length
        // out of fmod, which would return NaN. With a 1.0 s clip at 0.9 s, pitch 2 and a 0.1 s
        // step, the position becomes 1.1: a looping voice wraps to 0.1, any other ends.
        if (v.oneShot || !source.loop || length <= 0.0) continue;
        v.time = std::fmod(v.time, length);
      }
    }
    if (kept != i) _voices[kept] = v;
    ++kept;
  }
  _voices.resize(kept);
}

void AudioSystem::Mix() {
  // Gameplay may have destroyed a source or swapped its clip since Advance; removing those voices
  // first lets the loop dereference each source.
  std::erase_if(_voices, [&](const AudioVoice& v) { return !Alive(v); });
  const float listenerVolume = AudioListener::Muted() ? 0.0f : AudioListener::Volume();
  const bool listenerPaused = AudioListener::Pause();
  for (AudioVoice& v : _voices) {
    AudioSource& source = *v.source.Get();
    // Listener 0.5, source 0.8 and scale 0.5 give a gain of 0.2.
    v.gain = source.mute ? 0.0f : listenerVolume * source.Volume() * v.volumeScale;
    v.pitch = std::max(source.pitch, 0.0f);
    v.spatialBlend = Clamp01(source.spatialBlend);
    v.worldPosition = source.GetTransform().Position();
    v.loop = !v.oneShot && source.loop;
    // Kept apart from `paused`, so releasing the listener's pause does not release voices paused
    // through their source.
    v.held = v.paused || listenerPaused;
  }
  _device->Update(_voices);
}

namespace {
// SceneObject::Path into a reused string: "/Root/Child", written from the end.
void WritePath(const SceneObject& object, std::string& out) {
  // The first walk up the parents only measures, the second fills backwards. For "/Root/Child" the
  // length is 6 + 5 = 11; "Child" lands at 6 with its slash at 5, then "Root" at 1 with its slash
  // at 0.
  std::size_t length = 0;
  for (const SceneObject* o = &object; o; o = o->Parent()) length += o->Name().size() + 1;
  out.resize(length);
  std::size_t end = length;
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    const std::string& name = o->Name();
    end -= name.size();
    name.copy(out.data() + end, name.size());
    out[--end] = '/';
  }
}
}  // namespace

std::uint64_t AudioSystem::Start(AudioSource& source, AudioClip& clip, bool oneShot, float volumeScale) {
  AudioVoice v;
  v.id = g_nextVoiceId++;
  v.clip = &clip;
  v.source = &source;
  v.sourceInstance = source.InstanceId();
  v.oneShot = oneShot;
  v.volumeScale = oneShot ? Clamp01(volumeScale) : 1.0f;
  _voices.push_back(v);

  _record.clip.assign(clip.Name());
  WritePath(source.Owner(), _record.sourcePath);
  _record.oneShot = oneShot;
  _record.realTime = Time::RealtimeExact();
  // Device and listener get a reference to the shared record, which the next Start overwrites, so
  // they must copy what they want to keep.
  _device->Played(_record);
  if (_playListener) _playListener(_record);
  return v.id;
}

AudioVoice* AudioSystem::Find(std::uint64_t id) {
  if (id == 0) return nullptr;
  for (AudioVoice& v : _voices) {
    // A voice whose source or clip is gone can stay in the list until the next Advance or Mix, but
    // is already reported as absent here.
    if (v.id == id) return Alive(v) ? &v : nullptr;
  }
  return nullptr;
}

const AudioVoice* AudioSystem::Find(std::uint64_t id) const {
  return const_cast<AudioSystem*>(this)->Find(id);
}

void AudioSystem::StopVoice(std::uint64_t id) {
  std::erase_if(_voices, [id](const AudioVoice& v) { return v.id == id; });
}

void AudioSystem::StopSource(const AudioSource& source) {
  const std::uint32_t instance = source.InstanceId();
  // Matching by instance id takes the source's own clip and its one-shots together.
  std::erase_if(_voices, [instance](const AudioVoice& v) { return v.sourceInstance == instance; });
}

void AudioSystem::PauseSource(const AudioSource& source, bool paused) {
  const std::uint32_t instance = source.InstanceId();
  for (AudioVoice& v : _voices) {
    // Only marks voices that exist now; the device learns of it at the next Mix.
    if (v.sourceInstance == instance) v.paused = paused;
  }
}

}  // namespace engine
