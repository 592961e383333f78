#pragma once
// The web toolchain's C++ library (libc++ 13) has std::from_chars and std::to_chars for integers
// only; the engine also reads and writes floating-point numbers with them. These fill the gap with
// the same contract: no leading blanks or '+', no hex unless asked, shortest text that reads back
// the same value. Forced into every source of the browser build (web/CMakeLists.txt).
#ifdef __cplusplus
#include <charconv>
#include <version>
#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    const string text(first, last);
    // strtod takes more than from_chars does: blanks, a sign of '+', hex without being asked.
    const bool hexAllowed = fmt == chars_format::hex;
    if (text.empty() || text[0] == ' ' || text[0] == '\t' || text[0] == '\n' || text[0] == '+' ||
        (!hexAllowed && text.find_first_of("xX") != string::npos))
        return {first, errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const double parsed = strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc()};
}

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    double d = 0;
    const from_chars_result r = from_chars(first, last, d, fmt);
    if (r.ec == errc()) value = static_cast<float>(d);
    return r;
}

// The shortest decimal text that reads back as the same number.
template <typename T>
to_chars_result ShortestToChars(char* first, char* last, T value, int maxDigits) {
    char buf[64];
    int n = 0;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        n = snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (static_cast<T>(strtod(buf, nullptr)) == value) break;
    }
    if (n < 0 || n > last - first) return {last, errc::value_too_large};
    for (int i = 0; i < n; ++i) first[i] = buf[i];
    return {first + n, errc()};
}

inline to_chars_result to_chars(char* first, char* last, float value) { return ShortestToChars(first, last, value, 9); }
inline to_chars_result to_chars(char* first, char* last, double value) { return ShortestToChars(first, last, value, 17); }

}  // namespace std
#endif
#endif
