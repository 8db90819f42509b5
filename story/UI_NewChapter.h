#pragma once
// The new-chapter card. Least form for now: it keeps the chapter it was set to; its title
// comes later.
#include <cstdint>

#include "ui/toolkit/KorvUI.h"

class UI_NewChapter : public KorvUI {
public:
    static engine::Ref<UI_NewChapter> _instance;
    static UI_NewChapter* Instance() { return _instance.get(); }

    void SetChapter(int32_t chapterAbsoluteId) { _chapterAbsoluteId = chapterAbsoluteId; }
    int32_t _chapterAbsoluteId = 0;

    void Awake() override;
};
