#pragma once
// Reminders and push registration against the controller stand-in, the push service stand-in
// and the in-process game server (which is also the push back end).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameTest.h"
#include "InProcessGameServer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "framework/Config.h"
#include "platform/notifications/NotificationController.h"
#include "platform/push/PushService.h"
#include "services/notifications/NotificationServices.h"

class NotificationFixture : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        server = testsupport::ServeInProcess(settings->cryptoKey);
        settings->host = server->BaseUrl();
        settings->merrowHost = server->BaseUrl();
        settings->merrowId = "quendal-product";
        platform::PushService::SetDeviceToken("token-1");
    }

    // The session's switch; set at once or later.
    Config* MakeConfig(bool connected) {
        auto* config = engine::GameObject::Create("Config")->AddComponent<Config>();
        config->Connected = connected;
        return config;
    }
    NotificationServices* MakeServices() {
        return engine::GameObject::Create("NotificationServices")->AddComponent<NotificationServices>();
    }
    // Frames, each after every push report made so far, so reports and their main-thread
    // handling interleave as they would.
    void Settle(int frames = 12) {
        for (int i = 0; i < frames; ++i) {
            platform::PushService::WaitForReports();
            engine::Engine::Step();
        }
    }
    // The push back end's registrations, each as its query's names and values.
    std::vector<std::vector<gameserver::Field>> Registrations() const {
        return server->PushRegistrations().All();
    }
    static std::string QueryValue(const std::vector<gameserver::Field>& query, const std::string& name) {
        for (const auto& [key, value] : query)
            if (key == name) return value;
        return "<absent>";
    }
    static std::vector<std::string> Titles() {
        std::vector<std::string> titles;
        for (const auto& r : platform::NotificationController::Reminders()) titles.push_back(r.title);
        return titles;
    }

    std::shared_ptr<gameserver::GameServer> server;
};
