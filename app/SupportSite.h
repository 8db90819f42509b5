#pragma once
// The outside sites the support-ticket view meets, scripted for play: the ticket site (a page
// whose links create or refuse a ticket, open its FAQ and sign in), its FAQ page, a sign-in
// page, the public support site, and the packaged loading and error pages.
namespace quendal {

void InstallSupportSite();

}  // namespace quendal
