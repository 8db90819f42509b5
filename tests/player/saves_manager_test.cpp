// Save profiles: the per-save key rule, the link tables as stored (tokens in the credential store
// only), the profile's token store, and how the current save is chosen.
#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "framework/KorvPlayerPrefs.h"
#include "framework/i18n.h"
#include "story/HistoireDB.h"

using Infos = NetworkAccountInfos;

namespace {
// Looks texts up in the translations, so the expectations below hold no wording of one language.
std::string T(const std::string& key) {
    return i18n::GetInstance()->getTranslation(key);
}

// Builds a link table in the order written. That order counts, because an entry's place decides
// the number in its stored keys.
SavesManager::AccountTable Table(std::initializer_list<std::pair<std::string, Infos>> entries) {
    SavesManager::AccountTable table;
    for (const auto& [id, infos] : entries) table.Set(id, infos);
    return table;
}

// Returns the ids as a vector so that a comparison checks their order as well as their presence.
std::vector<std::string> Ids(const SavesManager::AccountTable& table) {
    std::vector<std::string> ids;
    for (const auto& [id, infos] : table) ids.push_back(id);
    return ids;
}
}  // namespace

class SavesManagerTest : public testsupport::PlayerTest {};

TEST_F(SavesManagerTest, PerSaveReadsTakeTheSaveValueElseTheBareKeyElseTheDefault) {
    struct Case {
        const char* name;
        // An empty optional means the key is not stored at all, which the read treats differently
        // from a key holding empty text.
        std::optional<std::string> perSave, bare;
        bool fallback;
        std::string expected;
    };
    const Case cases[] = {
        {"firstname", "Ada", "Old", true, "Ada"},
        {"firstname", std::nullopt, "Old", true, "Old"},
        {"firstname", std::nullopt, std::nullopt, true, "dflt"},
        {"##chapter", std::nullopt, "Old", false, "dflt"},  // no fallback for these keys
        {"firstname", "", "Old", true, ""},                 // an empty per-save value is a value
    };
    for (const auto& c : cases) {
        // Cases reuse the same names, so a value left by one would answer the next.
        MyPlayerPrefs::DeleteAll();
        if (c.perSave) MyPlayerPrefs::SetString(std::string("S1") + c.name, *c.perSave);
        if (c.bare) MyPlayerPrefs::SetString(c.name, *c.bare);
        EXPECT_EQ(SavesManager::GetSaveString("S1", c.name, "dflt", c.fallback), c.expected) << c.name;
    }

    // A profile shows the pre-profile first name until the save has its own; writes go to the
    // save's key only.
    MyPlayerPrefs::DeleteAll();
    MyPlayerPrefs::SetString("firstname", "Old");
    // Under the bare key there is a chapter the profile must not pick up, so GetChapter gives 0
    // and not 9.
    MyPlayerPrefs::SetInt("chapitre", 9);
    SavesManager::Profile profile("S1");
    EXPECT_EQ(profile.GetFirstFirstname(), "Old");
    EXPECT_EQ(profile.GetChapter(), 0) << "the chapter never falls back";
    // The three arguments are the chapter, the season and the chapter within that season, and each
    // goes to its own key under "S1".
    profile.SetChapterAndSeason(14, 2, 2);
    EXPECT_EQ(MyPlayerPrefs::GetInt("S1##chapter"), 14);
    EXPECT_EQ(MyPlayerPrefs::GetInt("S1##season"), 2);
    EXPECT_EQ(MyPlayerPrefs::GetInt("S1##season_chapter"), 2);
    profile.SetToken("firstname", "Ada");
    EXPECT_EQ(MyPlayerPrefs::GetString("S1firstname"), "Ada");
    EXPECT_EQ(MyPlayerPrefs::GetString("firstname"), "Old") << "the bare key is never written";
    // A second profile built for the same id shows that the new name is read from the store and
    // not just held by the first object.
    EXPECT_EQ(SavesManager::Profile("S1").GetFirstFirstname(), "Ada");

    // Id and name run together, as stored files have them, even though save "12" with token
    // "name" and save "1" with a story token "2name" share a key.
    EXPECT_EQ(SavesManager::SaveKey("12", "name"), SavesManager::SaveKey("1", "2name"));
}

