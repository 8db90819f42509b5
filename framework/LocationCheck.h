#pragma once
// The player's country, from a response header of the publisher's game-configuration service,
// and whether it falls under the European data-protection rules. A found code is cached for the
// run and stored on the device; "unknown" (any failure) is kept for the run only, so a later
// start asks again. The header is taken only as two ASCII letters, since callers put it into
// addresses.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Delegate.h"
#include "engine/Routine.h"

class LocationCheck {
public:
    using LocationCallback = engine::Delegate<void(std::string)>;
    using CompliantCallback = engine::Delegate<void(bool)>;

    // Path and query of the lookup, below the configured service address.
    static constexpr const char* MERROW_PATH = "profile/?epoch=1";
    static constexpr const char* MERROW_LOCATION_HEADER_NAME = "Varnok-Zone";
    static constexpr const char* UNKNOWN_LOCATION = "unknown";

    // Upper-case codes of the countries under the data-protection rules.
    static constexpr std::array<const char*, 39> GDPR_COUNTRIES{
        "AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GR", "HR",
        "HU", "IE", "IT", "LT", "LU", "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI",
        "SK", "GB", "NO", "IS", "LI", "CH", "AL", "BA", "GI", "MD", "ME", "MK", "RS"};

    // The cached code of the run, shared by every instance; empty until known.
    static std::string _locationCountryCode;
    // Tests: back to a fresh process's state.
    static void ResetForTests();

    // The lookup's address from the build settings; empty when no service address is set.
    static std::string MERROW_URL();

    // The code known so far, without a request; "EN" when nothing is known.
    std::string LocationCountryCode() const;
    // Calls back with the code, asking the service when it is not known yet.
    void GetAsyncLocationCountryCode(LocationCallback callback);
    // Asks the service and calls back with its result alone; nothing is cached.
    void GetLocationFromIP(LocationCallback callback);
    // Calls back with whether the player's country is in the data-protection list.
    void IsGDPRCompliant(CompliantCallback callback);

    // Case-sensitive: "FR" is in the list, "fr" and "unknown" are not.
    static bool IsCountryInGDPRLaw(std::string_view code);
    // The support pages' language code of the device language; "en" for one not listed.
    static std::string GetCountryCodeBasedOnSystemLanguage();

private:
    // Each request reports exactly one result: a code of two ASCII letters or "unknown".
    static engine::Routine LocationRequest(LocationCallback callback);
    static std::optional<std::string> StoredCode();
    static void Remember(const std::string& code);
};
