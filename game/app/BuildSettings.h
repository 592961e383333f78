#pragma once
// Settings of the build: who may pass the parental gate and where the adult links lead. Each can be
// set when configuring (e.g. -DTOBBI_PRIVACY_URL=...); the defaults are the maker's own pages.
#ifndef TOBBI_VERSION
#define TOBBI_VERSION "0.1.0"
#endif
#ifndef TOBBI_PRIVACY_URL
#define TOBBI_PRIVACY_URL "https://tobbi-mini.example/privacy"
#endif
#ifndef TOBBI_TERMS_URL
#define TOBBI_TERMS_URL "https://tobbi-mini.example/terms"
#endif
#ifndef TOBBI_STORE_URL
#define TOBBI_STORE_URL "https://tobbi-mini.example/app"
#endif
#ifndef TOBBI_SUPPORT_EMAIL
#define TOBBI_SUPPORT_EMAIL "support@tobbi-mini.example"
#endif
#ifndef TOBBI_MORE_APPS_URL
#define TOBBI_MORE_APPS_URL ""
#endif
// The home screen's four links to the maker's other apps; an empty one hides its button.
#ifndef TOBBI_APP_LINK_1
#define TOBBI_APP_LINK_1 "https://tobbi-mini.example/apps/balloon-friends"
#endif
#ifndef TOBBI_APP_LINK_2
#define TOBBI_APP_LINK_2 "https://tobbi-mini.example/apps/little-painter"
#endif
#ifndef TOBBI_APP_LINK_3
#define TOBBI_APP_LINK_3 ""
#endif
#ifndef TOBBI_APP_LINK_4
#define TOBBI_APP_LINK_4 ""
#endif

namespace BuildSettings {
// An adult's age range in whole years: the parental gate lets these through.
constexpr int MinAge = 18;
constexpr int MaxAge = 99;
constexpr const char* Version = TOBBI_VERSION;
constexpr const char* PrivacyPolicyUrl = TOBBI_PRIVACY_URL;
constexpr const char* TermsOfServiceUrl = TOBBI_TERMS_URL;
constexpr const char* StorePageUrl = TOBBI_STORE_URL;
constexpr const char* SupportEmail = TOBBI_SUPPORT_EMAIL;
constexpr const char* MoreAppsUrl = TOBBI_MORE_APPS_URL;
constexpr const char* AppLinks[4] = {TOBBI_APP_LINK_1, TOBBI_APP_LINK_2, TOBBI_APP_LINK_3, TOBBI_APP_LINK_4};
}  // namespace BuildSettings
