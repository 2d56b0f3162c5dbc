/*
 * Answers questions about the live UI tree: which node a path leads to, where it lies on the
 * screen, whether it is shown and takes pointer input, and what the whole tree looks like as JSON.
 * findElement and dumpUi both begin with topLevelCanvases, which updates the layouts. The
 * functions that take a node request no such update themselves, so after a change to the tree a
 * new lookup should come before measuring. Results are computed afresh on each call, with nothing
 * cached.
 */
#include "engine/automation/ui_query.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clip_mask.h"
#include "engine/ui/graphic.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/pressable.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"

namespace engine::automation {
namespace {

// The walk starts at the parent, so a node's own canvas does not count.
bool hasCanvasAbove(const Node& node) {
    for (const Node* up = node.parent(); up; up = up->parent()) {
        if (up->getComponent<ui::Canvas>())
            return true;
    }
    return false;
}

// Top-level canvases in draw order, their layouts brought up to date.
std::vector<ui::Canvas*> topLevelCanvases(Engine& engine) {
    std::vector<ui::Canvas*> canvases;
    // Inactive canvases are included so that a path into a hidden screen still resolves and can be
    // reported as not visible, rather than as missing.
    for (ui::Canvas* canvas : engine.findComponents<ui::Canvas>(Inactive::Include)) {
        if (!hasCanvasAbove(canvas->node()))
            canvases.push_back(canvas);
    }
    // Stability matters: canvases with equal sort order keep the order in which the engine listed
    // them, and that decides which of two namesakes is searched first.
    std::stable_sort(
        canvases.begin(), canvases.end(),
        [](const ui::Canvas* a, const ui::Canvas* b) { return a->sortOrder() < b->sortOrder(); });
    for (ui::Canvas* canvas : canvases)
        canvas->updateLayout();
    return canvases;
}

// The names are views into the path, which must outlive them. The result has at least one entry,
// since an empty path gives one empty name, so callers may use front() unchecked. "A/B" gives "A"
// and "B".
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> names;
    std::size_t begin = 0;
    while (begin <= path.size()) {
        std::size_t slash = std::min(path.find('/', begin), path.size());
        names.push_back(path.substr(begin, slash - begin));
        begin = slash + 1;
    }
    return names;
}

std::string childNames(const Node& node) {
    if (node.childCount() == 0)
        return "it has no children";
    std::string names = "its children are";
    for (std::size_t i = 0; i < node.childCount(); ++i)
        names += str(i ? ", \"" : " \"", node.child(i).name(), "\"");
    return names;
}

ui::UiGraphic* activeGraphic(const Node& node) {
    for (ui::UiGraphic* graphic : node.getComponents<ui::UiGraphic>()) {
        if (graphic->isActiveAndEnabled())
            return graphic;
    }
    return nullptr;
}

// Strict comparisons mean that boxes sharing just an edge do not overlap: spans 0 to 100 and 100
// to 200 are apart.
bool overlaps(const ui::Box& a, const ui::Box& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Rounds to hundredths in double, since a float such as 33.33 would show stray digits once widened
// for the JSON.
double rounded(float value) {
    return std::round(double(value) * 100.0) / 100.0;
}

// Recurses through all children, hidden ones included, so the dump can show why an element is
// missing from the screen. The ordered JSON type keeps keys in the order they are set here.
json::OrderedJson describe(const Node& node) {
    const ui::Box rect = screenRect(node);
    json::OrderedJson element;
    element["name"] = node.name();
    element["path"] = elementPath(node);
    element["rect"] = {{"x", rounded(rect.x)},
                       {"y", rounded(rect.y)},
                       {"width", rounded(rect.width)},
                       {"height", rounded(rect.height)}};
    element["visible"] = isElementVisible(node);
    element["interactable"] = isElementInteractable(node);
    if (auto text = elementText(node))
        element["text"] = *text;
    if (node.childCount() > 0) {
        json::OrderedJson children = json::OrderedJson::array();
        for (std::size_t i = 0; i < node.childCount(); ++i)
            children.push_back(describe(node.child(i)));
        element["children"] = std::move(children);
    }
    return element;
}

}  // namespace

ElementLookup findElement(Engine& engine, std::string_view path) {
    const std::vector<std::string_view> names = splitPath(path);
    ElementLookup best{.whyNot = str("no canvas is named \"", names.front(), "\"")};
    // Counts how many names the best failed attempt matched, so that the error describes the
    // canvas where the path got furthest.
    std::size_t bestDepth = 0;
    for (ui::Canvas* canvas : topLevelCanvases(engine)) {
        Node* node = &canvas->node();
        if (node->name() != names.front())
            continue;
        std::size_t depth = 1;
        for (; depth < names.size(); ++depth) {
            // Follows one child per name and does not go back to try a sibling with the same name.
            Node* child = node->findChild(names[depth]);
            if (!child)
                break;
            node = child;
        }
        // Holds at once for a one-name path, which returns the canvas's own node.
        if (depth == names.size())
            return {.node = node};
        // A matching canvas has depth 1 or more, so its message replaces the "no canvas" one. For
        // A/B/C, a canvas A that has B reaches 2 and outranks another A without B at 1; on a tie
        // the later canvas wins.
        if (depth >= bestDepth) {
            bestDepth = depth;
            best.whyNot = str("\"", elementPath(*node), "\" has no child \"", names[depth], "\"; ",
                              childNames(*node));
        }
    }
    return best;
}

std::string elementPath(const Node& node) {
    std::vector<const Node*> chain;
    for (const Node* up = &node; up; up = up->parent()) {
        chain.push_back(up);
        // A nested canvas does not end the walk, because findElement starts its paths at top-level
        // canvases.
        if (up->getComponent<ui::Canvas>() && !hasCanvasAbove(*up))
            break;
        if (!up->parent() || !up->parent()->parent())
            break;  // an engine root is not part of any path
    }
    std::string path;
    // The chain was gathered from the node upwards, so it is read backwards to put the outermost
    // name first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        path += (path.empty() ? "" : "/") + (*it)->name();
    return path;
}

// Transforms all four corners because a rotated or mirrored element can have any of them as its
// extreme. A 100 by 100 square turned by 45 degrees gives a box about 141 wide.
ui::Box screenRect(const Node& node) {
    const ui::Placement placement = ui::UiRect::placementOf(node);
    const ui::Box& r = placement.rect;
    const ui::Vec2 corners[] = {{r.x, r.y}, {r.xMax(), r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}};
    // Seeded from a real corner; starting at zero would stretch the box to the screen's origin.
    ui::Vec2 low = placement.toScreen.apply(corners[0]);
    ui::Vec2 high = low;
    for (const ui::Vec2& corner : corners) {
        const ui::Vec2 p = placement.toScreen.apply(corner);
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

bool isElementVisible(const Node& node) {
    if (!node.isActiveInHierarchy())
        return false;
    const ui::Box rect = screenRect(node);
    if (rect.width <= 0.0f || rect.height <= 0.0f)
        return false;
    const ScreenSize screen = node.engine().screen();
    // A partial overlap is enough, so an element half off the screen still counts as visible.
    if (!overlaps(rect, {0.0f, 0.0f, float(screen.width), float(screen.height)}))
        return false;
    // A node without an enabled graphic passes, so plain containers can be visible.
    if (const ui::UiGraphic* graphic = activeGraphic(node);
        graphic && (graphic->color().a == 0 || graphic->tint().a == 0))
        return false;
    // Starts at the node itself, so its own opacity group counts, whereas a mask is applied just
    // to nodes below it. A mask without an enabled graphic clips nothing here. Each mask is
    // compared with the element's full box, not with what outer masks leave of it.
    for (const Node* up = &node; up; up = up->parent()) {
        if (const auto* group = up->getComponent<ui::OpacityGroup>();
            group && group->isActiveAndEnabled() && group->alpha() <= 0.0f)
            return false;
        if (const auto* mask = up->getComponent<ui::ClipMask>();
            up != &node && mask && mask->isActiveAndEnabled() && activeGraphic(*up) &&
            !overlaps(rect, screenRect(*up)))
            return false;
    }
    return true;
}

bool isElementInteractable(const Node& node) {
    if (!node.isActiveInHierarchy() || !ui::isInteractableAt(node))
        return false;
    for (const Node* up = &node; up; up = up->parent()) {
        if (const auto* group = up->getComponent<ui::OpacityGroup>();
            group && group->isActiveAndEnabled() && !group->blocksInput())
            return false;
    }
    // The first enabled component that handles pointers decides the answer, so component order
    // matters. Pressable is tested ahead of the receiver types so that its own interactable state
    // counts even if it is also a receiver.
    for (Component* component : node.getComponents<Component>()) {
        if (!component->isActiveAndEnabled())
            continue;
        if (auto* pressable = dynamic_cast<ui::Pressable*>(component))
            return pressable->isInteractable();
        if (dynamic_cast<ui::PressReceiver*>(component) ||
            dynamic_cast<ui::ClickReceiver*>(component) ||
            dynamic_cast<ui::DragReceiver*>(component))
            return true;
    }
    return false;
}

std::optional<std::string> elementText(const Node& node) {
    if (const auto* text = node.getComponent<ui::TextGraphic>())
        return text->text();
    return std::nullopt;
}

std::optional<std::string> elementTextWithin(const Node& node) {
    if (const auto* text = node.findComponentBelow<ui::TextGraphic>())
        return text->text();
    return std::nullopt;
}

std::string dumpUi(Engine& engine) {
    json::OrderedJson root;
    root["screen"] = {{"width", engine.screen().width}, {"height", engine.screen().height}};
    json::OrderedJson canvases = json::OrderedJson::array();
    // Nested canvases get no entry of their own in this list; they appear among the children of
    // the canvas that holds them.
    for (ui::Canvas* canvas : topLevelCanvases(engine))
        canvases.push_back(describe(canvas->node()));
    root["canvases"] = std::move(canvases);
    // The final newline ends the last line when the text goes to a terminal or file.
    return root.dump(2) + "\n";
}

}  // namespace engine::automation
