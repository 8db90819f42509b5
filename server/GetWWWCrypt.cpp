/*
 * Sends form POSTs to the game server and accepts a reply once its checksum matches. POST
 * completes the field table, BuildFormFromDict turns it into a signed form, and the WaitForRequest
 * coroutine sends it, recomputes the checksum over the parsed reply and hands a valid one to
 * Dispatch, then to the caller. Requests and replies are signed through the same static buffer and
 * FinishCheckSum, so one checksum must be finished before the next begins. Field order and number
 * text are part of the signed text: a change in FieldOrder or AppendValueText changes the digests.
 */
#include "server/GetWWWCrypt.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "economy/Banque.h"
#include "economy/MiniGame.h"
#include "economy/UI_Earlybird.h"
#include "engine/Log.h"
#include "engine/Md5.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "framework/Config.h"
#include "framework/ConfigSettings.h"
#include "framework/ConsoleLog.h"
#include "player/Energie.h"
#include "player/SavesManager.h"
#include "server/GetTimeStamp.h"
#include "story/Progression.h"
#include "story/SecretScene.h"
#include "ui/screens/Actu.h"

engine::Ref<GetWWWCrypt> GetWWWCrypt::_instance;
std::string GetWWWCrypt::_checkSumBuffer;

namespace {
// The culture-aware comparison of field names; null when the collation data cannot be had.
UCollator* Collator() {
    // The initializer runs once, so a failed open is remembered as null and later comparisons go
    // straight to the fallback instead of trying again.
    static UCollator* collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("", &status);
        // ICU warnings do not count as failures here, so a collator opened with a warning is still
        // used.
        if (U_FAILURE(status)) {
            if (c) ucol_close(c);
            return static_cast<UCollator*>(nullptr);
        }
        return c;
    }();
    return collator;
}

