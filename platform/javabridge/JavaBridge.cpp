#include "platform/javabridge/JavaBridge.h"

#include <algorithm>

#include "engine/Application.h"

namespace platform {

namespace {
// Java names a class with dots or, in the native interface, with slashes.
std::string Dotted(std::string className) {
    std::replace(className.begin(), className.end(), '/', '.');
    return className;
}
}  // namespace

int JavaBridge::GetStaticInt(const std::string& className, const std::string& fieldName) {
    _calls.push_back("GetStatic " + className + " " + fieldName);
    auto found = _staticInts.find({Dotted(className), fieldName});
    return found == _staticInts.end() ? 0 : found->second;
}

void JavaBridge::CallStatic(const std::string& className, const std::string& methodName,
                            const std::vector<int>& arguments) {
    std::string call = "CallStatic " + className + " " + methodName;
    for (int argument : arguments) call += " " + std::to_string(argument);
    _calls.push_back(std::move(call));
    if (Dotted(className) == "java.lang.System" && methodName == "exit") engine::Application::Quit();
}

void JavaBridge::SetStaticInt(const std::string& className, const std::string& fieldName, int value) {
    _staticInts[{Dotted(className), fieldName}] = value;
}

const std::vector<std::string>& JavaBridge::Calls() {
    return _calls;
}

void JavaBridge::ResetForTests() {
    _staticInts.clear();
    _calls.clear();
}

}  // namespace platform
