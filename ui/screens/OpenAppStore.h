#pragma once
// Opens the maker's page of the store (the "more games" link), directly or after a confirm.
#include <string>

#include "framework/KorvMono.h"

class OpenAppStore : public KorvMono {
public:
    std::string urlAndroid;

    void Open();
    void ConfirmBeforeOpen();
};
