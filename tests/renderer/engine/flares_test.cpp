// Flares: the camera-facing square and the fade state machine over visibility reversals, with the
// depth test replaced by the fake's visibility answer.
#include "engine_fixture.h"

#include <cstdint>
#include <utility>
#include <vector>

class FlareTest : public EngineTest
{
  protected:
    FlareTest()
    {
        flare = engine->AllocFlare();
        flare->Size = 2;
        flare->Position = c_VECTOR(1, 2, 3, 1);
        engine->SpawnFlare(flare);
        services.visible = [this](const c_VECTOR&) { return shown; };
    }
    // One flare update at `time` with the flare shown or hidden; returns its intensity.
    float At(unsigned time, int visible)
    {
        shown = visible;
        engine->FrameTime = time;
        engine->UpdateFlares();
        return flare->Intensity;
    }
    c_FLARE* flare;
    int shown = 1;
};

TEST_F(FlareTest, FadesInOverOneSecondThenStaysSteady)
{
    EXPECT_FLOAT_EQ(0.0f, At(5000, 1));
    EXPECT_EQ(5000u, flare->FadeMark);
    EXPECT_NEAR(0.5f, At(5500, 1), 1e-3f);
    EXPECT_FLOAT_EQ(1.0f, At(6000, 1));
    EXPECT_EQ(FLARE_STEADY, flare->FadeState);
    EXPECT_FLOAT_EQ(1.0f, At(9000, 1));
    EXPECT_EQ(FLARE_STEADY, flare->FadeState);
}

TEST_F(FlareTest, FadeOutStartsFromTheCurrentIntensityAndReversesMidway)
{
    At(5000, 1);
    EXPECT_NEAR(0.7f, At(5700, 1), 1e-3f);
    EXPECT_NEAR(0.7f, At(5800, 0), 1e-3f); // hidden: the fade-out is set up from 0.7
    EXPECT_EQ(FLARE_FADE_OUT, flare->FadeState);
    EXPECT_NEAR(5500.0, flare->FadeMark, 1.0); // whole milliseconds of the remaining fade
    EXPECT_NEAR(0.4f, At(6100, 0), 1e-3f);
    At(6100, 1); // seen again at 0.4: the fade-in continues from there
    EXPECT_EQ(FLARE_FADE_IN, flare->FadeState);
    EXPECT_NEAR(0.5f, At(6200, 1), 1e-3f);
    At(6300, 0);
    EXPECT_NEAR(0.0f, At(6900, 0), 1e-3f); // 0.6 left, gone 0.6 s later
    EXPECT_EQ(FLARE_STEADY, flare->FadeState);
    EXPECT_EQ(0u, flare->FadeMark); // start over
    EXPECT_FLOAT_EQ(0.0f, At(7000, 1));
    EXPECT_EQ(7000u, flare->FadeMark);
}

TEST_F(FlareTest, MarksNeverWrapEarlyInTheRunAndTheIntensityNeverJumps)
{
    At(50, 1);
    EXPECT_NEAR(0.01f, At(60, 1), 1e-4f);
    At(70, 0); // the fade-out would have begun 920 ms before time 0
    EXPECT_EQ(1u, flare->FadeMark);
    float last = flare->Intensity;
    for (unsigned t = 80; t <= 1100; t += 10)
    {
        const float now = At(t, 0);
        EXPECT_LE(now, last) << t;
        EXPECT_GE(now, 0.0f);
        last = now;
    }
    EXPECT_FLOAT_EQ(0.0f, last);
}

