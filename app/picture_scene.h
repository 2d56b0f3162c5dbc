#pragma once
// The picture scene (--scene picture): one picture of the shipped library on
// the play screen's picture panel, with the plain tap rule, so a picture can
// be panned, zoomed and coloured before the game screen exists.
//
//   --picture NAME   a built-in picture (assets/Data/NAME); default the first
//                    level file there. Only a plain name is accepted.
//   --color N        the colour selected first, by its number (1 = the first).
//   --autocolor N    debug: colours every region but the last N at start.
//
// Keys: 1-9 select colours 1-9, Tab or Right the next colour, Left the
// previous one, Up zooms in on the selected colour's smallest uncoloured
// region, Down back out, back leaves. The palette strip at the bottom selects by tap.
// Progress is saved like the game's, in the data folder.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {
class Node;
class Resources;
}  // namespace engine

namespace huebook {

struct PictureSceneOptions {
    std::string picture;  // empty: the default picture
    std::int32_t colorNumber = 1;
    std::optional<std::int32_t> autocolorLeft;
};

// Reads the scene's flags; call before the scene is built.
void configurePictureScene(std::span<const char* const> args);

// Whether a --picture value is a plain picture name: 1 to 100 letters, digits, '_' or '-'.
bool isPlainPictureName(std::string_view name);
// The built-in picture a name picks: the name itself when assets/Data holds a
// level file of exactly that name, else (logged) the first level file there;
// empty when there is none.
std::string resolveBuiltInPicture(const engine::Resources& resources, std::string_view name);

void buildPictureScene(engine::Node& root);

}  // namespace huebook
