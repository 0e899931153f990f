#pragma once

#include <string>

#include "platform/core/Component.h"

namespace platform {

class AudioSystem;

// Plays clips from the clip library on its object. `clip` is played by Play (looping when `loop`
// is set); PlayOneShot plays any clip once on top, so effects overlap. Volume and mute apply at
// once to everything the source plays. Disabling or destroying the source stops its sounds.
class AudioSource : public Component {
public:
    std::string clip;
    bool loop = false;
    float volume = 1.0f;
    bool playOnAwake = false;
    bool mute = false;

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Plays `clip` from the start (restarting it when it already plays).
    void Play();
    // Plays the named clip once, scaled by `volumeScale`, without stopping other sounds.
    void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);
    // Stops everything this source plays.
    void Stop();
    // Whether any sound of this source is playing.
    bool isPlaying() const;

private:
    static AudioSystem* System();
};

}  // namespace platform
