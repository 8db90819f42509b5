#pragma once
// Stand-in for the Android Java bridge: static field reads and static method calls on Java
// classes named as the game names them. Every access is recorded; a field nobody scripted
// reads as 0. System.exit takes the application's quit path instead of ending the process,
// so quit hooks run and stored settings are saved before the front end stops.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class JavaBridge {
public:
    static int GetStaticInt(const std::string& className, const std::string& fieldName);
    static void CallStatic(const std::string& className, const std::string& methodName,
                           const std::vector<int>& arguments = {});

    static void SetStaticInt(const std::string& className, const std::string& fieldName, int value);
    // "GetStatic <class> <field>", "CallStatic <class> <method>[ <argument>...]", in call order.
    static const std::vector<std::string>& Calls();
    static void ResetForTests();

private:
    static inline std::map<std::pair<std::string, std::string>, int> _staticInts;
    static inline std::vector<std::string> _calls;
};

}  // namespace platform
