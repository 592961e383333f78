#pragma once
// Small settings that outlive a run (volume, unlocked games, parent-area choices): integers and
// strings under string keys, kept in one JSON file. Every change is written at once, and a
// half-written file can never replace the last good one.
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Prefs {
public:
    // Loads `file`. A missing file means no values. An unreadable or damaged one, anything that is
    // not a regular file (a pipe, a device or a link to one, a folder) and a file above
    // kMaxConfigFileBytes are moved aside (one error line) and the store starts empty; nothing of
    // that blocks. A relative `file` means there was no folder to keep them in: the values then
    // live in memory only, and nothing is read or written in the working folder.
    explicit Prefs(std::filesystem::path file);

    // Each key holds one kind of value: reading it as the other kind gives the default.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    bool HasKey(const std::string& key) const;

    // Setting a key replaces whatever kind it held. Each change saves at once.
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, std::string value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Every key with its value as text, sorted by key.
    std::vector<std::pair<std::string, std::string>> Entries() const;

    // Writes the file now. A failure is logged (once until a save works again); values stay in memory.
    void Save();

    const std::filesystem::path& File() const { return file_; }

private:
    void Load();

    std::filesystem::path file_;
    std::map<std::string, int> ints_;
    std::map<std::string, std::string> strings_;
    bool onDisk_ = true;
    bool saveFailing_ = false;
};

}  // namespace engine
