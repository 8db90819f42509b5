/*
 * Registers a fixed set of pages with WebView, each an address with its title, links and text, and
 * keeps no state of its own. The ticket page and its FAQ are set once per ticket host and link to
 * each other, while the pages after the loop are shared by all of them.
 */
#include "app/SupportSite.h"

#include <string>

#include "platform/webview/WebView.h"
#include "services/support/HDKTAsset.h"

namespace quendal {

void InstallSupportSite() {
    using platform::WebView;
    // The addresses are a default-built asset's values: hosts set on another instance do not reach
    // these pages.
    const HDKTAsset hosts;
    const std::string legal = "https://" + hosts.legalHost + "/terms";
    // The second entry is a path on the dev host, so its FAQ lands at "/hdkt_qc/faq".
    for (const std::string& host :
         {hosts.ticketDevHost, hosts.ticketDevHost + "/hdkt_qc", hosts.ticketProdHost}) {
        const std::string site = "https://" + host + "/";
        WebView::SetPage(site, {"Customer support: new ticket",
                                {{"Send the ticket", "ticket://1/Your%20ticket%20was%20sent"},
                                 {"Send an empty ticket", "ticket://0/Please%20describe%20your%20problem"},
                                 {"Frequently asked questions", site + "faq?topic=energy&faq=ok"},
                                 {"Sign in with Facebook", "https://m.facebook.com/login?next=support"},
                                 {"Terms of use", legal}},
                                {"Tell us what happened and we will answer by e-mail."}});
        WebView::SetPage(site + "faq",
                         {"Frequently asked questions",
                          {{"Energy refills over time: more questions", site + "faq?topic=more&faq=ok"},
                           {"Still stuck? Write a ticket", site + "?from=faq"},
                           {"Close", "exit://"}},
                          {"Energy refills by itself over time, up to your maximum."}});
    }
    // Continue leads to the production ticket site, whichever host the player came from.
    WebView::SetPage("https://m.facebook.com/",
                     {"Sign in",
                      {{"Continue", "https://" + hosts.ticketProdHost + "/?signedin=1"}},
                      {"Sign in to reach your tickets."}});
    WebView::SetPage(
        hosts.publicSupportUrl,
        {"Customer support", {{"Close", "exit://"}}, {"Our answers to the most common questions."}});
    WebView::SetPage("http://loadingpage.html", {"Loading...", {}, {}});
    WebView::SetPage("http://errorpage.html", {"Connection problem",
                                               {{"Back", "back://"}, {"Close", "exit://"}},
                                               {"The page could not be loaded."}});
}

}  // namespace quendal
