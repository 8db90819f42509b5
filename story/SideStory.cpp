#include "story/SideStory.h"

#include <algorithm>
#include <charconv>

#include "engine/PlayerPrefs.h"
#include "framework/i18n.h"
#include "player/SavesManager.h"
#include "server/GetWWWCrypt.h"

std::vector<std::weak_ptr<SideStory>> SideStory::_allSideStoriesList;

namespace {
// A whole number given as a JSON number or as its text; nothing otherwise.
std::optional<int64_t> ReadInt64(const engine::Json& value) {
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_float()) return static_cast<int64_t>(value.get<double>());
    if (!value.is_string()) return std::nullopt;
    std::string_view text = value.get_ref<const std::string&>();
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int64_t out = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return out;
}
}  // namespace

std::shared_ptr<SideStory> SideStory::Create(int32_t index, const engine::Json& entry) {
    std::shared_ptr<SideStory> story(new SideStory());
    story->_notificationsHandler = std::make_shared<::NotificationsHandler>();
    _allSideStoriesList.push_back(story);
    story->Read(index, entry);
    return story;
}

void SideStory::Release() {
    std::erase_if(_allSideStoriesList, [this](const std::weak_ptr<SideStory>& s) {
        auto held = s.lock();
        return !held || held.get() == this;
    });
}

void SideStory::Read(int32_t index, const engine::Json& entry) {
    _index = index;
    _displayName = i18n::GetInstance()->getTranslation("SIDESTORY_TITLE_" + std::to_string(index));
    if (!entry.is_object()) {
        UpdateData();
        return;
    }
    if (auto xp = entry.find("xp"); xp != entry.end()) {
        // Kept within a century either way: the clock's range is only a few of them.
        constexpr int64_t kCentury = 100LL * 365 * 24 * 3600;
        int64_t seconds = std::clamp<int64_t>(ReadInt64(*xp).value_or(0), -kCentury, kCentury);
        _expirationDate = Clock::now() + std::chrono::seconds(seconds);
    }
    if (auto p = ReplyValue::Text(entry, "p")) {
        _iap = *p;
        _paymentType = *p == "free" ? PaymentType::Free : PaymentType::Payable;
    }
    _unlockChapter = ReplyValue::Int(entry, "ch").value_or(0);
    _unlockScene = ReplyValue::Int(entry, "sc").value_or(0);
    _toUnlock = _unlockChapter > 0 || _unlockScene > 0;
    _progress = 0;
    if (auto pg = entry.find("pg"); pg != entry.end() && pg->is_array()) {
        for (const auto& season : *pg) {
            if (!season.is_array() || season.empty()) continue;
            _progress = static_cast<int32_t>(ReadInt64(season.back()).value_or(0));
        }
    }
    UpdateData();
}

void SideStory::UpdateData() {
    if (_paymentType == PaymentType::Payable)
        _progressionType = _toUnlock ? ProgressionType::Locked : ProgressionType::Available_not_paid;
    else if (_toUnlock)
        _progressionType = ProgressionType::Locked_paid;
    else if (_progress == 0)
        _progressionType = ProgressionType::Available_paid;
    else if (_progress == 100)
        _progressionType = ProgressionType::Completed;
    else
        _progressionType = ProgressionType::In_progress;
    OnStateChange.Invoke();
}

void SideStory::SetProgressionStatus(ProgressionType status) {
    if (status == ProgressionType::Completed && _progressionType != ProgressionType::Completed) {
        _progress = 100;
        _notificationsHandler->AddNotification(std::make_shared<Notification>("Completed"));
    }
    _progressionType = status;
    UpdateData();
}

bool SideStory::IsUnlocked() const {
    return static_cast<int>(_progressionType) >= static_cast<int>(ProgressionType::Available_not_paid);
}

std::string SideStory::StoredKey() const {
    return std::string(SIDE_STORY) + std::to_string(_index);
}

void SideStory::StartNotificationStatus() {
    std::string perSave = SavesManager::Instance()->GetSaveId() + StoredKey();
    int stored = engine::PlayerPrefs::HasKey(perSave) ? engine::PlayerPrefs::GetInt(perSave, -1)
                                                      : engine::PlayerPrefs::GetInt(StoredKey(), -1);
    if (stored != 1 && IsUnlocked()) {
        _notificationsHandler->AddNotification(std::make_shared<Notification>("Unlocked"));
        engine::PlayerPrefs::SetInt(perSave, 0);
    }
}

const char* SideStory::ProgressionTypeName(ProgressionType status) {
    switch (status) {
        case ProgressionType::Locked:
            return "Locked";
        case ProgressionType::Locked_paid:
            return "Locked_paid";
        case ProgressionType::Available_not_paid:
            return "Available_not_paid";
        case ProgressionType::Available_paid:
            return "Available_paid";
        case ProgressionType::In_progress:
            return "In_progress";
        case ProgressionType::Completed:
            return "Completed";
    }
    return "";
}

std::string SideStory::ToString() const {
    return "SideStory " + std::to_string(_index) +
           " Progression Status : " + ProgressionTypeName(_progressionType) +
           " Paid : " + (HasBeenPaid() ? "True" : "False") +
           " has Expiration Date : " + (IsEventStory() ? "True" : "False");
}
