#pragma once
// JSON text tokenized with simdjson, for readers that go from text straight to their own records
// (or to an engine document) without a document in between. One tokenizer is reused call after
// call: it keeps its buffers and the padded copy of the text simdjson reads past the end of.
// What it reads stays valid until its next Parse. Not for several threads at once.
#include <simdjson.h>

#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/Json.h"

namespace engine {

class JsonTokenizer {
public:
    // The root of `text` read as one document; with `open` and `close`, of the text written
    // between them. An error for anything that is not exactly one document and for arrays and
    // objects nested deeper than `maxDepth`. It refuses a few texts the engine's reference parser
    // reads (numbers beyond 64 bits, a leading byte-order mark, nesting that reaches exactly
    // `maxDepth`): a caller that must read them as ParseJson does asks the reference after a
    // refusal.
    simdjson::error_code Parse(std::string_view text, simdjson::dom::element& root, size_t maxDepth,
                               std::string_view open = {}, std::string_view close = {});

private:
    simdjson::dom::parser _parser;
    std::unique_ptr<char[]> _text;
    size_t _capacity = 0;
};

// The engine document of a tokenized value: members appended in document order, a name seen
// twice keeping its first place and its last value, non-negative integers unsigned, as the
// reference parser reads them. False, with `out` unspecified, when arrays and objects nest
// deeper than `maxDepth` (the root's own level counts as 1).
bool BuildJson(simdjson::dom::element value, Json& out, int maxDepth);

}  // namespace engine
