/*
 * Reads a particle effect from a Parcon list and runs it: curves of values keyed by time, a
 * texture with rectangles cut from it, blending, gravity and a fixed pool of particles. Load
 * resets everything, hands each sub-list to ReadList, then fills in defaults. Update ages and
 * moves live particles and emits new ones into dead slots at the flow curve's rate, over a
 * repeating cycle. Draw draws each live particle with colour, size and alpha taken from the curves
 * at its age. Update and Draw do nothing until a Load completes.
 */
#include "media/ParticleEmitter.h"

#include "engine/Exception.h"
#include "engine/FileSystem.h"
#include "engine/Log.h"
#include "engine/Parcon.h"
#include "engine/Random.h"
#include "media/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kPi = 3.1415927f;

// Seconds to whole milliseconds, truncated toward zero and held inside 32 bits.
int32_t Milliseconds(double seconds) {
    // Example: 1.2345 s gives 1234 and -0.0009 s gives 0. Values at or below the int32 minimum
    // give the minimum, NaN gives 0, and values at or above the maximum give the maximum.
    const double milliseconds = std::trunc(seconds * 1000.0);
    if (!(milliseconds > std::numeric_limits<int32_t>::min())) {
        return milliseconds < 0.0 ? std::numeric_limits<int32_t>::min() : 0;
    }
    return milliseconds < std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(milliseconds)
                                                              : std::numeric_limits<int32_t>::max();
}