TEST_F(SavesManagerTest, LinkTablesRoundTripThroughANewProcessWithTokensOnlyInTheCredentialStore) {
    const std::string token = "EAAB-known-access-token-1234";
    auto manager = SavesManager::Instance();
    // The ids are given out of alphabetical order to prove that the order is kept. The first
    // entry's keys carry no number and the later ones carry 2 and 3, so S2's address is under
    // "PLAYER_FB_ID3_EMAIL".
    manager->SaveNetworkIdsAndInfos(KorvPlayerPrefs::PLAYER_FB_ID,
                                    Table({{"S3", Infos{"fb3", "Cy", "c@x", token}},
                                           {"S1", Infos{"fb1", "Al", "a@x", "tok-1"}},
                                           {"S2", Infos{"fb2", std::nullopt, "b@x", std::nullopt}}}));
    EXPECT_EQ(MyPlayerPrefs::GetInt("PLAYER_FB_ID_COUNT"), 3);
    EXPECT_EQ(MyPlayerPrefs::GetString("PLAYER_FB_ID"), "S3");
    EXPECT_EQ(MyPlayerPrefs::GetString("PLAYER_FB_ID2"), "S1");
    EXPECT_EQ(MyPlayerPrefs::GetString("PLAYER_FB_ID3_EMAIL"), "b@x");
    EXPECT_FALSE(MyPlayerPrefs::HasKey("PLAYER_FB_ID3_NAME")) << "an absent value removes its key";

    // The manager has to be fetched again after this, as the earlier pointer belongs to the
    // process that ended. What it holds from here on was read back from the stores.
    NewProcess();
    manager = SavesManager::Instance();
    EXPECT_EQ(Ids(manager->_fbSaveIdsAndInfos), (std::vector<std::string>{"S3", "S1", "S2"}));
    // Compares the whole record, so the token must have been joined again with the fields kept in
    // the plain settings.
    EXPECT_EQ(*manager->_fbSaveIdsAndInfos.Find("S3"), (Infos{"fb3", "Cy", "c@x", token}));
    EXPECT_EQ(manager->_fbSaveIdsAndInfos.Find("S2")->accessToken, std::nullopt);
    EXPECT_EQ(manager->_currentSaveId, "S3") << "no stored current save: the first Facebook link";
    EXPECT_EQ(MyPlayerPrefs::GetString("PLAYER_CURRENT_ID"), "S3");
    EXPECT_EQ(manager->_profiles.Count(), 3u);

    // Writes the settings out first, since the search below looks at the file and not at the
    // values in memory.
    MyPlayerPrefs::Save();
    EXPECT_EQ(SettingsFile().find(token), std::string::npos);
    EXPECT_NE(CredentialFile().find(token), std::string::npos);
    // Mode 0600 lets the owning user read and write the file and gives nobody else access.
    EXPECT_EQ(CredentialFileMode(), 0600u);
    EXPECT_FALSE(log.Contains(token));
}

TEST_F(SavesManagerTest, RewritingWithFewerEntriesRemovesTheEntriesBeyondTheCountTokensIncluded) {
    auto manager = SavesManager::Instance();
    manager->SaveNetworkIdsAndInfos("PLAYER_FB_ID", Table({{"S1", Infos{"1", "A", "a", "tok-one"}},
                                                           {"S2", Infos{"2", "B", "b", "tok-two"}},
                                                           {"S3", Infos{"3", "C", "c", "tok-three"}}}));
    // The table shrinks from three entries to two. The count alone would hide the third, but its
    // keys and its token would stay on the device, so they have to be deleted too.
    manager->SaveNetworkIdsAndInfos("PLAYER_FB_ID", Table({{"S1", Infos{"1", "A", "a", "tok-one"}},
                                                           {"S2", Infos{"2", "B", "b", "tok-two"}}}));
    for (const char* key : {"PLAYER_FB_ID3", "PLAYER_FB_ID3_NAME", "PLAYER_FB_ID3_EMAIL", "PLAYER_FB_ID3_ID"})
        EXPECT_FALSE(MyPlayerPrefs::HasKey(key)) << key;
    EXPECT_FALSE(engine::ProtectedStorage::Get("PLAYER_FB_ID3_TOKEN"));
    EXPECT_EQ(CredentialFile().find("tok-three"), std::string::npos);
    // The entries still within the count keep their tokens, so the clean-up must start after the
    // second.
    EXPECT_TRUE(engine::ProtectedStorage::Get("PLAYER_FB_ID2_TOKEN"));

    manager->SaveNetworkIdsAndInfos("PLAYER_FB_ID", {});
    // The default of -1 shows that a count of 0 was really stored. A missing count would be read
    // as one entry, so removing it would not mean the same.
    EXPECT_EQ(MyPlayerPrefs::GetInt("PLAYER_FB_ID_COUNT", -1), 0);
    EXPECT_TRUE(engine::ProtectedStorage::Keys().empty());
    EXPECT_FALSE(MyPlayerPrefs::HasKey("PLAYER_FB_ID"));
}