// The collation sort key of a field name, made once per name and thread: comparing two keys
// bytewise orders the names as comparing them with the collator does, at a fraction of the cost.
// Null when no key is kept for the name (no collator, text that is not UTF-8, a full cache).
const std::string* CachedSortKey(const std::string& name) {
    // Field names are a fixed few; the bound only keeps unexpected names from growing it.
    constexpr size_t kMaxKeys = 4096;
    // One cache per thread needs no lock. Entries are not erased, and a rehash leaves map elements
    // where they are, so a returned pointer stays good while further names are added; FieldOrder
    // relies on this when it holds the first key and asks for the second.
    thread_local std::unordered_map<std::string, std::string> keys;
    if (auto it = keys.find(name); it != keys.end()) return &it->second;
    UCollator* c = Collator();
    // A full cache still serves the names it already holds, because the lookup above comes first.
    if (!c || keys.size() >= kMaxKeys) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    int32_t units = 0;
    // A measuring call with no destination: it reports the needed length in units. A non-empty
    // name comes back as a buffer overflow, which is the expected outcome here and is therefore
    // let through by the next test.
    u_strFromUTF8(nullptr, 0, &units, name.data(), static_cast<int32_t>(name.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return nullptr;
    // One unit more than the text for the terminating zero: "apps" measures 4 units and gets a
    // buffer of 5.
    std::vector<UChar> text(static_cast<size_t>(units) + 1);
    // ICU functions do nothing when handed a status that already holds an error, so the overflow
    // left by the measuring call must be cleared first.
    status = U_ZERO_ERROR;
    u_strFromUTF8(text.data(), static_cast<int32_t>(text.size()), nullptr, name.data(),
                  static_cast<int32_t>(name.size()), &status);
    if (U_FAILURE(status)) return nullptr;
    std::string key(32, '\0');
    // The call returns the full key length, terminating zero included, even when the buffer is too
    // small. A key of 40 bytes fails to fit the first 32, the string grows to 40, and the second
    // pass keeps 39 bytes.
    for (;;) {
        int32_t length = ucol_getSortKey(c, text.data(), units, reinterpret_cast<uint8_t*>(key.data()),
                                         static_cast<int32_t>(key.size()));
        if (length <= 0) return nullptr;
        if (static_cast<size_t>(length) <= key.size()) {
            key.resize(static_cast<size_t>(length) - 1);  // without the terminating zero
            break;
        }
        key.resize(static_cast<size_t>(length));
    }
    return &keys.emplace(name, std::move(key)).first->second;
}

// Fallback order when collation fails: bytes are compared with ASCII case folded, and a name that
// is a prefix of the other comes first. "ID" and "id" give 0, "app" against "apps" gives -1. The
// unsigned casts place bytes above 127 after the ASCII ones.
int CaseInsensitiveCompare(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(engine::ToLowerAscii(a[i]));
        const auto cb = static_cast<unsigned char>(engine::ToLowerAscii(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void AppendGeneral15(std::string& out, double value) {
    // Negative zero compares equal to 0, so this assignment replaces it with positive zero and
    // drops the sign.
    if (value == 0) value = 0;  // no "-0"
    char buf[40];
    // Up to 15 significant digits without trailing zeros, switching to an exponent from 10^15 on:
    // 2.50 gives "2.5", 3.0 gives "3", 1e15 gives "1E+15".
    int n = std::snprintf(buf, sizeof buf, "%.15G", value);
    // snprintf returns the length the full text would have, so it is capped at what the buffer can
    // really hold.
    if (n > 0) out.append(buf, static_cast<size_t>(std::min<int>(n, sizeof buf - 1)));
}

template <class Int>
void AppendInteger(std::string& out, Int value) {
    // Below 10^15 the general text of up to 15 digits is the integer itself.
    constexpr double kExact = 1e15;
    // Both bounds are exclusive because 10^15 itself already takes the exponent form. 42 gives
    // "42", while 1234567890123456789 goes through the general text and gives
    // "1.23456789012346E+18".
    if (static_cast<double>(value) < kExact && static_cast<double>(value) > -kExact) {
        char buf[24];
        auto res = std::to_chars(buf, buf + sizeof buf, value);
        out.append(buf, res.ptr);
        return;
    }
    AppendGeneral15(out, static_cast<double>(value));
}
}  // namespace

// Compares by cached sort keys when both names have one, else by the collator directly, else by
// folded bytes. The result must remain a strict order, since std::map finds and places its fields
// by it.
bool GetWWWCrypt::FieldOrder::operator()(const std::string& a, const std::string& b) const {
    int order = 0;
    const std::string* keyA = CachedSortKey(a);
    // Without a key for the first name the second key would be of no use, so its lookup is
    // skipped.
    const std::string* keyB = keyA ? CachedSortKey(b) : nullptr;
    if (keyA && keyB) {
        int r = keyA->compare(*keyB);
        order = r < 0 ? -1 : (r > 0 ? 1 : 0);
    } else if (UCollator* c = Collator()) {
        UErrorCode status = U_ZERO_ERROR;
        UCollationResult r = ucol_strcollUTF8(c, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                              static_cast<int32_t>(b.size()), &status);
        if (U_SUCCESS(status))
            order = r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
        else
            order = CaseInsensitiveCompare(a, b);
    } else {
        order = CaseInsensitiveCompare(a, b);
    }
    // Names the collation holds equal stay distinct keys.
    return order != 0 ? order < 0 : a < b;
}

// Creates the carrier object on first need. Setting the reference here makes the client available
// whether or not Awake has already stored it.
GetWWWCrypt* GetWWWCrypt::GetInstance() {
    if (_instance) return _instance.get();
    auto* go = engine::GameObject::Create(ContainerName);
    auto* client = go->AddComponent<GetWWWCrypt>();
    _instance = client;
    return client;
}

void GetWWWCrypt::Awake() {
    KorvMono::Awake();
    // The first component to register stays the shared one; a later one does not replace it.
    if (!_instance) _instance = this;
}

std::string GetWWWCrypt::CryptoKey() {
    // The settings are read on each call, so a checksum uses the constant that is current at that
    // moment.
    auto settings = ConfigSettings::Settings();
    return settings ? settings->cryptoKey : std::string();
}

// The table is taken by value, so the standard fields added here do not show up in the caller's
// copy. They are written with operator[], which replaces a caller's own "apps", "platform" or
// "version". The request is returned at once; the coroutine started at the end does the sending.
std::shared_ptr<engine::WebRequest> GetWWWCrypt::POST(std::string url, Fields post,
                                                      CallbackEventHandler callback,
                                                      CallbackEventErrorHandler callbackError,
                                                      bool addPlayerId) {
    auto settings = ConfigSettings::Settings();
    // Host and path are joined as they are, so any separating slash has to come from one of them.
    std::string fullUrl = (settings ? settings->Host() : std::string()) + url;

    post["apps"] = AppsTag;
    if (addPlayerId) {
        std::string saveId = SavesManager::Instance()->GetSaveId();
        // With no save id known, or when none is asked for, an "id" the caller put in the table is
        // left alone. ServerRequest::Unlink depends on this.
        if (!saveId.empty()) post["id"] = std::move(saveId);
    }
    post["platform"] = "android";
    post["version"] = settings ? settings->bundleVersion : std::string();

    // The checksum is taken here, so every field must be in the table before this line; one added
    // later would not be sent or signed.
    auto request = engine::WebRequest::Post(fullUrl, BuildFormFromDict(post));
    // A request that never completes takes the transport-failure path instead of waiting for ever.
    if (settings && settings->requestTimeoutSeconds > 0) request->SetTimeout(settings->requestTimeoutSeconds);

    if (ConsoleLog::EnableVerboseLogs())
        engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this), "[LOADING REQUEST]", fullUrl));
    // The coroutine gets its own shared pointer, so the request stays alive even if the caller
    // drops the returned one.
    StartCoroutine(WaitForRequest(request, std::move(callback), std::move(callbackError)));
    return request;
}

// The form and the checksum walk the same sorted table, so the fields are posted in the order in
// which they were signed.
engine::WWWForm GetWWWCrypt::BuildFormFromDict(const Fields& table) {
    engine::WWWForm form;
    for (const auto& [name, value] : table) form.AddField(name, value);
    form.AddField("chk", GetCheckSum(table));
    return form;
}

// Names and values go in as plain text, without URL encoding. The fields apps=apps1 and id=7 give
// "apps=apps1&id=7&", and the constant follows the last "&".
std::string GetWWWCrypt::GetCheckSum(const Fields& pairs) {
    _checkSumBuffer.clear();
    for (const auto& [name, value] : pairs) {
        if (name == "checksum" || name == "chk") continue;
        _checkSumBuffer.append(name).append(1, '=').append(value).append(1, '&');
    }
    return FinishCheckSum();
}

std::string GetWWWCrypt::GetCheckSum(const engine::Json& reply) {
    _checkSumBuffer.clear();
    // Anything but an object adds no pairs, which leaves the constant alone to be hashed. For
    // {"energie":5,"list":[1],"chk":"x"} the pairs are "energie=5&list=&": a nested value keeps
    // its name but has no text.
    if (reply.is_object()) {
        for (auto it = reply.begin(); it != reply.end(); ++it) {
            const std::string& name = it.key();
            if (name == "checksum" || name == "chk") continue;
            _checkSumBuffer.append(name).append(1, '=');
            AppendValueText(_checkSumBuffer, it.value());
            _checkSumBuffer.append(1, '&');
        }
    }
    return FinishCheckSum();
}

// The shared end of both checksum overloads. The caller must already have put its pairs in the
// buffer; this adds the constant, hashes the whole and leaves the buffer empty.
std::string GetWWWCrypt::FinishCheckSum() {
    _checkSumBuffer.append(CryptoKey());
    std::string digest = engine::Md5Hex(_checkSumBuffer);
    _checkSumBuffer.clear();
    return digest;
}

void GetWWWCrypt::AppendValueText(std::string& out, const engine::Json& value) {
    switch (value.type()) {
        case engine::Json::value_t::string:
            out.append(value.get_ref<const std::string&>());
            break;
        case engine::Json::value_t::number_integer:
            AppendInteger(out, value.get<int64_t>());
            break;
        case engine::Json::value_t::number_unsigned:
            // Unsigned numbers have their own case so that values above the signed 64-bit range do
            // not turn negative.
            AppendInteger(out, value.get<uint64_t>());
            break;
        case engine::Json::value_t::number_float:
            AppendGeneral15(out, value.get<double>());
            break;
        case engine::Json::value_t::boolean:
            // Capitalised, unlike the JSON literals. As this is also the text ReplyValue reads, a
            // JSON true passes ParseBool but is not a whole number, so IsOne is false for it.
            out.append(value.get<bool>() ? "True" : "False");
            break;
        case engine::Json::value_t::null:
            out.append("null");
            break;
        default:  // objects, arrays
            break;
    }
}

// A quoted "5" and a bare 5 give the same text, so readers built on this accept a number in either
// form.
std::string GetWWWCrypt::GetValueText(const engine::Json& value) {
    std::string text;
    AppendValueText(text, value);
    return text;
}

// The parameters are taken by value because the coroutine runs on after its caller has returned;
// its frame must own the request and both callbacks across each co_await.
engine::Routine GetWWWCrypt::WaitForRequest(std::shared_ptr<engine::WebRequest> request,
                                            CallbackEventHandler callback,
                                            CallbackEventErrorHandler callbackError) {
    co_await request->SendWebRequest();

    const std::string& className = ConsoleLog::TypeName(*this);
    const std::string url = request->Url();
    const std::string& body = request->Text();
    // UTF-8 text has at least as many bytes as 16-bit units, so a body within the limit in bytes
    // need not be counted. 409600 two-byte letters take 819200 bytes and pass this test, but their
    // 409600 units do not exceed the limit below.
    if (body.size() > LargeBodyLength) {
        size_t length = engine::Utf16Length(body);
        if (length > LargeBodyLength) {
            engine::Debug::LogWarning("RETURN WWW 409600 " + std::to_string(length));
            co_await engine::NextFrame{};
        }
    }

    // The body of a failed request is not parsed or dispatched, even if an HTTP error came with
    // JSON.
    if (request->IsNetworkError() || request->IsHttpError()) {
        if (ConsoleLog::EnableErrorLogs())
            engine::Debug::LogError(
                ConsoleLog::LogFormat(className, "[REQUEST ERROR] WWW Error", request->Error()));
        if (callbackError) callbackError();
        // The failure that ends the request; nothing observes it but the log.
        engine::Debug::LogError("getwww2 " + request->Error() + " for request " + url);
        co_return;
    }

    if (ConsoleLog::EnableVerboseLogs()) {
        engine::Debug::Log(ConsoleLog::LogFormat(className, "[REQUEST LOADED]", url));
        // The limit is in 16-bit units while substr counts bytes, hence the conversion to a byte
        // length.
        engine::Debug::Log(ConsoleLog::LogFormat(
            className, "[REQUEST CONTENT]",
            std::string_view(body).substr(0, engine::Utf16PrefixBytes(body, LoggedContentLength))));
    }

    // Text that is not JSON, a reply that is not an object and a missing "chk" all leave valid
    // false and share the one failure path below.
    std::optional<engine::Json> reply = engine::ParseJson(body);
    std::string computed;
    std::string received;
    bool valid = false;
    if (reply && reply->is_object()) {
        computed = GetCheckSum(*reply);
        auto chk = reply->find("chk");
        if (chk != reply->end()) received = GetValueText(*chk);
        if (ConsoleLog::EnableVerboseLogs())
            engine::Debug::Log(ConsoleLog::LogFormat(className, "[REQUEST CHECKSUM]" + computed, received));
        // The digests are compared exactly, letter case included, against the lower-case one
        // computed here.
        valid = chk != reply->end() && !computed.empty() && computed == received;
    }
    if (!valid) {
        if (ConsoleLog::EnableErrorLogs()) {
            engine::Debug::LogError(
                ConsoleLog::LogFormat(className, "[REQUEST ERROR] Checksum not valid", url));
            engine::Debug::LogError(
                ConsoleLog::LogFormat(className, "[REQUEST ERROR] Checksum value calculated", computed));
            engine::Debug::LogError(
                ConsoleLog::LogFormat(className, "[REQUEST ERROR] Checksum value server", received));
        }
        // The error callback takes no arguments, so the caller sees a rejected reply just as it
        // sees a network failure.
        if (callbackError) callbackError();
        co_return;
    }

    // Dispatch may add or overwrite "time" in the reply, so it must come after the checksum, and
    // the callback receives the reply with that change.
    Dispatch(*reply);
    if (callback) callback(*reply);
}

namespace {
// The reply members the dispatch reads, found in one pass over the reply rather than one scan
// of it per name.
enum DispatchKey : size_t {
    kActuId,
    kVersionStatus,
    kPalier1,
    kPalier6,
    kPalier7,
    kMaxNrj,
    kFreebuy,
    kEnergie,
    kEnergieBonus,
    kMinigame,
    kPastille,
    kPromo,
    kTimestamp,
    kTime,
    kReload,
    kHistoireProgression,
    kVideoJour,
    kImage,
    // Counts the keys above and sizes the index array, so it has to stay last.
    kDispatchKeys
};

// The views point at string literals, which last as long as the program. A new dispatch key needs
// both an enumerator and an entry here.
const std::unordered_map<std::string_view, DispatchKey>& DispatchKeys() {
    static const std::unordered_map<std::string_view, DispatchKey> keys{
        {"actu_id", kActuId},
        {"version_status", kVersionStatus},
        {"palier1", kPalier1},
        {"palier6", kPalier6},
        {"palier7", kPalier7},
        {"max_nrj", kMaxNrj},
        {"freebuy", kFreebuy},
        {"energie", kEnergie},
        {"energie_bonus", kEnergieBonus},
        {"minigame", kMinigame},
        {"pastille", kPastille},
        {"promo", kPromo},
        {"timestamp", kTimestamp},
        {"time", kTime},
        {"reload", kReload},
        {"histoire_progression", kHistoireProgression},
        {"video_jour", kVideoJour},
        {"image", kImage},
    };
    return keys;
}

// Where each dispatch member sits in the reply's member list (indices stay valid when a member
// is appended).
class DispatchMembers {
public:
    // Records the position of each known member and ignores the rest: in {"chk":"x","energie":5}
    // kEnergie gets index 1 and the other keys stay absent.
    explicit DispatchMembers(engine::Json::object_t& members) : _members(members) {
        _at.fill(kAbsent);
        const auto& keys = DispatchKeys();
        for (size_t i = 0; i < members.size(); ++i)
            if (auto key = keys.find(members.begin()[static_cast<std::ptrdiff_t>(i)].first);
                key != keys.end())
                _at[key->second] = i;
    }
    bool Has(DispatchKey key) const { return _at[key] != kAbsent; }
    // Call only after Has: the index of an absent key is the largest size_t, far outside the list.
    engine::Json& Value(DispatchKey key) const {
        return _members.begin()[static_cast<std::ptrdiff_t>(_at[key])].second;
    }
    // Must be called after a member is appended, because the reply is not scanned again.
    void Found(DispatchKey key, size_t index) { _at[key] = index; }
    // The member's text as a whole number; nothing when absent or not a whole number.
    std::optional<int> Int(DispatchKey key) const {
        return Has(key) ? ReplyValue::ParseInt(GetWWWCrypt::GetValueText(Value(key))) : std::nullopt;
    }
    // An empty optional is unequal to 1, so an absent or unreadable member counts as false.
    bool IsOne(DispatchKey key) const { return Int(key) == 1; }

private:
    static constexpr size_t kAbsent = static_cast<size_t>(-1);
    // Refers to the reply's own members, so changes made through Value reach the reply, which must
    // outlive this object.
    engine::Json::object_t& _members;
    std::array<size_t, kDispatchKeys> _at;
};
}  // namespace

// The steps run in the order written and are independent unless noted, so one reply can trigger
// several of them. The callbacks get the whole reply and pick out their own members.
void GetWWWCrypt::Dispatch(engine::Json& reply) {
    if (!reply.is_object()) return;
    DispatchMembers at(reply.get_ref<engine::Json::object_t&>());
    // Each step tests its own key; a service missing from the running scene skips its step.
    if (at.Has(kActuId))
        if (Actu* actu = Actu::GetInstance()) actu->CallbackGetActu(reply);
    if (at.Has(kVersionStatus))
        if (Config* config = Config::GetInstance()) config->CallbackCheckVersion(reply);
    // One tier is enough to pass the reply on.
    if (at.Has(kPalier1) || at.Has(kPalier6) || at.Has(kPalier7))
        if (Banque* bank = Banque::Instance.get()) bank->CallbackGetBanquePaliers(reply);
    if (at.Has(kMaxNrj))
        if (Energie* energy = Energie::GetInstance()) energy->CallbackMaxEnergy(reply);
    if (at.Has(kFreebuy))
        if (Config* config = Config::GetInstance()) config->CallbackFreeBuy(reply);
    if (at.Has(kEnergie)) {
        if (Energie* energy = Energie::GetInstance()) {
            // Unreadable or absent numbers count as 0: "energie":"12" without a bonus shows 12 and
            // 0.
            int value = at.Int(kEnergie).value_or(0);
            int bonus = at.Int(kEnergieBonus).value_or(0);
            energy->DisplayNRJ(value, bonus);
        }
    }
    // The two flags are tested separately, so a reply with both set to 1 adds two notifications.
    if (at.IsOne(kMinigame)) MiniGame::GetInstance()->AddNotification();
    if (at.IsOne(kPastille)) MiniGame::GetInstance()->AddNotification();
    if (at.Has(kPromo)) {
        if (UI_Earlybird* promo = UI_Earlybird::Instance.get()) promo->CallbackGetServerPromo(reply);
        // For a promotion, "timestamp" takes the place of "time" before the clock callback reads
        // the reply. With "time":5 and "timestamp":9 the callback finds 9. Without "promo" neither
        // member is used here.
        if (at.Has(kTimestamp)) {
            engine::Json time = at.Value(kTimestamp);  // a copy: adding a member may move the others
            if (at.Has(kTime)) {
                at.Value(kTime) = std::move(time);
            } else {
                reply["time"] = std::move(time);
                // The new member was appended, so it sits at the last index.
                at.Found(kTime, reply.size() - 1);
            }
        }
        if (at.Has(kTime)) GetTimeStamp::CallbackGetServerTime(reply);
    }
    // Comes before the position is read below, so a reply with both flags tests the position as it
    // stands after this call.
    if (at.IsOne(kReload)) Progression::SetCurrentStory(0, true);
    if (at.IsOne(kHistoireProgression)) {
        ::ProgressionValues position = Progression::Instance()->ProgressionValues();
        // The main scene is reloaded only from the very first phrase; at any other position the
        // flag has no effect here.
        if (position.chapterAbsoluteId == 1 && position.sceneId == 1 && position.phraseId == 1) {
            if (ConsoleLog::EnableVerboseLogs())
                engine::Debug::Log(ConsoleLog::LogFormat(ConsoleLog::TypeName(*this),
                                                         "Reload Reload Reload Reload Reload !!"));
            engine::SceneManager::LoadSceneAsync("Main");
        }
    }
    if (at.Has(kVideoJour)) {
        if (Config* config = Config::GetInstance()) {
            // The flag is true for exactly 1, while the preference keeps the number itself: a
            // value of 2 stores false and 2, and unreadable text stores false and 0.
            config->video_jour = at.IsOne(kVideoJour);
            engine::PlayerPrefs::SetInt("adsAlreadyWatched", at.Int(kVideoJour).value_or(0));
        }
    }
    if (at.Has(kImage)) SecretScene::CallbackFromServer(GetValueText(at.Value(kImage)));
}

std::optional<int> ReplyValue::ParseInt(std::string_view text) {
    text = engine::Trim(text);
    // from_chars does not accept a leading plus, so it is removed first. The second sign test then
    // refuses "+-5", which would otherwise be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12a" stops at the "a" and is refused, as are an empty text
    // and 2147483648, which is out of range.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<bool> ReplyValue::ParseBool(std::string_view text) {
    text = engine::Trim(text);
    if (engine::EqualsIgnoreCase(text, "true")) return true;
    if (engine::EqualsIgnoreCase(text, "false")) return false;
    return std::nullopt;
}

// A member that is JSON null is present and gives "null", and a nested one gives an empty text;
// neither parses as a number, so Int returns nothing for both.
std::optional<std::string> ReplyValue::Text(const engine::Json& reply, std::string_view key) {
    if (!reply.is_object()) return std::nullopt;
    auto it = reply.find(key);
    if (it == reply.end()) return std::nullopt;
    return GetWWWCrypt::GetValueText(*it);
}

std::optional<int> ReplyValue::Int(const engine::Json& reply, std::string_view key) {
    auto text = Text(reply, key);
    return text ? ParseInt(*text) : std::nullopt;
}

bool ReplyValue::IsOne(const engine::Json& reply, std::string_view key) {
    return Int(reply, key) == 1;
}
