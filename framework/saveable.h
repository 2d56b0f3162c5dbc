#pragma once
// What a manager implements to keep its state in a save file of its own.
//
// SaveData is an ordered JSON value (nlohmann::ordered_json): the dictionary a
// saveable builds keeps its members in the order they were added, and that
// order is the order they are written in. Only the forward declaration is
// included here; a .cpp that builds or reads SaveData includes
// "engine/core/json.h". Store a single character as a one-character string:
// a C++ char put into SaveData becomes a number.

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace GameCore {

using SaveData = nlohmann::ordered_json;

class ISaveable {
public:
    virtual ~ISaveable() = default;

    // The save file's base name, "{SaveFolderPath}/{SaveId}.json"; a fixed plain name.
    virtual std::string SaveId() const = 0;
    // Whether the save manager writes this saveable.
    virtual bool ShouldSave() const = 0;
    virtual void ShouldSave(bool value) = 0;
    // The state to write, as a dictionary (a JSON object). May throw; the save
    // manager then logs it and keeps the previous file.
    virtual SaveData Save() = 0;
};

}  // namespace GameCore
