#pragma once
// Enumerations of the notification package, the repeat table, and the custom data of a
// notification as JSON text. The writer escapes quotes, backslashes and control characters;
// the reader decodes escapes and finds the end of a nested value by counting its braces or
// brackets outside strings, so text holding either survives the round trip.
// The reader is not engine/Json.h's on purpose: it reads the custom data as the notification
// package does, member by member, so a value it cannot read costs that value only ("tru" keeps
// its member, as none), and a number is the run of digits, points and minus signs; a JSON parser
// refuses the whole text, or reads "1e5" as a number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace NotificationUtils {

enum class CalendarUnit { SECOND, MINUTE, HOUR, DAY, WEEKDAY, WEEK, MONTH, YEAR, NONE };
enum class NotificationPriority {
    NOTIFICATION_PRIORITY_LOW,
    NOTIFICATION_PRIORITY_DEFAULT,
    NOTIFICATION_PRIORITY_HIGH
};
enum class NotificationRegistrationResult { ERROR, PENDING, SUCCESS };

// Seconds between repeats as the controller takes them; MONTH and YEAR are thirty weeks and
// twelve such months, as the package has them.
int RepeatSeconds(CalendarUnit unit);

struct Member;
// One value of the custom data: none, text, 32-bit integer, double, boolean, object or array.
struct Value {
    enum class Kind { None, Text, Int, Double, Bool, Object, Array };
    Kind kind = Kind::None;
    std::string text;
    int32_t integer = 0;
    double number = 0;
    bool boolean = false;
    std::vector<Member> object;
    std::vector<Value> array;

    static Value Of(std::string text);
    static Value Of(const char* text);
    static Value Of(int32_t integer);
    static Value Of(double number);
    static Value Of(bool boolean);
    static Value Object(std::vector<Member> members);
    static Value Array(std::vector<Value> values);
    friend bool operator==(const Value&, const Value&);
};
struct Member {
    std::string key;
    Value value;
    friend bool operator==(const Member&, const Member&) = default;
};
using Dictionary = std::vector<Member>;  // in insertion order

std::optional<std::string> DictionaryToJson(const std::optional<Dictionary>& dictionary);
std::string ArrayToJson(const std::vector<Value>& list);
std::optional<Dictionary> JSONtoDictionary(const std::optional<std::string>& text);

}  // namespace NotificationUtils
