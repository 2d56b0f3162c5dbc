/*
 * Simulates short-lived particles and turns the live ones into one triangle mesh. Settings pass
 * through checked() before they are stored, so the later steps can count on positive lifetimes and
 * sorted bursts. While the effect is alive, each late frame calls advance(), which ages, removes
 * and moves the old sparks, then has birth() add those due from the rate and the bursts.
 * populateMesh() derives size and colour from each spark's age. The random draws depend on the
 * seed and on their order, so reordering them changes the effect.
 */
#include "engine/ui/spark_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/gfx/texture.h"
#include "engine/ui/effect_space.h"

namespace engine::ui {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

SparkDesc checked(SparkDesc desc) {
    detail::requireNonNegative(desc.rate, "SparkEmitter", "rate");
    detail::requireNonNegative(desc.duration, "SparkEmitter", "duration");
    detail::requireNonNegative(desc.emitRadius, "SparkEmitter", "emitRadius");
    detail::requireNonNegative(desc.startSize, "SparkEmitter", "startSize");
    detail::requireNonNegative(desc.endSize, "SparkEmitter", "endSize");
    if (desc.maxSparks < 0) {
        log::warning(str("[SparkEmitter] maxSparks ", desc.maxSparks, " is not allowed; using 0"));
        desc.maxSparks = 0;
    }
    // The negated comparison also catches NaN, which fails any ordering test. Lifetimes must be
    // above zero because populateMesh() divides by them.
    if (!(desc.lifetime.min > 0.0f && desc.lifetime.max > 0.0f) ||
        !std::isfinite(desc.lifetime.min) || !std::isfinite(desc.lifetime.max)) {
        log::warning(str("[SparkEmitter] Lifetime ", desc.lifetime.min, "..", desc.lifetime.max,
                         " is not a time; using 1 second"));
        desc.lifetime = {1.0f, 1.0f};
    }
    for (SparkBurst& burst : desc.bursts) {
        detail::requireNonNegative(burst.at, "SparkEmitter", "burst time");
        if (burst.count < 0) {
            log::warning(str("[SparkEmitter] Burst of ", burst.count, " sparks; using 0"));
            burst.count = 0;
        }
    }
    // advance() walks the bursts with one index and stops at the first that is not due, so they
    // must be in time order. The stable sort keeps bursts of equal time in the order given.
    std::stable_sort(desc.bursts.begin(), desc.bursts.end(),
                     [](const SparkBurst& a, const SparkBurst& b) { return a.at < b.at; });
    return desc;
}

std::uint8_t mix(std::uint8_t a, std::uint8_t b, float t) {
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}

}  // namespace

SparkEmitter::SparkEmitter(SparkDesc desc, SpriteFrame sprite)
    : desc_(checked(std::move(desc))), sprite_(std::move(sprite)), random_(desc_.seed) {
    setRaycastTarget(false);  // an effect over the picture must not catch its taps
}

void SparkEmitter::setDesc(SparkDesc desc) {
    desc_ = checked(std::move(desc));
    // Bursts already passed must not fire again. With time_ at 1.0 and bursts at 0.5 and 1.0, the
    // index becomes 1: the second is still due, matching the strict comparison in advance().
    nextBurst_ = 0;
    while (nextBurst_ < desc_.bursts.size() && desc_.bursts[nextBurst_].at < time_)
        ++nextBurst_;
    markDirty();
}

void SparkEmitter::setSprite(SpriteFrame sprite) {
    sprite_ = std::move(sprite);
    markDirty();
}

// Live sparks are kept, so a replay overlaps what is left of the previous one; call clear() first
// for an empty start.
void SparkEmitter::play() {
    emitting_ = true;
    time_ = 0.0f;
    owed_ = 0.0f;
    nextBurst_ = 0;
    random_ = desc_.seed;
}

void SparkEmitter::clear() {
    sparks_.clear();
    markDirty();
}

void SparkEmitter::emit(int count) {
    birth(std::max(count, 0));
    markDirty();
}

float SparkEmitter::random() {
    // A counter through an integer hash: a fixed sequence per seed, and
    // nothing that differs between standard libraries.
    std::uint32_t z = random_ += 0x9E3779B9u;
    z ^= z >> 16;
    z *= 0x21F0AAADu;
    z ^= z >> 15;
    z *= 0x735A2D97u;
    z ^= z >> 15;
    // Dropping 8 bits leaves 24, which a float holds exactly, so the result reaches 0 but stays
    // below 1.
    return static_cast<float>(z >> 8) * (1.0f / 16777216.0f);
}

void SparkEmitter::birth(int count) {
    const Affine2 toSpace =
        desc_.space == SparkSpace::Canvas ? detail::canvasFromLocal(node()) : Affine2{};
    const Vec2 origin = toSpace.apply({});
    // Signed arithmetic, because setDesc() can lower maxSparks below the number alive and an
    // unsigned difference would wrap. With 498 of 500 alive, a request for 10 gives 2.
    const auto room = static_cast<int>(
        std::max<std::ptrdiff_t>(0, desc_.maxSparks - static_cast<std::ptrdiff_t>(sparks_.size())));
    count = std::min(count, room);
    for (int i = 0; i < count; ++i) {
        // Always the same draws in the same order, so a seed fixes everything.
        const float angle = (desc_.direction + (random() - 0.5f) * desc_.spread) * kDegrees;
        const float speed = pick(desc_.speed);
        // The square root spreads births evenly over the disc, where a plain draw would crowd the
        // centre: a draw of 0.25 lands at half the radius, which encloses a quarter of the area.
        const float radius = desc_.emitRadius * std::sqrt(random());
        const float around = random() * 360.0f * kDegrees;
        Spark spark;
        spark.position = origin + Vec2{std::cos(around), std::sin(around)} * radius;
        spark.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
        spark.lifetime = pick(desc_.lifetime);
        sparks_.push_back(spark);
    }
}

