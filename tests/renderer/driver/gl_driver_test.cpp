// The GL driver on a real context (Mesa under Xvfb): creation, the single instance, the NVIDIA
// type's refusal, error reporting, the base state, viewport, lights and the depth test of points.
#include "renderer/driver/gl_driver.h"
#include "renderer/driver/driver_local.h"

#include "renderer-shared/light.h"

#include "support/fatal_trap.h"
#include "support/log_capture.h"
#include "tests/renderer/driver/driver_fixture.h"

#include <gtest/gtest.h>

TEST_F(DriverTest, MesaGivesAGenericDriver)
{
    EXPECT_EQ(glDriver, driver);
    EXPECT_GE(driver->GetMaxLights(), 8);
    EXPECT_LE(driver->GetMaxLights(), 32);
    EXPECT_GE(driver->maxTextureSize, 2048);
    EXPECT_GE(driver->maxCubeMapSize, 2048);
    EXPECT_EQ(1, driver->compressionAvailable); // Mesa has GL_ARB_texture_compression
    EXPECT_EQ(c_GLDRIVER::STATE2D_NONE, driver->state2D);
    EXPECT_EQ(1, driver->IsExtensionSupported("GL_ARB_multitexture"));
    EXPECT_EQ(0, driver->IsExtensionSupported("GL_ARB_multi"));
    EXPECT_EQ(0, driver->IsExtensionSupported("GL_NV_fence"));
    EXPECT_NE(nullptr, zglActiveTextureARB);
    EXPECT_NE(nullptr, zglLockArraysEXT);
    EXPECT_EQ(100000000, c_GLDRIVER::GetVertexArrayRangeLimit());
    EXPECT_EQ(0, driver->consoleCount);
    EXPECT_TRUE(
        log.Has("Maximum number of lights supported by hardware = " + std::to_string(driver->maxLights)));
    EXPECT_EQ(0, ZV_CHECK_GL());
}

TEST_F(DriverTest, ASecondDriverIsFatal)
{
    EXPECT_FATAL(new c_GLDRIVER(64, 64), "Only one instance of c_GLDRIVER may exist !");
    EXPECT_EQ(glDriver, driver);
}

TEST_F(DriverTest, TheNvidiaTypeStopsAtTheFirstMissingExtension)
{
    delete driver;
    driver = nullptr;
    vantelPreSettings.rendererType = HW_TYPE_NVIDIA;
    EXPECT_FATAL(new c_GLDRIVER(64, 64), "GL_NV_register_combiners not supported !");
    glPopAttrib(); // the half-built driver had pushed its base state
    EXPECT_EQ(nullptr, glDriver);
}

TEST_F(DriverTest, CheckGlErrorLogsOneProvokedError)
{
    glEnable(0x7FFF);
    EXPECT_EQ(GL_INVALID_ENUM, CheckGlError("here.cpp", 12));
    EXPECT_TRUE(log.Has("WARNING: At [here.cpp][12] found glError(1280) -->GL_INVALID_ENUM"));
    EXPECT_EQ(0, CheckGlError("here.cpp", 13));
    glPopMatrix(); // nothing pushed on the model-view stack
    EXPECT_EQ(GL_STACK_UNDERFLOW, ZV_CHECK_GL());
    EXPECT_EQ(1, log.CountContaining("-->GL_STACK_UNDERFLOW"));
    EXPECT_STREQ("(!Undefined!)", GlErrorName(0x1234));
}

TEST_F(DriverTest, RestoreBaseStateUndoesAttributesButKeepsBindings)
{
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glEnable(GL_BLEND);
    glDepthFunc(GL_GREATER);
    glMatrixMode(GL_PROJECTION);
    c_GLDRIVER::RestoreBaseState();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint v = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &v);
    EXPECT_EQ(GL_LESS, v);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
    EXPECT_EQ(GLint(tex), v);
    glGetIntegerv(GL_MATRIX_MODE, &v);
    EXPECT_EQ(GL_PROJECTION, v); // transform state is not part of the base state
    glMatrixMode(GL_MODELVIEW);
    glDeleteTextures(1, &tex);
    EXPECT_EQ(0, ZV_CHECK_GL());
}

