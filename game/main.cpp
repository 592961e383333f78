// Tobbi Mini: balloons to pop and mini-games for toddlers.
#include <cstdio>
#include <string>

#include "app/AppSetup.h"
#include "app/BuildSettings.h"
#include "engine/backend/Host.h"
#include "engine/core/Log.h"
#include "parent/MoreAppsHandler.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = engine::ParseHostOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "tobbi-mini: %s\n%s", error.c_str(), engine::HostUsage());
        return 2;
    }
    if (options->help) {
        std::fputs(engine::HostUsage(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("tobbi-mini %s\n", BuildSettings::Version);
        return 0;
    }
    if (!options->moreAppsUrl.empty()) MoreAppsHandler::hostAddress = options->moreAppsUrl;
    engine::Host host(*options);
    if (!app::SetUpContent(host.engine())) return 1;
    // `--scene FILE` opens one scene on its own (engine showcases, content checks).
    if (!options->startScene.empty()) host.engine().scenes().SetBuildList({options->startScene});
    host.engine().scenes().LoadSceneAsync(0);
    return host.Run();
}