TEST_F(SavesManagerTest, ReadingLinkEntries) {
    platform::SocialLoginSdk::Configure(true);
    // Somebody else is logged in, both in the SDK and in the linker. Their id and name are there
    // to be noticed if a read wrongly fills gaps in a link from the current session.
    platform::SocialLoginSdk::SetSession({"someone-else", "Now Logged", ""});
    FBLinker* fb = FBLinker::Instance();
    fb->userId = "someone-else";
    fb->userFullName = "Now Logged";
    auto manager = SavesManager::Instance();
    SavesManager::AccountTable table;

    // A fresh store: the missing count reads 1, the missing first entry is skipped.
    manager->LoadNetworkIdsAndInfos("PLAYER_FB_ID", table, fb);
    EXPECT_TRUE(table.Empty());

    // Only the save id, no count: one link, whose token and id stay absent rather than being
    // taken from whoever is logged in now.
    MyPlayerPrefs::SetString("PLAYER_FB_ID", "S1");
    manager->LoadNetworkIdsAndInfos("PLAYER_FB_ID", table, fb);
    ASSERT_EQ(Ids(table), (std::vector<std::string>{"S1"}));
    EXPECT_EQ(table.Find("S1")->accessToken, std::nullopt);
    EXPECT_EQ(table.Find("S1")->id, std::nullopt);

    // A token an earlier installation kept among the plain settings moves to the credential store.
    MyPlayerPrefs::SetString("PLAYER_FB_ID_TOKEN", "legacy-token");
    // The read itself does the move: the token appears in the table, its plain key goes away and
    // the credential store holds it under the same name.
    manager->LoadNetworkIdsAndInfos("PLAYER_FB_ID", table, fb);
    EXPECT_EQ(table.Find("S1")->accessToken, "legacy-token");
    EXPECT_FALSE(MyPlayerPrefs::HasKey("PLAYER_FB_ID_TOKEN"));
    EXPECT_EQ(engine::ProtectedStorage::Get("PLAYER_FB_ID_TOKEN"), "legacy-token");
    EXPECT_EQ(SettingsFile().find("legacy-token"), std::string::npos);

    // Empty ids are skipped; a repeated save id replaces the earlier entry in its place.
    MyPlayerPrefs::SetInt("PLAYER_FB_ID_COUNT", 4);
    MyPlayerPrefs::SetString("PLAYER_FB_ID2", "");
    MyPlayerPrefs::SetString("PLAYER_FB_ID3", "S1");
    MyPlayerPrefs::SetString("PLAYER_FB_ID3_ID", "fb-three");
    manager->LoadNetworkIdsAndInfos("PLAYER_FB_ID", table, fb);
    EXPECT_EQ(Ids(table), (std::vector<std::string>{"S1"}));
    EXPECT_EQ(table.Find("S1")->id, "fb-three");
    EXPECT_FALSE(log.Contains("token"));
}

TEST_F(SavesManagerTest, TokenStore) {
    MyPlayerPrefs::SetString("S1name", "Lovelace");
    auto manager = SavesManager::Instance();
    auto profile = manager->GetProfile("S1");
    int changes = 0;
    manager->onProfilesChange += [&](const SavesManager::ProfileTable&) { ++changes; };

    // The preference is changed without going through the profile, which already holds this token
    // as empty and so does not see the new text.
    MyPlayerPrefs::SetString("S1tavelle", "changed behind its back");
    EXPECT_EQ(profile->GetToken("tavelle"), "") << "a held empty value is answered without reading";

    engine::Json document{{"firstname", ""}, {"name", "Ada"}, {"title", "Countess"}};
    // Three tokens arrive but listeners are told once, for the document as a whole. An empty first
    // name in it is taken as a value, and the others are written under the save's keys.
    profile->LoadTokensFromJSON(&document);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(profile->GetFirstFirstname(), "");
    EXPECT_EQ(profile->GetFirstLastname(), "Ada");
    EXPECT_EQ(MyPlayerPrefs::GetString("S1title"), "Countess");
    profile->LoadTokensFromJSON(nullptr);
    EXPECT_EQ(changes, 1) << "an absent document raises nothing";

    HistoireDB rows;
    // These rows cover the ways a variable is read: the dollar signs are stripped, so "$pet$"
    // gives "pet"; an empty one adds no token; "name" is held already; and "ship" has no stored
    // value and becomes empty.
    for (const char* var : {"$pet$", "", "name", "$ship"}) {
        auto row = std::make_shared<HistoireDBRow>();
        row->_VAR = var;
        rows._rows.push_back(row);
    }
    MyPlayerPrefs::SetString("pet", "Rex");  // pre-profile key
    MyPlayerPrefs::SetString("S1name", "not read: the table holds a value");
    profile->LoadTokensFromHistoire(rows);
    std::vector<std::pair<std::string, std::string>> tokens(profile->GetTokens().begin(),
                                                            profile->GetTokens().end());
    // Tokens keep the order in which they were first held: the three known from before, then
    // "title" from the document, then "pet" and "ship" from the story rows.
    EXPECT_EQ(tokens, (std::vector<std::pair<std::string, std::string>>{{"firstname", ""},
                                                                        {"name", "Ada"},
                                                                        {"tavelle", ""},
                                                                        {"title", "Countess"},
                                                                        {"pet", "Rex"},
                                                                        {"ship", ""}}));
    // Loading from the story rows tells the listeners nothing, even though two tokens were added.
    EXPECT_EQ(changes, 1);
}