// The frame time is 32-bit milliseconds and wraps to 0 after 49.7 days: a fade that runs across
// the wrap goes on as anywhere else, never holds until the clock comes round again.
TEST_F(FlareTest, FadesRunTheSameAcrossTheClockWrap)
{
    // Shown, fully in, hidden, seen again while fading out, hidden again and gone.
    const struct
    {
        unsigned since; // ms after the first update
        int visible;
    } steps[] = {{0, 1},    {300, 1},  {700, 1},  {1000, 1}, {1200, 1}, {1500, 0}, {1800, 0}, {2100, 1},
                 {2300, 1}, {2600, 0}, {3000, 0}, {3400, 0}, {3600, 0}, {3700, 1}, {4000, 1}};
    // Each step's intensity and fade state, for a run whose first update is at `first`.
    const auto run = [&](unsigned first)
    {
        engine->UnspawnFlare(flare);
        engine->SpawnFlare(flare); // the fade starts over
        std::vector<std::pair<float, int>> seen;
        for (const auto& s : steps)
        {
            const float intensity = At(first + s.since, s.visible);
            seen.emplace_back(intensity, flare->FadeState);
        }
        return seen;
    };
    const auto expected = run(5000);
    EXPECT_NEAR(0.7f, expected[2].first, 1e-3f);
    EXPECT_NEAR(0.0f, expected[12].first, 1e-3f);
    const struct
    {
        const char* what;
        unsigned first;
    } cases[] = {{"the wrap while fading in", UINT32_MAX - 499},
                 {"the wrap while fading in again", UINT32_MAX - 2199},
                 {"the wrap early in the fade-out", UINT32_MAX - 2799},
                 {"the wrap late in the fade-out", UINT32_MAX - 3199}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto seen = run(c.first);
        ASSERT_EQ(expected.size(), seen.size());
        for (size_t i = 0; i < seen.size(); ++i)
        {
            SCOPED_TRACE(steps[i].since);
            EXPECT_NEAR(expected[i].first, seen[i].first, 1e-3f);
            EXPECT_EQ(expected[i].second, seen[i].second);
        }
    }
}

// Without a wrap between them the time since the mark is the plain difference, however long; a
// frame time behind the mark holds the fade.
TEST_F(FlareTest, ALongStepEndsTheFadeAndAStepBackHoldsIt)
{
    At(1000, 1);
    EXPECT_NEAR(0.5f, At(1500, 1), 1e-3f);
    EXPECT_NEAR(0.5f, At(1200, 1), 1e-3f) << "behind the last frame, not behind the mark";
    EXPECT_NEAR(0.5f, At(900, 1), 1e-3f) << "behind the mark";
    EXPECT_EQ(FLARE_FADE_IN, flare->FadeState);
    EXPECT_FLOAT_EQ(1.0f, At(1000u + 3000000000u, 1)) << "34.7 days on";
    EXPECT_EQ(FLARE_STEADY, flare->FadeState);
}

TEST_F(FlareTest, SquareFacesTheCameraAndOnlyLitFlaresAreDrawn)
{
    At(1000, 1);
    c_ENTITY* entity = engine->flaresContainer->GetNthExtra(0).Generated;
    ASSERT_NE(nullptr, entity);
    c_MESH* mesh = entity->Mesh;
    // The identity camera: right is +x, up +y, backward +z.
    const float corners[4][2] = {{2, -2}, {2, 2}, {-2, 2}, {-2, -2}};
    for (int k = 0; k < 4; ++k)
    {
        const c_VECTOR v = mesh->GetVertex(k);
        EXPECT_FLOAT_EQ(1 + corners[k][0], v.x);
        EXPECT_FLOAT_EQ(2 + corners[k][1], v.y);
        EXPECT_FLOAT_EQ(3.0f, v.z);
        EXPECT_FLOAT_EQ(1.0f, mesh->GetNormal(k).z);
    }
    EXPECT_EQ(3u, mesh->GetIndex(5));
    EXPECT_EQ(1, services.baseStateRestores);
    engine->DrawFlares();
    EXPECT_TRUE(services.flareDraws.empty()); // intensity 0 in the first frame
    At(1500, 1);
    EXPECT_FLOAT_EQ(flare->Intensity, entity->AlphaFactor);
    engine->DrawFlares();
    ASSERT_EQ(1u, services.flareDraws.size());
    EXPECT_EQ(entity, services.flareDraws[0]);
    engine->UnspawnFlare(flare); // the square goes back with its mesh
    EXPECT_EQ(0, engine->entityAllocator->AllocatedCount());
    EXPECT_EQ(0, engine->meshAllocator->AllocatedCount());
    engine->FreeFlare(flare);
}
