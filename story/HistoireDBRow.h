#pragma once
// One story row: one screen, or one option of a choice, at a position of the story.
#include <string>

class HistoireDBRow {
public:
    std::string _KEY;
    int _CHAPITRE = 0;
    int _SCENE = 0;
    int _PHRASE = 0;
    std::string _NEXT;
    std::string _TEXT;
    std::string _PNJ;
    std::string _TEXT_BASE;
    std::string _PNJ_BASE;
    std::string _VAR;
    std::string _TYPE;
};
