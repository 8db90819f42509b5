#pragma once
// The news item the server attaches to every reply while one is set: "actu_id" (a whole
// number written as text) and "actu_text", in the request's language ("lg", else "langue",
// lower-cased) when the item has that language, else in English.
#include <map>
#include <string>

#include "engine/Json.h"

namespace gameserver {

struct ActionRequest;

struct NewsItem {
    int id = 0;
    std::map<std::string, std::string> texts;  // by lower-case language code; "en" is the fallback
};

// The item scripts/play serves.
NewsItem SampleNews();
void AddNews(engine::Json& reply, const ActionRequest& request, const NewsItem& news);

}  // namespace gameserver
