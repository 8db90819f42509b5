/*
 * Holds a sample news item and puts an item's id and text on a reply. The text is looked up in a
 * map keyed by lower-case language codes, so the request's code is lower-cased before the lookup.
 */
#include "tools/gameserver/NewsActions.h"

#include "engine/Text.h"
#include "tools/gameserver/GameServer.h"

namespace gameserver {

NewsItem SampleNews() {
    return NewsItem{
        1,
        {
            {"en", "<b>New this week</b>\nThe lighthouse keeper's diary has a new page. Read on!"},
            {"fr",
             "<b>Nouveau cette semaine</b>\nLe journal du gardien de phare a une nouvelle page. Bonne "
             "lecture !"},
            {"es",
             "<b>Novedad de la semana</b>\nEl diario del farero tiene una página nueva. ¡Sigue leyendo!"},
            {"it",
             "<b>Novità della settimana</b>\nIl diario del guardiano del faro ha una pagina nuova. Buona "
             "lettura!"},
            {"de",
             "<b>Neu diese Woche</b>\nDas Tagebuch des Leuchtturmwärters hat eine neue Seite. Lies weiter!"},
            {"pt", "<b>Novidade da semana</b>\nO diário do faroleiro tem uma página nova. Boa leitura!"},
            {"pl", "<b>Nowość tygodnia</b>\nDziennik latarnika ma nową stronę. Czytaj dalej!"},
            {"ru", "<b>Новое на этой неделе</b>\nВ дневнике смотрителя маяка новая страница. Читай дальше!"},
        },
    };
}

void AddNews(engine::Json& reply, const ActionRequest& request, const NewsItem& news) {
    std::string language = request.Value("lg");
    // Value gives "" for an absent field, so a missing "lg" and an empty one both fall through to
    // "langue".
    if (language.empty()) language = request.Value("langue");
    language = engine::ToLowerAscii(std::move(language));
    auto text = news.texts.find(language);
    // The whole code has to match: "FR" finds "fr", but "pt-br" does not find "pt" and gets the
    // English text.
    if (text == news.texts.end()) text = news.texts.find("en");
    reply["actu_id"] = std::to_string(news.id);
    // An item without English either still sends its id, with an empty text.
    reply["actu_text"] = text == news.texts.end() ? std::string() : text->second;
}

}  // namespace gameserver
