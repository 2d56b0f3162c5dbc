#include "model/backdrop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <random>
#include <utility>

namespace huebook::authoring {
namespace {

struct Point {
    double x = 0, y = 0;
};

// One cell: its outline as SVG path data and the cells it shares an edge with.
struct Cell {
    std::string path;
    std::vector<int> neighbours;
};

// The same numbers on every machine: the standard engines are fixed, their distributions are
// not.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    double unit() { return engine_() / 4294967296.0; }
    double between(double low, double high) { return low + (high - low) * unit(); }

private:
    std::mt19937 engine_;
};

void appendNumber(std::string& out, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    out += text;
}

void moveTo(std::string& d, Point p, char command = 'M') {
    if (!d.empty())
        d += ' ';
    d += command;
    appendNumber(d, p.x);
    d += ',';
    appendNumber(d, p.y);
}

std::string polygon(const std::vector<Point>& points) {
    std::string d;
    for (std::size_t i = 0; i < points.size(); ++i)
        moveTo(d, points[i], i == 0 ? 'M' : 'L');
    d += " Z";
    return d;
}

// An arc of a circle from where the path is to `to`.
void arcTo(std::string& d, double radius, Point to, bool clockwise) {
    d += " A";
    appendNumber(d, radius);
    d += ',';
    appendNumber(d, radius);
    d += clockwise ? " 0 0,1 " : " 0 0,0 ";
    appendNumber(d, to.x);
    d += ',';
    appendNumber(d, to.y);
}

std::string circle(Point centre, double radius) {
    std::string d;
    moveTo(d, {centre.x + radius, centre.y});
    arcTo(d, radius, {centre.x - radius, centre.y}, true);
    arcTo(d, radius, {centre.x + radius, centre.y}, true);
    d += " Z";
    return d;
}

bool overlapsSquare(const std::vector<Point>& points, double size) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (Point p : points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return x1 > 0 && y1 > 0 && x0 < size && y0 < size;
}

// Cells in columns and rows, those that miss the square left out, and who meets whom.
class CellTable {
public:
    CellTable(int columns, int rows, double size)
        : columns_(columns),
          rows_(rows),
          size_(size),
          index_(static_cast<std::size_t>(columns) * rows, -1) {}

    void add(int column, int row, const std::vector<Point>& outline) {
        if (!overlapsSquare(outline, size_))
            return;
        index_[static_cast<std::size_t>(row) * columns_ + column] = static_cast<int>(cells_.size());
        cells_.push_back({polygon(outline), {}});
    }
    // The cell at a place, or -1 outside the table or where none was added.
    int at(int column, int row) const {
        return column < 0 || column >= columns_ || row < 0 || row >= rows_
                   ? -1
                   : index_[static_cast<std::size_t>(row) * columns_ + column];
    }
    void link(int a, int b) {
        if (a >= 0 && b >= 0) {
            cells_[a].neighbours.push_back(b);
            cells_[b].neighbours.push_back(a);
        }
    }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    std::vector<Cell> take() { return std::move(cells_); }

private:
    int columns_, rows_;
    double size_;
    std::vector<int> index_;
    std::vector<Cell> cells_;
};

// A grid of cells with the four edge neighbours of a square grid, whatever its corners are.
std::vector<Cell> gridCells(int columns, int rows,
                            const std::function<std::vector<Point>(int, int)>& corners,
                            double size) {
    CellTable table(columns, rows, size);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            table.add(i, j, corners(i, j));
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            if (table.at(i, j) < 0)
                continue;
            table.link(table.at(i, j), table.at(i + 1, j));
            table.link(table.at(i, j), table.at(i, j + 1));
        }
    return table.take();
}

