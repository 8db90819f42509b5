/*
 * Opens the native services library with its own dlopen and keeps its control functions in one
 * shared table, which the Control methods fetch through Open before calling into the library.
 * Script splits a text in two: the library gets its own lines, while our one line becomes an error
 * thrown from the Java runtime's loadLibrary. The readers copy the library's record into plain
 * values and come back empty, or zero, when the library cannot be opened. A static object at the
 * end registers Reset for the Game stage of a run reset.
 */
#include "services/varnservices/VarnServicesControl.h"

#include <dlfcn.h>

#include <mutex>
#include <sstream>

#include "engine/RunReset.h"
#include "platform/javabridge/JavaBridge.h"
#include "platform/varnservices/VarnServicesNative.h"

namespace VarnServices {

namespace {
// decltype takes each pointer's type from the native header's declaration without referring to the
// symbol itself, so this file does not need the library at link time.
struct ControlApi {
    decltype(&::vs_last_error) lastError = nullptr;
    decltype(&::vsctl_reset) reset = nullptr;
    decltype(&::vsctl_script) script = nullptr;
    decltype(&::vsctl_call_count) callCount = nullptr;
    decltype(&::vsctl_call) call = nullptr;
    decltype(&::vsctl_push_count) pushCount = nullptr;
    decltype(&::vsctl_push) push = nullptr;
    decltype(&::vsctl_delivery_count) deliveryCount = nullptr;
    decltype(&::vsctl_delivery) delivery = nullptr;
    decltype(&::vsctl_live_handles) liveHandles = nullptr;
};

// Guards the table and the library handle inside Open. It is released when Open returns, so calls
// made through the table run outside it.
std::mutex openLock;

// Null, with the reason in `error`, when the library or one of its control symbols is missing.
const ControlApi* Open(std::string* error) {
    std::lock_guard lock(openLock);
    static ControlApi api;
    static void* library = nullptr;
    // The handle is stored only after every symbol was found, so a non-null value means a full
    // table. A failure is not remembered: the next call tries again.
    if (library) return &api;
    const std::string path = (platform::JavaBridge::NativeLibraryFolder() / "libvarnservices.so").string();
    // RTLD_NOW makes unresolved references fail here, with a reason, instead of at a later call.
    // RTLD_LOCAL keeps the library's symbols out of the global scope, so they are looked up
    // through the handle.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* why = dlerror();
        if (error) *error = why ? why : path;
        return nullptr;
    }
    // Filled apart from the shared table, so a library lacking a symbol leaves that one untouched.
    ControlApi found;
    bool complete = true;
    // Looks up one symbol and casts it to the slot's own type. The first missing name is the one
    // reported; later ones do not overwrite it.
    auto resolve = [&](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(handle, name));
        if (!slot && complete) {
            complete = false;
            if (error) *error = std::string("symbol ") + name + " not found in " + path;
        }
    };
    resolve(found.lastError, "vs_last_error");
    resolve(found.reset, "vsctl_reset");
    resolve(found.script, "vsctl_script");
    resolve(found.callCount, "vsctl_call_count");
    resolve(found.call, "vsctl_call");
    resolve(found.pushCount, "vsctl_push_count");
    resolve(found.push, "vsctl_push");
    resolve(found.deliveryCount, "vsctl_delivery_count");
    resolve(found.delivery, "vsctl_delivery");
    resolve(found.liveHandles, "vsctl_live_handles");
    if (!complete) return nullptr;  // stays open: the game may use it anyway
    api = found;
    library = handle;
    return &api;
}

std::string Text(const char* text) {
    return text ? std::string(text) : std::string();
}
}  // namespace

// The whole text is checked for our line before the library is opened, so a malformed one changes
// nothing. "library missing # why" is accepted because the comment is cut off first; "library
// missing now" is refused for its third word.
bool Control::Script(const std::string& text, std::string* error) {
    std::istringstream in(text);
    std::string line, forLibrary;
    bool missing = false;
    while (std::getline(in, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string first, second, extra;
        words >> first >> second >> extra;
        if (first == "library") {
            if (second != "missing" || !extra.empty()) {
                if (error) *error = "unknown line \"" + line + "\"";
                return false;
            }
            missing = true;
            forLibrary += '\n';  // keeps the library's line numbers
            continue;
        }
        // The line is passed on as written, comment included; the cut version served only to
        // recognise our own line.
        forLibrary += line + '\n';
    }
    const ControlApi* api = Open(error);
    if (!api) return false;
    if (api->script(forLibrary.c_str()) != VS_OK) {
        // Read straight after the failed call, since the text belongs to the latest one.
        if (error) *error = Text(api->lastError());
        return false;
    }
    // Set last, so a script the library refuses does not touch loadLibrary. Open uses dlopen
    // directly and therefore still works while the game's own load fails.
    if (missing)
        platform::JavaBridge::ThrowFrom("java.lang.Runtime", "loadLibrary",
                                        "java.lang.UnsatisfiedLinkError: dlopen failed: library "
                                        "\"libvarnservices.so\" not found");
    return true;
}

std::vector<std::string> Control::Calls() {
    std::vector<std::string> calls;
    if (const ControlApi* api = Open(nullptr))
        for (size_t i = 0, n = api->callCount(); i < n; ++i) calls.push_back(Text(api->call(i)));
    return calls;
}

std::vector<Control::Push> Control::Pushes() {
    std::vector<Push> pushes;
    if (const ControlApi* api = Open(nullptr)) {
        for (size_t i = 0, n = api->pushCount(); i < n; ++i) {
            const char* name = nullptr;
            const char* json = nullptr;
            int32_t result = 0;
            // An entry the library does not return is skipped, so the list can be shorter than the
            // count.
            if (api->push(i, &name, &json, &result) == VS_OK)
                pushes.push_back({Text(name), Text(json), result});
        }
    }
    return pushes;
}

// `from` is an index into the library's record: with three deliveries, 2 returns just the third,
// and 3 or more returns an empty list.
std::vector<Control::Delivery> Control::Deliveries(size_t from) {
    std::vector<Delivery> deliveries;
    if (const ControlApi* api = Open(nullptr)) {
        for (size_t i = from, n = api->deliveryCount(); i < n; ++i) {
            const char* name = nullptr;
            const char* json = nullptr;
            if (api->delivery(i, &name, &json) == VS_OK) deliveries.push_back({Text(name), Text(json)});
        }
    }
    return deliveries;
}

// Zero means either that no handles are live or that the library could not be opened.
int64_t Control::LiveHandles() {
    const ControlApi* api = Open(nullptr);
    return api ? api->liveHandles() : 0;
}

void Control::Reset() {
    // Done before opening the library, so the loadLibrary setting is replaced even when the
    // library itself is absent.
    platform::JavaBridge::ThrowFrom("java.lang.Runtime", "loadLibrary", "");
    if (const ControlApi* api = Open(nullptr)) api->reset();
}

}  // namespace VarnServices

namespace {
const engine::RunReset runReset("VarnServices::Control", engine::ResetStage::Game,
                                &VarnServices::Control::Reset);
}  // namespace
