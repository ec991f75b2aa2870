// The movement controller: node matrices from the tracks, the rotation convention, scale in the
// node's axes, the object offset and the quaternion normalisation.
#include "framer/movctrl.h"
#include "framer_fixture.h"

namespace
{
class MovCtrl : public FramerTest
{
  protected:
    c_MOVCTRL LoadController(const s_GEN_CONTROLLER& gen)
    {
        c_SCRIPT_WRITER w;
        WriteController(w, gen);
        const std::string path = dir.Write("ctrl.bin", w.Binary());
        c_SCRIPT_PARSER parser(path.c_str(), PARSER_READ, PARSER_BINARY);
        c_MOVCTRL c;
        c.Load(&parser, 0x0FFFFFFE);
        return c;
    }
};

void ExpectMatrix(const float (&e)[16], const c_MATRIX& m)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(e[i], m.m[i], 1e-5f) << "element " << i;
}

TEST_F(MovCtrl, NodeMatrices)
{
    s_GEN_CONTROLLER none;
    c_MOVCTRL identity = LoadController(none);
    ExpectMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, identity.NodeMatrix(3));

    s_GEN_CONTROLLER moved;
    moved.position = {{0, c_VECTOR(1, 2, 3, 1)}};
    ExpectMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, LoadController(moved).NodeMatrix(3));

    // 90 degrees about z as a linear key's quaternion: m1 = -1, m4 = 1.
    s_GEN_CONTROLLER turned;
    turned.inter = GEN_LINEAR;
    turned.rotation = {{0, 0, 0, 1, 0, c_VECTOR(0, 0, 0.7071068f, 0.7071068f)}};
    turned.scale = {{0, c_VECTOR(2, 1, 1, 1)}};
    turned.scaleAxis = {{0, 1, 0, 0, 0, c_VECTOR(0.7071068f, 0, 0, 0.7071068f)}};
    // Scale along the node's own x before the rotation: column 0 is twice the rotated x axis.
    ExpectMatrix({0, -2, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, LoadController(turned).NodeMatrix(0));
}

TEST_F(MovCtrl, OffsetAppliesOnTopOfTheWorld)
{
    s_GEN_CONTROLLER gen;
    gen.offsets = true;
    gen.offPos = c_VECTOR(0, 0, 5, 0);
    gen.offScale = c_VECTOR(3, 3, 3, 1);
    c_MOVCTRL c = LoadController(gen);
    c_MATRIX world;
    world.m[12] = 1;
    ExpectMatrix({3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 1, 0, 5, 1}, c.OffsetMatrix(&world));
}

TEST_F(MovCtrl, QuaternionsAreNormalisedBeforeTheyBecomeMatrices)
{
    const c_MATRIX unit = QuatMatrix(c_VECTOR(0, 0, 0.7071068f, 0.7071068f));
    const c_MATRIX scaled = QuatMatrix(c_VECTOR(0, 0, 2.0f, 2.0f));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(unit.m[i], scaled.m[i], 1e-5f);
    const c_MATRIX none = QuatMatrix(c_VECTOR(0, 0, 0, 0));
    EXPECT_EQ(1.0f, none.m[0]);
    EXPECT_EQ(0.0f, none.m[1]);
}
} // namespace