// A sunburst: wedges around the centre, cut by rings a cell apart.
std::vector<Cell> rays(double size, double cell) {
    const double centre = size / 2;
    const double reach = size * std::numbers::sqrt2 / 2 + cell;
    const int wedges =
        std::max(8, static_cast<int>(std::lround(std::numbers::pi * size / cell)) & ~1);
    const double inner = cell;
    const int rings = static_cast<int>(std::ceil((reach - inner) / cell));
    std::vector<Cell> cells;
    cells.push_back({circle({centre, centre}, inner), {}});
    auto at = [&](double radius, int wedge) {
        const double angle = 2 * std::numbers::pi * wedge / wedges;
        return Point{centre + radius * std::cos(angle), centre + radius * std::sin(angle)};
    };
    for (int ring = 0; ring < rings; ++ring) {
        const double r0 = inner + ring * cell, r1 = r0 + cell;
        for (int wedge = 0; wedge < wedges; ++wedge) {
            std::string d;
            moveTo(d, at(r0, wedge));
            moveTo(d, at(r1, wedge), 'L');
            arcTo(d, r1, at(r1, wedge + 1), true);
            moveTo(d, at(r0, wedge + 1), 'L');
            arcTo(d, r0, at(r0, wedge), false);
            d += " Z";
            const int id = static_cast<int>(cells.size());
            Cell c{d, {}};
            c.neighbours.push_back(ring == 0 ? 0 : id - wedges);
            c.neighbours.push_back(wedge == 0 ? id + wedges - 1 : id - 1);
            if (wedge == wedges - 1)
                c.neighbours.push_back(id - wedges + 1);
            if (ring == 0)
                cells[0].neighbours.push_back(id);
            else
                cells[id - wedges].neighbours.push_back(id);
            cells.push_back(std::move(c));
        }
    }
    // Each cell names its earlier neighbours; make the relation symmetric for the later ones.
    for (int id = 1; id < static_cast<int>(cells.size()); ++id)
        for (int other : std::vector<int>(cells[id].neighbours))
            if (other > id)
                cells[other].neighbours.push_back(id);
    return cells;
}

// Squares standing on a corner, like a harlequin cloth.
std::vector<Cell> diamonds(double size, double cell) {
    const double step = cell / std::numbers::sqrt2;
    const int n = static_cast<int>(std::ceil(size / step)) / 2 + 2;
    const double centre = size / 2;
    // Lattice corner (u, v) of the square grid turned by 45 degrees about the centre.
    auto corner = [&](int u, int v) {
        return Point{centre + (u - v) * step, centre + (u + v) * step};
    };
    return gridCells(
        2 * n + 1, 2 * n + 1,
        [&](int i, int j) {
            const int u = i - n, v = j - n;
            return std::vector<Point>{corner(u, v), corner(u + 1, v), corner(u + 1, v + 1),
                                      corner(u, v + 1)};
        },
        size);
}

// A honeycomb of pointy-topped hexagons.
std::vector<Cell> hexagons(double size, double cell) {
    const double radius = cell * std::sqrt(2 / (3 * std::numbers::sqrt3));
    const double width = std::numbers::sqrt3 * radius, rowStep = 1.5 * radius;
    CellTable table(static_cast<int>(std::ceil(size / width)) + 2,
                    static_cast<int>(std::ceil(size / rowStep)) + 2, size);
    const double offsetX = (size - (table.columns() - 1) * width) / 2;
    const double offsetY = (size - (table.rows() - 1) * rowStep) / 2;
    for (int r = 0; r < table.rows(); ++r)
        for (int q = 0; q < table.columns(); ++q) {
            const double cx = offsetX + q * width + (r % 2 ? width / 2 : 0);
            const double cy = offsetY + r * rowStep;
            std::vector<Point> points;
            for (int k = 0; k < 6; ++k) {
                const double angle = std::numbers::pi / 3 * k + std::numbers::pi / 6;
                points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
            }
            table.add(q, r, points);
        }
    for (int r = 0; r < table.rows(); ++r)
        for (int q = 0; q < table.columns(); ++q) {
            const int here = table.at(q, r);
            if (here < 0)
                continue;
            table.link(here, table.at(q + 1, r));
            // The row below is shifted half a cell: right on odd rows, left on even ones.
            const int shift = r % 2;
            table.link(here, table.at(q - 1 + shift, r + 1));
            table.link(here, table.at(q + shift, r + 1));
        }
    return table.take();
}

