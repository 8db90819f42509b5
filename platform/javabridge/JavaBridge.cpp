/*
 * Answers Java-style calls from a registry of classes, each a map from member name to a function,
 * a static value or a scripted exception. Class names are turned to dots before any lookup, so
 * both spellings reach the same entry. The variant-based calls log themselves, find the member and
 * run it, and failures surface as JavaException. The int-based calls use their own table or just
 * the log, without looking up a class. Handles of loaded libraries live outside the registry under
 * their own lock.
 */
#include "platform/javabridge/JavaBridge.h"

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <optional>

#include "engine/Application.h"
#include "engine/Device.h"
#include "engine/RunReset.h"

#ifndef QUENDAL_NATIVE_LIBRARY_DIR
// Used when the build defines no folder; being relative, it is resolved against the process's
// working directory.
#define QUENDAL_NATIVE_LIBRARY_DIR "native"
#endif

namespace platform {

namespace {
// Java names a class with dots or, in the native interface, with slashes.
std::string Dotted(std::string className) {
    // "java/lang/System" becomes "java.lang.System"; a name already dotted passes unchanged.
    std::replace(className.begin(), className.end(), '/', '.');
    return className;
}

// What one member name stands for. An empty function or optional means the name is not of that
// kind, which the callers report as a missing method or field. A set `throws` wins over all of
// them, because Find checks it first.
struct Member {
    std::optional<std::string> throws;
    JavaBridge::StaticMethod staticMethod;
    JavaBridge::Method method;
    std::optional<JavaValue> staticField;
};
using Class = std::map<std::string, Member>;

struct Registry {
    std::map<std::string, Class> classes;
    // Keyed by dotted class and field name, apart from `classes`: a scripted int needs no defined
    // class, and GetStaticField does not see it.
    std::map<std::pair<std::string, std::string>, int> staticInts;
    std::vector<std::string> calls;
    std::map<std::string, int64_t> packages;
    std::filesystem::path nativeFolder = QUENDAL_NATIVE_LIBRARY_DIR;
};
// Declared ahead because the built-in methods below look up packages and the library folder when
// they are called.
Registry& State();

// Loaded native libraries stay loaded for the process, as on the device.
std::mutex librariesLock;
// Hold librariesLock for every use of this map, and for as long as an iterator into it is in use.
std::map<std::string, void*>& Libraries() {
    static std::map<std::string, void*> libraries;
    return libraries;
}

std::shared_ptr<JavaObject> Object(const std::string& className) {
    return std::make_shared<JavaObject>(className);
}

// Fetches an argument by its exact type, with no conversion: an int32_t where an int64_t is asked
// for is refused just like a missing argument. The returned reference points into `arguments` and
// lives no longer than that list.
template <class T>
const T& Argument(const JavaArguments& arguments, size_t index, const char* what) {
    if (index >= arguments.size() || !std::holds_alternative<T>(arguments[index]))
        throw JavaException(std::string("java.lang.IllegalArgumentException: ") + what);
    return std::get<T>(arguments[index]);
}

// Rebuilds the class table from nothing, so classes that others added are lost too. It also runs
// while State's static registry is being initialised, so code executed directly here must use `r`:
// calling State() would re-enter that initialisation. The lambdas may call it, as they run later.
void DefineBuiltIns(Registry& r) {
    r.classes.clear();
    auto method = [&r](const char* c, const char* name, JavaBridge::Method m) {
        r.classes[c][name].method = m;
    };
    auto staticMethod = [&r](const char* c, const char* name, JavaBridge::StaticMethod m) {
        r.classes[c][name].staticMethod = m;
    };
    staticMethod("java.lang.Runtime", "getRuntime", [](const JavaArguments&) -> JavaValue {
        // Static, so each getRuntime call returns the same object, even after a reset; the context
        // and package manager below are made anew per call.
        static auto runtime = Object("java.lang.Runtime");
        return runtime;
    });
    method("java.lang.Runtime", "loadLibrary", [](JavaObject&, const JavaArguments& args) -> JavaValue {
        const std::string& name = Argument<std::string>(args, 0, "loadLibrary takes a library name");
        // Takes the bare name: "foo" is looked for as libfoo.so in the native folder. An empty
        // name is refused with the same error.
        if (name.empty() || name.find('/') != std::string::npos)
            throw JavaException(
                "java.lang.UnsatisfiedLinkError: Directory separator should not appear in library name: " +
                name);
        // Held from the check through dlopen to the insert, so two threads asking for the same
        // name load it once.
        std::lock_guard lock(librariesLock);
        // Known by name alone: after a change of folder, a name already loaded still returns here
        // without opening the new file.
        if (Libraries().count(name)) return {};
        const std::string path = (JavaBridge::NativeLibraryFolder() / ("lib" + name + ".so")).string();
        // RTLD_NOW resolves the library's undefined functions at once, so a missing one becomes an
        // exception here rather than a crash at first use. RTLD_LOCAL keeps its symbols from
        // serving libraries loaded later.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // dlerror may return null, and building a std::string from null is undefined, hence
            // the path as a fallback text.
            const char* error = dlerror();
            throw JavaException("java.lang.UnsatisfiedLinkError: " + std::string(error ? error : path));
        }
        Libraries()[name] = handle;
        return {};
    });
    // The field holds a shared pointer, so repeated reads give the same activity object until the
    // table is rebuilt.
    r.classes[JavaBridge::PlayerClass][JavaBridge::PlayerActivityField].staticField =
        Object("android.app.Activity");
    method("android.app.Activity", "getApplicationContext",
           [](JavaObject&, const JavaArguments&) -> JavaValue { return Object("android.content.Context"); });
    method("android.content.Context", "getPackageManager",
           [](JavaObject&, const JavaArguments&) -> JavaValue {
               return Object("android.content.pm.PackageManager");
           });
    method("android.content.pm.PackageManager", "getPackageInfo",
           [](JavaObject&, const JavaArguments& args) -> JavaValue {
               const std::string& package =
                   Argument<std::string>(args, 0, "getPackageInfo takes a package name");
               auto found = State().packages.find(package);
               if (found == State().packages.end())
                   throw JavaException("android.content.pm.PackageManager$NameNotFoundException: " + package);
               auto info = Object("android.content.pm.PackageInfo");
               info->fields["packageName"] = package;
               // Stored as the int64_t alternative, the counterpart of a Java long; a reader
               // asking the variant for an int32_t will not find it.
               info->fields["firstInstallTime"] = found->second;
               return info;
           });
    staticMethod("java.lang.System", "getProperty", [](const JavaArguments& args) -> JavaValue {
        const std::string& key = Argument<std::string>(args, 0, "getProperty takes a key");
        if (key == "os.version") return std::string("4.19.113");
        // Null for any other key, as Java answers for a property that is not set.
        return {};
    });
    // Read once, while the table is built; a device name or model changed afterwards shows up here
    // only after a reset.
    r.classes["android.os.Build"]["DEVICE"].staticField = engine::Device::DeviceName();
    r.classes["android.os.Build"]["MODEL"].staticField = engine::Device::DeviceModel();
    r.classes["android.os.Build$VERSION"]["INCREMENTAL"].staticField = std::string("1");
    staticMethod("com.varnok.bridge.JavaInterface", "injectActivityJava",
                 [](const JavaArguments& args) -> JavaValue {
                     // Called just for its check of the argument type; the activity itself is not
                     // used.
                     Argument<std::shared_ptr<JavaObject>>(args, 0, "injectActivityJava takes an activity");
                     return int32_t{1};
                 });
}

Registry& State() {
    // Builds the registry on first use, which also keeps it independent of the order in which
    // static objects are initialised.
    static Registry registry = [] {
        Registry r;
        DefineBuiltIns(r);
        return r;
    }();
    return registry;
}

// Common lookup for methods and static fields. It checks the class, then the member, then a
// scripted exception, so that exception surfaces whichever kind of member was asked for. The kind
// is left to the caller. The reference stays valid until that member is erased or the table is
// cleared.
Member& Find(const std::string& className, const std::string& name) {
    auto c = State().classes.find(Dotted(className));
    if (c == State().classes.end())
        throw JavaException("java.lang.ClassNotFoundException: " + Dotted(className));
    auto m = c->second.find(name);
    if (m == c->second.end())
        throw JavaException("java.lang.NoSuchMethodError: " + Dotted(className) + "." + name);
    if (m->second.throws) throw JavaException(*m->second.throws);
    return m->second;
}
}  // namespace