// A share 0..0.999 of a range from the random generator.
float RandomShare() {
    // The largest result, 999, gives 0.999, so a share of 1 is never reached.
    return static_cast<float>(Random() % 1000) / 1000.0f;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Curve

int ParticleCurve::FirstAtOrAfter(int32_t time) const {
    // A lower-bound search over keys that AddKey keeps sorted and unique by time: with times 0,
    // 500 and 1000 it returns 1 for 500, 2 for 600 and 3 (count) for 2000.
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (keys[static_cast<std::size_t>(middle)].time < time) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

bool ParticleCurve::AddKey(int32_t time, const Value& value) {
    const int at = FirstAtOrAfter(time);
    // A time already held replaces its key, so times stay unique and even a full curve takes the
    // new value.
    if (at < count && keys[static_cast<std::size_t>(at)].time == time) {
        keys[static_cast<std::size_t>(at)].value = value;
        return true;
    }
    if (count == kMostKeys) {
        return false;
    }
    // count is below kMostKeys here, so shifting the keys at..count-1 one place right still fits.
    std::move_backward(keys.begin() + at, keys.begin() + count, keys.begin() + count + 1);
    keys[static_cast<std::size_t>(at)] = Key{time, value};
    ++count;
    return true;
}

ParticleCurve::Value ParticleCurve::Evaluate(int32_t time) const {
    if (count == 0) {
        return Value{};
    }
    const Key& first = keys.front();
    const Key& last = keys[static_cast<std::size_t>(count - 1)];
    // Outside the keys the end value holds, so a single key makes a constant curve.
    if (time <= first.time) {
        return first.value;
    }
    if (time >= last.time) {
        return last.value;
    }
    const int at = FirstAtOrAfter(time);
    const Key& after = keys[static_cast<std::size_t>(at)];
    if (after.time == time) {
        return after.value;
    }
    // at is at least 1 here, because time is above the first key's time.
    const Key& before = keys[static_cast<std::size_t>(at - 1)];
    // Wide, so that keys far apart cannot overflow the difference.
    const auto ratio = static_cast<float>(static_cast<double>(int64_t{time} - before.time) /
                                          static_cast<double>(int64_t{after.time} - before.time));
    // Example: keys (0 ms, 0) and (1000 ms, 10) evaluated at 250 ms give a ratio of 0.25 and a
    // value of 2.5.
    Value value;
    for (std::size_t i = 0; i < value.size(); ++i) {
        value[i] = before.value[i] + (after.value[i] - before.value[i]) * ratio;
    }
    return value;
}

// ---------------------------------------------------------------------------------------------
// Emitter

ParticleEmitter::~ParticleEmitter() {
    Clear();
}

void ParticleEmitter::Clear() {
    // Also after a load that threw half-way, which may hold a texture and a pool already.
    texture.Release();
    particles.clear();
    particles.shrink_to_fit();
    // -1 marks that no definition is loaded; IsAlive needs at least 1.
    maxParts = -1;
    loaded = false;
}

void ParticleEmitter::Load(const ParconList& list, int index) {
    Clear();
    emitting = true;
    x = 0.0f;
    y = 0.0f;
    gravity = 300.0f;
    blending = kBlendAlpha;
    maxParts = 0;
    particleLife = 0.0f;
    cycleLength = 0.0f;
    for (ParticleCurve& curve : curves) {
        curve.Clear();
    }
    emitClock = 0.0;
    nextEmit = 0.0;
    // A definition loaded again shows only its own rectangles.
    textureRects.clear();

    const DataNamesFrom names(list.FileName());
    ParconCursor element(&list, index);
    while (element.Next()) {
        if (const std::optional<ParconList> item = element.GetList()) {
            ReadList(*item);
        }
    }
    // particleLife holds the latest key time of the alpha, color and size curves; if no key is
    // later than 0 s, the life becomes 1 s.
    if (particleLife == 0.0f) {
        particleLife = 1.0f;
    }
    // The emission cycle is divided by in whole milliseconds; a shorter one would divide by 0.
    if (Milliseconds(cycleLength) < 1) {
        // Example: 0.0005 s is 0 ms, so the cycle becomes 1 s, which is 1000 ms.
        cycleLength = 1.0f;
    }
    if (textureRects.empty()) {
        textureRects.push_back(ParticleRect{0.0f, 0.0f, 1.0f, 1.0f});
    }
    // Nothing to show is a damaged file rather than an effect; the scene goes on without it.
    if (!texture.valid || maxParts == 0) {
        Warn("ParticleEmitter: %s gives no texture or no particles: none are shown\n",
             list.FileName().c_str());
    }
    // This is reached after the warning too; a ReadList that throws ends Load before this and
    // leaves loaded false.
    loaded = true;
}

void ParticleEmitter::ReadList(const ParconList& list) {
    ParconCursor field(&list, 0);
    const std::string name = field.GetListName();
    // Reads a time in seconds, then the given number of value floats, adds them to the curve at
    // that time in ms, and raises longest (particleLife or cycleLength) to the latest time seen.
    // Example: a "size" list holding 0.5 and 32 adds 32 at 500 ms.
    const auto curve = [&](CurveIndex index, int values, float& longest) {
        const float seconds = field.NextFloat(true, 0.0f);
        ParticleCurve::Value value{};
        for (int i = 0; i < values; ++i) {
            value[static_cast<std::size_t>(i)] = field.NextFloat(true, 0.0f);
        }
        // A key beyond the floats would carry its particles nowhere: it is left out, and told.
        if (!std::isfinite(seconds) ||
            !std::all_of(value.begin(), value.begin() + values,
                         [](float number) { return std::isfinite(number); })) {
            Warn("ParticleEmitter: %s: a \"%s\" key that is not a finite number is ignored\n",
                 list.FileName().c_str(), name.c_str());
            return;
        }
        AddCurveKey(index, list, Milliseconds(seconds), value);
        if (seconds > longest) {
            longest = seconds;
        }
    };
    if (name == "alpha") {
        curve(kAlpha, 1, particleLife);
    } else if (name == "color") {
        curve(kColor, 3, particleLife);
    } else if (name == "size") {
        curve(kSize, 1, particleLife);
    } else if (name == "flow") {
        curve(kFlow, 1, cycleLength);
    } else if (name == "angle") {
        curve(kAngle, 2, cycleLength);
    } else if (name == "vel") {
        curve(kVel, 2, cycleLength);
    } else if (name == "texture") {
        const std::string file = field.NextString(true, "");
        // A second texture list replaces the first, which is given back.
        texture.Release();
        // A failure throws with the texture empty; the next Load, or the destructor's Clear, gives
        // back the rest.
        if (!TextureManager::Load(texture, file)) {
            // A file that is there but is no image must not send the author looking for it.
            if (Files.Exists(file)) {
                throw Exception("Can't decode texture file %s!", MessagePart(file).c_str());
            }
            throw Exception("Can't find texture file %s!", MessagePart(file).c_str());
        }
    } else if (name == "coords") {
        // Rectangles are taken without any check; Emit picks one at random for each particle.
        ParticleRect rect;
        rect.uLeft = field.NextFloat(true, 0.0f);
        rect.vTop = field.NextFloat(true, 0.0f);
        rect.uRight = field.NextFloat(true, 0.0f);
        rect.vBottom = field.NextFloat(true, 0.0f);
        textureRects.push_back(rect);
    } else if (name == "blending") {
        const std::string mode = field.NextString(true, "");
        // An unknown mode leaves the blending as it was.
        if (mode == "add") {
            blending = kBlendAdd;
        } else if (mode == "alpha") {
            blending = kBlendAlpha;
        } else if (mode == "subtr") {
            blending = kBlendSubtract;
        }
    } else if (name == "max_parts") {
        const int32_t asked = field.NextInt(true, 0);
        // Example: -5 keeps 0 and a count above the limit keeps kMostParticles, each with a
        // warning.
        const int32_t count = std::clamp(asked, 0, kMostParticles);
        if (count != asked) {
            Warn("ParticleEmitter: %s: max_parts %d is outside 0..%d; %d are kept\n",
                 list.FileName().c_str(), asked, kMostParticles, count);
        }
        // A second "max_parts" replaces the pool of the first.
        particles.assign(static_cast<std::size_t>(count), Particle{});
        maxParts = count;
    } else if (name == "gravity") {
        gravity = field.NextFloat(true, 0.0f);
    }
}

void ParticleEmitter::AddCurveKey(CurveIndex index, const ParconList& list, int32_t time,
                                  const ParticleCurve::Value& value) {
    if (!curves[index].AddKey(time, value)) {
        Warn("ParticleEmitter: %s: the curve \"%s\" has %d keys already; the key at %d ms "
             "is ignored\n",
             list.FileName().c_str(), ParconCursor(&list, 0).GetListName().c_str(),
             ParticleCurve::kMostKeys, time);
    }
}

void ParticleEmitter::Reset() {
    // The pool keeps its size, and the emission cycle starts again at 0 ms.
    for (Particle& particle : particles) {
        particle.alive = false;
    }
    emitClock = 0.0;
    nextEmit = 0.0;
}

bool ParticleEmitter::IsAlive() const {
    // A cleared emitter has maxParts -1 and an empty pool, so it is never alive.
    return maxParts >= 1 && std::any_of(particles.begin(), particles.end(),
                                        [](const Particle& particle) { return particle.alive; });
}

void ParticleEmitter::Update(float dt) {
    if (!loaded) {
        return;
    }
    for (Particle& particle : particles) {
        if (!particle.alive) {
            continue;
        }
        // The age is checked before it grows, so a particle that passes particleLife in this step
        // stays alive, and is drawn, until the next Update.
        if (particle.age > particleLife) {
            particle.alive = false;
            continue;
        }
        particle.age += dt;
        // Positions move by the old velocity, and only then does gravity, scaled per particle,
        // change vy.
        particle.x += particle.vx * dt;
        particle.y += particle.vy * dt;
        particle.vy += gravity * dt * particle.gravityFactor;
        particle.rotation += dt * 190.0f / 180.0f;
    }
    if (!emitting) {
        return;
    }
    const int32_t cycle = Milliseconds(cycleLength); // at least 1 after a load
    // t is the place in the repeating cycle: with a 2000 ms cycle, 4.5 s of clock gives 500 ms.
    // The curves are read at the step's start, before emitClock grows.
    const int32_t t = Milliseconds(emitClock) % cycle;
    const float rate = curves[kFlow].Evaluate(t)[0];
    // A rate of 0, below 0 or of no number makes the next particle due never. The interval is
    // reckoned in the steps' own precision, so that 60 a second is exactly one a 1/60 s step.
    const double interval =
        rate > 0.0f ? static_cast<double>(1.0f / rate) : std::numeric_limits<double>::infinity();
    const ParticleCurve::Value speed = curves[kVel].Evaluate(t);
    const ParticleCurve::Value angle = curves[kAngle].Evaluate(t);
    emitClock += dt;
    if (!(nextEmit < emitClock)) {
        return;
    }
    // Every emission due by now, counted rather than stepped through: each takes the first dead
    // slot, and one that finds none is lost, not postponed.
    const double due = std::max(1.0, std::ceil((emitClock - nextEmit) / interval));
    // slot is kept across emissions, so the pool is scanned only once per Update.
    std::size_t slot = 0;
    for (double emitted = 0.0; emitted < due; emitted += 1.0) {
        while (slot < particles.size() && particles[slot].alive) {
            ++slot;
        }
        if (slot == particles.size()) {
            break;
        }
        Emit(slot, speed[0], speed[1], angle[0], angle[1]);
    }
    // Emissions lost to a full pool still move nextEmit on.
    nextEmit += due * interval;
}

void ParticleEmitter::Emit(std::size_t slot, float speedMin, float speedMax, float angleMin,
                           float angleMax) {
    Particle& particle = particles[slot];
    particle.alive = true;
    particle.age = 0.0f;
    // Speed and direction are drawn evenly between each curve's pair of values, in 1000 steps;
    // angles are in degrees, with 0 pointing along +x.
    const float speed = speedMin + (speedMax - speedMin) * RandomShare();
    const float degrees = angleMin + (angleMax - angleMin) * RandomShare();
    const float radians = degrees * kPi / 180.0f;
    particle.vx = speed * std::cos(radians);
    particle.vy = speed * std::sin(radians);
    particle.x = x;
    particle.y = y;
    particle.gravityFactor = 1.0f;
    particle.rotation = 0.0f;
    // This is never empty after Load, which adds the whole texture when no coords were read.
    const ParticleRect& rect =
        textureRects[static_cast<std::size_t>(Random()) % textureRects.size()];
    particle.uLeft = rect.uLeft;
    particle.vTop = rect.vTop;
    particle.uRight = rect.uRight;
    particle.vBottom = rect.vBottom;
}

void ParticleEmitter::Draw() {
    if (!loaded) {
        return;
    }
    // Particles draw over everything and leave the depth buffer untouched.
    Renderer::SetRenderState(RenderState::ZFunc, kCompareAlways);
    Renderer::SetZWriteEnable(false);
    if (blending == kBlendAdd) {
        Renderer::SetBlendMode(Renderer::kBlendModeAdd);
    } else if (blending == kBlendSubtract) {
        Renderer::SetRenderState(RenderState::BlendOp, kBlendOpRevSubtract);
    }
    for (const Particle& particle : particles) {
        if (!particle.alive) {
            continue;
        }
        // Set once any live particle is drawn; nothing here clears it.
        drawnOnce = true;
        // Each particle's look comes from the curves at its own age, not at the place in the
        // emission cycle.
        const int32_t age = Milliseconds(particle.age);
        const ParticleCurve::Value colour = curves[kColor].Evaluate(age);
        const float size = curves[kSize].Evaluate(age)[0];
        const float alpha = curves[kAlpha].Evaluate(age)[0];
        const QuadColour tint{colour[0], colour[1], colour[2]};
        // The quad is centred on the particle: size 32 at (100, 50) spans 84..116 by 34..66.
        DrawQuad(particle.x - size / 2.0f, particle.y - size / 2.0f, kDepth, size, size,
                 particle.uLeft, particle.vTop, particle.uRight, particle.vBottom, &texture,
                 particle.rotation, alpha, 1.0f, &tint, 0.0f, 0.0f);
    }
    // States go back to fixed values, not those found on entry: alpha blend mode after add, the
    // add operation after subtract, and less-equal with depth writes in every case.
    if (blending == kBlendAdd) {
        Renderer::SetBlendMode(Renderer::kBlendModeAlpha);
    } else if (blending == kBlendSubtract) {
        Renderer::SetRenderState(RenderState::BlendOp, kBlendOpAdd);
    }
    Renderer::SetRenderState(RenderState::ZFunc, kCompareLessEqual);
    Renderer::SetZWriteEnable(true);
}