TEST_F(SavesManagerTest, ChapterStringsAndProfileTexts) {
    // Chapters 0 and 1 are the tutorial, whatever the season arguments say. After that the number
    // shown is one less, so 7 reads as 6, while with a season the chapter within it is shown
    // unchanged.
    EXPECT_EQ(SavesManager::GetChapterString(1, 2, 3), T("TUTORIAL"));
    EXPECT_EQ(SavesManager::GetChapterString(0, 0, 0), T("TUTORIAL"));
    EXPECT_EQ(SavesManager::GetChapterString(7, 0, 0), T("CHAPTER") + " 6");
    EXPECT_EQ(SavesManager::GetChapterString(14, 2, 2), T("SAISON") + " 2 - " + T("CHAPTER") + " 2");

    auto manager = SavesManager::Instance();
    manager->_fbSaveIdsAndInfos.Set("S2", Infos{"fb", "Mary Ann Smith", std::nullopt, std::nullopt});
    EXPECT_EQ(manager->GetProfile("S1")->GetNameInitials(), "??");
    auto linked = manager->GetProfile("S2");
    EXPECT_EQ(linked->GetNameInitials(), "MS");
    // The flag asks for a placeholder text when the link has no address. It does not help where
    // there is no link, so the Apple name below stays absent even with the flag set.
    EXPECT_EQ(linked->GetFacebookUserEmail(true), T("UNKNOWN_EMAIL"));
    EXPECT_EQ(linked->GetFacebookUserEmail(false), std::nullopt);
    EXPECT_EQ(linked->GetAppleUserName(true), std::nullopt) << "not linked to Apple";
}

TEST_F(SavesManagerTest, ChoosingTheCurrentSave) {
    auto manager = SavesManager::Instance();
    int switches = 0;
    manager->onSwitchActiveProfile += [&] { ++switches; };

    // Nothing anywhere: stored as empty, and the switch is still announced.
    MyPlayerPrefs::SetString("PLAYER_CURRENT_ID", "stale");
    manager->UpdateCurrentSaveId();
    // Reading with the default "x" tells a key stored as empty from one that was removed.
    EXPECT_EQ(MyPlayerPrefs::GetString("PLAYER_CURRENT_ID", "x"), "");
    EXPECT_EQ(switches, 1);

    // The first issued id is current and local; a later one leaves the local save.
    manager->SetId("L1");
    manager->SetId("L2");
    EXPECT_EQ(manager->_currentSaveId, "L2");
    EXPECT_EQ(manager->_localSaveId, "L1");
    EXPECT_EQ(MyPlayerPrefs::GetString("PLAYER_LOCAL_ID"), "L1");

    // Switching to a Facebook-linked save hands its record to the linker.
    Infos record{"fb9", "Nia", "n@x", "tok-9"};
    manager->_fbSaveIdsAndInfos.Set("S9", record);
    // The switch does more than store the id: it copies the link's id and name into the linker and
    // stores "FB_UserId", so that the linker speaks for the account of the active save.
    manager->SetCurrentActiveProfile("S9");
    EXPECT_EQ(MyPlayerPrefs::GetString("PLAYER_CURRENT_ID"), "S9");
    EXPECT_EQ(FBLinker::Instance()->userId, "fb9");
    EXPECT_EQ(FBLinker::Instance()->userFullName, "Nia");
    EXPECT_EQ(MyPlayerPrefs::GetString("FB_UserId"), "fb9");
    EXPECT_TRUE(manager->GetCurrentActiveProfile()->IsCurrentActive());
    // The local save is still "L1", so an active save that came in through a link does not count
    // as local.
    EXPECT_FALSE(manager->GetCurrentActiveProfile()->IsLocal());
}