// Crazy paving: a square grid whose corners are nudged, so no two stones are alike.
std::vector<Cell> mosaic(double size, double cell, Dice& dice) {
    const int n = static_cast<int>(std::ceil(size / cell)) + 1;
    const double offset = (size - n * cell) / 2;
    std::vector<Point> corners(static_cast<std::size_t>(n + 1) * (n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            corners[static_cast<std::size_t>(j) * (n + 1) + i] = {
                offset + i * cell + cell * dice.between(-0.28, 0.28),
                offset + j * cell + cell * dice.between(-0.28, 0.28)};
    auto corner = [&](int i, int j) { return corners[static_cast<std::size_t>(j) * (n + 1) + i]; };
    return gridCells(
        n, n,
        [&](int i, int j) {
            return std::vector<Point>{corner(i, j), corner(i + 1, j), corner(i + 1, j + 1),
                                      corner(i, j + 1)};
        },
        size);
}

// Bands that roll like waves, each cut into lengths a half length apart from the next band's.
std::vector<Cell> waves(double size, double cell, Dice& dice) {
    const double band = cell * 0.8, length = cell * 1.25;
    const double amplitude = band * 0.22, wavelength = length * 2;
    CellTable table(static_cast<int>(std::ceil(size / length)) + 2,
                    static_cast<int>(std::ceil(size / band)) + 2, size);
    const double phase = dice.between(0, 2 * std::numbers::pi);
    const double offsetY = (size - (table.rows() - 1) * band) / 2;
    auto crest = [&](int row, double x) {
        return offsetY + (row - 0.5) * band +
               amplitude * std::sin(2 * std::numbers::pi * x / wavelength + phase + row * 0.9);
    };
    const double offsetX = (size - table.columns() * length) / 2;
    for (int r = 0; r < table.rows(); ++r)
        for (int c = 0; c < table.columns(); ++c) {
            const double x0 = offsetX + (c - (r % 2) * 0.5) * length, x1 = x0 + length;
            std::vector<Point> points;
            constexpr int kSteps = 12;
            for (int s = 0; s <= kSteps; ++s) {
                const double x = x0 + (x1 - x0) * s / kSteps;
                points.push_back({x, crest(r, x)});
            }
            for (int s = kSteps; s >= 0; --s) {
                const double x = x0 + (x1 - x0) * s / kSteps;
                points.push_back({x, crest(r + 1, x)});
            }
            table.add(c, r, points);
        }
    for (int r = 0; r < table.rows(); ++r)
        for (int c = 0; c < table.columns(); ++c) {
            table.link(table.at(c, r), table.at(c + 1, r));
            // Odd bands sit half a length to the left of even ones, so a length meets two
            // of the band below.
            const int left = r % 2 ? c - 1 : c;
            table.link(table.at(c, r), table.at(left, r + 1));
            table.link(table.at(c, r), table.at(left + 1, r + 1));
        }
    return table.take();
}

// Round dots in rows on a ground of one tone; the ground is one cell beside every dot.
std::vector<Cell> dots(double size, double cell) {
    const double step = cell * 1.05, rowStep = step * std::numbers::sqrt3 / 2;
    const double radius = step * 0.36;
    const int columns = static_cast<int>(std::ceil(size / step)) + 2;
    const int rows = static_cast<int>(std::ceil(size / rowStep)) + 2;
    std::vector<Cell> cells;
    cells.push_back({polygon({{0, 0}, {size, 0}, {size, size}, {0, size}}), {}});
    const double offsetX = (size - (columns - 1) * step) / 2;
    const double offsetY = (size - (rows - 1) * rowStep) / 2;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const double cx = offsetX + c * step + (r % 2 ? step / 2 : 0);
            const double cy = offsetY + r * rowStep;
            // A dot the frame would cut is left out: half dots read as mistakes.
            if (cx - radius < 0 || cy - radius < 0 || cx + radius > size || cy + radius > size)
                continue;
            cells[0].neighbours.push_back(static_cast<int>(cells.size()));
            cells.push_back({circle({cx, cy}, radius), {0}});
        }
    return cells;
}

// Gives each cell a tone none of its neighbours has, spreading the tones evenly; the seed
// decides among equals.
std::vector<int> toneCells(const std::vector<Cell>& cells, int tones, Dice& dice) {
    std::vector<int> tone(cells.size(), -1);
    std::vector<int> used(static_cast<std::size_t>(tones), 0);
    std::vector<double> preference(static_cast<std::size_t>(tones));
    for (std::size_t id = 0; id < cells.size(); ++id) {
        for (double& p : preference)
            p = dice.unit();
        int best = -1;
        for (int t = 0; t < tones; ++t) {
            bool taken = false;
            for (int other : cells[id].neighbours)
                taken = taken || tone[other] == t;
            if (taken)
                continue;
            if (best < 0 || used[t] < used[best] ||
                (used[t] == used[best] && preference[t] < preference[best]))
                best = t;
        }
        // Only a style with more neighbours than tones gets here; the least used tone will do.
        if (best < 0)
            best = static_cast<int>(std::min_element(used.begin(), used.end()) - used.begin());
        tone[id] = best;
        ++used[best];
    }
    return tone;
}

std::string hexOf(const Tone& tone) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", tone[0], tone[1], tone[2]);
    return text;
}

