// The reminders file of the notification controller stand-in: a damaged one is kept aside with
// one line, and the reminders still readable stay set.
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "TempDir.h"
#include "engine/DataFolder.h"
#include "platform/notifications/NotificationController.h"

using platform::NotificationController;

class RemindersFileTest : public testsupport::EngineTest {};

TEST_F(RemindersFileTest, ADamagedFileIsKeptAsideWithOneLineAndWhatIsReadableStaysSet) {
    const std::string good = R"({"id": 3, "left": 600, "title": "t", "message": "back soon"})";
    // kept is the number of reminders that must survive the damage described by text.
    struct Case {
        const char* name;
        std::string text;
        size_t kept;
    };
    // In the first three cases the document as a whole is unusable, so nothing survives. In the
    // last two a single entry is bad, and the good one beside it must stay.
    const Case cases[] = {
        {"not JSON", "{\"nextId\": 4, \"remind", 0},
        {"an array", "[" + good + "]", 0},
        {"reminders not a list", R"({"nextId": 4, "reminders": {"a": 1}})", 0},
        {"a value of the wrong type",
         R"({"nextId": 4, "reminders": [)" + good + R"(, {"id": "four", "message": "lost"}]})", 1},
        {"an entry not an object", R"({"nextId": 4, "reminders": [)" + good + ", 5]}", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the name of the set-aside copy predictable: the first
        // damaged file there becomes .corrupt-1.
        testsupport::TempDir dir;
        ASSERT_TRUE(engine::DataFolder::Set(dir.Path()));
        dir.Write(NotificationController::FileName, c.text);
        NotificationController::Reload();
        // The log is cleared after Reload and before Reminders, so the single error counted below
        // has to come from the call that asks for the reminders.
        log.Clear();
        const auto reminders = NotificationController::Reminders();
        ASSERT_EQ(reminders.size(), c.kept);
        if (c.kept) {
            EXPECT_EQ(reminders[0].message, "back soon");
        }
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1u) << log.All();
        EXPECT_TRUE(log.Contains(std::string(NotificationController::FileName) + " is unreadable; kept as"));
        // The copy must equal the damaged text exactly, so that nothing in it is lost.
        EXPECT_EQ(dir.Read(std::string(NotificationController::FileName) + ".corrupt-1"), c.text);

        NotificationController::Reload();  // the next run reads what was kept, with nothing to say
        EXPECT_EQ(NotificationController::Reminders().size(), c.kept);
        // The log was not cleared in between, so a count still at 1 means the second read found a
        // good file.
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1u);
    }
}
