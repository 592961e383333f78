#pragma once
// What the fuzz targets share: quiet logs, a scratch folder of the process's own, bytes to a file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"

namespace fuzz {

// Error lines are what bad input is meant to give; echoing millions of them would only slow the run.
inline void Quiet() {
    static const bool once = [] {
        engine::log::SetEchoToStderr(false);
        return true;
    }();
    (void)once;
}

// A folder for this process alone, so that targets (and jobs of one target) can run side by side.
// Removed at exit; a crash leaves it behind in the temporary folder.
inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("tobbi-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Scratch(), ignored);
        });
        return d;
    }();
    return dir;
}

inline void WriteFile(const std::filesystem::path& file, const uint8_t* data, std::size_t size) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzz
