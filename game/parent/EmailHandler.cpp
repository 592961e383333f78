/*
 * Builds a mailto link from the parent's message and a block of facts about the machine, then asks
 * the platform to open it. The facts come from the kernel, system files and build settings, each
 * with a fallback, so a missing source shortens the report but does not stop the mail. If the link
 * cannot be opened, the support address is shown in a pop-up.
 */
#include "parent/EmailHandler.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>

#include "app/BuildSettings.h"
#include "app/PluginManager.h"
#include "engine/core/Log.h"
#include "engine/platform/SafeFile.h"
#include "engine/platform/Services.h"

namespace {
constexpr const char* kCrLf = "\r\n";

std::string FirstLine(const char* path) {
    const engine::FileRead f = engine::ReadRegularFile(path, 4096);
    if (!f.ok()) return "";
    // With no line break, find gives npos and substr takes the whole text.
    std::string line = f.bytes.substr(0, f.bytes.find('\n'));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

std::string OsDescription(const utsname& u) {
    // PRETTY_NAME="Debian GNU/Linux 12 (bookworm)" names the system better than the kernel does.
    const engine::FileRead f = engine::ReadRegularFile("/etc/os-release", 64 * 1024);
    std::string pretty;
    if (f.ok()) {
        const size_t at = f.bytes.find("PRETTY_NAME=");
        if (at != std::string::npos) {
            // 12 is the length of "PRETTY_NAME=". On a last line without a line break the count
            // comes out far too large, and substr cuts it at the end of the text.
            pretty = f.bytes.substr(at + 12, f.bytes.find('\n', at) - at - 12);
            if (pretty.size() >= 2 && pretty.front() == '"') pretty = pretty.substr(1, pretty.size() - 2);
        }
    }
    const std::string kernel = std::string(u.sysname) + " " + u.release;
    return pretty.empty() ? kernel : pretty + " (" + kernel + ")";
}
}  // namespace

std::string SystemInformation::GetSystemInfo() {
    utsname u{};
    const bool named = uname(&u) == 0;
    std::string model = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    // Where the firmware gives no product name, the machine's network name stands in.
    if (model.empty()) model = named ? u.nodename : "unknown";
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    // Widened before multiplying so that a 32-bit long cannot overflow: 2097152 pages of 4096
    // bytes give 8192. A failed sysconf returns -1 and is reported as 0.
    const long long megabytes = pages > 0 && pageSize > 0 ? static_cast<long long>(pages) * pageSize / (1024 * 1024) : 0;
    std::string text = "~~~~~ SUPPORT INFORMATION ~~~~~";
    // The std::string is needed here, since two plain character pointers cannot be added.
    text += kCrLf + std::string("Application: Tobbi Mini");
    text += kCrLf + std::string("App Version: ") + BuildSettings::Version;
    text += kCrLf + std::string("Device Model: ") + model;
    text += kCrLf + std::string("Architecture: ") + (named ? u.machine : "unknown");
    text += kCrLf + std::string("OS: ") + (named ? OsDescription(u) : "unknown");
    text += kCrLf + std::string("Memory: ") + std::to_string(megabytes);
    // The closing rule is 31 characters wide, the same as the heading.
    text += kCrLf + std::string(31, '~') + kCrLf + kCrLf + kCrLf;
    return text;
}

std::string EmailHandler::MyEscapeUrl(const std::string& url) {
    std::string out;
    // The unsigned type keeps bytes above 127 positive, so each prints as exactly two hex digits:
    // a UTF-8 "é" becomes "%C3%A9".
    for (unsigned char c : url) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the terminating zero.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string EmailHandler::MailLink(const std::string& userMessage) {
    std::string body = userMessage;
    // Leaves space between the parent's words and the support block.
    for (int i = 0; i < 11; ++i) body += kCrLf;
    body += SystemInformation::GetSystemInfo();
    // The address keeps its "@"; everything else of it is encoded like the rest.
    const std::string address = BuildSettings::SupportEmail;
    const size_t at = address.rfind('@');
    const std::string to = at == std::string::npos
                               ? MyEscapeUrl(address)
                               : MyEscapeUrl(address.substr(0, at)) + "@" + MyEscapeUrl(address.substr(at + 1));
    return "mailto:" + to + "?subject=" + MyEscapeUrl(SUBJECT) + "&body=" + MyEscapeUrl(body);
}

void EmailHandler::SendEmail(const std::string& userMessage) {
    if (engine::Platform().OpenLink(MailLink(userMessage))) return;
    engine::log::Warning("The feedback mail could not be opened; the support address is shown instead");
    // Without a plugin manager the warning in the log is the only sign of the failure.
    if (PluginManager::Instance)
        PluginManager::Instance->ShowPopUpWithSingleButton(
            "Write to us", std::string("Please send your feedback to ") + BuildSettings::SupportEmail, "OK", nullptr);
}
