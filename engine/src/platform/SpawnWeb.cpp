// A page starts no programs: the browser's C library declares posix_spawnp but has none. Links
// open in a new tab instead (engine/backend/HostWeb.cpp), so the desktop's link opener is never
// reached; should it be, it fails and says so.
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOSYS;
}
