/*
 * Plays background tracks from a list read out of a text resource and sets the pause and resume
 * buttons from the audio source's state. Start launches a delayed coroutine that mutes the source
 * and calls PlayJukebox, which picks an index, loads its clip and hands it to PlayTrack; that
 * starts a silent source and its fade-in. The parsed list is static, so it is read once and kept
 * until ResetForTests.
 */
#include "ui/screens/JukeboxWidget.h"

#include "engine/Json.h"
#include "engine/Math.h"
#include "engine/Prefab.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/RunReset.h"
#include "engine/Time.h"
#include "framework/KorvCoroutine.h"
#include "framework/KorvPlatformMain.h"

std::optional<std::vector<std::string>> JukeboxWidget::_allInfos;

void JukeboxWidget::ResetForTests() {
    _allInfos.reset();
}

void JukeboxWidget::Awake() {
    KorvUI::Awake();
    // An assigned source wins, then one already on the object; only a newly added one is set to
    // loop here.
    if (_audioSource) return;
    if (auto* own = gameObject()->GetComponent<engine::AudioSource>()) {
        _audioSource = own;
        return;
    }
    auto* added = gameObject()->AddComponent<engine::AudioSource>();
    added->loop = true;
    _audioSource = added;
}

void JukeboxWidget::Start() {
    KorvUI::Start();
    // On the shared host, so the music starts even while the widget is hidden.
    _startPending = true;
    KorvCoroutine::Start(StartDelayed());
}

engine::Routine JukeboxWidget::StartDelayed() {
    co_await engine::WaitForSeconds{_delayBeforeStart};
    // FadeIn starts from the volume it finds, so the source is silenced before the first track.
    if (_audioSource) _audioSource->volume = 0;
    PlayJukebox(true);
    UpdateUI();
    _startPending = false;
}

const std::vector<std::string>& JukeboxWidget::GetAllInfos() {
    if (_allInfos) return *_allInfos;
    // The optional is filled before anything can fail, so a missing or malformed resource leaves
    // an empty list and is not read again.
    _allInfos.emplace();
    auto text = engine::Resources::LoadText(TracksResource);
    if (!text) return *_allInfos;
    auto data = engine::ParseJson(text->text);
    if (!data || !data->is_object()) return *_allInfos;
    auto list = data->find("jukebox");
    if (list == data->end() || !list->is_array()) return *_allInfos;
    for (const auto& entry : *list) {
        if (!entry.is_object()) continue;
        auto name = entry.find("name");
        if (name == entry.end() || !name->is_string() || name->get<std::string>().empty()) continue;
        _allInfos->push_back(name->get<std::string>());
    }
    return *_allInfos;
}

std::shared_ptr<engine::AudioClip> JukeboxWidget::GetMusicFromResources(const std::string& path) {
    if (path.empty() || !engine::Prefab::Exists(path)) return nullptr;
    const engine::GameObject* track = engine::Prefab::Load(path);
    const auto* source = track ? track->GetComponent<engine::AudioSource>() : nullptr;
    return source ? source->clip : nullptr;
}

// The list must not be empty, which PlayJukebox checks first. An index outside the list leads to a
// random track; in a list of 3, index 1 leads to 2, and 2 wraps to 0.
int JukeboxWidget::GetNextMusic(const std::vector<std::string>& list, int current) {
    int count = static_cast<int>(list.size());
    if (current < 0 || current >= count) return engine::Random::Range(0, count);
    return current + 1 >= count ? 0 : current + 1;
}

int JukeboxWidget::GetPreviousMusic(const std::vector<std::string>& list, int current) {
    int count = static_cast<int>(list.size());
    if (current < 0 || current >= count) return engine::Random::Range(0, count);
    return current - 1 < 0 ? count - 1 : current - 1;
}

void JukeboxWidget::PlayJukebox(bool playForward) {
    const std::vector<std::string>& list = GetAllInfos();
    if (list.empty()) {
        if (_container) _container->SetActive(false);
        return;
    }
    int current = _currentIndex;
    // Makes at most one try per list entry: with 3 tracks, current 0 and forward play, the order
    // is 1, 2, 0, and the container is hidden if all fail.
    for (size_t failed = 0; failed < list.size(); ++failed) {
        int choice;
        // When the platform reports a first launch, the opening track is fixed to entry 0; the
        // flag lets later picks move on.
        if (!_firstLaunched && KorvPlatformMain::Instance && KorvPlatformMain::Instance->IsFirstLaunch()) {
            choice = 0;
            _firstLaunched = true;
        } else {
            choice = playForward ? GetNextMusic(list, current) : GetPreviousMusic(list, current);
        }
        if (auto clip = GetMusicFromResources("Sounds/" + list[static_cast<size_t>(choice)])) {
            _currentIndex = choice;
            PlayTrack(clip);
            return;
        }
        current = choice;  // skipped: step on from the one that failed
    }
    if (_container) _container->SetActive(false);
}

void JukeboxWidget::PlayTrack(std::shared_ptr<engine::AudioClip> clip) {
    if (!_audioSource) return;
    _audioSource->clip = std::move(clip);
    _audioSource->set_time(0);
    if (_audioSource->isPlaying()) return;
    _audioSource->Play();
    KorvCoroutine::Start(FadeIn());
    UpdateUI();
}

engine::Routine JukeboxWidget::FadeIn() {
    if (!_audioSource) co_return;
    float start = _audioSource->volume;
    if (start == _targetVolume) co_return;
    float t = 0;
    while (t < 1) {
        if (!_audioSource) co_return;
        _audioSource->volume = engine::Lerp(start, _targetVolume, t);
        // With _lerpTime 2 and frames of 0.5 s, the loop sets the volume at 0, 0.25, 0.5 and 0.75
        // of the way; the assignment after it sets the exact target.
        t += engine::Time::deltaTime / _lerpTime;
        co_await engine::NextFrame{};
    }
    if (_audioSource) _audioSource->volume = _targetVolume;
}

void JukeboxWidget::UpdateUI() {
    bool playing = _audioSource && _audioSource->isPlaying();
    if (_pauseButton) _pauseButton->SetActive(playing);
    if (_resumeButton) _resumeButton->SetActive(!playing);
}

void JukeboxWidget::PauseJukebox() {
    if (_audioSource) _audioSource->Pause();
    UpdateUI();
}

void JukeboxWidget::ResumeJukebox() {
    // With no clip loaded there is nothing to unpause, so a track is started instead.
    if (!_audioSource || !_audioSource->clip) {
        PlayJukebox(true);
        return;
    }
    _audioSource->UnPause();
    UpdateUI();
}

namespace {
// Names the cache reset for the Game stage; once it has run, the next GetAllInfos reads the
// resource again.
const engine::RunReset runReset("JukeboxWidget", engine::ResetStage::Game, &JukeboxWidget::ResetForTests);
}  // namespace
