/*
 * Builds rows of typed columns from JSON and derives scenery, sounds, timers and the dialogue kind
 * from them. ParseRows tries the fast tokenizer first and turns to ReferenceRows, which drives
 * RowReader, when that reports an error; a row can also be built from a parsed document. On all
 * three paths a value becomes a Cell, the table behind Columns finds the setter for its name, and
 * the setter converts it, so the conversion rules live in one place. Names without a setter are
 * ignored. _KEY is made last, once _CHAPITRE, _SCENE and _PHRASE are known.
 */
#include "story/HistoireDBRow.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <utility>

#include "engine/JsonTokenizer.h"
#include "engine/Text.h"
#include "framework/ConfigSettings.h"
#include "framework/MathAndConversions.h"
#include "server/GetWWWCrypt.h"

namespace {

using R = HistoireDBRow;
using Json = engine::Json;

// Compares against the character range directly, so the result does not depend on the locale and a
// negative char is simply no digit.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number in invariant notation: blanks around, an optional sign, digits with an optional
// decimal point, an optional exponent. Nothing else (no separators, no words).
std::optional<double> ParseInvariant(std::string_view text) {
    text = engine::Trim(text);
    bool negative = false;
    // The sign is taken off here and put back on the result, because std::from_chars does not
    // accept a leading '+'.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    size_t i = 0;
    // Counts digits on both sides of the point, leading zeros included. "5." and ".5" pass, while
    // "." alone has no digit and is refused.
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    const bool exponent = i < text.size() && (text[i] == 'e' || text[i] == 'E');
    if (exponent) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < text.size() && IsDigit(text[i])) ++i, ++expDigits;
        // An exponent mark needs at least one digit after it: "1e" and "1e+" are refused as a
        // whole, not read as 1.
        if (expDigits == 0) return std::nullopt;
    }
    // Anything left over refuses the text, as in "12px" or "1,5". Past this line the text holds
    // only digits, at most one point and perhaps an exponent, which the loop below relies on.
    if (i != text.size()) return std::nullopt;
    if (!exponent && digits <= 15) {
        // Up to 15 digits and a point: the digits and the power of ten are exact as doubles, so
        // one division rounds as a full decimal conversion does.
        static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        // For "-12.50" the loop gives whole 1250 and decimals 2, so the value is 1250 / 100 =
        // 12.5, returned as -12.5. At most 15 digits fit easily in 64 bits, and decimals never
        // goes past the last entry of kPowers.
        int64_t whole = 0;
        size_t decimals = 0;
        bool point = false;
        for (char c : text) {
            if (c == '.') {
                point = true;
                continue;
            }
            whole = whole * 10 + (c - '0');
            // Adds 1 for each digit after the point and 0 for each one before it.
            decimals += point;
        }
        const double value = static_cast<double>(whole) / kPowers[decimals];
        return negative ? -value : value;
    }
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An exponent out of the range of double, as in "1e400", gives no number instead of infinity.
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

// One column value as a row reads it, whether it comes from a document or straight from the
// text. Arrays and objects read as their empty values would.
struct Cell {
    // Null and Nested are kept apart because ReadVolume gives 1 for null but 0 for an array or
    // object.
    enum class Kind { Null, Bool, Signed, Unsigned, Float, Text, Nested };
    Kind kind = Kind::Null;
    bool flag = false;
    // Only the member that matches kind is meaningful; the others keep their zero values.
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    std::string_view text;  // into the document or the tokenizer, for the call only

    bool IsNumber() const { return kind == Kind::Signed || kind == Kind::Unsigned || kind == Kind::Float; }
};

// The parser stores a non-negative integer as unsigned and a negative one as signed, so a 5
// arrives here as Unsigned. The tokenizer's overload gives Signed for the same 5; the readers
// below treat both alike.
Cell CellOf(const Json& value) {
    Cell cell;
    switch (value.type()) {
        case Json::value_t::string:
            cell.kind = Cell::Kind::Text;
            // A reference into the document, so the cell must not outlive the value it was made
            // from.
            cell.text = value.get_ref<const std::string&>();
            break;
        case Json::value_t::number_integer:
            cell.kind = Cell::Kind::Signed;
            cell.i = value.get<int64_t>();
            break;
        case Json::value_t::number_unsigned:
            cell.kind = Cell::Kind::Unsigned;
            cell.u = value.get<uint64_t>();
            break;
        case Json::value_t::number_float:
            cell.kind = Cell::Kind::Float;
            cell.d = value.get<double>();
            break;
        case Json::value_t::boolean:
            cell.kind = Cell::Kind::Bool;
            cell.flag = value.get<bool>();
            break;
        case Json::value_t::null:
            break;
        // Arrays, objects and the remaining value types keep no content, only the fact that they
        // are not plain values.
        default:
            cell.kind = Cell::Kind::Nested;
            break;
    }
    return cell;
}

