// The engine's JSON reading: the simdjson tokenizer with the document builder, against the
// reference parser it stands in for, and a written document read back unchanged.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzzsupport::Text(data, size);
    const auto value = engine::ParseJson(text);

    // The reference decides every text within the depth bound, and both must agree.
    std::optional<engine::Json> reference;
    if (engine::JsonDepthWithin(text)) {
        engine::Json parsed = engine::Json::parse(text.begin(), text.end(), nullptr, false);
        if (!parsed.is_discarded()) reference = std::move(parsed);
    }
    if (value.has_value() != reference.has_value())
        fuzzsupport::Fail("ParseJson and the reference disagree on validity");
    if (!value) return 0;
    const std::string written = engine::DumpJson(*value);
    if (written != engine::DumpJson(*reference))
        fuzzsupport::Fail("ParseJson and the reference read different values");

    const auto again = engine::ParseJson(written);
    if (!again || engine::DumpJson(*again) != written)
        fuzzsupport::Fail("a written document does not read back");
    return 0;
}
