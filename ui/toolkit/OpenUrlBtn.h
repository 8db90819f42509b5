#pragma once
// A button that opens a web address, the French one in the French interface when it has one.
#include <string>

#include "framework/KorvMono.h"

class OpenUrlBtn : public KorvMono {
public:
    std::string url = "https://www.facebook.com/";
    std::string url_fr;

    void Open();
};