TEST_F(DriverTest, ViewportSizesAreChecked)
{
    EXPECT_FATAL(driver->ResizeViewport(0, 100), "");
    EXPECT_FATAL(driver->ResizeViewport(10, 0), "");
    driver->ResizeViewport(1, 1);
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(1, vp[2]);
    EXPECT_EQ(1, vp[3]);
    driver->ResizeViewport(200, 100);
    glViewport(0, 0, 5, 5);
    driver->ApplyViewport();
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(200, vp[2]);
    EXPECT_EQ(100, vp[3]);
}

TEST_F(DriverTest, HardwareLightsReachOpenGl)
{
    const GLenum last = GLenum(GL_LIGHT0 + driver->GetMaxLights());
    EXPECT_FATAL(driver->SetHardwareLight(nullptr, last), "Invalid light ID !");
    EXPECT_FATAL(driver->SetHardwareLight(nullptr, GL_LIGHT0 - 1), "Invalid light ID !");

    c_LIGHT spot;
    spot.Type = LT_TYPE_SPOT;
    spot.Exponent = 300;
    spot.Angle = 120;
    spot.Position = c_VECTOR(0, 0, 0, 1);
    spot.Direction = c_VECTOR(0, 0, 5, 1);
    spot.Diffuse = c_VECTOR(0.5f, 0.25f, 1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    driver->SetHardwareLight(&spot, GL_LIGHT1);
    GLfloat f[4] = {};
    glGetLightfv(GL_LIGHT1, GL_SPOT_EXPONENT, f);
    EXPECT_FLOAT_EQ(128, f[0]);
    glGetLightfv(GL_LIGHT1, GL_SPOT_CUTOFF, f);
    EXPECT_FLOAT_EQ(90, f[0]);
    glGetLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, f);
    EXPECT_FLOAT_EQ(1, f[2]);
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, f);
    EXPECT_FLOAT_EQ(0.25f, f[1]);

    // Back to the defaults: the position is not moved by the current model-view matrix.
    glTranslatef(10, 20, 30);
    driver->SetHardwareLight(nullptr, GL_LIGHT1);
    glGetLightfv(GL_LIGHT1, GL_POSITION, f);
    EXPECT_FLOAT_EQ(0, f[0]);
    EXPECT_FLOAT_EQ(1, f[2]);
    EXPECT_FLOAT_EQ(0, f[3]);
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, f);
    EXPECT_FLOAT_EQ(0, f[0]);
    EXPECT_FLOAT_EQ(1, f[3]);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(10, m[12]); // the caller's matrix is back
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(GL_MODELVIEW, mode);
    EXPECT_EQ(0, ZV_CHECK_GL());
}

TEST_F(DriverTest, PointsAreTestedAgainstTheDrawnDepth)
{
    // The left half of the window at window depth 0.5 (NDC z = 0); the right half keeps 1.
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    glVertex3f(-1, -1, 0);
    glVertex3f(0, -1, 0);
    glVertex3f(0, 1, 0);
    glVertex3f(-1, 1, 0);
    glEnd();
    glDisable(GL_DEPTH_TEST);

    const c_MATRIX identity;
    const struct
    {
        c_VECTOR point;
        int visible;
    } cases[] = {
        {{-0.5f, 0, -0.5f, 1}, 1}, // in front of the quad
        {{-0.5f, 0, 0.5f, 1}, 0},  // behind it
        {{0.5f, 0, 0.5f, 1}, 1},   // right half: only the far plane behind
        {{0.5f, 0, 1.0f, 1}, 0},   // on the far plane: not strictly in front
        {{1.5f, 0, 0, 1}, 0},      // outside the clip volume
        {{-0.5f, 0, -1.5f, 1}, 0}, // before the near plane
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.visible, driver->IsPointVisible(&c.point, &identity))
            << c.point.x << " " << c.point.y << " " << c.point.z;

    // A perspective projection: a point behind the camera has w < 0 and fails the clip tests.
    c_MATRIX perspective;
    perspective.m[10] = -1.0f;
    perspective.m[11] = -1.0f;
    perspective.m[14] = -0.2f;
    perspective.m[15] = 0.0f;
    const c_VECTOR behind(0, 0, 2, 1), ahead(0.1f, 0, -0.5f, 1); // ahead: right half, depth 0.8
    EXPECT_EQ(0, driver->IsPointVisible(&behind, &perspective));
    EXPECT_EQ(1, driver->IsPointVisible(&ahead, &perspective));
}
