#pragma once
// Platform services the game reaches through the engine: preferences, analytics, links.
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/Analytics.h"
#include "engine/core/Engine.h"
#include "engine/platform/Prefs.h"

namespace engine {

class Services : public EngineModule {
public:
    explicit Services(Engine& engine);
    ~Services() override;

    // Opened on first use in the data folder (`--data-dir` or the user's XDG folders).
    Prefs& prefs();
    Analytics& analytics();

    // Opens a link in the browser or mail app. Only https:, http: and mailto: links are opened; the
    // opener is started directly with the link as its one argument (no shell) and never waited
    // for. A headless engine starts nothing and logs "Open link: " with the link instead. Returns
    // whether the link was handed over. Tests replace `linkOpener` to see what would open.
    bool OpenLink(const std::string& url);
    std::function<bool(const std::string& url)> linkOpener;
    static bool IsAllowedLink(const std::string& url);

private:
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Analytics> analytics_;
};

Services& Platform();

}  // namespace engine
