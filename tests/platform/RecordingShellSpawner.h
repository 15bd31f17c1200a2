#pragma once
// Stands in for the real spawner while it lives: records every program that
// would start and answers with a chosen result, starting nothing.
#include "platform/shell/Shell.h"

#include <map>
#include <string>
#include <vector>

class RecordingShellSpawner : public IShellSpawner {
public:
    struct Call {
        std::string path;
        std::vector<std::string> args;
        bool waited;
    };

    RecordingShellSpawner() { SetShellSpawnerForTests(this); }
    ~RecordingShellSpawner() override { SetShellSpawnerForTests(nullptr); }
    RecordingShellSpawner(const RecordingShellSpawner&) = delete;
    RecordingShellSpawner& operator=(const RecordingShellSpawner&) = delete;

    int Spawn(const std::string& path, const std::vector<std::string>& args) override {
        return Record(path, args, false);
    }
    int SpawnAndWait(const std::string& path, const std::vector<std::string>& args) override {
        return Record(path, args, true);
    }

    std::vector<Call> calls;
    std::map<std::string, int> results; // by program; 0 for any other

private:
    int Record(const std::string& path, const std::vector<std::string>& args, bool waited) {
        calls.push_back({path, args, waited});
        const auto found = results.find(path);
        return found == results.end() ? 0 : found->second;
    }
};
