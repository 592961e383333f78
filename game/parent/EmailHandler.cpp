#include "parent/EmailHandler.h"

#include <sys/utsname.h>

#include <cstdio>

#include "app/BuildSettings.h"
#include "engine/platform/Services.h"

namespace {
std::string PercentEncode(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}
}  // namespace

std::string EmailHandler::MailLink(const std::string& subjectAddition) {
    std::string system = "unknown";
    utsname u{};
    if (uname(&u) == 0) system = std::string(u.sysname) + " " + u.release + " (" + u.machine + ")";
    const std::string subject = "Tobbi Mini Feedback" + (subjectAddition.empty() ? "" : " " + subjectAddition);
    const std::string body = "\n\n---\nApp version: " + std::string(BuildSettings::Version) + "\nSystem: " + system;
    return "mailto:" + std::string(BuildSettings::SupportEmail) + "?subject=" + PercentEncode(subject) +
           "&body=" + PercentEncode(body);
}

void EmailHandler::SendEmail(const std::string& subjectAddition) {
    engine::Platform().OpenLink(MailLink(subjectAddition));
}