void JavaBridge::DefineClass(const std::string& className) {
    State().classes[Dotted(className)];
}

void JavaBridge::DefineStaticMethod(const std::string& className, const std::string& name,
                                    StaticMethod method) {
    // Starting from a blank member also drops a scripted exception, so ThrowFrom has to come after
    // the definition. The other two definers work the same way.
    Member member;
    member.staticMethod = std::move(method);
    State().classes[Dotted(className)][name] = std::move(member);
}

void JavaBridge::DefineMethod(const std::string& className, const std::string& name, Method method) {
    Member member;
    member.method = std::move(method);
    State().classes[Dotted(className)][name] = std::move(member);
}

void JavaBridge::SetStaticField(const std::string& className, const std::string& name, JavaValue value) {
    Member member;
    member.staticField = std::move(value);
    State().classes[Dotted(className)][name] = std::move(member);
}

void JavaBridge::RemoveClass(const std::string& className) {
    State().classes.erase(Dotted(className));
}

void JavaBridge::RemoveMember(const std::string& className, const std::string& name) {
    auto c = State().classes.find(Dotted(className));
    if (c != State().classes.end()) c->second.erase(name);
}

void JavaBridge::ThrowFrom(const std::string& className, const std::string& name, std::string exception) {
    // Creates class and member when absent, so an exception can be scripted for something
    // undefined. Clearing it later leaves an empty member: a call then reports NoSuchMethodError,
    // not ClassNotFoundException.
    auto& member = State().classes[Dotted(className)][name];
    if (exception.empty())
        member.throws.reset();
    else
        member.throws = std::move(exception);
}

