#pragma once
// Stand-in for the platform's expansion-file downloader: the folder where expansion files
// live, the main expansion file found there, and the request to fetch them. Tests and the app
// script the folder and the main file (empty: none); every call is recorded.
#include <string>
#include <vector>

namespace platform {

class ExpansionFileDownloader {
public:
    // Empty when external storage is not available.
    static std::string GetExpansionFilePath();
    // Empty when the folder holds no main expansion file.
    static std::string GetMainOBBPath(const std::string& expansionFilePath);
    static void FetchOBB();

    static void SetExpansionFilePath(std::string folder);
    static void SetMainOBBPath(std::string path);
    // "GetExpansionFilePath", "GetMainOBBPath <folder>", "FetchOBB", in call order.
    static const std::vector<std::string>& Calls();
    static void ResetForTests();

private:
    static std::string _folder;
    static std::string _mainPath;
    static std::vector<std::string> _calls;
};

}  // namespace platform
