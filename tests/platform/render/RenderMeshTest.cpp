// The meshes the renderer draws, checked on the CPU: the built-in shapes' sizes, that the solid ones
// are closed and face out, the terrain strip with its earth-coloured sides, and the OBJ reader's
// materials and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
  // Two steps of a top, two side quads and an underside each, and the two ends.
  EXPECT_EQ(m.indices.size(), (2u * 4u + 2u) * 6u);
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
  // Without a side colour every vertex takes the renderer's colour, the sides as the top.
  for (const MeshVertex& v : m.vertices) EXPECT_EQ(v.color, Color(1, 1, 1, 1));
}

TEST(RenderMeshTest, TerrainStripSidesShowALipOfTheSurfaceOverEarthThatDarkensDownwards) {
  const Color earth(0.6f, 0.4f, 0.2f, 1.0f);
  const std::vector<float> heights{0, 1, 3};
  const Mesh m = Mesh::terrainStrip(heights, 2.0f, 10.0f, 4.0f, earth);
  EXPECT_NEAR(m.boundsMin().y, -4, 1e-5) << "the sides still reach the strip's thickness";
  int top = 0;
  std::vector<std::pair<float, Color>> soil;  // (depth below the surface, colour) of earth corners
  for (const MeshVertex& v : m.vertices) {
    if (v.normal.y > 0.5f) {
      // The surface keeps the renderer's colour (grass, sand, asphalt).
      EXPECT_EQ(v.color, Color(1, 1, 1, 1));
      ++top;
      continue;
    }
    if (std::abs(v.normal.x) < 0.5f) continue;  // the ends and the underside
    const float depth = heights[static_cast<std::size_t>(std::lround(v.position.z / 2.0f))] - v.position.y;
    if (v.color.w > 0) {
      // The lip: the surface's colour a little way over the edge, no deeper.
      EXPECT_EQ(v.color, Color(1, 1, 1, 1));
      EXPECT_LE(depth, 0.3f + 1e-4f);
    } else {
      soil.emplace_back(depth, v.color);
    }
  }
  EXPECT_EQ(top, 8);
  ASSERT_FALSE(soil.empty());
  std::sort(soil.begin(), soil.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Earth right under the lip, then never lighter going down, and half as bright at the foot.
  EXPECT_NEAR(soil.front().first, 0.3f, 1e-4f);
  EXPECT_EQ(Vec3(soil.front().second), Vec3(earth));
  for (std::size_t i = 1; i < soil.size(); ++i) EXPECT_LE(soil[i].second.x, soil[i - 1].second.x + 1e-6f);
  EXPECT_NEAR(soil.back().first, 4.0f, 1e-4f);
  EXPECT_NEAR(soil.back().second.x, earth.x * 0.5f, 1e-5f);
}

// A closed shell is drawn one-sided, so a face wound the wrong way, or a hole, would show the world
// behind it: the built-in shapes are closed through and through, and each of their faces looks out
// where its vertices' normals do; a flat strip and a lone panel are seen from both sides.
TEST(RenderMeshTest, ClosedShellsComeFirstAndFaceOut) {
  const Color earth(0.6f, 0.4f, 0.2f, 1.0f);
  const std::vector<float> hills{0, 1, 3, 2.5f, -1};
  Mesh panel;
  panel.vertices = {{{0, 0, 0}, {0, 0, 1}, {0, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 0}}, {{0, 1, 0}, {0, 0, 1}, {0, 0}}};
  panel.indices = {0, 1, 2};
  Mesh inside = Mesh::box();  // a box turned inside out
  for (std::size_t i = 0; i < inside.indices.size(); i += 3) std::swap(inside.indices[i + 1], inside.indices[i + 2]);
  // With a panel laid on it (a window on a wall): the box stays closed, the panel is open.
  Mesh decorated = Mesh::box();
  const auto base = static_cast<std::uint32_t>(decorated.vertices.size());
  for (const MeshVertex& v : panel.vertices) decorated.vertices.push_back({v.position * 0.2f + Vec3(0, 0, 0.51f), v.normal, v.uv});
  decorated.indices.insert(decorated.indices.end(), {base, base + 1, base + 2});
  // A big box with a small inside-out one beside it: each shell is judged on its own.
  Mesh pair = Mesh::box();
  const auto second = static_cast<std::uint32_t>(pair.vertices.size());
  for (const MeshVertex& v : inside.vertices) pair.vertices.push_back({v.position * 0.5f + Vec3(3, 0, 0), v.normal, v.uv});
  for (const std::uint32_t i : inside.indices) pair.indices.push_back(second + i);
  for (MeshVertex& v : pair.vertices) v.position *= 4.0f;
  struct Case {
    const char* name;
    Mesh mesh;
    std::size_t open;  // indices of open triangles
  };
  Case cases[] = {{"box", Mesh::box(), 0},
                  {"cylinder", Mesh::cylinder(), 0},
                  {"sphere", Mesh::sphere(), 0},
                  {"capsule", Mesh::capsule(), 0},
                  {"strip", Mesh::terrainStrip(hills, 2.0f, 10.0f, 4.0f), 0},
                  {"earth strip", Mesh::terrainStrip(hills, 2.0f, 10.0f, 12.0f, earth), 0},
                  {"flat strip", Mesh::terrainStrip(hills, 2.0f, 10.0f, 0.0f), 4 * 6},
                  {"panel", panel, 3},
                  {"inside-out box", inside, 36},
                  {"box with a panel", decorated, 3},
                  {"box and an inside-out box", pair, 36}};
  for (Case& c : cases) {
    Mesh& m = c.mesh;
    m.sortClosedFirst();  // again for the made ones: sorting twice changes nothing
    EXPECT_EQ(m.indices.size() - m.closedIndices, c.open) << c.name;
    for (std::size_t t = 0; t + 2 < m.closedIndices; t += 3) {
      const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &d = m.vertices[m.indices[t + 2]];
      const Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
      if (glm::length(face) < 1e-6f) continue;  // a pole's sliver
      for (const MeshVertex* v : {&a, &b, &d}) EXPECT_GT(glm::dot(face, v->normal), 0.0f) << c.name << " triangle " << t / 3;
    }
  }
  // The decorated box keeps its triangles, the panel's last.
  EXPECT_EQ(cases[9].mesh.indices.back(), static_cast<std::uint32_t>(cases[9].mesh.vertices.size() - 1));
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

TEST(RenderMeshTest, ObjMaterialsColourTheirFacesAndOnlyPaintTakesTheRenderersColour) {
  TempDir dir;
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return dir / name;
  };
  write("palette.mtl", "# colours\nnewmtl paint\nKd 1 1 1\nnewmtl glass\nKd 0.2 0.3 0.4\nnewmtl lamp\nKd 1 0.9 0.5\nillum 0\n");
  std::string error;
  auto mesh = Mesh::readObj(write("car.obj", "mtllib palette.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                             "f 1 2 3\nusemtl glass\nf 1 2 3\nusemtl lamp\nf 1 2 3\nusemtl paint\nf 1 2 3\n"),
                            error);
  ASSERT_TRUE(mesh) << error;
  ASSERT_EQ(mesh->vertices.size(), 12u);
  struct Expect {
    const char* face;
    Color color;
    float glow;
  };
  const Expect faces[] = {{"before any usemtl: painted white", {1, 1, 1, 1}, 0},
                          {"glass keeps its colour", {0.2f, 0.3f, 0.4f, 0}, 0},
                          {"illum 0 glows", {1, 0.9f, 0.5f, 0}, 1},
                          {"paint takes the renderer's colour", {1, 1, 1, 1}, 0}};
  for (std::size_t f = 0; f < 4; ++f)
    for (std::size_t k = 0; k < 3; ++k) {
      const MeshVertex& v = mesh->vertices[f * 3 + k];
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(v.color[c], faces[f].color[c], 1e-6) << faces[f].face;
      EXPECT_EQ(v.glow, faces[f].glow) << faces[f].face;
    }

  // A palette outside the model's folder, a missing one, and an unknown material are refused with
  // the model's name and line.
  struct Bad {
    const char* text;
    const char* why;
  };
  const Bad bad[] = {{"mtllib ../palette.mtl\nv 0 0 0\n", "beside the model"},
                     {"mtllib /etc/palette.mtl\n", "beside the model"},
                     {"mtllib gone.mtl\n", "gone.mtl: cannot be read"},
                     {"mtllib palette.mtl\nusemtl chrome\n", "\"chrome\""},
                     {"usemtl glass\n", "no mtllib defines"}};
  for (const Bad& b : bad) {
    error.clear();
    EXPECT_FALSE(Mesh::readObj(write("bad.obj", b.text), error)) << b.text;
    EXPECT_NE(error.find("bad.obj:"), std::string::npos) << error;
    EXPECT_NE(error.find(b.why), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace platform::tests
