#pragma once

#include <map>
#include <vector>

namespace fenx {

class Database;

// The schema migrations, each keyed by the version it upgrades from.
class DbUpdater {
public:
    static constexpr int kDbVersion = 4;

    static const std::map<int, std::vector<const char*>>& migrations();
    // Runs, in key order, every migration k with from <= k < to.
    static void migrate(Database& db, int from, int to);
};

} // namespace fenx