// Must yield the same cells as the document overload, apart from signed against unsigned, or a row
// would depend on which parser read it. The unchecked getters are valid because each case has
// already tested the type.
Cell CellOf(simdjson::dom::element value) {
    using simdjson::dom::element_type;
    Cell cell;
    switch (value.type()) {
        case element_type::STRING:
            cell.kind = Cell::Kind::Text;
            cell.text = value.get_string().value_unsafe();
            break;
        case element_type::INT64:
            cell.kind = Cell::Kind::Signed;
            cell.i = value.get_int64().value_unsafe();
            break;
        // The tokenizer uses this type only for integers above the signed 64-bit maximum; smaller
        // ones come as INT64.
        case element_type::UINT64:
            cell.kind = Cell::Kind::Unsigned;
            cell.u = value.get_uint64().value_unsafe();
            break;
        case element_type::DOUBLE:
            cell.kind = Cell::Kind::Float;
            cell.d = value.get_double().value_unsafe();
            break;
        case element_type::BOOL:
            cell.kind = Cell::Kind::Bool;
            cell.flag = value.get_bool().value_unsafe();
            break;
        case element_type::NULL_VALUE:
            break;
        case element_type::ARRAY:
        case element_type::OBJECT:
            cell.kind = Cell::Kind::Nested;
            break;
    }
    return cell;
}

