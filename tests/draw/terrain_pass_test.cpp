// The terrain pass against the recording GL stand-in: its three groups, their record ranges
// and textures, and the mappings of positions, normals and texture coordinates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/assets.h"
#include "draw/draw.h"
#include "tests/draw/draw_fixture.h"

namespace {

TEST(TerrainPass, DrawsThreeGroupsOverTheirRecords) {
    ResetDrawState();
    // Every loaded record names itself in px; the height says which group drew it.
    for (int k = 0; k < TerrainRecordCount; ++k) {
        TerrainMesh.px[k] = float(k);
        TerrainMesh.pz[k] = k < 1980 ? 0.0f : k < 2016 ? 1.0f : k < 2052 ? 2.0f : 99.0f;
    }
    DrawTerrain();
    EXPECT_EQ(Outline(GlCalls()),
              "glPushMatrix gluLookAt glBindTexture(0) glBegin(4) v1980 glEnd glPopMatrix "
              "glPushMatrix gluLookAt glBindTexture(1) glBegin(4) v36 glEnd glPopMatrix "
              "glPushMatrix gluLookAt glBindTexture(2) glBegin(4) v36 glEnd glPopMatrix");
    const std::vector<IssuedVertex> issued = IssuedVertices(GlCalls());
    ASSERT_EQ(issued.size(), 2052u);  // records 2,052 and on are never drawn
    for (int k = 0; k < 2052; ++k) {
        ASSERT_EQ(issued[k].x, k + 100.0) << k;
        ASSERT_EQ(issued[k].y, TerrainMesh.pz[k] + 10.0) << k;
    }
    // The pair of record 2,051 is what the next frame's character pass finds.
    EXPECT_EQ(CurrentTexCoord.s, float((2051.0 + 4.0) / 8.0));
    EXPECT_EQ(CurrentTexCoord.t, 0.5f);
}

TEST(TerrainPass, MapsPositionsNormalsAndTextureCoordinates) {
    struct Case {
        Vec3 position, normal;
        IssuedVertex want;
    };
    const Case cases[] = {
        {{1, 2, 3}, {0, 0, 1}, {0.625, 0.75, -0.0, -0.5, 0.0, 101, 13, -2}},
        {{-4, 4, 0}, {0, 0, -1}, {0.0, 1.0, -0.0, 1.5, 0.0, 96, 10, -4}},
        {{4, -4, -10}, {1, 2, 3}, {1.0, 0.0, -1.0, -2.5, 2.0, 104, 0, 4}},
        {{12, 20, 0}, {0, 0, 0}, {2.0, 3.0, -0.0, 0.5, 0.0, 112, 10, -20}},
    };
    for (const Case& c : cases) {
        ResetDrawState();
        // Place the record in each group's first slot.
        for (int k : {0, 1980, 2016}) {
            TerrainMesh.px[k] = c.position.x;
            TerrainMesh.py[k] = c.position.y;
            TerrainMesh.pz[k] = c.position.z;
            TerrainMesh.nx[k] = c.normal.x;
            TerrainMesh.ny[k] = c.normal.y;
            TerrainMesh.nz[k] = c.normal.z;
        }
        DrawTerrain();
        const std::vector<IssuedVertex> issued = IssuedVertices(GlCalls());
        for (int k : {0, 1980, 2016}) {
            SCOPED_TRACE("record " + std::to_string(k) + " at " + std::to_string(c.position.x));
            const IssuedVertex& v = issued.at(k);
            EXPECT_EQ(v.s, c.want.s);
            EXPECT_EQ(v.t, c.want.t);
            EXPECT_EQ(v.nx, c.want.nx);
            EXPECT_EQ(v.ny, c.want.ny);
            EXPECT_EQ(v.nz, c.want.nz);
            EXPECT_EQ(v.x, c.want.x);
            EXPECT_EQ(v.y, c.want.y);
            EXPECT_EQ(v.z, c.want.z);
        }
    }
}

TEST(TerrainPass, DrawsZerosBeforeSetUp) {
    ResetDrawState();
    DrawTerrain();
    const std::vector<IssuedVertex> issued = IssuedVertices(GlCalls());
    ASSERT_EQ(issued.size(), 2052u);
    for (const IssuedVertex& v : issued) {
        ASSERT_EQ(v.x, 100.0);
        ASSERT_EQ(v.y, 10.0);
        ASSERT_EQ(v.z, 0.0);
        ASSERT_EQ(v.nx, 0.0);
        ASSERT_EQ(v.ny, 0.5);
        ASSERT_EQ(v.nz, 0.0);
        ASSERT_EQ(v.s, 0.5);
        ASSERT_EQ(v.t, 0.5);
    }
}

}  // namespace
