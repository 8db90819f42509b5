/*
 * Keeps local reminders behind static methods that callers reach through JavaBridge once Install
 * has defined them. The stored list is loaded on first need, and changes to it are written back at
 * once, before the listener hears of them. In memory a reminder's time is on the engine's clock,
 * while the file holds the time left plus a wall-clock stamp, and loading converts between the
 * two. Reminders that are due are not announced here, just removed the next time the list is used
 * by most entry points.
 */
#include "platform/notifications/NotificationController.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "engine/AtomicFile.h"
#include "engine/DataFolder.h"
#include "engine/Json.h"
#include "engine/JsonFile.h"
#include "engine/Log.h"
#include "engine/RunReset.h"
#include "engine/Time.h"
#include "platform/javabridge/JavaBridge.h"

namespace platform {

namespace {
using Reminder = NotificationController::Reminder;

struct State {
    // Means that loading was tried, not that a file was found.
    bool loaded = false;
    std::vector<Reminder> reminders;
    // Raw texts added to the end of what List returns; they are not written to the file.
    std::vector<std::string> planted;
    std::vector<std::string> calls;
    int nextId = 1;
    NotificationController::Listener listener;
};
State& S() {
    static State state;
    return state;
}

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// An empty path means there is no data folder: Save then does nothing and Load starts with no
// reminders, leaving the list in memory alone.
std::filesystem::path File() {
    auto folder = engine::DataFolder::Get();
    return folder.empty() ? std::filesystem::path() : folder / NotificationController::FileName;
}

// The file keeps the time left of each reminder and the wall time it was written, so a reminder
// still fires at the same moment in a later run.
void Save() {
    const auto file = File();
    if (file.empty()) return;
    engine::Json out = engine::Json::object();
    out["nextId"] = S().nextId;
    // Pairs with each "left" below: both describe this moment, so the next load can subtract the
    // time gone by since.
    out["savedAt"] = WallSeconds();
    engine::Json list = engine::Json::array();
    for (const Reminder& r : S().reminders)
        list.push_back({{"id", r.id},
                        {"left", r.fireAt - engine::Time::unscaledTimeAsDouble},
                        {"title", r.title},
                        {"message", r.message},
                        {"icon", r.icon},
                        {"sound", r.sound},
                        {"ticker", r.ticker},
                        {"custom", r.customIsNull ? engine::Json(nullptr) : engine::Json(r.custom)},
                        {"channelId", r.channelId},
                        {"channelName", r.channelName},
                        {"repeat", r.repeatSeconds},
                        {"vibrate", r.vibrate},
                        {"hasAction", r.hasAction}});
    out["reminders"] = std::move(list);
    engine::AtomicFile::Write(file, engine::DumpJson(out, 1));
}

// One reminder as the file keeps it; throws on a value of the wrong type.
Reminder FromJson(const engine::Json& item, double passed) {
    Reminder r;
    // 0 stands for a missing id; Load drops such a reminder, since ids are handed out from 1.
    r.id = item.value("id", 0);
    // With 100 seconds left when saved and 30 passed since, it fires 70 seconds from now. A result
    // in the past is kept here, and DropFired removes it unless it repeats.
    r.fireAt = engine::Time::unscaledTimeAsDouble + item.value("left", 0.0) - passed;
    r.title = item.value("title", "");
    r.message = item.value("message", "");
    r.icon = item.value("icon", "");
    r.sound = item.value("sound", "");
    r.ticker = item.value("ticker", "");
    auto custom = item.find("custom");
    // Absent, null and non-text values all count as null, so unlike the fields around it this one
    // does not mark the file as damaged.
    r.customIsNull = custom == item.end() || !custom->is_string();
    if (!r.customIsNull) r.custom = custom->get<std::string>();
    r.channelId = item.value("channelId", "");
    r.channelName = item.value("channelName", "");
    r.repeatSeconds = item.value("repeat", 0);
    r.vibrate = item.value("vibrate", false);
    r.hasAction = item.value("hasAction", true);
    return r;
}

void Load() {
    State& s = S();
    if (s.loaded) return;
    // Set before reading, so a missing or damaged file is not tried again until Reload or a reset.
    s.loaded = true;
    const auto file = File();
    if (file.empty()) return;
    const engine::JsonFileRead read = engine::ReadJsonFile(file);
    // No file yet is the normal first run, not damage, so it must not reach the branch that moves
    // the file aside.
    if (read.result == engine::AtomicFile::ReadResult::Missing) return;
    const std::optional<engine::Json>& data = read.document;
    std::vector<Reminder> reminders;
    int nextId = 1;
    double passed = 0;
    // Turns false at the first sign of damage, while reading goes on as far as it can.
    bool whole = data && data->is_object();
    if (whole) {
        try {
            // Without a stamp the default is the present time, so practically nothing is
            // subtracted and the reminders keep their full time left.
            passed = WallSeconds() - data->value("savedAt", WallSeconds());
            nextId = std::max(1, data->value("nextId", 1));
            auto list = data->find("reminders");
            if (list != data->end() && !list->is_array()) whole = false;
            if (list != data->end() && list->is_array())
                for (const auto& item : *list) {
                    if (!item.is_object()) {
                        whole = false;
                        continue;
                    }
                    // Caught per item, so one bad reminder does not cost the others. A wrongly
                    // typed "savedAt" or "nextId" goes to the outer handler instead, before the
                    // list is read, and leaves no reminders.
                    try {
                        reminders.push_back(FromJson(item, passed));
                    } catch (const engine::Json::exception&) {  // a value of the wrong type
                        whole = false;
                    }
                }
        } catch (const engine::Json::exception&) {
            whole = false;
        }
    }
    // A damaged file is kept for a look later; the reminders still readable stay set.
    const bool aside = !whole && engine::AtomicFile::KeepAside(
                                     file, "NotificationController", "unreadable",
                                     reminders.empty() ? "starting empty" : "keeping what it could read");
    if (!whole && !aside)
        engine::Debug::LogError("NotificationController: " + file.string() +
                                " is unreadable and could not be moved aside");
    s.nextId = nextId;
    for (auto& r : reminders)
        if (r.id != 0) s.reminders.push_back(std::move(r));
    // The file has just been moved away, so what was rescued is written to a new one now instead
    // of waiting for the next change.
    if (aside) Save();
}

// A reminder that fired is gone, unless it repeats.
void DropFired() {
    // The test includes the exact moment: a one-time reminder due at 60 is gone when the clock
    // reads 60. A repeating one stays, with its first time unchanged. The listener is not told.
    const double now = engine::Time::unscaledTimeAsDouble;
    const size_t before = S().reminders.size();
    std::erase_if(S().reminders,
                  [now](const Reminder& r) { return r.repeatSeconds <= 0 && r.fireAt <= now; });
    // Saves only when something went, so merely asking for the list does not rewrite the file each
    // time.
    if (S().reminders.size() != before) Save();
}

void Tell(NotificationController::Change change, const Reminder& r) {
    // Calls a copy, so a listener that replaces itself through SetListener does not destroy the
    // function while it runs.
    if (auto listener = S().listener) listener(change, r);
}

// Lenient, unlike Int and Bool below: a missing, null or non-text argument reads as empty text
// instead of raising an exception.
std::string Text(const JavaArguments& args, size_t i) {
    if (i < args.size())
        if (auto* text = std::get_if<std::string>(&args[i])) return *text;
    return {};
}
int32_t Int(const JavaArguments& args, size_t i) {
    if (i < args.size())
        if (auto* value = std::get_if<int32_t>(&args[i])) return *value;
    throw JavaException("java.lang.IllegalArgumentException: an int argument is expected at " +
                        std::to_string(i));
}
bool Bool(const JavaArguments& args, size_t i) {
    if (i < args.size())
        if (auto* value = std::get_if<bool>(&args[i])) return *value;
    throw JavaException("java.lang.IllegalArgumentException: a boolean argument is expected at " +
                        std::to_string(i));
}

JavaValue Schedule(const JavaArguments& args) {
    // Must come before an id is taken: "nextId" comes from the file, and counting from 1 instead
    // could repeat the id of a stored reminder.
    Load();
    DropFired();
    Reminder r;
    r.title = Text(args, 0);
    r.message = Text(args, 1);
    // The delay is in seconds, and a negative one counts as 0: -5 makes the reminder due at once.
    // This and the other strict arguments are read before the id is taken, so a wrong type throws
    // with no id used and no call logged.
    r.fireAt = engine::Time::unscaledTimeAsDouble + std::max(0, Int(args, 2));
    r.repeatSeconds = Int(args, 3);
    r.icon = Text(args, 4);
    r.sound = Text(args, 5);
    r.ticker = Text(args, 6);
    r.vibrate = Bool(args, 7);
    r.hasAction = Bool(args, 8);
    // Text reads null as empty, so this flag is what keeps a null custom value apart from an empty
    // one.
    r.customIsNull = args.size() <= 9 || !std::holds_alternative<std::string>(args[9]);
    r.custom = Text(args, 9);
    r.channelId = Text(args, 10);
    r.channelName = Text(args, 11);
    r.id = S().nextId++;
    if (S().nextId <= 0) S().nextId = 1;
    S().calls.push_back("ScheduleNotification " + r.title);
    S().reminders.push_back(r);
    Save();
    Tell(NotificationController::Change::Scheduled, r);
    return int32_t{r.id};
}

JavaValue Cancel(const JavaArguments& args) {
    Load();
    const int id = Int(args, 0);
    S().calls.push_back("CancelLocalNotification " + std::to_string(id));
    auto found = std::find_if(S().reminders.begin(), S().reminders.end(),
                              [id](const Reminder& r) { return r.id == id; });
    // An unknown id is logged, but nothing is saved and the listener is not called.
    if (found == S().reminders.end()) return {};
    // Copied because erasing destroys the element, and the listener still needs it.
    Reminder r = *found;
    S().reminders.erase(found);
    Save();
    Tell(NotificationController::Change::Cancelled, r);
    return {};
}

JavaValue CancelAll(const JavaArguments&) {
    Load();
    // Removes the reminders already due, so they are not reported as cancelled below.
    DropFired();
    S().calls.push_back("CancelLocalNotifications");
    std::vector<Reminder> gone;
    // Emptied before the listener runs: a reminder it schedules in reply goes into the new list
    // and survives this call.
    gone.swap(S().reminders);
    Save();
    for (const Reminder& r : gone) Tell(NotificationController::Change::Cancelled, r);
    return {};
}

JavaValue ClearRemote(const JavaArguments&) {
    // Logs the call and nothing more; local reminders stay set.
    S().calls.push_back("ClearRemoteNotifications");
    return {};
}

JavaValue List(const JavaArguments&) {
    Load();
    DropFired();
    S().calls.push_back("GetLocalNotifications");
    std::vector<std::string> texts;
    for (const Reminder& r : S().reminders) {
        engine::Json item = {{"notificationId", r.id},
                             {"title", r.title},
                             {"body", r.message},
                             {"icon", r.icon},
                             {"sound", r.sound},
                             {"hasAction", r.hasAction},
                             {"custom", r.customIsNull ? engine::Json(nullptr) : engine::Json(r.custom)},
                             {"notificationLaunched", false}};
        // One JSON text per reminder. The keys differ from those in the file: the id is
        // "notificationId" and the message is "body".
        texts.push_back(engine::DumpJson(item));
    }
    for (const std::string& text : S().planted) texts.push_back(text);
    return texts;
}
}  // namespace

// Until this has run, a call through the bridge to these names fails with a JavaException. Running
// it again just replaces the five methods with themselves.
void NotificationController::Install() {
    JavaBridge::DefineStaticMethod(ClassName, "ScheduleNotification", Schedule);
    JavaBridge::DefineStaticMethod(ClassName, "CancelLocalNotification", Cancel);
    JavaBridge::DefineStaticMethod(ClassName, "CancelLocalNotifications", CancelAll);
    JavaBridge::DefineStaticMethod(ClassName, "ClearRemoteNotifications", ClearRemote);
    JavaBridge::DefineStaticMethod(ClassName, "GetLocalNotifications", List);
}

std::vector<NotificationController::Reminder> NotificationController::Reminders() {
    Load();
    DropFired();
    return S().reminders;
}

const std::vector<std::string>& NotificationController::Calls() {
    return S().calls;
}

void NotificationController::SetListener(Listener listener) {
    S().listener = std::move(listener);
}

void NotificationController::PlantText(std::string text) {
    S().planted.push_back(std::move(text));
}

// Acts like a new run on the same stored file: the next use loads it again. Logged calls and the
// listener stay. Unsaved work is not lost, as changes to the list were saved when made.
void NotificationController::Reload() {
    S().loaded = false;
    S().reminders.clear();
    S().planted.clear();
    S().nextId = 1;
}

void NotificationController::ResetForTests() {
    S() = State{};
    // The bridge's own reset wipes classes defined from outside, so the methods are defined again
    // here. That holds only if the bridge is reset before this runs.
    Install();
}

}  // namespace platform

namespace {
const engine::RunReset runReset("platform::NotificationController", engine::ResetStage::Platform,
                                &platform::NotificationController::ResetForTests);
}  // namespace