Tone toneOf(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb)};
}

std::vector<Tone> tonesOf(std::initializer_list<std::uint32_t> values) {
    std::vector<Tone> tones;
    for (std::uint32_t v : values)
        tones.push_back(toneOf(v));
    return tones;
}

constexpr std::string_view kLineColour = "#383838";

}  // namespace

std::optional<BackdropStyle> backdropStyleNamed(std::string_view name) {
    for (BackdropStyle style :
         {BackdropStyle::Rays, BackdropStyle::Diamonds, BackdropStyle::Hexagons,
          BackdropStyle::Mosaic, BackdropStyle::Waves, BackdropStyle::Dots})
        if (nameOf(style) == name)
            return style;
    return std::nullopt;
}

std::string_view nameOf(BackdropStyle style) {
    switch (style) {
        case BackdropStyle::Rays:
            return "rays";
        case BackdropStyle::Diamonds:
            return "diamonds";
        case BackdropStyle::Hexagons:
            return "hexagons";
        case BackdropStyle::Mosaic:
            return "mosaic";
        case BackdropStyle::Waves:
            return "waves";
        case BackdropStyle::Dots:
            return "dots";
    }
    return "mosaic";
}

const std::vector<BackdropTheme>& backdropThemes() {
    // Soft tones, light enough for dark numbers and the art in front, at least 10 apart
    // (CIEDE2000) so none of them merges with another.
    using S = BackdropStyle;
    static const std::vector<BackdropTheme> themes = {
        {"meadow",
         tonesOf({0xcfe8b0, 0xf7e59a, 0xf4c4cf, 0xbfe3d6, 0xe0cdee, 0xfbd5a8}),
         {S::Dots, S::Hexagons, S::Mosaic, S::Rays}},
        {"forest",
         tonesOf({0xcfe2a8, 0xf3e4b4, 0xacd6bc, 0xf6c38a, 0xd8c0b0, 0xc4dde6}),
         {S::Mosaic, S::Hexagons, S::Waves, S::Rays}},
        {"space",
         tonesOf({0xc6cff4, 0xdcc4f2, 0xb9e6e4, 0xf5e3a6, 0xf8c4d0, 0xd2e8c0}),
         {S::Rays, S::Dots, S::Diamonds, S::Hexagons}},
        {"spooky",
         tonesOf({0xf8c99a, 0xd9c5ec, 0xcfe6a7, 0xf4e39c, 0xbcc9e6, 0xf1bcbc}),
         {S::Diamonds, S::Mosaic, S::Rays, S::Dots}},
        {"kitchen",
         tonesOf({0xfad7bd, 0xf6e9a8, 0xf2bfc0, 0xcfe6bd, 0xf0cde6, 0xc5dff0}),
         {S::Diamonds, S::Dots, S::Hexagons, S::Mosaic}},
        {"sky",
         tonesOf({0xbcdaf4, 0xf8e2a8, 0xc2eddc, 0xd8cdf2, 0xf6cab4, 0xe0f2c4}),
         {S::Waves, S::Rays, S::Mosaic, S::Diamonds}},
        {"sunny",
         tonesOf({0xfbe3a0, 0xc8e6f2, 0xf6c7c7, 0xcde9bb, 0xe3cff0, 0xfad3ae}),
         {S::Rays, S::Hexagons, S::Dots, S::Mosaic, S::Waves, S::Diamonds}},
        // The sunny tones and two more, for art of very few colours of its own.
        {"festival",
         tonesOf({0xfbe3a0, 0xc8e6f2, 0xf6c7c7, 0xcde9bb, 0xe3cff0, 0xfad3ae, 0x8ef6e8, 0xa1c3f7}),
         {S::Rays, S::Hexagons, S::Dots, S::Mosaic, S::Waves, S::Diamonds}},
    };
    return themes;
}

const BackdropTheme* backdropThemeNamed(std::string_view name) {
    for (const BackdropTheme& theme : backdropThemes())
        if (theme.name == name)
            return &theme;
    return nullptr;
}

