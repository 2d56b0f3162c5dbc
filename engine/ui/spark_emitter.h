#pragma once
// A graphic that emits and draws small particles, "sparks": the bursts and
// sparkles of the boosters, the explosion where a projectile lands.
//
// Sparks are in reference pixels, y up, in the element's local space
// (SparkSpace::Local: they move with the element) or in the canvas's space
// (SparkSpace::Canvas: they stay where they were born while the element moves
// on, as behind a projectile). Each spark is born at the element's pivot
// (within emitRadius) with a speed and an angle picked in their ranges, falls
// with gravity, and is gone at the end of its lifetime; its size and colour go
// from start to end over that life, the colour times the graphic's color().
// All sparks are one mesh of square quads of the sprite, white without one.
// The emitter is no raycast target, so it never catches a pointer.
//
// Time comes from the engine clock: each late frame advances by the frame's
// delta. Randomness comes from the seed alone, so the same settings and frame
// times give the same sparks. Negative or non-numeric settings are logged with
// "[SparkEmitter]" and replaced by zero (or the default lifetime). Main thread.

#include <cstdint>
#include <vector>

#include "engine/ui/sprite_graphic.h"

namespace engine::ui {

// A value picked uniformly between min and max.
struct SparkRange {
    float min = 0.0f;
    float max = 0.0f;
};

// Sparks all born at one moment after play().
struct SparkBurst {
    float at = 0.0f;  // seconds
    int count = 10;
};

enum class SparkSpace { Local, Canvas };
enum class SparkStart { OnEnable, OnPlay };

struct SparkDesc {
    float rate = 10.0f;     // sparks per second while emitting
    float duration = 0.0f;  // seconds the rate emits for after play(); 0: until stop()
    std::vector<SparkBurst> bursts;
    int maxSparks = 500;               // births beyond this many live sparks are dropped
    SparkRange lifetime{1.0f, 1.0f};   // seconds
    SparkRange speed{100.0f, 100.0f};  // reference pixels per second
    float direction = 90.0f;           // degrees, counter-clockwise from +x
    float spread = 0.0f;               // degrees: the cone's full width around direction
    float emitRadius = 0.0f;           // born at most this far from the pivot
    Vec2 gravity{};                    // reference pixels per second squared
    float startSize = 16.0f;           // quad side, reference pixels
    float endSize = 16.0f;
    gfx::Rgba8 startColor{255, 255, 255, 255};
    gfx::Rgba8 endColor{255, 255, 255, 0};
    SparkSpace space = SparkSpace::Local;
    SparkStart start = SparkStart::OnEnable;
    std::uint32_t seed = 1;
};

// One live spark, in the emitter's space.
struct Spark {
    Vec2 position;
    Vec2 velocity;
    float age = 0.0f;  // seconds
    float lifetime = 1.0f;
};

class SparkEmitter : public UiGraphic {
public:
    explicit SparkEmitter(SparkDesc desc = {}, SpriteFrame sprite = {});

    const SparkDesc& desc() const { return desc_; }
    // Takes effect for sparks born from now on; live sparks keep going.
    void setDesc(SparkDesc desc);
    void setSprite(SpriteFrame sprite);

    // Starts emitting from time 0: the seed, the bursts and the rate begin again.
    void play();
    // Stops emitting; live sparks finish their lives.
    void stop() { emitting_ = false; }
    // Removes every live spark.
    void clear();
    // Births count sparks now, on top of the rate.
    void emit(int count);
    // Moves time on by seconds: sparks age, move and die, then new ones are born.
    void advance(float seconds);

    bool isEmitting() const { return emitting_; }
    // Emitting, or sparks still alive: the effect is not over.
    bool isAlive() const { return emitting_ || !sparks_.empty(); }
    const std::vector<Spark>& sparks() const { return sparks_; }

    std::shared_ptr<gfx::TextureSource> mainTexture() const override { return sprite_.texture; }

protected:
    void populateMesh(UiMesh& mesh, const Box& rect) override;
    void onEnable() override;
    void onLateFrame() override;

private:
    float random();  // 0..1
    float pick(SparkRange range) { return range.min + (range.max - range.min) * random(); }
    void birth(int count);

    SparkDesc desc_;
    SpriteFrame sprite_;
    std::vector<Spark> sparks_;
    bool emitting_ = false;
    float time_ = 0.0f;          // seconds since play()
    float owed_ = 0.0f;          // fraction of a spark the rate owes
    std::size_t nextBurst_ = 0;  // bursts are kept sorted by time
    std::uint32_t random_ = 0;
};

}  // namespace engine::ui
