#pragma once
// The feedback mail: opens the mail app addressed to the maker's support, with the app's version
// and the system in the body so a parent's report says where it happened.
#include <string>

struct EmailHandler {
    static void SendEmail(const std::string& subjectAddition);
    // The mailto link SendEmail opens (for tests).
    static std::string MailLink(const std::string& subjectAddition);
};
