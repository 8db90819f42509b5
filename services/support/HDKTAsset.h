#pragma once
// Settings of the in-game support-ticket view: whether it may open, the game's product id on
// the ticket site and the site's environment, then the hosts of the outside sites it meets and
// the hosts of the account sign-in services whose pages it treats specially.
#include <string>
#include <vector>

#include "services/support/GameVersion.h"

class HDKTAsset {
public:
    bool _activate = true;
    std::string _hdktID;
    ::GameVersion _gameVersion = ::GameVersion::DEV;

    // The ticket site's hosts: development (QC adds a path to it) and production.
    std::string ticketDevHost = "tickets-dev.varnok.example";
    std::string ticketProdHost = "tickets.varnok.example";
    // Shown instead of the ticket site when part of the player's context is unknown.
    std::string publicSupportUrl = "https://support.varnok.example/";
    // Legal pages open in the device's browser; the bar's images come from the static host.
    std::string legalHost = "legal.varnok.example";
    std::string staticHost = "https://static.varnok.example/";
    // The publisher's account service (test and production): its "/login" page ends the view.
    std::string accountTestHost = "accounts-dev.varnok.example";
    std::string accountProdHost = "accounts.varnok.example";
    // Sign-in providers' hosts; a host matches itself and its subdomains.
    std::vector<std::string> signInHosts = {"facebook.com", "accounts.google.com", "appleid.apple.com",
                                            "api.twitter.com", "accounts.varnok.example"};

    bool Activated() const { return _activate; }
    void SetActivated(bool value) { _activate = value; }
    const std::string& Id() const { return _hdktID; }
    ::GameVersion GameVersion() const { return _gameVersion; }
};
