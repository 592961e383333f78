#pragma once
// The feedback mail: opens the mail app addressed to the maker's support, with a block of device
// information in the body so a parent's report says where it happened. Where no mail app opens,
// a pop-up shows the support address instead.
#include <string>

struct EmailHandler {
    static constexpr const char* SUBJECT = "FeedBack - Tobbi Mini";
    static void SendEmail(const std::string& userMessage);
    // Percent-encodes every byte but the unreserved ones; a space becomes "%20", never "+".
    static std::string MyEscapeUrl(const std::string& url);
    // The mailto link SendEmail opens.
    static std::string MailLink(const std::string& userMessage);
};

struct SystemInformation {
    // The support block: application, version, device, architecture, system and memory.
    static std::string GetSystemInfo();
};
