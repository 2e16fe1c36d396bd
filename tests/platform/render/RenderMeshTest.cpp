// The meshes the renderer draws, checked on the CPU: the built-in shapes' sizes, the terrain strip
// and the OBJ reader's refusals.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/TempDir.h"
#include "platform/render/Mesh.h"

namespace platform::tests {
namespace {

TEST(RenderMeshTest, BuiltInShapesHaveTheirUnitSizes) {
  struct Case {
    const char* name;
    Mesh mesh;
    Vec3 size;
  };
  const Case cases[] = {{"box", Mesh::box(), {1, 1, 1}}, {"cylinder", Mesh::cylinder(), {1, 2, 1}},
                        {"sphere", Mesh::sphere(), {1, 1, 1}}, {"capsule", Mesh::capsule(), {1, 2, 1}}};
  for (const Case& c : cases) {
    const Vec3 size = c.mesh.boundsMax() - c.mesh.boundsMin();
    EXPECT_NEAR(size.x, c.size.x, 0.02) << c.name;
    EXPECT_NEAR(size.y, c.size.y, 0.02) << c.name;
    EXPECT_NEAR(size.z, c.size.z, 0.02) << c.name;
    EXPECT_EQ(c.mesh.indices.size() % 3, 0u) << c.name;
    for (std::uint32_t i : c.mesh.indices) ASSERT_LT(i, c.mesh.vertices.size()) << c.name;
    for (const MeshVertex& v : c.mesh.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3) << c.name;
  }
}

TEST(RenderMeshTest, TerrainStripFollowsItsHeights) {
  const Mesh m = Mesh::terrainStrip({0, 1, 3}, 2.0f, 10.0f, 4.0f);
  EXPECT_EQ(m.indices.size(), 2u * 3u * 6u);  // two steps, a top and two side quads each
  EXPECT_NEAR(m.boundsMin().z, 0, 1e-5);
  EXPECT_NEAR(m.boundsMax().z, 4, 1e-5);
  EXPECT_NEAR(m.boundsMax().y, 3, 1e-5);
  EXPECT_NEAR(m.boundsMin().y, -4, 1e-5);
  EXPECT_NEAR(m.boundsMin().x, -5, 1e-5);
  // Each long side faces out, so a camera on either side of the track sees a solid slab.
  int towardsMinusX = 0, towardsPlusX = 0;
  for (const MeshVertex& v : m.vertices) {
    towardsMinusX += v.normal.x < -0.99f && v.position.x < -4.99f;
    towardsPlusX += v.normal.x > 0.99f && v.position.x > 4.99f;
  }
  EXPECT_EQ(towardsMinusX, 8);
  EXPECT_EQ(towardsPlusX, 8);
  EXPECT_TRUE(Mesh::terrainStrip({1}, 1, 1, 1).indices.empty());
}

TEST(RenderMeshTest, ObjFacesAreFannedAndBadReferencesRefused) {
  TempDir dir;
  auto write = [&](const char* name, const char* text) {
    std::ofstream(dir / name) << text;
    return dir / name;
  };
  std::string error;
  auto quad = Mesh::readObj(write("quad.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvn 0 0 -1\nf 1/1/1 2/1/1 3/1/1 -1/1/1\n"), error);
  ASSERT_TRUE(quad) << error;
  EXPECT_EQ(quad->indices.size(), 6u);
  EXPECT_EQ(quad->vertices[0].normal, Vec3(0, 0, -1));
  auto noNormals = Mesh::readObj(write("tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"), error);
  ASSERT_TRUE(noNormals) << error;
  EXPECT_NEAR(std::abs(noNormals->vertices[0].normal.z), 1.0f, 1e-5);
  for (const char* bad : {"v 0 0 0\nf 1 2 3\n", "v 0 0 0\nf 0 1 1\n", "v 0 0 0\nf x y z\n", "v 0 0 0\nf -5 1 1\n"}) {
    error.clear();
    EXPECT_FALSE(Mesh::readObj(write("bad.obj", bad), error)) << bad;
    EXPECT_NE(error.find("bad.obj"), std::string::npos) << error;
  }
  EXPECT_FALSE(Mesh::readObj(dir / "missing.obj", error));
}

}  // namespace
}  // namespace platform::tests
