#pragma once
// The UI tree as a script sees it: elements found by a path of node names,
// and what each one shows (rectangle, visibility, interactivity, text).
//
// A path starts at the node of a top-level canvas (one with no canvas above
// it) and names one child per step: "Showcase/Cards/Button". The first
// top-level canvas node with the first name is searched first, in draw order,
// and the first child of each name is taken. Rectangles are the bounding box
// of the element on the screen, in screen pixels, origin bottom-left. Main
// thread only; layouts are brought up to date before anything is measured.

#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/ui_geometry.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace engine::ui {
class Canvas;
}

namespace engine::automation {

// What a path led to: the node, or why there is none.
struct ElementLookup {
    Node* node = nullptr;
    std::string whyNot;  // names the last node found and its children's names
};

ElementLookup findElement(Engine& engine, std::string_view path);

// The path that finds the node, from its canvas's node; its own name alone
// when no canvas is above it.
std::string elementPath(const Node& node);

// Where the element is on the screen.
ui::Box screenRect(const Node& node);
// Active, under no group faded to zero, with a rectangle that has area and
// overlaps the screen and every mask above it, and its graphic (if any) not
// fully transparent.
bool isElementVisible(const Node& node);
// Active, with an enabled receiver of pointer events (for a button or toggle,
// an interactable one) under no group that is not interactable or lets
// pointers through.
bool isElementInteractable(const Node& node);
// The text the node itself shows (its text graphic's), or nothing.
std::optional<std::string> elementText(const Node& node);
// The node's own text, or else the first text below it (a button's label).
std::optional<std::string> elementTextWithin(const Node& node);

// The UI tree as indented JSON text:
//   {"screen": {"width", "height"}, "canvases": [ELEMENT...]}
//   ELEMENT: {"name", "path", "rect": {"x", "y", "width", "height"}, "visible",
//             "interactable", "text" (only where the node has one),
//             "children": [ELEMENT...] (only where it has any)}
std::string dumpUi(Engine& engine);

}  // namespace engine::automation