std::string backdropSvg(const Backdrop& backdrop, int size) {
    const double side = size;
    const double cell = std::max(backdrop.cellSize, 4 * backdrop.lineWidth);
    Dice dice(backdrop.seed);
    std::vector<Cell> cells;
    switch (backdrop.style) {
        case BackdropStyle::Rays:
            cells = rays(side, cell);
            break;
        case BackdropStyle::Diamonds:
            cells = diamonds(side, cell);
            break;
        case BackdropStyle::Hexagons:
            cells = hexagons(side, cell);
            break;
        case BackdropStyle::Mosaic:
            cells = mosaic(side, cell, dice);
            break;
        case BackdropStyle::Waves:
            cells = waves(side, cell, dice);
            break;
        case BackdropStyle::Dots:
            cells = dots(side, cell);
            break;
    }
    const std::vector<Tone> tones =
        backdrop.tones.size() >= 2 ? backdrop.tones : tonesOf({0xf3e4b4, 0xc4dde6});
    const std::vector<int> tone = toneCells(cells, static_cast<int>(tones.size()), dice);

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(size) +
                      "\" height=\"" + std::to_string(size) + "\" viewBox=\"0 0 " +
                      std::to_string(size) + ' ' + std::to_string(size) +
                      "\">\n<g stroke=\"none\">\n";
    for (std::size_t id = 0; id < cells.size(); ++id)
        svg += "<path fill=\"" + hexOf(tones[static_cast<std::size_t>(tone[id])]) + "\" d=\"" +
               cells[id].path + "\"/>\n";
    std::string width;
    appendNumber(width, backdrop.lineWidth);
    svg += "</g>\n<g fill=\"none\" stroke=\"" + std::string(kLineColour) + "\" stroke-width=\"" +
           width + "\" stroke-linejoin=\"round\">\n";
    for (const Cell& c : cells)
        svg += "<path d=\"" + c.path + "\"/>\n";
    // The frame: every cell at the edge is closed by it.
    std::string inset, span;
    appendNumber(inset, backdrop.lineWidth / 2);
    appendNumber(span, side - backdrop.lineWidth);
    svg += "<rect stroke-linejoin=\"miter\" x=\"" + inset + "\" y=\"" + inset + "\" width=\"" +
           span + "\" height=\"" + span + "\"/>\n</g>\n</svg>\n";
    return svg;
}

ImageResult drawBackdrop(const Backdrop& backdrop, int size) {
    ImageResult result = rasteriseSvgText(backdropSvg(backdrop, size), size);
    if (result.ok())
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                result.image.at(x, y)[3] = 255;
    return result;
}

void placeOnBackdrop(Image& art, const Image& backdrop) {
    if (art.channels != 4 || backdrop.channels < 3 || art.width != backdrop.width ||
        art.height != backdrop.height)
        return;
    const int w = art.width, h = art.height;
    const auto index = [w](int x, int y) { return static_cast<std::size_t>(y) * w + x; };
    const auto clearAt = [&](int x, int y) { return art.at(x, y)[3] < 128; };
    // The page around the art: the clear pixels reached from the edge without crossing the
    // art. A clear area the art closes in (the inside of line art, a shape left unfilled)
    // keeps its page: the ground never runs through the drawing.
    std::vector<std::uint8_t> around(static_cast<std::size_t>(w) * h, 0);
    std::vector<std::pair<int, int>> reached;
    const auto reach = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h || around[index(x, y)] || !clearAt(x, y))
            return;
        around[index(x, y)] = 1;
        reached.emplace_back(x, y);
    };
    for (int x = 0; x < w; ++x) {
        reach(x, 0);
        reach(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        reach(0, y);
        reach(w - 1, y);
    }
    for (std::size_t next = 0; next < reached.size(); ++next) {
        const auto [x, y] = reached[next];
        reach(x + 1, y);
        reach(x - 1, y);
        reach(x, y + 1);
        reach(x, y - 1);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The art's outer rim, half covered or more, blends with the ground too.
            bool ground = around[index(x, y)] != 0;
            if (!ground && !clearAt(x, y))
                ground =
                    (x > 0 && around[index(x - 1, y)]) || (x + 1 < w && around[index(x + 1, y)]) ||
                    (y > 0 && around[index(x, y - 1)]) || (y + 1 < h && around[index(x, y + 1)]);
            if (!ground)
                continue;
            std::uint8_t* a = art.at(x, y);
            const std::uint8_t* b = backdrop.at(x, y);
            // a is the art over white: art * alpha + 255 * (1 - alpha); swap the white for b.
            const int clear = 255 - a[3];
            for (int c = 0; c < 3; ++c)
                a[c] = static_cast<std::uint8_t>(std::clamp(
                    a[c] + ((b[c] - 255) * clear + (clear > 0 ? -127 : 0)) / 255, 0, 255));
            a[3] = 255;
        }
}

}  // namespace huebook::authoring
