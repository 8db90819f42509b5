// The social-login stand-in's accounts of the device: which account each log-in signs in with,
// the accounts a play names, and the log-in dialog's refusal.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/social/SocialLoginSdk.h"

using Sdk = platform::SocialLoginSdk;

namespace {
// The outcome is folded into one string: the user id, "(none)" when nobody is signed in, or the
// error with a prefix. The callback writes to a local and the result is read at once, so this
// relies on the SDK answering before the log-in call returns.
std::string LogIn() {
    std::string error;
    Sdk::LogInWithReadPermissions({"public_profile"}, [&](const Sdk::LogInResult& r) { error = r.error; });
    return error.empty() ? Sdk::CurrentUserId().value_or("(none)") : "error: " + error;
}
}  // namespace

TEST(SocialLoginDevice, EachLogInTakesTheLastAccountAndALogInOverASessionTheNext) {
    // The SDK keeps its state in statics shared by all tests here, so each test that changes it
    // resets it at both ends.
    Sdk::ResetForTests();
    Sdk::SetDeviceAccounts({{"a", "Al", ""}, {"b", "Bo", ""}});
    EXPECT_EQ(LogIn(), "a") << "the first account first";
    // This call before the log-out is what moves on to the next account: a leads to b here, and
    // further down b wraps round to a. A log-out without it stays with b.
    Sdk::SetWebViewOnlyLogin();  // the linker replacing the open session
    Sdk::LogOut();
    EXPECT_EQ(LogIn(), "b");
    Sdk::LogOut();
    EXPECT_EQ(LogIn(), "b") << "after a plain log-out, the account signed in last";
    Sdk::SetWebViewOnlyLogin();
    Sdk::LogOut();
    EXPECT_EQ(LogIn(), "a") << "round the list";
    Sdk::ResetForTests();
}

TEST(SocialLoginDevice, WithoutAnAccountTheDialogTellsTheRefusal) {
    Sdk::ResetForTests();
    std::vector<std::string> said;
    Sdk::SetDialogListener([&](const std::string& text) { said.push_back(text); });
    // With no account set up, the same refusal must reach both the log-in callback and the dialog
    // listener.
    EXPECT_EQ(LogIn(), std::string("error: ") + Sdk::NotAvailable);
    // The cancelled log-in must add nothing to said, which still holds just the earlier refusal.
    Sdk::Configure(true);
    Sdk::ScriptLogIn(Sdk::Outcome::Cancel);
    LogIn();
    EXPECT_EQ(said, std::vector<std::string>{Sdk::NotAvailable}) << "a cancel says nothing";
    Sdk::ResetForTests();
}

TEST(SocialLoginDevice, AnAccountNamedOnTheCommandLine) {
    struct Case {
        const char* text;
        std::optional<Sdk::Account> account;
    };
    // The id is "local-" plus the name in lower case, with the space and the apostrophe turned
    // into dashes and é kept: "Léa O'Neil" gives local-léa-o-neil. Outer blanks are dropped, and
    // text in angle brackets becomes the email. Without a name there is no account, even if an
    // email is given.
    const Case cases[] = {
        {"Alice Martin <alice@example.com>",
         Sdk::Account{"local-alice-martin", "Alice Martin", "alice@example.com"}},
        {"  Bob  ", Sdk::Account{"local-bob", "Bob", ""}},
        {"Léa O'Neil", Sdk::Account{"local-léa-o-neil", "Léa O'Neil", ""}},
        {"  <x@y>", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Sdk::Account> account = Sdk::AccountFromText(c.text);
        // This has to be an ASSERT: going on after a mismatch could dereference an empty expected
        // account below.
        ASSERT_EQ(account.has_value(), c.account.has_value());
        if (!account) continue;
        EXPECT_EQ(account->userId, c.account->userId);
        EXPECT_EQ(account->name, c.account->name);
        EXPECT_EQ(account->email, c.account->email);
    }
}
