#pragma once

#include <string>

#include "platform/core/Singleton.h"

// The application's settings object: sound and vibration flags, the interface fonts, the
// preference keys of the scores and the play count, the finished-game report flag and the
// once-per-run window interstitial. It survives scene loads.
class DataManager : public platform::PersistentSingleton<DataManager> {
public:
    bool SoundOn = false;
    bool VibeOn = false;
    std::string EngFont = "EngFont";
    std::string JpFont = "JpFont";
    bool GetZp = false;

    static inline const std::string KEY_MAIN_HIGHSCORE = "mainhighscore";
    static inline const std::string KEY_MINI_HIGHSCORE = "minihighscore";
    static inline const std::string KEY_PLAYCOUNT = "play_count";

    void VisitFields(platform::FieldVisitor& v) override;
    void Awake() override;

    int PlayADDelay() const { return playADDelay; }
    // The window interstitial, asked for at most once per run.
    void ShowWindowAD();
    bool WindowADShown() const { return showWindowAD; }

private:
    bool showWindowAD = false;
    int playADDelay = 2;
};
