/*
 * Hands back a scripted folder and main file path from static fields, logging each query and fetch
 * request in call order. Nothing here reads the disk or downloads. The main file is given out only
 * to a caller who passes the folder now set, so that folder has to be set first.
 */
#include "platform/expansion/ExpansionFileDownloader.h"

#include "engine/RunReset.h"

namespace platform {

std::string ExpansionFileDownloader::_folder;
std::string ExpansionFileDownloader::_mainPath;
std::vector<std::string> ExpansionFileDownloader::_calls;

std::string ExpansionFileDownloader::GetExpansionFilePath() {
    _calls.push_back("GetExpansionFilePath");
    return _folder;
}

std::string ExpansionFileDownloader::GetMainOBBPath(const std::string& expansionFilePath) {
    // Logged before the check, so a refused query shows too. The match is exact: with "/obb" set,
    // asking for "/obb/" gives an empty path.
    _calls.push_back("GetMainOBBPath " + expansionFilePath);
    // Only the folder that holds it knows the main file.
    if (expansionFilePath.empty() || expansionFilePath != _folder) return {};
    return _mainPath;
}

void ExpansionFileDownloader::FetchOBB() {
    _calls.push_back("FetchOBB");
}

void ExpansionFileDownloader::SetExpansionFilePath(std::string folder) {
    _folder = std::move(folder);
}

void ExpansionFileDownloader::SetMainOBBPath(std::string path) {
    _mainPath = std::move(path);
}

const std::vector<std::string>& ExpansionFileDownloader::Calls() {
    return _calls;
}

void ExpansionFileDownloader::ResetForTests() {
    _folder.clear();
    _mainPath.clear();
    _calls.clear();
}

}  // namespace platform

namespace {
const engine::RunReset runReset("platform::ExpansionFileDownloader", engine::ResetStage::Platform,
                                &platform::ExpansionFileDownloader::ResetForTests);
}  // namespace
