// journal-viewer: prints the last events of a data folder's analytics journal,
// so a maker can see what the game reported to Firebase and Adjust.
//
//   journal-viewer DATA_FOLDER [--last N] [--name NAME]... [--json]
//
// Reads analytics/events.1.jsonl (the older part) and analytics/events.jsonl
// in the folder and prints the last N entries (20 by default), oldest first,
// one a line: time, service, kind, name, then the parameters as key=value (or
// the property's value). --name keeps only entries of that name (give it more
// than once for several); --json prints the entries as they are stored.
// Unreadable lines are skipped and counted on standard error. Exit status 1
// when the folder has no journal, 2 for a wrong command line.

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

int usage() {
    std::cerr << "usage: journal-viewer DATA_FOLDER [--last N] [--name NAME]... [--json]\n";
    return 2;
}

std::string valueText(const ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::string describe(const ordered_json& entry) {
    std::string line = entry.value("time", "?") + " " + entry.value("service", "?") + " " +
                       entry.value("type", "?") + " " + entry.value("name", "?");
    if (entry.contains("value"))
        line += " = " + valueText(entry["value"]);
    if (entry.contains("params") && entry["params"].is_object()) {
        for (const auto& [key, value] : entry["params"].items())
            line += " " + key + "=" + valueText(value);
    }
    for (const char* extra : {"revenue", "currency", "transaction_id"}) {
        if (entry.contains(extra))
            line += std::string(" ") + extra + ":" + valueText(entry[extra]);
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    const fs::path folder = argv[1];
    long last = 20;
    bool raw = false;
    std::set<std::string> names;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--json") {
            raw = true;
        } else if ((arg == "--last" || arg == "--name") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--name") {
                names.insert(value);
                continue;
            }
            char* end = nullptr;
            last = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || last < 0)
                return usage();
        } else {
            return usage();
        }
    }

    const fs::path files[] = {folder / "analytics" / "events.1.jsonl",
                              folder / "analytics" / "events.jsonl"};
    bool found = false;
    long broken = 0;
    std::deque<std::pair<std::string, ordered_json>> kept;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        if (!in)
            continue;
        found = true;
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty())
                continue;
            ordered_json entry = ordered_json::parse(line, nullptr, false);
            if (entry.is_discarded() || !entry.is_object()) {
                ++broken;
                continue;
            }
            if (!names.empty() && !names.contains(entry.value("name", "")))
                continue;
            kept.emplace_back(std::move(line), std::move(entry));
            if (static_cast<long>(kept.size()) > last)
                kept.pop_front();
        }
    }
    if (!found) {
        std::cerr << "journal-viewer: no analytics journal in " << folder.string() << "\n";
        return 1;
    }
    for (const auto& [line, entry] : kept)
        std::cout << (raw ? line : describe(entry)) << "\n";
    if (broken > 0)
        std::cerr << "journal-viewer: skipped " << broken << " unreadable line(s)\n";
    return 0;
}
