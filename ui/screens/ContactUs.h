#pragma once
// The contact button: reaches customer support the way the server configuration's "hdkt"
// setting names: "mail" (an e-mail composer pre-filled with diagnostic lines), "hdkt" (the
// in-game ticket view, falling back to mail when it cannot open), or anything else as a web
// address template with placeholders. Every value put into an address is escaped.
#include <optional>
#include <string>

#include "engine/Behaviour.h"

class ContactUs : public engine::Behaviour {
public:
    void OnClick();
    void OpenLegacyMailComposer();
    void OpenCustomURL(const std::string& url);
    static std::optional<std::string> GetQRXProfileId();
    void SendCustomerServiceTrackingData();

    // escape(x): URL escape with every space as "%20".
    static std::string Escape(const std::string& text);
    // The mailto address the composer opens, and the template filled in.
    static std::string MailtoAddress();
    static std::string FillTemplate(std::string url);
};
