/*
 * Draws the state of the expansion files from two cached paths. Start fills both, OnGUI only reads
 * them, and WaitAndDisplayPlayBtn refreshes mainPath every half second, so a finished download
 * shows up while that routine runs.
 */
#include "framework/MyOBB.h"

#include "engine/Application.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/WebRequest.h"
#include "platform/expansion/ExpansionFileDownloader.h"

using platform::ExpansionFileDownloader;

void MyOBB::Start() {
    expPath = ExpansionFileDownloader::GetExpansionFilePath();
    mainPath = ExpansionFileDownloader::GetMainOBBPath(expPath);
}

void MyOBB::OnGUI() {
    engine::Rect line{10, 10, static_cast<float>(engine::Device::Width() - 10), 20};
    if (engine::Application::platform != engine::RuntimePlatform::Android) {
        engine::GUI::Label(line, "The expansion-file downloader works only on Android devices.");
        return;
    }
    // Tested before mainPath, since without the storage folder a fetch is not offered.
    if (expPath.empty()) {
        engine::GUI::Label(line, "External storage is not available!");
        return;
    }
    if (mainPath.empty()) {
        engine::GUI::Label(line, "Main = ... NOT AVAILABLE");
        if (engine::GUI::Button({10, 100, 100, 100}, "Fetch OBBs")) ExpansionFileDownloader::FetchOBB();
        return;
    }
    // The folder part is left out; a file outside the folder is shown whole.
    bool inFolder = mainPath.compare(0, expPath.size(), expPath) == 0;
    // With the folder "/a/obb" and the file "/a/obb/main.obb" the label shows "Main =
    // .../main.obb".
    engine::GUI::Label(line, "Main = ..." + (inFolder ? mainPath.substr(expPath.size()) : mainPath));
}

engine::Routine MyOBB::WaitAndDisplayPlayBtn() {
    while (true) {
        co_await engine::WaitForSeconds{0.5f};
        mainPath = ExpansionFileDownloader::GetMainOBBPath(expPath);
        if (mainPath.empty() || downloadStarted) continue;
        // Set before the load is awaited, so a second run of the routine cannot load the file
        // again.
        downloadStarted = true;
        auto request = engine::WebRequest::GetLocalFile(mainPath)->SendWebRequest();
        co_await request;
        // A failed load is only logged; the routine ends either way and does not retry.
        if (!request->Error().empty()) engine::Debug::LogError("wwww error " + request->Error());
        co_return;
    }
}
