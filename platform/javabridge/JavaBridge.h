#pragma once
// Stand-in for the Android Java bridge: a registry of fake Java classes with static and instance
// methods and fields, reached by class and member name as the game names them (dots or slashes).
// Values are null, int, long, boolean, text, text array, an object or float. A missing class or member,
// or one scripted to throw, raises JavaException, as a Java exception surfaces through the bridge.
//
// Built in: java.lang.Runtime (getRuntime, loadLibrary: loads lib<name>.so from the native-library
// folder), the engine's player class with its current activity, the activity's application
// context, package manager and package info (firstInstallTime of an installed package), and the
// publisher's JavaInterface.injectActivityJava, and the build facts: System.getProperty
// ("os.version"), Build.DEVICE and Build.MODEL (the engine's device name and model) and
// Build$VERSION.INCREMENTAL. Later stand-ins add classes of their own.
//
// The older typed calls stay: GetStaticInt reads a scripted int (0 when unscripted), CallStatic
// records a call, and System.exit takes the application's quit path instead of ending the
// process, so quit hooks run and stored settings are saved before the front end stops.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class JavaObject;

using JavaValue = std::variant<std::monostate, int32_t, int64_t, bool, std::string, std::vector<std::string>,
                               std::shared_ptr<JavaObject>, float>;
using JavaArguments = std::vector<JavaValue>;

// A Java exception thrown through the bridge: its class and message, "class: message".
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JavaObject {
public:
    explicit JavaObject(std::string className) : _className(std::move(className)) {}
    const std::string& ClassName() const { return _className; }
    std::map<std::string, JavaValue> fields;

private:
    std::string _className;
};

class JavaBridge {
public:
    using StaticMethod = std::function<JavaValue(const JavaArguments&)>;
    using Method = std::function<JavaValue(JavaObject& self, const JavaArguments&)>;

    static constexpr const char* PlayerClass = "com.korv.engine.EnginePlayer";
    static constexpr const char* PlayerActivityField = "currentActivity";

    // The registry. Defining a class again keeps its members; defining a member replaces it.
    static void DefineClass(const std::string& className);
    static void DefineStaticMethod(const std::string& className, const std::string& name,
                                   StaticMethod method);
    static void DefineMethod(const std::string& className, const std::string& name, Method method);
    static void SetStaticField(const std::string& className, const std::string& name, JavaValue value);
    // Scripting: a class or a member that is absent, or that throws `exception` when reached
    // (an empty `exception`: it answers again).
    static void RemoveClass(const std::string& className);
    static void RemoveMember(const std::string& className, const std::string& name);
    static void ThrowFrom(const std::string& className, const std::string& name, std::string exception);

    static JavaValue CallStaticMethod(const std::string& className, const std::string& name,
                                      const JavaArguments& arguments = {});
    static JavaValue GetStaticField(const std::string& className, const std::string& name);
    // Throws a NullPointerException for a null object.
    static JavaValue CallMethod(const std::shared_ptr<JavaObject>& object, const std::string& name,
                                const JavaArguments& arguments = {});
    static JavaValue GetField(const std::shared_ptr<JavaObject>& object, const std::string& name);
    // `new className(arguments)`: runs the class's "<init>" method when it defines one.
    static std::shared_ptr<JavaObject> NewObject(const std::string& className,
                                                 const JavaArguments& arguments = {});

    // Native libraries: the folder loadLibrary reads, and the handles of those loaded.
    static void SetNativeLibraryFolder(std::filesystem::path folder);
    static std::filesystem::path NativeLibraryFolder();
    // The dlopen handle of a library loaded by loadLibrary(name), or null.
    static void* LoadedLibrary(const std::string& name);
    // What the package manager knows: package name to first-install time (ms since 1970).
    static void SetInstalledPackage(const std::string& packageName, int64_t firstInstallTimeMs);

    static int GetStaticInt(const std::string& className, const std::string& fieldName);
    static void CallStatic(const std::string& className, const std::string& methodName,
                           const std::vector<int>& arguments = {});
    static void SetStaticInt(const std::string& className, const std::string& fieldName, int value);
    // "GetStatic <class> <field>", "CallStatic <class> <method>[ <argument>...]", in call order.
    static const std::vector<std::string>& Calls();
    // The built-in classes again, nothing scripted, no library known as loaded (none is unloaded).
    static void ResetForTests();
};

}  // namespace platform
