#pragma once
// The framework's start-up coordinator in the home scene: counts launches, reports the start
// of the game, makes sure the consent question has been answered, then declares the framework
// initialized, which starts the objects of the after-initialization list. A second coordinator
// alive at the same time destroys its own object.
#include <chrono>
#include <string>

#include "engine/Delegate.h"
#include "framework/IInitializable.h"
#include "framework/KorvMono.h"
#include "framework/KorvMonoCollection.h"

class KorvPlatformMain : public KorvMono, public IInitializable {
public:
    static constexpr const char* POPUP_MODULAR_VERSION = "1_1_1";

    // Editor fields: the objects that wait for the framework, and two callback lists, raised
    // when the consent step may begin and last when the framework is ready.
    engine::Ref<KorvMonoCollection> _scriptsToStartAfterInit;
    engine::Event<> _onQRXInitEvent;
    engine::Event<> _onInitializedEvent;
    int _launchCount = 0;

    static engine::Ref<KorvPlatformMain> Instance;

    bool IsInit() const override { return _isInit; }
    engine::Event<IInitializable*>& OnInitializedEvent() override { return _initializedEvent; }
    // The consent step; called by Start.
    void Init() override;

    // True on the first start after installation.
    bool IsFirstLaunch();
    // The launch count read at this start (stored default 1), cached on first call.
    int GetNumberOfLaunch();
    // Stores the count; the cache keeps its value.
    void SetNumberOfLaunch(int n);
    // The launch count the last start of this run read, for callers outside the home scene,
    // where no coordinator lives; before any start, the stored count (default 1).
    static int LaunchCountOfThisRun();
    static void ResetForTests();

    void SetAsInitialized();
    void OnLowMemoryCallback();
    void OnQRXInitEventHandler(IInitializable* tracker);
    void OnNewGDPRSettingsEventHandler(bool tracking, bool marketing);
    void DoEndInit();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // A moment as the device writes dates and times by default (its locale's short date and
    // medium time, in the local zone): the install date of "game.start".
    static std::string DateTimeText(std::chrono::system_clock::time_point when);

private:
    void SendGameStartEvent();
    void SendPlayerInfoEvent();
    void BeginConsentStep();

    bool _isInit = false;
    bool _lowMemoryHooked = false;
    engine::Event<IInitializable*> _initializedEvent;
};