JavaValue JavaBridge::CallStaticMethod(const std::string& className, const std::string& name,
                                       const JavaArguments& arguments) {
    // Logged before the lookup, so a call that fails still shows, with the class name spelled as
    // the caller gave it.
    State().calls.push_back("CallStatic " + className + " " + name);
    Member& m = Find(className, name);
    if (!m.staticMethod)
        throw JavaException("java.lang.NoSuchMethodError: " + Dotted(className) + "." + name + " (static)");
    return m.staticMethod(arguments);
}

JavaValue JavaBridge::GetStaticField(const std::string& className, const std::string& name) {
    State().calls.push_back("GetStatic " + className + " " + name);
    Member& m = Find(className, name);
    if (!m.staticField) throw JavaException("java.lang.NoSuchFieldError: " + Dotted(className) + "." + name);
    return *m.staticField;
}

JavaValue JavaBridge::CallMethod(const std::shared_ptr<JavaObject>& object, const std::string& name,
                                 const JavaArguments& arguments) {
    // Has to precede the log line, which asks the object for its class name; a call on null
    // therefore leaves no entry.
    if (!object) throw JavaException("java.lang.NullPointerException: " + name + " on a null object");
    State().calls.push_back("Call " + object->ClassName() + " " + name);
    Member& m = Find(object->ClassName(), name);
    if (!m.method) throw JavaException("java.lang.NoSuchMethodError: " + object->ClassName() + "." + name);
    return m.method(*object, arguments);
}

JavaValue JavaBridge::GetField(const std::shared_ptr<JavaObject>& object, const std::string& name) {
    if (!object) throw JavaException("java.lang.NullPointerException: " + name + " of a null object");
    State().calls.push_back("Get " + object->ClassName() + " " + name);
    // Looks at the object's own fields, not at the registry, so removing the class or scripting an
    // exception has no effect here.
    auto found = object->fields.find(name);
    if (found == object->fields.end())
        throw JavaException("java.lang.NoSuchFieldError: " + object->ClassName() + "." + name);
    return found->second;
}

std::shared_ptr<JavaObject> JavaBridge::NewObject(const std::string& className,
                                                  const JavaArguments& arguments) {
    State().calls.push_back("New " + className);
    auto c = State().classes.find(Dotted(className));
    if (c == State().classes.end())
        throw JavaException("java.lang.ClassNotFoundException: " + Dotted(className));
    auto object = Object(Dotted(className));
    // Find would throw for a class without a constructor, so its presence is tested first. Going
    // through Find then lets ThrowFrom on "<init>" make construction fail.
    if (c->second.count("<init>")) {
        Member& init = Find(className, "<init>");
        if (init.method) init.method(*object, arguments);
    }
    return object;
}

void JavaBridge::SetNativeLibraryFolder(std::filesystem::path folder) {
    State().nativeFolder = std::move(folder);
}

std::filesystem::path JavaBridge::NativeLibraryFolder() {
    return State().nativeFolder;
}

void* JavaBridge::LoadedLibrary(const std::string& name) {
    std::lock_guard lock(librariesLock);
    auto found = Libraries().find(name);
    return found == Libraries().end() ? nullptr : found->second;
}

void JavaBridge::SetInstalledPackage(const std::string& packageName, int64_t firstInstallTimeMs) {
    State().packages[packageName] = firstInstallTimeMs;
}

int JavaBridge::GetStaticInt(const std::string& className, const std::string& fieldName) {
    State().calls.push_back("GetStatic " + className + " " + fieldName);
    auto found = State().staticInts.find({Dotted(className), fieldName});
    return found == State().staticInts.end() ? 0 : found->second;
}

void JavaBridge::CallStatic(const std::string& className, const std::string& methodName,
                            const std::vector<int>& arguments) {
    // Arguments are appended with spaces: exit with 0 on java.lang.System is logged as "CallStatic
    // java.lang.System exit 0" and then quits the application. No class is looked up, so an
    // undefined one is no error.
    std::string call = "CallStatic " + className + " " + methodName;
    for (int argument : arguments) call += " " + std::to_string(argument);
    State().calls.push_back(std::move(call));
    if (Dotted(className) == "java.lang.System" && methodName == "exit") engine::Application::Quit();
}

void JavaBridge::SetStaticInt(const std::string& className, const std::string& fieldName, int value) {
    State().staticInts[{Dotted(className), fieldName}] = value;
}

const std::vector<std::string>& JavaBridge::Calls() {
    return State().calls;
}

void JavaBridge::ResetForTests() {
    Registry& r = State();
    r.staticInts.clear();
    r.calls.clear();
    r.packages.clear();
    r.nativeFolder = QUENDAL_NATIVE_LIBRARY_DIR;
    DefineBuiltIns(r);
    // Loaded libraries stay: unloading one whose thread may still run is never safe.
    std::lock_guard lock(librariesLock);
    // Forgets the handles without dlclose. A later loadLibrary calls dlopen again, which for a
    // file still loaded returns the same handle and does not rerun its initialisers.
    Libraries().clear();
}

}  // namespace platform

namespace {
const engine::RunReset runReset("platform::JavaBridge", engine::ResetStage::Bridge,
                                &platform::JavaBridge::ResetForTests);
}  // namespace