// Gives no number for null, booleans, arrays and objects, and for text that ParseInvariant
// refuses. Callers choose the fallback, so a bad column never stops a row from being read.
std::optional<double> ReadNumber(const Cell& value) {
    double d = 0;
    switch (value.kind) {
        case Cell::Kind::Signed:
            d = static_cast<double>(value.i);
            break;
        case Cell::Kind::Unsigned:
            d = static_cast<double>(value.u);
            break;
        case Cell::Kind::Float:
            d = value.d;
            break;
        case Cell::Kind::Text:
            return ParseInvariant(value.text);
        default:
            return std::nullopt;
    }
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// Cuts toward zero and clamps: "3.9" gives 3, -3.9 gives -3, and 3000000000 gives 2147483647. No
// number gives 0.
int32_t ReadInt(const Cell& value) {
    std::optional<double> d = ReadNumber(value);
    if (!d) return 0;
    double t = std::trunc(*d);
    // The limits are tested before the cast, because converting a double outside the range of
    // int32_t is undefined in C++.
    if (t >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (t <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

float ReadFloat(const Cell& value) {
    std::optional<double> d = ReadNumber(value);
    if (!d) return 0;
    float f = static_cast<float>(*d);
    // A finite double can still be too large for a float: 1e39 turns infinite in the conversion
    // and is read as 0.
    return std::isfinite(f) ? f : 0.0f;
}

// Gives a text column the written form of a value that came as a number or boolean. Null, arrays
// and objects give an empty text.
std::string ReadText(const Cell& value) {
    switch (value.kind) {
        case Cell::Kind::Text:
            return std::string(value.text);
        case Cell::Kind::Signed:
            return std::to_string(value.i);
        case Cell::Kind::Unsigned:
            return std::to_string(value.u);
        case Cell::Kind::Float: {
            // Fixed notation writes out every digit, with no exponent: 1e21 becomes a 1 and 21
            // zeros. The longest doubles need a little over 320 characters, so the buffer holds
            // them.
            char buf[400];
            auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value.d, std::chars_format::fixed);
            return ec == std::errc() ? std::string(buf, ptr) : std::string();
        }
        case Cell::Kind::Bool:
            return value.flag ? "true" : "false";
        default:
            return {};
    }
}

bool ReadFlag(const Cell& value) {
    if (value.kind == Cell::Kind::Bool) return value.flag;
    // Null, arrays and objects are false. Numbers go on through their text, so a numeric 0 is true
    // just as the text "0" is.
    if (value.kind != Cell::Kind::Text && !value.IsNumber()) return false;
    std::string text = ReadText(value);
    // Tested before the trim: an empty text is false, but a text of blanks alone is not empty and
    // ends up true.
    if (text.empty()) return false;
    std::string_view word = engine::Trim(text);
    if (engine::EqualsIgnoreCase(word, "false")) return false;
    return true;  // "true", and any other text ("0" included)
}

// Null and empty text mean volume 1, while a text that is no number falls through to ReadFloat and
// gives 0. A column missing from the JSON never gets here and keeps the row's initial value.
float ReadVolume(const Cell& value) {
    if (value.kind == Cell::Kind::Null) return 1;
    if (value.kind == Cell::Kind::Text && value.text.empty()) return 1;
    return ReadFloat(value);
}

std::optional<std::vector<int32_t>> ReadSpeaking(const Cell& value) {
    // Holds the written form of a value that is not text, so that trimmed has something to view; a
    // text value is viewed in place and not copied. A plain number 2 therefore reads as the
    // one-entry list 2.
    std::string text = value.kind == Cell::Kind::Text ? std::string() : ReadText(value);
    std::string_view trimmed = engine::Trim(value.kind == Cell::Kind::Text ? value.text : text);
    // A blank value gives no list at all, which callers can tell from a list of slots.
    if (trimmed.empty()) return std::nullopt;
    std::vector<int32_t> slots;
    // An entry that is not an integer becomes 0 and is not dropped, so later entries keep their
    // positions.
    for (const std::string& slot : engine::Split(trimmed, ','))
        slots.push_back(ReplyValue::ParseInt(slot).value_or(0));
    return slots;
}

// One setter per JSON key; a row reads its object member by member.
using Setter = void (*)(R&, const Cell&);

// The column is a template argument, so each instance is a plain function with its member built in
// and the table needs only one pointer per name.
template <auto M>
void SetInt(R& row, const Cell& v) {
    row.*M = ReadInt(v);
}
template <auto M>
void SetFloat(R& row, const Cell& v) {
    row.*M = ReadFloat(v);
}
template <auto M>
void SetVolume(R& row, const Cell& v) {
    row.*M = ReadVolume(v);
}
template <auto M>
void SetFlag(R& row, const Cell& v) {
    row.*M = ReadFlag(v);
}
// Text straight into the column, other values through their text.
void AssignText(std::string& column, const Cell& v) {
    // Text is copied once, from the view into the column, without a temporary string.
    if (v.kind == Cell::Kind::Text)
        column.assign(v.text);
    else
        column = ReadText(v);
}
template <auto M>
void SetText(R& row, const Cell& v) {
    AssignText(row.*M, v);
}
// Fills both columns from the same value, so right after loading Shown equals Base. Base is
// written first because Shown is copied from it.
template <auto Shown, auto Base>
void SetTextAndBase(R& row, const Cell& v) {
    AssignText(row.*Base, v);
    row.*Shown = row.*Base;
}
void SetSpeaking(R& row, const Cell& v) {
    row._PNJSPEAKING = ReadSpeaking(v);
}

// The setter of each column name. Every column of every row is looked up, so the names sit in
// a flat table probed from a short hash of the whole name.
class ColumnTable {
public:
    // Places each name in the first free slot from its hash onward. The table never fills, and the
    // free slots left over are what end the probe loops here and in Find.
    ColumnTable(std::initializer_list<std::pair<std::string_view, Setter>> columns) {
        for (const auto& [name, setter] : columns) {
            // Stops the program when the table is built, so a column name that is too long shows
            // up at the first row read and not as a column that stays unset.
            if (name.size() > kLongest) std::abort();  // a column the table could never find
            const Name key = NameOf(name);
            size_t at = Hash(key);
            while (_slots[at].setter) at = (at + 1) & kMask;
            _slots[at] = {key, setter};
        }
    }
    Setter Find(std::string_view name) const {
        // Checked before NameOf, because two words of eight bytes cannot cover a longer name and
        // letters in its middle would go unseen.
        if (name.size() > kLongest) return nullptr;
        const Name key = NameOf(name);
        // The walk must follow the same steps as the constructor: a free slot proves the name
        // absent only because insertion would have used it. Slots are never emptied, which would
        // break such a chain.
        for (size_t at = Hash(key); _slots[at].setter; at = (at + 1) & kMask)
            if (_slots[at].name == key) return _slots[at].setter;
        return nullptr;
    }

private:
    // One less than a power of two, so the & wraps from slot 255 to slot 0. It is tied to Hash,
    // which yields eight bits; changing the size means changing the shift too.
    static constexpr size_t kMask = 255;  // room for about three times the columns
    static constexpr size_t kLongest = 16;
    // A name of up to 16 letters as two words read from its two ends (overlapping when it is
    // shorter), which with its length tell it from any other: no loop over the letters, whose
    // varying lengths cost more in mispredicted branches than the reading itself.
    struct Name {
        uint64_t head = 0;
        uint64_t tail = 0;
        uint64_t size = 0;
        bool operator==(const Name& o) const {
            // Joins the differences of all three words and tests once, so comparing takes no
            // branch per word.
            return ((head ^ o.head) | (tail ^ o.tail) | (size ^ o.size)) == 0;
        }
    };
    // Copies the bytes because a name may start at any address. The value depends on the machine's
    // byte order, which does no harm, as stored and looked-up names are loaded the same way.
    template <class Word>
    static uint64_t Load(const char* at) {
        Word word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    static Name NameOf(std::string_view text) {
        const char* at = text.data();
        const size_t n = text.size();
        Name name;
        name.size = n;
        // "pnj1translation" has 15 letters: head takes "pnj1tran" and tail takes "nslation",
        // sharing one n. "phrase" goes to the next branch as "phra" and "rase".
        if (n >= 8) {
            name.head = Load<uint64_t>(at);
            name.tail = Load<uint64_t>(at + n - 8);
        } else if (n >= 4) {
            name.head = Load<uint32_t>(at);
            name.tail = Load<uint32_t>(at + n - 4);
        } else if (n > 0) {
            // First, middle and last letter cover every name of one to three letters: "pnj" gives
            // p, n, j, and "fx" gives f, x, x. The casts keep bytes above 127 from spreading their
            // sign into the other bits.
            name.head = static_cast<unsigned char>(at[0]) | static_cast<unsigned char>(at[n / 2]) << 8 |
                        static_cast<unsigned char>(at[n - 1]) << 16;
        }
        return name;
    }
    static size_t Hash(const Name& name) {
        // The shift keeps the top eight bits of the 64-bit product, a slot from 0 to 255 that low
        // bits of the sum can also influence.
        return static_cast<size_t>(((name.head + name.tail * 31 + name.size) * 0xff51afd7ed558ccdull) >> 56);
    }
    struct Slot {
        Name name;
        Setter setter = nullptr;
    };
    std::array<Slot, kMask + 1> _slots{};
};

const ColumnTable& Columns() {
    // Built once on first use and then only read. Names match exactly, case included. A new column
    // needs an entry here to be read, and all three ways of building a row pick it up from this
    // table.
    static const ColumnTable columns{
        {"chapitre", &SetInt<&R::_CHAPITRE>},
        {"scene", &SetInt<&R::_SCENE>},
        {"phrase", &SetInt<&R::_PHRASE>},
        {"next", &SetText<&R::_NEXT>},
        {"text", &SetTextAndBase<&R::_TEXT, &R::_TEXT_BASE>},
        {"pnj", &SetTextAndBase<&R::_PNJ, &R::_PNJ_BASE>},
        {"var", &SetText<&R::_VAR>},
        {"type", &SetText<&R::_TYPE>},
        {"influence", &SetInt<&R::_INFLUENCE>},
        {"vibrationtel", &SetFlag<&R::_VIBRATIONTEL>},
        {"vibrationimage", &SetFlag<&R::_VIBRATIONIMAGE>},
        {"imagegain", &SetText<&R::_IMAGEGAIN>},
        {"looks", &SetText<&R::_LOOKS>},
        {"pnjspeaking", &SetSpeaking},
        {"pnj1img", &SetText<&R::_PNJ1IMG>},
        {"pnj1x", &SetFloat<&R::_PNJ1X>},
        {"pnj1y", &SetFloat<&R::_PNJ1Y>},
        {"pnj1fade", &SetText<&R::_PNJ1FADE>},
        {"pnj1translation", &SetText<&R::_PNJ1TRANSLATION>},
        {"pnj2img", &SetText<&R::_PNJ2IMG>},
        {"pnj2x", &SetFloat<&R::_PNJ2X>},
        {"pnj2y", &SetFloat<&R::_PNJ2Y>},
        {"pnj2fade", &SetText<&R::_PNJ2FADE>},
        {"pnj2translation", &SetText<&R::_PNJ2TRANSLATION>},
        {"pnj3img", &SetText<&R::_PNJ3IMG>},
        {"pnj3x", &SetFloat<&R::_PNJ3X>},
        {"pnj3y", &SetFloat<&R::_PNJ3Y>},
        {"pnj3fade", &SetText<&R::_PNJ3FADE>},
        {"pnj3translation", &SetText<&R::_PNJ3TRANSLATION>},
        {"pnj4img", &SetText<&R::_PNJ4IMG>},
        {"pnj4x", &SetFloat<&R::_PNJ4X>},
        {"pnj4y", &SetFloat<&R::_PNJ4Y>},
        {"pnj4fade", &SetText<&R::_PNJ4FADE>},
        {"pnj4translation", &SetText<&R::_PNJ4TRANSLATION>},
        {"bg1img", &SetText<&R::_BG1IMG>},
        {"bg1x", &SetFloat<&R::_BG1X>},
        {"bg1y", &SetFloat<&R::_BG1Y>},
        {"bg1fade", &SetText<&R::_BG1FADE>},
        {"bg1translation", &SetText<&R::_BG1TRANSLATION>},
        {"bg1zoom", &SetText<&R::_BG1ZOOM>},
        {"bg2img", &SetText<&R::_BG2IMG>},
        {"bg2x", &SetFloat<&R::_BG2X>},
        {"bg2y", &SetFloat<&R::_BG2Y>},
        {"bg2fade", &SetText<&R::_BG2FADE>},
        {"bg2translation", &SetText<&R::_BG2TRANSLATION>},
        {"bg2zoom", &SetText<&R::_BG2ZOOM>},
        {"bg3img", &SetText<&R::_BG3IMG>},
        {"bg3x", &SetFloat<&R::_BG3X>},
        {"bg3y", &SetFloat<&R::_BG3Y>},
        {"bg3fade", &SetText<&R::_BG3FADE>},
        {"bg3translation", &SetText<&R::_BG3TRANSLATION>},
        {"bg3zoom", &SetText<&R::_BG3ZOOM>},
        {"bg4img", &SetText<&R::_BG4IMG>},
        {"bg4x", &SetFloat<&R::_BG4X>},
        {"bg4y", &SetFloat<&R::_BG4Y>},
        {"bg4fade", &SetText<&R::_BG4FADE>},
        {"bg4translation", &SetText<&R::_BG4TRANSLATION>},
        {"bg4zoom", &SetText<&R::_BG4ZOOM>},
        {"fg1img", &SetText<&R::_FG1IMG>},
        {"fg1x", &SetFloat<&R::_FG1X>},
        {"fg1y", &SetFloat<&R::_FG1Y>},
        {"fg1fade", &SetText<&R::_FG1FADE>},
        {"fg1translation", &SetText<&R::_FG1TRANSLATION>},
        {"fg2img", &SetText<&R::_FG2IMG>},
        {"fg2x", &SetFloat<&R::_FG2X>},
        {"fg2y", &SetFloat<&R::_FG2Y>},
        {"fg2fade", &SetText<&R::_FG2FADE>},
        {"fg2translation", &SetText<&R::_FG2TRANSLATION>},
        {"fg3img", &SetText<&R::_FG3IMG>},
        {"fg3x", &SetFloat<&R::_FG3X>},
        {"fg3y", &SetFloat<&R::_FG3Y>},
        {"fg3fade", &SetText<&R::_FG3FADE>},
        {"fg3translation", &SetText<&R::_FG3TRANSLATION>},
        {"fg4img", &SetText<&R::_FG4IMG>},
        {"fg4x", &SetFloat<&R::_FG4X>},
        {"fg4y", &SetFloat<&R::_FG4Y>},
        {"fg4fade", &SetText<&R::_FG4FADE>},
        {"fg4translation", &SetText<&R::_FG4TRANSLATION>},
        {"fx", &SetText<&R::_FX>},
        {"sound1", &SetText<&R::_SOUND1>},
        {"sound2", &SetText<&R::_SOUND2>},
        {"sound3", &SetText<&R::_SOUND3>},
        {"sound4", &SetText<&R::_SOUND4>},
        {"camerazoom", &SetText<&R::_CAMERA_ZOOM>},
        {"cameratranslate", &SetText<&R::_CAMERA_TRANSLATE>},
        {"sound1volume", &SetVolume<&R::_SOUND1_VOLUME>},
        {"sound2volume", &SetVolume<&R::_SOUND2_VOLUME>},
        {"sound3volume", &SetVolume<&R::_SOUND3_VOLUME>},
        {"sound4volume", &SetVolume<&R::_SOUND4_VOLUME>},
    };
    return columns;
}

// Member pointers for one numbered slot, so that SlotList can loop over slots whose columns are
// separate members of the row.
struct CharacterSlot {
    std::string R::*img;
    float R::*x;
    float R::*y;
    std::string R::*fade;
    std::string R::*translation;
};
// The order matters: the index plus one becomes the id of the slot.
constexpr std::array<CharacterSlot, 4> kCharacterSlots{{
    {&R::_PNJ1IMG, &R::_PNJ1X, &R::_PNJ1Y, &R::_PNJ1FADE, &R::_PNJ1TRANSLATION},
    {&R::_PNJ2IMG, &R::_PNJ2X, &R::_PNJ2Y, &R::_PNJ2FADE, &R::_PNJ2TRANSLATION},
    {&R::_PNJ3IMG, &R::_PNJ3X, &R::_PNJ3Y, &R::_PNJ3FADE, &R::_PNJ3TRANSLATION},
    {&R::_PNJ4IMG, &R::_PNJ4X, &R::_PNJ4Y, &R::_PNJ4FADE, &R::_PNJ4TRANSLATION},
}};

// Has the same member names as CharacterSlot, which SlotList relies on, plus zoom, whose presence
// SlotList tests at compile time.
struct BackgroundSlot {
    std::string R::*img;
    float R::*x;
    float R::*y;
    std::string R::*fade;
    std::string R::*translation;
    std::string R::*zoom;
};
constexpr std::array<BackgroundSlot, 4> kBackgroundSlots{{
    {&R::_BG1IMG, &R::_BG1X, &R::_BG1Y, &R::_BG1FADE, &R::_BG1TRANSLATION, &R::_BG1ZOOM},
    {&R::_BG2IMG, &R::_BG2X, &R::_BG2Y, &R::_BG2FADE, &R::_BG2TRANSLATION, &R::_BG2ZOOM},
    {&R::_BG3IMG, &R::_BG3X, &R::_BG3Y, &R::_BG3FADE, &R::_BG3TRANSLATION, &R::_BG3ZOOM},
    {&R::_BG4IMG, &R::_BG4X, &R::_BG4Y, &R::_BG4FADE, &R::_BG4TRANSLATION, &R::_BG4ZOOM},
}};

struct SoundSlot {
    std::string R::*sound;
    float R::*volume;
};
constexpr std::array<SoundSlot, 4> kSoundSlots{{
    {&R::_SOUND1, &R::_SOUND1_VOLUME},
    {&R::_SOUND2, &R::_SOUND2_VOLUME},
    {&R::_SOUND3, &R::_SOUND3_VOLUME},
    {&R::_SOUND4, &R::_SOUND4_VOLUME},
}};

// Reads row texts event by event with the engine's reference parser, straight into rows. It
// decides the texts the tokenizer refuses (numbers beyond 64 bits, nesting past its bound, a
// leading byte-order mark), so that every row text reads as the reference reads it.
class RowReader {
public:
    using string_t = Json::string_t;
    // _rowDepth is the number of open containers while directly inside a row: 1 for a lone object,
    // 2 when an array surrounds the rows.
    RowReader(bool list) : _rowDepth(list ? 2 : 1), _list(list) {}

    // Each plain value is wrapped as a document value so that it passes through the same CellOf as
    // a parsed document. Returning false from a handler stops the parser and refuses the text.
    bool null() { return Scalar(Json(nullptr)); }
    bool boolean(bool v) { return Scalar(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return Scalar(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Scalar(Json(v)); }
    bool number_float(Json::number_float_t v, const string_t&) { return Scalar(Json(v)); }
    bool string(string_t& v) { return Scalar(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return false; }
    bool key(string_t& k) {
        // Only names directly inside a row select a setter. In {"scene":2,"a":{"scene":9}} the
        // inner name is one level deeper, so _SCENE stays 2.
        if (_depth == _rowDepth) {
            _pending = Columns().Find(k);
        }
        return true;
    }
    bool start_object(std::size_t) {
        if (_depth == _rowDepth - 1) {
            _row = std::make_shared<R>();
            _pending = nullptr;
        } else if (_depth < _rowDepth) {
            return false;  // the top of a list text is a list
        } else {
            // The column itself gets an empty object; what lies inside is still checked as JSON
            // but reaches no column.
            Nested(Json::object());
        }
        ++_depth;
        return true;
    }
    bool end_object() {
        // True only for the brace that closes a row, not for one nested in it. The key waits until
        // here because columns may come in any order.
        if (--_depth == _rowDepth - 1) {
            _row->_KEY = R::MakeKey(_row->_CHAPITRE, _row->_SCENE, _row->_PHRASE);
            _rows.push_back(std::move(_row));
        }
        return true;
    }
    bool start_array(std::size_t) {
        // The outermost array of a list is the container of the rows and not a value, so no setter
        // is called for it.
        if (_depth == 0 && _list) {
            ++_depth;
            return true;
        }
        if (_depth < _rowDepth) return false;  // rows are objects
        Nested(Json::array());
        ++_depth;
        return true;
    }
    bool end_array() {
        --_depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    std::vector<std::shared_ptr<R>> _rows;

private:
    bool Scalar(const Json& value) {
        if (_depth < _rowDepth) return false;  // rows are objects
        // Values deeper than the row belong to a nested array or object and are skipped without
        // refusing the text.
        if (_depth == _rowDepth) Apply(value);
        return true;
    }
    void Nested(const Json& empty) {
        if (_depth == _rowDepth) Apply(empty);
    }
    void Apply(const Json& value) {
        if (_pending) _pending(*_row, CellOf(value));
        // Cleared after use, so a setter serves exactly the value that follows its name.
        _pending = nullptr;
    }

    int _depth = 0;
    const int _rowDepth;
    const bool _list;
    std::shared_ptr<R> _row;
    Setter _pending = nullptr;
};

// One image slot of a row: empty when the slot names no image.
template <class Slot, size_t N>
std::vector<SceneryParameters> SlotList(const R& row, const std::array<Slot, N>& slots) {
    // The list has one entry per slot, so index and slot number stay in step. With only the second
    // slot named, it is Empty, the entry with id 2, Empty, Empty.
    std::vector<SceneryParameters> list;
    list.reserve(N);
    for (size_t i = 0; i < N; ++i) {
        const Slot& slot = slots[i];
        if ((row.*slot.img).empty()) {
            list.push_back(SceneryParameters::Empty);
            continue;
        }
        SceneryParameters p;
        p.id = static_cast<int32_t>(i + 1);
        // Only the image name is lowercased; the fade, translation and zoom expressions are passed
        // on as written.
        p.name = engine::ToLowerAscii(row.*slot.img);
        p.x = row.*slot.x;
        p.y = row.*slot.y;
        p.fadeExpression = row.*slot.fade;
        p.translateExpression = row.*slot.translation;
        // Compiled in only for slot types that have a zoom member, so character slots share this
        // code without one.
        if constexpr (requires { slot.zoom; }) p.zoomExpression = row.*slot.zoom;
        list.push_back(std::move(p));
    }
    return list;
}

std::optional<std::vector<std::shared_ptr<HistoireDBRow>>> ReferenceRows(std::string_view text, bool list) {
    RowReader reader(list);
    try {
        bool read;
        if (list) {
            // The brackets are added before parsing, so a text like {..}],[{..} becomes two arrays
            // in a row and is refused, because the parser accepts a single value and nothing after
            // it.
            std::string wrapped;
            wrapped.reserve(text.size() + 2);
            wrapped += '[';
            wrapped += text;
            wrapped += ']';
            read = Json::sax_parse(wrapped.begin(), wrapped.end(), &reader);
        } else {
            read = Json::sax_parse(text.begin(), text.end(), &reader);
        }
        if (!read) return std::nullopt;
    } catch (...) {  // only allocation failure is left
        return std::nullopt;
    }
    if (!list && reader._rows.size() != 1) return std::nullopt;
    // The list is a member of a local object, which C++ does not move on return by itself; without
    // std::move it would be copied.
    return std::move(reader._rows);
}

// Does for a tokenized object what the document constructor does for a parsed one. A name given
// twice runs its setter twice, so the last value stays.
std::shared_ptr<R> RowOf(simdjson::dom::object object) {
    auto row = std::make_shared<R>();
    const ColumnTable& columns = Columns();
    for (auto field : object)
        if (Setter setter = columns.Find(field.key)) setter(*row, CellOf(field.value));
    row->_KEY = R::MakeKey(row->_CHAPITRE, row->_SCENE, row->_PHRASE);
    return row;
}
}  // namespace

std::optional<std::vector<std::shared_ptr<HistoireDBRow>>> HistoireDBRow::ParseRows(std::string_view text,
                                                                                    bool list) {
    // Row texts nest no deeper than this in practice; deeper ones go to the reference reader.
    constexpr size_t kTokenizedDepth = 1024;
    // Kept per thread so that it can be reused between calls. The parsed values live in it until
    // the next parse, which is why rows copy their texts out before this returns.
    thread_local engine::JsonTokenizer tokenizer;
    simdjson::dom::element root;
    try {
        // A list text alone inside brackets: it cannot reach outside its own list.
        const auto error = list ? tokenizer.Parse(text, root, kTokenizedDepth, "[", "]")
                                : tokenizer.Parse(text, root, kTokenizedDepth);
        // Any error leads here, plain syntax errors included; the reference parser then accepts
        // the text or refuses it for good. An empty list text is no error and gives zero rows.
        if (error) return ReferenceRows(text, list);
        std::vector<std::shared_ptr<R>> rows;
        if (list) {
            const simdjson::dom::array items = root.get_array().value_unsafe();
            for (simdjson::dom::element item : items) {
                // One bad item refuses the whole list, and the rows already read are dropped with
                // it.
                if (!item.is_object()) return std::nullopt;  // rows are objects
                rows.push_back(RowOf(item.get_object().value_unsafe()));
            }
        } else {
            if (!root.is_object()) return std::nullopt;
            rows.push_back(RowOf(root.get_object().value_unsafe()));
        }
        return rows;
    } catch (...) {  // only allocation failure is left
        return std::nullopt;
    }
}

// Defined here, not defaulted in the class: every member has its own initial value, and a
// defaulted constructor would have each new row zero-filled whole before it is built.
HistoireDBRow::HistoireDBRow() = default;

// A value that is not an object leaves the initial values in place, but the row still gets a key
// made from them.
HistoireDBRow::HistoireDBRow(const engine::Json& row) {
    if (row.is_object()) {
        const ColumnTable& columns = Columns();
        for (auto it = row.begin(); it != row.end(); ++it)
            if (Setter setter = columns.Find(it.key())) setter(*this, CellOf(it.value()));
    }
    _KEY = MakeKey(_CHAPITRE, _SCENE, _PHRASE);
}

// Writes the three numbers in plain decimal, so 3, 1 and 12 give "PHRASE_3_1_12". HistoireDB
// treats rows with equal keys as duplicates.
std::string HistoireDBRow::MakeKey(int32_t chapitre, int32_t scene, int32_t phrase) {
    std::string key;
    // Seven characters for the prefix and up to 12 for each number with its separator, so the key
    // is built with one allocation at most.
    key.reserve(7 + 3 * 12);
    key = "PHRASE_";
    const auto put = [&key](int32_t id) {
        // The longest int32_t, -2147483648, takes 11 characters, and std::to_chars adds no
        // terminator, so the conversion cannot run out of room.
        char digits[12];
        key.append(digits, std::to_chars(digits, digits + sizeof digits, id).ptr);
    };
    put(chapitre);
    key += '_';
    put(scene);
    key += '_';
    put(phrase);
    return key;
}

::DialogueType HistoireDBRow::TypeDialogue() const {
    // First match wins: a "time" row that fills a token is still timed.
    if (_TYPE == "viral") return ::DialogueType::Viral;
    // Matches the whole text, so a "timer,..." row is not of this kind; unless it has a _VAR it
    // ends as Dialogue.
    if (_TYPE == "time") return ::DialogueType::Time;
    // Comes before the cutscene and choice tests, so a row of either type that has a _VAR counts
    // as Input.
    if (!_VAR.empty()) return ::DialogueType::Input;
    if (_TYPE.starts_with("cutscene")) return ::DialogueType::Cutscene;
    if (_TYPE == "choix") return ::DialogueType::Choice;
    return ::DialogueType::Dialogue;
}

bool HistoireDBRow::IsSecretSceneRecord() const {
    return _TYPE.starts_with("secret,");
}

std::optional<HistoireDBRow::SecretSceneRecord> HistoireDBRow::GetSecretSceneRecord() const {
    if (!IsSecretSceneRecord()) return std::nullopt;
    std::vector<std::string> parts = engine::Split(_TYPE, ',');
    // Five fields are required although only the second and third are read: "secret,4,true" has
    // three and gives no record.
    if (parts.size() < 5) return std::nullopt;
    // A field that does not parse becomes 0 or false and does not cancel the record.
    return SecretSceneRecord{ReplyValue::ParseInt(parts[1]).value_or(0),
                             ReplyValue::ParseBool(parts[2]).value_or(false)};
}

std::optional<HistoireDBRow::TimerRecord> HistoireDBRow::GetTimerRecord() const {
    if (!_TYPE.starts_with("timer,")) return std::nullopt;
    std::vector<std::string> parts = engine::Split(_TYPE, ',');
    // Takes the second and the last field, whatever lies between: "timer,5,a,b" uses "5" and "b".
    return TimerRecord{MathAndConversions::FloatParse(parts[1]), std::string(parts.back())};
}

std::vector<SceneryParameters> HistoireDBRow::GetCharactersParameters() const {
    return SlotList(*this, kCharacterSlots);
}

std::vector<SceneryParameters> HistoireDBRow::GetBackgroundsParameters() const {
    return SlotList(*this, kBackgroundSlots);
}

std::vector<SceneryParameters> HistoireDBRow::GetSoundsParameters() const {
    std::vector<SceneryParameters> list;
    for (size_t i = 0; i < kSoundSlots.size(); ++i) {
        const SoundSlot& slot = kSoundSlots[i];
        // Unlike the image lists, this one leaves unused slots out, so the index no longer tells
        // the slot and only id does. With sounds 2 and 3 named, the list has two entries, ids 2
        // and 3, and only the second loops.
        if ((this->*slot.sound).empty()) continue;
        SceneryParameters p;
        p.id = static_cast<int32_t>(i + 1);
        p.soundName = this->*slot.sound;
        p.soundLoop = i % 2 == 0;  // slots 1 and 3
        p.soundVolume = this->*slot.volume;
        list.push_back(std::move(p));
    }
    return list;
}

engine::Json HistoireDBRow::ToStringDictionary() {
    auto settings = ConfigSettings::Settings();
    // Outside a test build, or without settings, the caller gets an empty object and
    // _dictionaryLogs is left as it was.
    if (!settings || !settings->testBuild) return engine::Json::object();
    // Started afresh on each call, so the result shows the columns as they are now. The caller
    // receives a copy and may change it freely.
    _dictionaryLogs = engine::Json::object();
    _dictionaryLogs["KEY"] = _KEY;
    _dictionaryLogs["CHAPITRE"] = _CHAPITRE;
    _dictionaryLogs["SCENE"] = _SCENE;
    _dictionaryLogs["PHRASE"] = _PHRASE;
    _dictionaryLogs["NEXT"] = _NEXT;
    _dictionaryLogs["TEXT"] = _TEXT;
    _dictionaryLogs["PNJ"] = _PNJ;
    _dictionaryLogs["TEXT_BASE"] = _TEXT_BASE;
    _dictionaryLogs["PNJ_BASE"] = _PNJ_BASE;
    _dictionaryLogs["VAR"] = _VAR;
    _dictionaryLogs["TYPE"] = _TYPE;
    _dictionaryLogs["INFLUENCE"] = _INFLUENCE;
    _dictionaryLogs["PNJ1IMG"] = _PNJ1IMG;
    _dictionaryLogs["PNJ1X"] = _PNJ1X;
    _dictionaryLogs["PNJ1Y"] = _PNJ1Y;
    _dictionaryLogs["PNJ1FADE"] = _PNJ1FADE;
    _dictionaryLogs["PNJ1TRANSLATION"] = _PNJ1TRANSLATION;
    _dictionaryLogs["FX"] = _FX;
    return _dictionaryLogs;
}