void SparkEmitter::advance(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds))
        return;
    for (Spark& spark : sparks_)
        spark.age += seconds;
    // Removal comes before movement, so no work goes into dead sparks; births come last, so new
    // sparks are first drawn at their birthplace with age 0.
    std::erase_if(sparks_, [](const Spark& spark) { return spark.age >= spark.lifetime; });
    for (Spark& spark : sparks_) {
        spark.velocity = spark.velocity + desc_.gravity * seconds;
        spark.position = spark.position + spark.velocity * seconds;
    }
    if (emitting_) {
        const float from = time_;
        time_ += seconds;
        // The rate stops exactly at duration even when the frame runs past it: going from 0.9 to
        // 1.1 with a duration of 1 pays for 0.1 seconds.
        const float rateUntil = desc_.duration > 0.0f ? std::min(time_, desc_.duration) : time_;
        if (rateUntil > from) {
            owed_ += desc_.rate * (rateUntil - from);
            // Carries the fraction over so that low rates still emit. At 10 per second and 0.016
            // second frames, 0.16 is owed per frame; the seventh reaches 1.12, gives one spark and
            // keeps 0.12.
            const float whole = std::floor(owed_);
            owed_ -= whole;
            birth(static_cast<int>(whole));
        }
        // time_ has already moved on, so a burst at 0 fires in the first advance after play().
        while (nextBurst_ < desc_.bursts.size() && desc_.bursts[nextBurst_].at < time_)
            birth(desc_.bursts[nextBurst_++].count);
        // A burst set later than duration keeps the emitter running until it has fired. A duration
        // of 0 never ends here.
        if (desc_.duration > 0.0f && time_ >= desc_.duration && nextBurst_ == desc_.bursts.size())
            emitting_ = false;
    }
    markDirty();
}

void SparkEmitter::onEnable() {
    UiGraphic::onEnable();
    if (desc_.start == SparkStart::OnEnable)
        play();
}

void SparkEmitter::onLateFrame() {
    // Skipping finished effects avoids marking the mesh dirty every frame. The advance that
    // removes the last spark still runs, so the mesh is rebuilt empty.
    if (isAlive())
        advance(engine().clock().deltaTime());
}

void SparkEmitter::populateMesh(UiMesh& mesh, const Box& /*rect*/) {
    if (sparks_.empty())
        return;
    // Canvas-space sparks are mapped back into the element's space corner by corner, which cancels
    // the element's own movement, rotation and scale.
    const std::optional<Affine2> toLocal =
        desc_.space == SparkSpace::Canvas ? detail::localFromCanvas(node()) : Affine2{};
    if (!toLocal)
        return;  // the element is scaled to nothing
    Box uv{0.0f, 0.0f, 1.0f, 1.0f};
    if (sprite_.texture && sprite_.texels.width > 0 && sprite_.texels.height > 0 &&
        sprite_.texture->width() > 0 && sprite_.texture->height() > 0) {
        const float w = static_cast<float>(sprite_.texture->width());
        const float h = static_cast<float>(sprite_.texture->height());
        uv = {sprite_.texels.x / w, sprite_.texels.y / h, sprite_.texels.width / w,
              sprite_.texels.height / h};
    }
    mesh.reserve(sparks_.size() * 6);
    for (const Spark& spark : sparks_) {
        const float t = std::clamp(spark.age / spark.lifetime, 0.0f, 1.0f);
        const float half = (desc_.startSize + (desc_.endSize - desc_.startSize) * t) * 0.5f;
        const gfx::Rgba8 c{mix(desc_.startColor.r, desc_.endColor.r, t),
                           mix(desc_.startColor.g, desc_.endColor.g, t),
                           mix(desc_.startColor.b, desc_.endColor.b, t),
                           mix(desc_.startColor.a, desc_.endColor.a, t)};
        const Vec2 p = spark.position;
        auto corner = [&](float dx, float dy, float u, float v) {
            const Vec2 at = toLocal->apply({p.x + dx, p.y + dy});
            return UiVertex{at.x, at.y, u, v, c.r, c.g, c.b, c.a};
        };
        const UiVertex bl = corner(-half, -half, uv.x, uv.y);
        const UiVertex tl = corner(-half, half, uv.x, uv.yMax());
        const UiVertex tr = corner(half, half, uv.xMax(), uv.yMax());
        const UiVertex br = corner(half, -half, uv.xMax(), uv.y);
        // Two triangles sharing the diagonal from bl to tr, the six vertices per spark reserved
        // above.
        mesh.insert(mesh.end(), {bl, tl, tr, tr, br, bl});
    }
}

}  // namespace engine::ui
