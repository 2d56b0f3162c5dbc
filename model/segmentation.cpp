// Sections: colour space, stroke mask, palette, the region loop (outline, components, merging),
// colours for uncoloured art, the line image.
#include "model/segmentation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace huebook {
namespace {

using Rgb = std::array<std::uint8_t, 3>;
// Palette indices count from 0, so a negative label can't clash with one; code that reads
// palette[label] has to rule this value out first.
constexpr std::int32_t kStroke = -1;  // label of stroke pixels

// --- Colour space -------------------------------------------------------------------------

struct Lab {
    // CIELAB: l runs from 0 for black to about 100 for white; a and b are both near 0 for greys
    // and move away from 0 as a colour gets more vivid.
    double l = 0, a = 0, b = 0;
};

// Undoes the sRGB transfer curve: 0..255 in, linear light 0..1 out. It takes a double so that
// palette means can be converted without rounding them first.
double linearOf(double channel) {
    double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The cube root gets too steep near zero, so a straight line replaces it there; both branches give
// about 0.2069 at the switch, so there is no jump.
double labCurve(double t) {
    return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0;
}

// Linear RGB to XYZ to CIELAB. The divisions by 0.95047 and 1.08883 scale to the D65 white point,
// so 255, 255, 255 comes out with l at 100 and a and b next to 0.
Lab labOf(double r, double g, double b) {
    double lr = linearOf(r), lg = linearOf(g), lb = linearOf(b);
    double x = (0.4124 * lr + 0.3576 * lg + 0.1805 * lb) / 0.95047;
    double y = 0.2126 * lr + 0.7152 * lg + 0.0722 * lb;
    double z = (0.0193 * lr + 0.1192 * lg + 0.9505 * lb) / 1.08883;
    double fx = labCurve(x), fy = labCurve(y), fz = labCurve(z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Squared, to spare a square root in the inner loops; limits must be squared before comparing, as
// merge2 is in buildPalette (a mergeDistance of 8 becomes 64).
double distance2(const Lab& p, const Lab& q) {
    return (p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b);
}

double radians(double degrees) {
    return degrees * 3.14159265358979323846 / 180.0;
}

// CIEDE2000 (Sharma, Wu and Dalal's formulation), hue angles in degrees.
double ciede2000(const Lab& p, const Lab& q) {
    const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b);
    const double cMean7 = std::pow((c1 + c2) / 2, 7);
    // Stretches a for dull colours: with two greys cMean7 is 0 and g is 0.5, so a grows by half;
    // for vivid pairs g falls towards 0 and a stays nearly as it is.
    const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + 6103515625.0)));  // 25^7
    const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
    auto hueOf = [](double b, double a) {
        // A pure grey has no hue; 0 stands in, and the c1p * c2p tests below keep it from being
        // used as a real angle.
        if (a == 0 && b == 0)
            return 0.0;
        double h = std::atan2(b, a) * 180.0 / 3.14159265358979323846;
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hueOf(p.b, a1), h2 = hueOf(q.b, a2);
    const double dL = q.l - p.l, dC = c2p - c1p;
    double dh = 0;
    // Takes the short way round the hue circle: from 350 to 10 degrees the plain difference is
    // -340, which becomes 20. With a grey on either side the hue difference stays 0.
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(radians(dh / 2));
    const double lMean = (p.l + q.l) / 2, cMeanP = (c1p + c2p) / 2;
    // If one colour is grey its hue is 0, so the sum is just the other one's hue. Otherwise the
    // mean must lie on the short arc: for 350 and 10 it is (360 - 360) / 2 = 0, where a plain
    // average would give 180, the opposite hue.
    double hMean = h1 + h2;
    if (c1p * c2p != 0) {
        if (std::abs(h1 - h2) <= 180)
            hMean = (h1 + h2) / 2;
        else
            hMean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(radians(hMean - 30)) +
                     0.24 * std::cos(radians(2 * hMean)) + 0.32 * std::cos(radians(3 * hMean + 6)) -
                     0.20 * std::cos(radians(4 * hMean - 63));
    // Largest, 30, at a mean hue of 275 degrees and fading quickly to both sides, so the cross
    // term rt below matters for blues and hardly elsewhere.
    const double dTheta = 30 * std::exp(-((hMean - 275) / 25) * ((hMean - 275) / 25));
    const double cMeanP7 = std::pow(cMeanP, 7);
    const double rc = 2 * std::sqrt(cMeanP7 / (cMeanP7 + 6103515625.0));
    const double l50 = (lMean - 50) * (lMean - 50);
    // Lightness differences weigh most around mid grey: sl is 1 at a mean of 50 and about 1.75 at
    // 0 or 100, where the same dL counts for less.
    const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    const double sc = 1 + 0.045 * cMeanP, sh = 1 + 0.015 * cMeanP * t;
    const double rt = -std::sin(radians(2 * dTheta)) * rc;
    const double tl = dL / sl, tc = dC / sc, th = dH / sh;
    return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

Lab labOf(const Rgb& c) {
    return labOf(c[0], c[1], c[2]);
}

// Near-white counts as white, so paper that is slightly off, such as 252, 251, 250, still seeds
// the exact white entry in buildPalette.
bool isWhite(const Rgb& c) {
    return c[0] >= 250 && c[1] >= 250 && c[2] >= 250;
}

// --- Stroke mask --------------------------------------------------------------------------

// Binary erosion (all) or dilation (any) with a square window, separably via running counts.
std::vector<std::uint8_t> squareFilter(const std::vector<std::uint8_t>& mask, int w, int h,
                                       int radius, bool erode) {
    // The mask must hold only 0 and 1, as the running count adds its bytes up; the result does
    // too, so calls can be chained. The cost per pixel doesn't depend on the radius.
    std::vector<std::uint8_t> rows(mask.size()), out(mask.size());
    int window = 2 * radius + 1;
    auto pass = [&](const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& result,
                    int lines, int length, std::size_t lineStep, std::size_t step) {
        for (int line = 0; line < lines; ++line) {
            const std::size_t base = line * lineStep;
            int count = 0;
            // Starts before the line so that the window is already filled when i reaches 0: by
            // then positions 0 to radius have entered. Nothing is written while i is negative.
            for (int i = -radius - 1; i < length; ++i) {
                int enter = i + radius, leave = i - radius - 1;
                if (enter >= 0 && enter < length)
                    count += in[base + enter * step];
                if (leave >= 0)
                    count -= in[base + leave * step];
                if (i < 0)
                    continue;
                // Outside the picture counts as set for erosion, so edges do not erode.
                int outside = std::max(0, radius - i) + std::max(0, i + radius - (length - 1));
                // With radius 15 the window is 31 wide. At i = 0, 15 of its positions lie outside,
                // so erosion asks that the 16 inside are all set. Dilation ignores the outside and
                // needs one set pixel.
                result[base + i * step] =
                    erode ? (count + outside == window ? 1 : 0) : (count > 0 ? 1 : 0);
            }
        }
    };
    // First along the rows, then down the columns of that result; the two line windows together
    // act as one square window. The last two arguments are the step between lines and the step
    // along a line.
    pass(mask, rows, h, w, static_cast<std::size_t>(w), 1);
    pass(rows, out, w, h, 1, static_cast<std::size_t>(w));
    return out;
}

// --- Palette ------------------------------------------------------------------------------

struct PaletteEntry {
    // Mean channel values on the 0..255 scale, kept as doubles so that repeated merges don't pile
    // up rounding; weight is the number of pixels behind them.
    double r = 0, g = 0, b = 0;
    double weight = 0;
    bool pinnedWhite = false;
    Lab lab() const { return labOf(r, g, b); }
    // The colour as it ships: distances are judged on it, not on the unrounded mean.
    Rgb rounded() const {
        return {static_cast<std::uint8_t>(std::lround(r)),
                static_cast<std::uint8_t>(std::lround(g)),
                static_cast<std::uint8_t>(std::lround(b))};
    }
};

// Folds entry j into entry i, weighted; white stays exact and absorbs what merges into it.
void mergeInto(std::vector<PaletteEntry>& palette, std::size_t i, std::size_t j) {
    // Moves white into slot i, the one that survives. Callers pass i < j, so the erase at the end
    // leaves slot i where it is.
    if (palette[j].pinnedWhite)
        std::swap(palette[i], palette[j]);
    PaletteEntry& a = palette[i];
    const PaletteEntry& b = palette[j];
    // An entry that won no pixels has weight 0; counting it as 1 keeps the division below defined.
    // Weights 300 and 100 with reds 200 and 100 give (60000 + 10000) / 400 = 175.
    double wa = std::max(a.weight, 1.0), wb = std::max(b.weight, 1.0);
    if (!a.pinnedWhite) {
        a.r = (a.r * wa + b.r * wb) / (wa + wb);
        a.g = (a.g * wa + b.g * wb) / (wa + wb);
        a.b = (a.b * wa + b.b * wb) / (wa + wb);
    }
    a.weight = wa + wb;
    // Shifts every later entry down by one and ends the use of a and b, so callers must drop any
    // indices or Lab values they hold and start their search again.
    palette.erase(palette.begin() + static_cast<std::ptrdiff_t>(j));
}

// Hue group of a colour: a 30 degree sector of CIELCh, or 12 for the greys.
int hueGroupOf(const Lab& lab) {
    // Below a chroma of 12 the hue angle is too unsteady to sort by, so dull colours share one
    // group whatever their hue.
    if (std::hypot(lab.a, lab.b) < 12)
        return 12;
    double h = std::atan2(lab.b, lab.a) * 180.0 / 3.14159265358979323846;
    // A hue of 95 degrees gives group 3. The remainder catches a tiny negative angle that rounds
    // to exactly 360 when 360 is added, which would otherwise land in the group of the greys.
    return static_cast<int>((h < 0 ? h + 360 : h) / 30) % 12;
}

// Colours a player can tell apart: merges the closest pair while two colours are nearer than
// minColorDistance, then the closest pair of a hue while it has more than maxShadesPerHue.
void separateShades(std::vector<PaletteEntry>& palette, const SegmentationSettings& settings) {
    // Each round merges one pair and then works out colours, groups and counts afresh, because a
    // merge moves a mean and shifts the indices. The palette shrinks by one each time, so the loop
    // ends.
    for (;;) {
        std::vector<Lab> labs;
        std::vector<int> groups;
        for (const PaletteEntry& e : palette) {
            labs.push_back(labOf(e.rounded()));
            groups.push_back(hueGroupOf(labs.back()));
        }
        std::vector<int> shades(13, 0);
        for (int g : groups)
            ++shades[g];
        // Starting at the limit means only pairs strictly nearer than it are found. White may take
        // part here, so a very pale colour can be absorbed into it by mergeInto.
        double best = settings.minColorDistance;
        std::size_t bi = 0, bj = 0;
        for (std::size_t i = 0; i < palette.size(); ++i)
            for (std::size_t j = i + 1; j < palette.size(); ++j) {
                double d = ciede2000(labs[i], labs[j]);
                if (d < best && !(palette[i].pinnedWhite && palette[j].pinnedWhite)) {
                    best = d;
                    bi = i;
                    bj = j;
                }
            }
        // A pair that was found has bi < bj, so equal indices mean that there was none.
        if (bi == bj) {
            // Every pair is far enough apart: now the crowded hues.
            best = std::numeric_limits<double>::max();
            for (std::size_t i = 0; i < palette.size(); ++i)
                for (std::size_t j = i + 1; j < palette.size(); ++j) {
                    // White is never merged for crowding, yet it counts among the greys: with a
                    // limit of 5, white and five greys make six, so the two closest greys merge.
                    if (groups[i] != groups[j] || shades[groups[i]] <= settings.maxShadesPerHue ||
                        palette[i].pinnedWhite || palette[j].pinnedWhite)
                        continue;
                    double d = ciede2000(labs[i], labs[j]);
                    if (d < best) {
                        best = d;
                        bi = i;
                        bj = j;
                    }
                }
        }
        if (bi == bj)
            return;
        mergeInto(palette, bi, bj);
    }
}

// Palette from the flat parts of the art: heavy colour bins seed it, a few weighted k-means
// steps refine it in CIELAB, then near-duplicates merge. Pure white stays exact and distinct.
std::vector<Rgb> buildPalette(const RasterImage& rgb, const std::vector<std::int32_t>& label,
                              const SegmentationSettings& settings) {
    const int w = rgb.width, h = rgb.height;
    struct Bin {
        double weight = 0, r = 0, g = 0, b = 0;
    };
    // One bin for each colour at 5 bits a channel, 32768 in all. Each sums the true channel
    // values, so its mean is finer than the 8-step grid.
    std::vector<Bin> bins(1 << 15);
    auto binOf = [](const std::uint8_t* p) {
        // For example 255, 128, 0 becomes 31, 16, 0 and lands in bin 31 * 1024 + 16 * 32 = 32256.
        return (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | p[2] >> 3;
    };
    auto addAll = [&](bool flatOnly) {
        double added = 0;
        // Stops one short of the right and bottom edges because the flatness test reads the pixel
        // to the right and the one below.
        for (int y = 0; y + 1 < h; ++y)
            for (int x = 0; x + 1 < w; ++x) {
                std::size_t i = static_cast<std::size_t>(y) * w + x;
                if (label[i] == kStroke)
                    continue;
                const std::uint8_t* p = rgb.at(x, y);
                // Flat means equal to both of those pixels in red, green and blue. This keeps out
                // the blended pixels along soft edges, which would otherwise seed colours the art
                // doesn't have.
                if (flatOnly && !(std::equal(p, p + 3, rgb.at(x + 1, y)) &&
                                  std::equal(p, p + 3, rgb.at(x, y + 1))))
                    continue;
                Bin& bin = bins[binOf(p)];
                bin.weight += 1;
                bin.r += p[0];
                bin.g += p[1];
                bin.b += p[2];
                added += 1;
            }
        return added;
    };
    double total = addAll(true);
    double nonStroke = static_cast<double>(
        std::count_if(label.begin(), label.end(), [](std::int32_t l) { return l != kStroke; }));
    // Shaded or noisy art has few flat pixels. With 1,000,000 pixels off the strokes, fewer than
    // 300,000 flat ones bring a recount over all of them; the bins are emptied first so that the
    // flat ones don't count twice.
    if (total < 0.3 * nonStroke) {
        std::fill(bins.begin(), bins.end(), Bin{});
        total = addAll(false);
    }
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(bins.size()); ++i)
        if (bins[i].weight > 0)
            order.push_back(i);
    // Heaviest first, which the early break in the seeding loop relies on. Being stable, it leaves
    // bins of equal weight in index order, so the same image gives the same palette.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return bins[a].weight > bins[b].weight; });
    std::vector<Lab> binLab(bins.size());
    for (int i : order)
        binLab[i] = labOf(bins[i].r / bins[i].weight, bins[i].g / bins[i].weight,
                          bins[i].b / bins[i].weight);

    // A seed needs 0.02% of the counted pixels but at least 200: for 2,000,000 pixels that is 400,
    // and up to 1,000,000 the floor of 200 decides.
    const double minSeedWeight = std::max(200.0, total * 0.0002);
    const double merge2 = settings.mergeDistance * settings.mergeDistance;
    std::vector<PaletteEntry> palette;
    for (int i : order) {
        // Breaking is enough, since the bins that follow are no heavier than this one.
        if (bins[i].weight < minSeedWeight ||
            static_cast<int>(palette.size()) >= settings.maxColors)
            break;
        bool distinct = std::all_of(palette.begin(), palette.end(), [&](const PaletteEntry& e) {
            return distance2(e.lab(), binLab[i]) >= merge2;
        });
        if (!distinct)
            continue;
        PaletteEntry entry{bins[i].r / bins[i].weight, bins[i].g / bins[i].weight,
                           bins[i].b / bins[i].weight, 0, false};
        // The casts cut the fraction off, so a mean of 249.9 is not yet white. Once pinned, the
        // entry keeps exactly 255, 255, 255 through the refinement and merges below, and segment
        // finds it by that value.
        if (isWhite({static_cast<std::uint8_t>(entry.r), static_cast<std::uint8_t>(entry.g),
                     static_cast<std::uint8_t>(entry.b)})) {
            entry = {255, 255, 255, 0, true};
        }
        palette.push_back(entry);
    }
    // Happens when everything is stroke or no bin is heavy enough. The nearest-colour searches
    // start from entry 0 without checking, so the palette must not be empty.
    if (palette.empty())
        palette.push_back({255, 255, 255, 0, true});

    std::vector<int> nearest(bins.size(), 0);
    // Bins rather than pixels are assigned, each with its full weight, so a step costs bins times
    // colours. Nearness is judged in CIELAB, but the new means are taken in RGB.
    for (int step = 0; step < 8; ++step) {
        std::vector<Lab> labs;
        for (const PaletteEntry& e : palette)
            labs.push_back(e.lab());
        std::vector<PaletteEntry> sums(palette.size());
        for (int i : order) {
            int best = 0;
            for (int k = 1; k < static_cast<int>(labs.size()); ++k)
                if (distance2(binLab[i], labs[k]) < distance2(binLab[i], labs[best]))
                    best = k;
            nearest[i] = best;
            sums[best].r += bins[i].r;
            sums[best].g += bins[i].g;
            sums[best].b += bins[i].b;
            sums[best].weight += bins[i].weight;
        }
        for (std::size_t k = 0; k < palette.size(); ++k) {
            palette[k].weight = sums[k].weight;
            // White gets its weight but doesn't move. An entry that won no bins keeps its old
            // colour with weight 0, which avoids dividing by zero.
            if (!palette[k].pinnedWhite && sums[k].weight > 0) {
                palette[k].r = sums[k].r / sums[k].weight;
                palette[k].g = sums[k].g / sums[k].weight;
                palette[k].b = sums[k].b / sums[k].weight;
            }
        }
    }
    // Merge the closest pair while it is a near-duplicate; white never merges.
    for (;;) {
        // Seeds began at least mergeDistance apart, but the steps above can draw two of them
        // together.
        double best = merge2;
        std::size_t bi = 0, bj = 0;
        for (std::size_t i = 0; i < palette.size(); ++i)
            for (std::size_t j = i + 1; j < palette.size(); ++j) {
                if (palette[i].pinnedWhite || palette[j].pinnedWhite)
                    continue;
                double d = distance2(palette[i].lab(), palette[j].lab());
                if (d < best) {
                    best = d;
                    bi = i;
                    bj = j;
                }
            }
        if (bi == bj)
            break;
        mergeInto(palette, bi, bj);
    }
    // Comes last because it judges the rounded colours that are returned; earlier changes to the
    // means could undo the spacing it makes.
    separateShades(palette, settings);
    std::vector<Rgb> result;
    for (const PaletteEntry& e : palette)
        result.push_back(e.rounded());
    return result;
}

// Nearest palette entry of every colour, on a 6-bit-per-channel table.
std::vector<std::uint8_t> nearestTable(const std::vector<Rgb>& palette) {
    std::vector<Lab> labs;
    for (const Rgb& c : palette)
        labs.push_back(labOf(c[0], c[1], c[2]));
    std::vector<std::uint8_t> table(1 << 18);
    for (int i = 0; i < (1 << 18); ++i) {
        // Takes the middle of each cell, 4 values wide per channel: index 63 covers 252 to 255 and
        // stands for 254.
        Lab lab = labOf(((i >> 12) & 63) * 4 + 2, ((i >> 6) & 63) * 4 + 2, (i & 63) * 4 + 2);
        // The last cell is judged as exact white instead of 254, so that pure white pixels find
        // the pinned white entry at distance 0.
        if (i == (1 << 18) - 1)
            lab = labOf(255, 255, 255);
        int best = 0;
        for (int k = 1; k < static_cast<int>(labs.size()); ++k)
            if (distance2(lab, labs[k]) < distance2(lab, labs[best]))
                best = k;
        // One byte per cell, so the palette may have at most 256 entries. On a tie the lower index
        // wins.
        table[i] = static_cast<std::uint8_t>(best);
    }
    return table;
}

// --- The region loop ----------------------------------------------------------------------

struct Components {
    std::vector<std::int32_t> id;  // per pixel, -1 on outline pixels
    // All indexed by component: its palette label, its pixel count, and the side in pixels of the
    // largest square that fits inside, which decides whether a number has room.
    std::vector<std::int32_t> labelOf, area, square;
    std::vector<bool> background;  // the page around the art or showing through it
    // Pixels of each component, contiguous: pixels[start[c] .. start[c + 1]).
    std::vector<std::int32_t> start, pixels;
    // 1 on strokes and on colour boundaries. A boundary pixel still keeps its colour in the label
    // array although its id is -1; mergeSmall depends on that.
    std::vector<std::uint8_t> outline;
    int count() const { return static_cast<int>(labelOf.size()); }
};

// Outline = strokes plus the pixels on both sides of a boundary between two colours; then the
// 4-connected components of the rest, their areas, largest inner squares and background flag.
Components findComponents(const std::vector<std::int32_t>& label, int w, int h, int whiteLabel,
                          const std::vector<std::uint8_t>& page) {
    // Works from label alone and leaves it unchanged, so the result is a snapshot: once labels are
    // edited, ids and outline are out of date until this is called again.
    Components c;
    const std::size_t n = label.size();
    c.outline.assign(n, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * w + x;
            std::int32_t l = label[i];
            if (l == kStroke) {
                c.outline[i] = 1;
                continue;
            }
            // Strokes don't count as a different colour, so a fill reaches right up to its stroke.
            // Where two colours meet, each gives up one pixel, which makes the line two pixels
            // wide.
            auto differs = [&](std::size_t j) { return label[j] != kStroke && label[j] != l; };
            if ((x > 0 && differs(i - 1)) || (x + 1 < w && differs(i + 1)) ||
                (y > 0 && differs(i - w)) || (y + 1 < h && differs(i + w)))
                c.outline[i] = 1;
        }
    c.id.assign(n, -1);
    // An explicit stack, since a component can cover much of the page and recursion that deep
    // could overflow the call stack.
    std::vector<std::int32_t> stack;
    for (std::size_t seed = 0; seed < n; ++seed) {
        if (c.outline[seed] || c.id[seed] >= 0)
            continue;
        std::int32_t comp = c.count();
        std::int32_t l = label[seed];
        c.labelOf.push_back(l);
        bool border = false;
        std::int32_t area = 0, pagePixels = 0;
        // Marked when pushed, not when popped, so no pixel is pushed twice and area counts each
        // one once.
        c.id[seed] = comp;
        stack.push_back(static_cast<std::int32_t>(seed));
        while (!stack.empty()) {
            std::int32_t i = stack.back();
            stack.pop_back();
            ++area;
            if (!page.empty())
                pagePixels += page[i];
            int x = i % w, y = i / w;
            // One pixel in from the edge counts as well, because the edge pixel beside it may
            // itself be outline.
            border = border || x <= 1 || y <= 1 || x >= w - 2 || y >= h - 2;
            auto visit = [&](std::int32_t j) {
                if (!c.outline[j] && c.id[j] < 0 && label[j] == l) {
                    c.id[j] = comp;
                    stack.push_back(j);
                }
            };
            if (x > 0)
                visit(i - 1);
            if (x + 1 < w)
                visit(i + 1);
            if (y > 0)
                visit(i - w);
            if (y + 1 < h)
                visit(i + w);
        }
        c.area.push_back(area);
        // Only white can be background: either it reaches the border, or more than half of it is
        // page. With an area of 100, 51 page pixels are enough and 50 are not. If page is empty,
        // the border alone decides.
        c.background.push_back(l == whiteLabel && (border || 2 * pagePixels > area));
    }
    // Counts go one slot to the right so that the running sum turns them into start offsets: areas
    // 3 and 5 give 0, 3, 5 and then 0, 3, 8. The extra last entry closes the final component.
    c.start.assign(c.count() + 1, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (c.id[i] >= 0)
            ++c.start[c.id[i] + 1];
    std::partial_sum(c.start.begin(), c.start.end(), c.start.begin());
    c.pixels.resize(c.start.back());
    // Next free slot per component; a copy, so that start itself stays intact.
    std::vector<std::int32_t> fill(c.start.begin(), c.start.end() - 1);
    for (std::size_t i = 0; i < n; ++i)
        if (c.id[i] >= 0)
            c.pixels[fill[c.id[i]]++] = static_cast<std::int32_t>(i);
    // Largest all-component square ending at each pixel (as its lower-right corner).
    c.square.assign(c.count(), 0);
    std::vector<std::int32_t> side(n, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * w + x;
            std::int32_t comp = c.id[i];
            if (comp < 0)
                continue;
            std::int32_t s = 1;
            // A square grows only if the ones ending to the left, above and diagonally all belong
            // to this component: sides 3, 3 and 2 there give 1 + 2 = 3 here.
            if (x > 0 && y > 0 && c.id[i - 1] == comp && c.id[i - w] == comp &&
                c.id[i - w - 1] == comp)
                s = 1 + std::min({side[i - 1], side[i - w], side[i - w - 1]});
            side[i] = s;
            c.square[comp] = std::max(c.square[comp], s);
        }
    return c;
}

// Merges each component too small for a number into the colour that meets it most (across
// the two-pixel colour line); one only strokes surround becomes stroke, and so does a
// near-black one thinner than the strokes (ink, never a region). Returns how many.
int mergeSmall(std::vector<std::int32_t>& label, const Components& c, int w, int h, int minSquare,
               const std::vector<bool>& nearBlack, int strokeSquare, bool finalPass) {
    std::vector<int> small;
    // The square's side stands in for thickness, so a long thin near-black shape is ink however
    // large its area is.
    auto isInk = [&](int comp) {
        return nearBlack[c.labelOf[comp]] && c.square[comp] < strokeSquare;
    };
    for (int comp = 0; comp < c.count(); ++comp)
        if (!c.background[comp] && (c.square[comp] < minSquare || isInk(comp)))
            small.push_back(comp);
    // Smallest first, so that tiny pieces join their surroundings before larger ones vote. Only
    // label changes during this loop; c still describes the state before it.
    std::stable_sort(small.begin(), small.end(),
                     [&](int a, int b) { return c.area[a] < c.area[b]; });
    std::vector<std::int32_t> ring;
    for (int comp : small) {
        const std::int32_t own = c.labelOf[comp];
        std::map<std::int32_t, int> votes;
        ring.clear();
        for (std::int32_t k = c.start[comp]; k < c.start[comp + 1]; ++k) {
            std::int32_t i = c.pixels[k];
            if (label[i] != own)
                continue;  // already merged through an earlier neighbour
            int x = i % w, y = i / w;
            std::int32_t around[4] = {x > 0 ? i - 1 : -1, x + 1 < w ? i + 1 : -1,
                                      y > 0 ? i - w : -1, y + 1 < h ? i + w : -1};
            for (std::int32_t q : around) {
                if (q < 0 || c.id[q] == comp || label[q] == kStroke)
                    continue;
                // In a fresh snapshot a component's pixels never touch another colour directly, as
                // outline lies between. This occurs only after an earlier component in this loop
                // has been relabelled.
                if (label[q] != own) {
                    ++votes[label[q]];
                    continue;
                }
                if (!c.outline[q])
                    continue;
                // The component's own half of the colour line. It has to change along with the
                // component, or a one-pixel rim of the old colour would stay behind. A pixel may
                // be listed more than once, which the label check below makes harmless.
                ring.push_back(q);
                int qx = q % w, qy = q / w;
                // Looks one pixel further, to the other half of the line. Each contact adds a
                // vote, so the colour with the longest shared edge tends to win.
                std::int32_t beyond[4] = {qx > 0 ? q - 1 : -1, qx + 1 < w ? q + 1 : -1,
                                          qy > 0 ? q - w : -1, qy + 1 < h ? q + w : -1};
                for (std::int32_t r : beyond)
                    if (r >= 0 && label[r] != kStroke && label[r] != own)
                        ++votes[label[r]];
            }
        }
        // Stays stroke when no colour voted, when the component is ink, or in the final passes.
        // The strict comparison below gives a tie to the lowest label: 40 votes each for 2 and 5
        // choose 2.
        std::int32_t target = kStroke;
        int bestVotes = 0;
        if (!finalPass && !isInk(comp))
            for (auto [l, v] : votes)
                if (v > bestVotes) {
                    bestVotes = v;
                    target = l;
                }
        for (std::int32_t k = c.start[comp]; k < c.start[comp + 1]; ++k)
            if (label[c.pixels[k]] == own)
                label[c.pixels[k]] = target;
        for (std::int32_t q : ring)
            if (label[q] == own)
                label[q] = target;
    }
    // Counts what was found small, so 0 also means that no label changed.
    return static_cast<int>(small.size());
}

// --- Colours for uncoloured art -----------------------------------------------------------

// Soft colours that read well next to each other and under dark lines, each at least 8
// apart (CIEDE2000) from every other.
constexpr Rgb kCuratedPalette[] = {
    {0xF4, 0xA2, 0x61}, {0xE9, 0xC4, 0x6A}, {0x2A, 0x9D, 0x8F}, {0x8E, 0xCA, 0xE6},
    {0x21, 0x9E, 0xBC}, {0xE7, 0x6F, 0x51}, {0xA8, 0xDA, 0xDC}, {0x84, 0xA5, 0x9D},
    {0xF2, 0x84, 0x82}, {0xB5, 0x83, 0x8D}, {0x9B, 0x5D, 0xE5}, {0x90, 0xBE, 0x6D},
    {0xEF, 0x47, 0x6F}, {0xCD, 0xB4, 0xDB}, {0xFF, 0xC8, 0xDD}, {0xBD, 0xE0, 0xFE},
    {0xC9, 0xAD, 0xA7}, {0x6D, 0x59, 0x7A}, {0xB5, 0xE4, 0x8C},
};

// Gives every region a curated colour, largest regions first, avoiding the colours of the
// regions just across a stroke and spreading use evenly; the seed shuffles the preference.
std::vector<Rgb> colourRegions(const Components& c, const std::vector<std::int32_t>& regionOf,
                               int regionCount, int w, int h, std::uint32_t seed) {
    constexpr int kPaletteSize = static_cast<int>(std::size(kCuratedPalette));
    std::vector<int> preference(kPaletteSize);
    std::iota(preference.begin(), preference.end(), 0);
    // Unsigned arithmetic wraps by definition, so a seed gives the same order on every platform.
    std::uint32_t state = seed * 2654435761u + 1;
    for (int i = kPaletteSize - 1; i > 0; --i) {
        state = state * 1664525u + 1013904223u;
        // The low bits of this kind of generator repeat after short cycles, so they are shifted
        // out before the remainder is taken.
        std::swap(preference[i], preference[(state >> 8) % (i + 1)]);
    }
    std::vector<std::vector<int>> neighbours(regionCount);
    for (int comp = 0; comp < c.count(); ++comp) {
        int region = regionOf[comp];
        if (region < 0)
            continue;
        // Every third pixel is enough to find neighbours and saves most of the walking. The lists
        // can name a region many times, which does no harm as they only set flags.
        for (std::int32_t k = c.start[comp]; k < c.start[comp + 1]; k += 3) {
            std::int32_t i = c.pixels[k];
            int x = i % w, y = i / w;
            const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& d : dirs) {
                int px = x + d[0], py = y + d[1], steps = 0;
                // Walks straight across the line until it meets a component, over at most 24
                // outline pixels; regions further apart aren't treated as neighbours.
                while (px >= 0 && py >= 0 && px < w && py < h && steps < 24 &&
                       c.id[static_cast<std::size_t>(py) * w + px] < 0) {
                    px += d[0];
                    py += d[1];
                    ++steps;
                }
                // No steps means that the next pixel is in a component already, so there was no
                // line to cross here.
                if (steps == 0 || px < 0 || py < 0 || px >= w || py >= h)
                    continue;
                std::int32_t other = c.id[static_cast<std::size_t>(py) * w + px];
                if (other >= 0 && regionOf[other] >= 0 && regionOf[other] != region)
                    neighbours[region].push_back(regionOf[other]);
            }
        }
    }
    std::vector<int> byArea(regionCount);
    std::vector<std::int32_t> areaOf(regionCount, 0);
    for (int comp = 0; comp < c.count(); ++comp)
        if (regionOf[comp] >= 0)
            areaOf[regionOf[comp]] = c.area[comp];
    std::iota(byArea.begin(), byArea.end(), 0);
    std::stable_sort(byArea.begin(), byArea.end(),
                     [&](int a, int b) { return areaOf[a] > areaOf[b]; });
    std::vector<int> choice(regionCount, -1), uses(kPaletteSize, 0);
    for (int region : byArea) {
        // Only neighbours coloured so far can block a colour; the rest have choice -1 and will
        // avoid this one when their turn comes, if they list it.
        std::vector<bool> taken(kPaletteSize, false);
        for (int other : neighbours[region])
            if (choice[other] >= 0)
                taken[choice[other]] = true;
        int best = -1;
        // Takes the least used free colour; on equal use the one earlier in the shuffled
        // preference wins.
        for (int k : preference)
            if (!taken[k] && (best < 0 || uses[k] < uses[best]))
                best = k;
        // Reached only when neighbours hold every curated colour; a repeat is then accepted so
        // that each region still gets one.
        if (best < 0)
            best = preference[region % kPaletteSize];
        choice[region] = best;
        ++uses[best];
    }
    std::vector<Rgb> colours(regionCount);
    for (int r = 0; r < regionCount; ++r)
        colours[r] = kCuratedPalette[choice[r]];
    return colours;
}

}  // namespace

// CIELAB lightness, 0 to about 100; segment compares it with its limits for pale, light and
// near-black colours.
double lightnessOf(const Rgb& rgb) {
    return labOf(rgb[0], rgb[1], rgb[2]).l;
}

// CIEDE2000, the measure minColorDistance is compared with. mergeDistance is held against plain
// CIELAB distance instead, so the two numbers can't be swapped.
double colorDistance(const Rgb& p, const Rgb& q) {
    return ciede2000(labOf(p), labOf(q));
}

Segmentation segment(const RasterImage& rgb, const SegmentationSettings& settings) {
    // The order matters: strokes are masked before the palette is built, labels hold palette
    // indices from then on, and regions are numbered only after merging and the limit per colour
    // have settled. The image needs at least three channels, as red, green and blue are read from
    // each pixel.
    const int w = rgb.width, h = rgb.height;
    const std::size_t n = static_cast<std::size_t>(w) * h;
    // The page showing through the art, where the art says where its ink is.
    std::vector<std::uint8_t> page;
    if (rgb.channels == 4) {
        page.resize(n);
        // Only alpha 0 counts as page; a partly covered pixel belongs to the art.
        for (std::size_t i = 0; i < n; ++i)
            page[i] = rgb.pixels[i * 4 + 3] == 0 ? 1 : 0;
    }
    // Thin dark ink is stroke; dark areas thick enough to hold a number are fills.
    std::vector<std::uint8_t> dark(n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = rgb.at(x, y);
            // Whole-number luma; the weights add up to 256, so white gives 255 and black 0.
            dark[static_cast<std::size_t>(y) * w + x] =
                (54 * p[0] + 183 * p[1] + 19 * p[2]) / 256 < settings.darkThreshold ? 1 : 0;
        }
    std::vector<std::uint8_t> thick =
        squareFilter(squareFilter(dark, w, h, settings.thickDarkRadius, true), w, h,
                     settings.thickDarkRadius, false);
    // 0 is a placeholder for "not stroke" here; buildPalette checks only for kStroke, and the real
    // palette indices are filled in after it.
    std::vector<std::int32_t> label(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        label[i] = dark[i] && !thick[i] ? kStroke : 0;

    std::vector<Rgb> palette = buildPalette(rgb, label, settings);
    std::vector<std::uint8_t> table = nearestTable(palette);
    // Equals neither a palette index nor kStroke, so without pure white in the palette no
    // component is background and the whole frame becomes stroke.
    int whiteLabel = -2;
    for (std::size_t k = 0; k < palette.size(); ++k)
        if (palette[k] == Rgb{255, 255, 255})
            whiteLabel = static_cast<int>(k);
    std::size_t coloured = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * w + x;
            if (label[i] == kStroke)
                continue;
            const std::uint8_t* p = rgb.at(x, y);
            // The same 6 bits per channel that nearestTable is laid out by; the two must change
            // together.
            label[i] = table[(p[0] >> 2) << 12 | (p[1] >> 2) << 6 | p[2] >> 2];
            if (label[i] != whiteLabel && lightnessOf(palette[label[i]]) < 97)
                ++coloured;
        }
    Segmentation result;
    result.width = w;
    result.height = h;
    // Black strokes on white: one fill colour everywhere, our own colours come later.
    result.recolored = settings.recolor || coloured < n / 100;
    if (result.recolored) {
        // Light areas become the fill; darker shading joins the strokes.
        for (std::int32_t& l : label)
            if (l != kStroke)
                l = lightnessOf(palette[l]) >= 88 ? 0 : kStroke;
        // Replaced only now, because the loop above still looks up the old colours through the
        // labels.
        palette = {{255, 255, 255}};
        whiteLabel = 0;
        // Line art is all page: the page inside it is what the player colours.
        page.clear();
    }
    std::vector<bool> nearBlack;
    for (const Rgb& colour : palette)
        nearBlack.push_back(lightnessOf(colour) < kNearBlackLightness);
    const int strokeSquare = settings.strokeWidth();
    // The frame stays out of every region (runs then never reach the row's last column);
    // art touching it is outlined there.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                // White stays white on the frame, so that the page around the art still reaches
                // the border and is recognised as background.
                std::int32_t& l = label[static_cast<std::size_t>(y) * w + x];
                if (l != whiteLabel)
                    l = kStroke;
            }

    // One more than the setting: with minNumberSize 16, a component whose largest square is 16
    // still counts as small and 17 is the least that stays.
    const int minSquare = settings.minNumberSize + 1;
    Components c;
    // Merging can leave slivers behind (pixels cut off by a line that moved), so it repeats;
    // after a few rounds whatever is still too small becomes stroke, which only ever frees
    // pixels for the regions around it, until nothing small is left.
    for (int pass = 0;; ++pass) {
        // Built anew each pass, as merging changes labels. The loop leaves only after a pass that
        // changed nothing, so c matches label afterwards.
        c = findComponents(label, w, h, whiteLabel, page);
        if (mergeSmall(label, c, w, h, minSquare, nearBlack, strokeSquare, pass >= 6) == 0)
            break;
    }
    // The lookup table gives a colour at most 256 regions: the smallest beyond that become
    // outline.
    {
        std::vector<std::vector<int>> perLabel(palette.size());
        for (int comp = 0; comp < c.count(); ++comp)
            if (!c.background[comp])
                perLabel[c.labelOf[comp]].push_back(comp);
        bool changed = false;
        for (auto& comps : perLabel) {
            // Recoloured art has a single label for all its regions, so a count per label says
            // nothing about the colours they are given later.
            if (comps.size() <= 256 || result.recolored)
                continue;
            std::stable_sort(comps.begin(), comps.end(),
                             [&](int a, int b) { return c.area[a] > c.area[b]; });
            // With 300 regions of one colour, the 44 smallest turn into stroke.
            for (std::size_t k = 256; k < comps.size(); ++k)
                for (std::int32_t j = c.start[comps[k]]; j < c.start[comps[k] + 1]; ++j)
                    label[c.pixels[j]] = kStroke;
            changed = true;
        }
        // Component numbers close up when some vanish, so ids, areas and pixel lists must be
        // rebuilt before regions are numbered.
        if (changed)
            c = findComponents(label, w, h, whiteLabel, page);
    }

    // Regions are numbered from 0 without gaps, in component order; background components keep -1
    // and get no number or colour.
    std::vector<std::int32_t> regionOf(c.count(), -1);
    int regionCount = 0;
    for (int comp = 0; comp < c.count(); ++comp)
        if (!c.background[comp])
            regionOf[comp] = regionCount++;
    result.pixelRegion.assign(n, kOutlinePixel);
    // Each pixel ends up as outline, background or a region number. Pixels without a component
    // keep the outline value set above.
    for (std::size_t i = 0; i < n; ++i)
        if (c.id[i] >= 0)
            result.pixelRegion[i] = c.background[c.id[i]] ? kBackgroundPixel : regionOf[c.id[i]];
    if (result.recolored) {
        result.regionColor = colourRegions(c, regionOf, regionCount, w, h, settings.seed);
    } else {
        // Several regions may share a palette colour; each keeps its own entry here.
        result.regionColor.resize(regionCount);
        for (int comp = 0; comp < c.count(); ++comp)
            if (regionOf[comp] >= 0)
                result.regionColor[regionOf[comp]] = palette[c.labelOf[comp]];
    }
    // --- The line image: full cover on the outline, a soft edge on the pixels beside it.
    result.lineAlpha.assign(n, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * w + x;
            if (result.pixelRegion[i] == kOutlinePixel) {
                result.lineAlpha[i] = 255;
                continue;
            }
            int near = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int px = x + dx, py = y + dy;
                    if (px >= 0 && py >= 0 && px < w && py < h &&
                        result.pixelRegion[static_cast<std::size_t>(py) * w + px] == kOutlinePixel)
                        ++near;
                }
            // A pixel beside a straight line touches three outline pixels and gets 60; one with
            // outline on all eight sides gets 160, still well below the full 255. Away from lines
            // it is 0.
            result.lineAlpha[i] = static_cast<std::uint8_t>(std::min(160, near * 20));
        }
    return result;
}

}  // namespace huebook
