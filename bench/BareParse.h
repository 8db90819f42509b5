#pragma once
// The baseline a reply's cost is measured against: a bare parse of the same bytes, by simdjson's
// DOM parser (the engine's tokenizer) or by nlohmann's, with no document of the game's built.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdint>
#include <string>

#include "engine/Json.h"

namespace bench {

// One bare simdjson parse, its result kept from the optimiser.
inline void ParseOnce(simdjson::dom::parser& parser, const simdjson::padded_string& text) {
    simdjson::dom::element root;
    auto error = parser.parse(text).get(root);
    benchmark::DoNotOptimize(error);
    benchmark::DoNotOptimize(root);
}

inline void BareSimdjsonParse(benchmark::State& state, const std::string& reply) {
    const simdjson::padded_string text(reply);
    simdjson::dom::parser parser;
    for (auto _ : state) ParseOnce(parser, text);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

inline void BareNlohmannParse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        engine::Json reply = engine::Json::parse(text, nullptr, false);
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

}  // namespace bench
