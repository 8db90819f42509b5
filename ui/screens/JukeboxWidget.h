#pragma once
// The home screen's jukebox: plays the game's music tracks ("HISTOIRE/jukebox", read once per
// process) one after another, with previous, next, pause and resume and a fade-in. A track
// named N is the audio source's clip of the template "Sounds/N". Next and previous step from
// the index of the track playing; a track that fails to load is skipped, at most once per
// entry in one call.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "ui/toolkit/KorvUI.h"

class JukeboxWidget : public KorvUI {
public:
    static std::optional<std::vector<std::string>> _allInfos;
    static constexpr const char* TracksResource = "HISTOIRE/jukebox";
    // Tests: back to a fresh process's state.
    static void ResetForTests();

    engine::Ref<engine::AudioSource> _audioSource;
    engine::Ref<engine::GameObject> _container;
    engine::Ref<engine::GameObject> _pauseButton;
    engine::Ref<engine::GameObject> _resumeButton;
    float _targetVolume = 0.5f;
    float _lerpTime = 1;
    float _delayBeforeStart = 1;
    bool _firstLaunched = false;
    // Index in the track list of the track playing; -1 before the first.
    int _currentIndex = -1;

    void Awake() override;
    void Start() override;
    // Until its delayed start has run, its Pause or Resume is not the one it will show.
    bool ControlsArriving() const override { return _startPending; }

    void PlayJukebox(bool playForward);
    void PauseJukebox();
    void ResumeJukebox();
    static const std::vector<std::string>& GetAllInfos();
    static std::shared_ptr<engine::AudioClip> GetMusicFromResources(const std::string& path);
    void PlayTrack(std::shared_ptr<engine::AudioClip> clip);
    // The entry after (before) `current`, wrapping; a random one when `current` is not an index.
    static int GetNextMusic(const std::vector<std::string>& list, int current);
    static int GetPreviousMusic(const std::vector<std::string>& list, int current);
    void UpdateUI();

private:
    bool _startPending = false;
    engine::Routine FadeIn();
    engine::Routine StartDelayed();
};
