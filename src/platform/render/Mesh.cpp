#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <fmt/format.h>

namespace platform {

namespace {
constexpr float pi = 3.14159265358979f;

// The corners go round the face in order, and the split runs from a to c. Four fresh vertices are
// made even where quads meet, so each face keeps its own flat normal and texture corners: a takes
// uvMin, c takes uvMax.
void addQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1}) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({a, n, {uvMin.x, uvMin.y}});
  m.vertices.push_back({b, n, {uvMax.x, uvMin.y}});
  m.vertices.push_back({c, n, {uvMax.x, uvMax.y}});
  m.vertices.push_back({d, n, {uvMin.x, uvMax.y}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Turns the quad added last to face the other way (the same corners, wound the other way round).
void turnLastQuad(Mesh& m) {
  const std::size_t at = m.indices.size() - 6;
  std::swap(m.indices[at + 1], m.indices[at + 2]);
  std::swap(m.indices[at + 4], m.indices[at + 5]);
}

// A ring of vertices at height y with radius r; `v` is the texture row.
void addRing(Mesh& m, int segments, float y, float r, float v, float normalY) {
  // One vertex more than there are segments: the last falls on the first but has u = 1 instead of
  // 0, so the texture does not run backwards across the closing segment. The angle starts at +Z
  // and turns towards +X.
  for (int i = 0; i <= segments; ++i) {
    const float a = 2.0f * pi * static_cast<float>(i) / static_cast<float>(segments);
    const Vec3 dir(std::sin(a), 0.0f, std::cos(a));
    // The horizontal part takes what normalY leaves of the unit length: 0.6 leaves 0.8, and 1
    // leaves nothing. The max keeps a normalY that rounds past 1 from putting a negative number
    // under the root.
    Vec3 n = dir * std::sqrt(std::max(0.0f, 1.0f - normalY * normalY)) + Vec3(0, normalY, 0);
    m.vertices.push_back({dir * r + Vec3(0, y, 0), glm::normalize(n), {static_cast<float>(i) / segments, v}});
  }
}

// Both rings need segments + 1 vertices, as addRing makes, because i + 1 reaches the closing one.
// The lower ring goes first: a, b, c, d then run counter-clockwise seen from outside, and swapping
// the rings would turn the triangles inside out.
void joinRings(Mesh& m, std::uint32_t first, std::uint32_t second, int segments) {
  for (int i = 0; i < segments; ++i) {
    const std::uint32_t a = first + i, b = first + i + 1, c = second + i + 1, d = second + i;
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
  }
}

void addDisc(Mesh& m, int segments, float y, float r, float normalY) {
  const auto centre = static_cast<std::uint32_t>(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, {0, normalY, 0}, {0.5f, 0.5f}});
  for (int i = 0; i <= segments; ++i) {
    const float a = 2.0f * pi * static_cast<float>(i) / static_cast<float>(segments);
    m.vertices.push_back({{std::sin(a) * r, y, std::cos(a) * r}, {0, normalY, 0}, {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}});
  }
  // Counter-clockwise seen from above for the top, from below for the bottom.
  for (int i = 0; i < segments; ++i) {
    const std::uint32_t a = centre + 1 + i, b = centre + 2 + i;
    if (normalY > 0) m.indices.insert(m.indices.end(), {centre, a, b});
    else m.indices.insert(m.indices.end(), {centre, b, a});
  }
}
}  // namespace

Mesh Mesh::box() {
  Mesh m;
  const float h = 0.5f;
  addQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  addQuad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
  addQuad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
  addQuad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
  addQuad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
  addQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  m.sortClosedFirst();
  return m;
}

Mesh Mesh::cylinder(int segments) {
  segments = std::max(3, segments);
  Mesh m;
  const auto bottom = static_cast<std::uint32_t>(m.vertices.size());
  addRing(m, segments, -1.0f, 0.5f, 0.0f, 0.0f);
  const auto top = static_cast<std::uint32_t>(m.vertices.size());
  addRing(m, segments, 1.0f, 0.5f, 1.0f, 0.0f);
  joinRings(m, bottom, top, segments);
  addDisc(m, segments, 1.0f, 0.5f, 1.0f);
  addDisc(m, segments, -1.0f, 0.5f, -1.0f);
  m.sortClosedFirst();
  return m;
}

Mesh Mesh::sphere(int segments, int rings) {
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  Mesh m;
  std::uint32_t previous = 0;
  for (int r = 0; r <= rings; ++r) {
    const float phi = pi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the bottom pole
    const float y = -std::cos(phi);
    const auto ring = static_cast<std::uint32_t>(m.vertices.size());
    addRing(m, segments, 0.5f * y, 0.5f * std::sin(phi), static_cast<float>(r) / rings, y);
    if (r > 0) joinRings(m, previous, ring, segments);
    previous = ring;
  }
  m.sortClosedFirst();
  return m;
}

Mesh Mesh::capsule(int segments, int rings) {
  segments = std::max(3, segments);
  rings = std::max(1, rings);
  Mesh m;
  std::uint32_t previous = 0;
  bool first = true;
  // The lower half-sphere centred at y = -0.5, then the upper one at +0.5; the gap between the two
  // equators is the cylinder.
  for (int half = 0; half < 2; ++half)
    for (int r = 0; r <= rings; ++r) {
      const float phi = 0.5f * pi * static_cast<float>(r) / static_cast<float>(rings) + (half ? 0.5f * pi : 0.0f);
      const float y = -std::cos(phi);
      const float centre = half ? 0.5f : -0.5f;
      const auto ring = static_cast<std::uint32_t>(m.vertices.size());
      addRing(m, segments, centre + 0.5f * y, 0.5f * std::sin(phi), (centre + 0.5f * y + 1.0f) * 0.5f, y);
      if (!first) joinRings(m, previous, ring, segments);
      previous = ring;
      first = false;
    }
  m.sortClosedFirst();
  return m;
}

Mesh Mesh::terrainStrip(const std::vector<float>& heights, float step, float width, float thickness, const Color& side) {
  Mesh m;
  if (heights.size() < 2) return m;
  const float hw = width * 0.5f;
  // The sides from the surface down, as rows of (depth, colour). Plain, one band in the renderer's
  // colour. With an earth colour: a lip of the surface's colour over the edge (grass over soil),
  // then the earth, darker with depth, so a tall side reads as solid ground rather than a panel.
  struct Row {
    float depth;
    Color color;
  };
  std::vector<Row> rows{{0.0f, Color(1)}, {thickness, Color(1)}};
  if (side.w > 0) {
    const Vec3 earth(side);
    const float lip = std::min(0.3f, thickness * 0.25f), band = std::min(6.0f, thickness * 0.6f);
    rows = {{0.0f, Color(1)}, {lip, Color(1)}, {lip, Color(earth, 0)}, {band, Color(earth * 0.72f, 0)}};
    if (thickness > band) rows.push_back({thickness, Color(earth * 0.5f, 0)});
  }
  // Gives the four corners just added the colours of a band's top and foot.
  const auto colourBand = [&m](const Row& top, const Row& foot, std::initializer_list<bool> isTop) {
    std::size_t k = m.vertices.size() - 4;
    for (const bool t : isTop) m.vertices[k++].color = t ? top.color : foot.color;
  };
  const float last = step * static_cast<float>(heights.size() - 1);
  for (std::size_t i = 0; i + 1 < heights.size(); ++i) {
    const float z0 = step * static_cast<float>(i), z1 = step * static_cast<float>(i + 1);
    const Vec3 a(-hw, heights[i], z0), b(hw, heights[i], z0), c(hw, heights[i + 1], z1), d(-hw, heights[i + 1], z1);
    Vec3 n = glm::cross(d - a, b - a);
    n = glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0);
    if (n.y < 0) n = -n;
    const float u0 = static_cast<float>(i), u1 = static_cast<float>(i + 1);
    // The corners run the texture's way, which is clockwise seen from above: turned to look up.
    addQuad(m, a, b, c, d, n, {0, u0}, {1, u1});
    turnLastQuad(m);
    // The two long sides, down to the strip's thickness: a side-on camera sees one of them from
    // whichever side of the track it films.
    for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
      const Row& top = rows[r];
      const Row& foot = rows[r + 1];
      if (foot.depth <= top.depth) continue;  // where the colour changes, not a band
      for (float x : {-hw, hw}) {
        const Vec3 t0(x, heights[i] - top.depth, z0), t1(x, heights[i + 1] - top.depth, z1);
        const Vec3 f0(x, heights[i] - foot.depth, z0), f1(x, heights[i + 1] - foot.depth, z1);
        const float v0 = top.depth / std::max(thickness, 1e-6f), v1 = foot.depth / std::max(thickness, 1e-6f);
        // Corners in the order given: left f0 t0 t1 f1, right f0 f1 t1 t0; both turned to look out
        // along their side's normal.
        if (x < 0) {
          addQuad(m, f0, t0, t1, f1, {-1, 0, 0}, {u0, 1 - v1}, {u1, 1 - v0});
          colourBand(top, foot, {false, true, true, false});
        } else {
          addQuad(m, f0, f1, t1, t0, {1, 0, 0}, {u0, 1 - v1}, {u1, 1 - v0});
          colourBand(top, foot, {false, false, true, true});
        }
        turnLastQuad(m);
      }
    }
    // The underside closes the slab: no camera sees it, but a closed slab can be drawn one-sided.
    if (thickness > 0) {
      addQuad(m, {-hw, heights[i] - thickness, z0}, {hw, heights[i] - thickness, z0}, {hw, heights[i + 1] - thickness, z1},
              {-hw, heights[i + 1] - thickness, z1}, {0, -1, 0}, {0, u0}, {1, u1});
      colourBand(rows.back(), rows.back(), {false, false, false, false});
    }
  }
  // The two ends, band by band, so a camera looking along the track sees earth, not the inside.
  for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
    const Row& top = rows[r];
    const Row& foot = rows[r + 1];
    if (foot.depth <= top.depth) continue;
    const float v0 = top.depth / std::max(thickness, 1e-6f), v1 = foot.depth / std::max(thickness, 1e-6f);
    const float h0 = heights.front(), h1 = heights.back();
    addQuad(m, {hw, h0 - foot.depth, 0}, {-hw, h0 - foot.depth, 0}, {-hw, h0 - top.depth, 0}, {hw, h0 - top.depth, 0}, {0, 0, -1},
            {0, 1 - v1}, {1, 1 - v0});
    colourBand(top, foot, {false, false, true, true});
    addQuad(m, {-hw, h1 - foot.depth, last}, {hw, h1 - foot.depth, last}, {hw, h1 - top.depth, last}, {-hw, h1 - top.depth, last},
            {0, 0, 1}, {0, 1 - v1}, {1, 1 - v0});
    colourBand(top, foot, {false, false, true, true});
  }
  m.sortClosedFirst();
  return m;
}

namespace {

/// One MTL material as the reader uses it.
struct Material {
  Color color{1, 1, 1, 0};
  float glow = 0;
};

/// Reads the materials of an MTL file into `out`; false with `error` when it cannot be read.
bool readMtl(const std::filesystem::path& file, std::map<std::string, Material>& out, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = fmt::format("{}: cannot be read", file.string());
    return false;
  }
  std::string line;
  Material* current = nullptr;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string word;
    s >> word;
    if (word == "newmtl") {
      std::string name;
      s >> name;
      // A name met again returns to its existing entry, also across several MTL files, so later
      // values replace earlier ones.
      current = &out[name];
      // Only the material called "paint" takes the renderer's colour.
      current->color.w = name == "paint" ? 1.0f : 0.0f;
    } else if (current && word == "Kd") {
      s >> current->color.x >> current->color.y >> current->color.z;
    } else if (current && word == "illum") {
      // Stays 2, and so without glow, when the line has no number.
      int model = 2;
      s >> model;
      current->glow = model == 0 ? 1.0f : 0.0f;
    }
  }
  return true;
}

}  // namespace

std::optional<Mesh> Mesh::readObj(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = fmt::format("{}: cannot be read", file.string());
    return std::nullopt;
  }
  std::vector<Vec3> positions, normals;
  std::vector<Vec2> uvs;
  std::map<std::string, Material> materials;
  Material material{Color(1, 1, 1, 1), 0};
  Mesh m;
  std::string line;
  int lineNo = 0;
  auto index = [](long i, std::size_t count) -> long { return i < 0 ? static_cast<long>(count) + i : i - 1; };
  while (std::getline(in, line)) {
    ++lineNo;
    std::istringstream s(line);
    std::string word;
    s >> word;
    if (word == "v") {
      Vec3 p{0, 0, 0};
      s >> p.x >> p.y >> p.z;
      positions.push_back(p);
    } else if (word == "vt") {
      Vec2 t{0, 0};
      s >> t.x >> t.y;
      uvs.push_back(t);
    } else if (word == "vn") {
      Vec3 n{0, 1, 0};
      s >> n.x >> n.y >> n.z;
      normals.push_back(n);
    } else if (word == "mtllib") {
      std::string name;
      s >> name;
      // The palette sits beside the model; a path could reach any file on the machine.
      if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." || name == "..") {
        error = fmt::format("{}:{}: mtllib \"{}\" must be a file name beside the model", file.string(), lineNo, name);
        return std::nullopt;
      }
      if (!readMtl(file.parent_path() / name, materials, error)) {
        error = fmt::format("{}:{}: {}", file.string(), lineNo, error);
        return std::nullopt;
      }
    } else if (word == "usemtl") {
      std::string name;
      s >> name;
      const auto it = materials.find(name);
      if (it == materials.end()) {
        error = fmt::format("{}:{}: usemtl names \"{}\", which no mtllib defines", file.string(), lineNo, name);
        return std::nullopt;
      }
      material = it->second;
    } else if (word == "f") {
      std::vector<std::uint32_t> face;
      std::vector<bool> hasNormal;
      std::string corner;
      while (s >> corner) {
        long vi = 0, ti = 0, ni = 0;
        const auto first = corner.find('/');
        const auto second = first == std::string::npos ? std::string::npos : corner.find('/', first + 1);
        try {
          vi = std::stol(corner.substr(0, first));
          if (first != std::string::npos && second != first + 1)
            ti = std::stol(corner.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
          if (second != std::string::npos && second + 1 < corner.size()) ni = std::stol(corner.substr(second + 1));
        } catch (const std::exception&) {
          error = fmt::format("{}:{}: face corner \"{}\" is not a vertex reference", file.string(), lineNo, corner);
          return std::nullopt;
        }
        const long v = index(vi, positions.size());
        if (vi == 0 || v < 0 || v >= static_cast<long>(positions.size())) {
          error = fmt::format("{}:{}: face names vertex {} of {}", file.string(), lineNo, vi, positions.size());
          return std::nullopt;
        }
        MeshVertex vertex{positions[v], {0, 0, 0}, {0, 0}, material.color, material.glow};
        const long t = index(ti, uvs.size());
        if (ti != 0 && t >= 0 && t < static_cast<long>(uvs.size())) vertex.uv = uvs[t];
        const long n = index(ni, normals.size());
        const bool normal = ni != 0 && n >= 0 && n < static_cast<long>(normals.size());
        if (normal) vertex.normal = normals[n];
        face.push_back(static_cast<std::uint32_t>(m.vertices.size()));
        hasNormal.push_back(normal);
        m.vertices.push_back(vertex);
      }
      if (face.size() < 3) continue;
      const Vec3 fn = glm::cross(m.vertices[face[1]].position - m.vertices[face[0]].position,
                                 m.vertices[face[2]].position - m.vertices[face[0]].position);
      const Vec3 faceNormal = glm::length(fn) > 0 ? glm::normalize(fn) : Vec3(0, 1, 0);
      for (std::size_t i = 0; i < face.size(); ++i)
        if (!hasNormal[i]) m.vertices[face[i]].normal = faceNormal;
      for (std::size_t i = 1; i + 1 < face.size(); ++i) m.indices.insert(m.indices.end(), {face[0], face[i], face[i + 1]});
    }
  }
  m.sortClosedFirst();
  return m;
}

void Mesh::sortClosedFirst() {
  // A corner by where it is, to a tenth of a millimetre: shapes repeat a corner for each face that
  // meets there, and a seam's last corner lands a rounding away from its first.
  using Point = std::array<long long, 3>;
  const auto at = [this](std::uint32_t i) {
    const Vec3 p = vertices[i].position * 1e4f;
    return Point{std::llround(p.x), std::llround(p.y), std::llround(p.z)};
  };
  using Edge = std::pair<Point, Point>;
  const std::size_t triangles = indices.size() / 3;
  const auto edge = [&](std::size_t t, int e) { return Edge{at(indices[3 * t + e]), at(indices[3 * t + (e + 1) % 3])}; };
  // Edges by their ends in the order a face runs them: how many faces run each, and the first.
  struct Use {
    int count = 0;
    std::size_t triangle = 0;
  };
  std::map<Edge, Use> edges;
  for (std::size_t t = 0; t < triangles; ++t)
    for (int e = 0; e < 3; ++e) {
      Use& use = edges[edge(t, e)];
      if (use.count++ == 0) use.triangle = t;
    }
  // A triangle is closed when a neighbour runs each of its edges back as often as faces run it;
  // closed triangles meeting at an edge are one shell.
  std::vector<std::size_t> shell(triangles);
  for (std::size_t t = 0; t < triangles; ++t) shell[t] = t;
  const auto root = [&shell](std::size_t t) {
    while (shell[t] != t) t = shell[t] = shell[shell[t]];
    return t;
  };
  std::vector<bool> closed(triangles, true);
  for (std::size_t t = 0; t < triangles; ++t)
    for (int e = 0; e < 3; ++e) {
      const Edge forth = edge(t, e);
      const auto back = edges.find({forth.second, forth.first});
      if (back == edges.end() || back->second.count != edges[forth].count) closed[t] = false;
      else shell[root(t)] = root(back->second.triangle);
    }
  // Six times what each shell encloses, positive when its faces look out; about the middle of the
  // mesh, so that a long strip far from the origin keeps its digits.
  const glm::dvec3 middle = (glm::dvec3(boundsMin()) + glm::dvec3(boundsMax())) * 0.5;
  std::map<std::size_t, double> volume;
  for (std::size_t t = 0; t < triangles; ++t) {
    if (!closed[t]) continue;
    const std::uint32_t* k = &indices[3 * t];
    const glm::dvec3 a = glm::dvec3(vertices[k[0]].position) - middle, b = glm::dvec3(vertices[k[1]].position) - middle,
                     c = glm::dvec3(vertices[k[2]].position) - middle;
    volume[root(t)] += glm::dot(a, glm::cross(b, c));
  }
  // Shells that enclose nothing, or face inwards, are seen from inside: drawn with the open rest.
  std::vector<std::uint32_t> outward, rest;
  for (std::size_t t = 0; t < triangles; ++t) {
    const std::uint32_t* k = &indices[3 * t];
    auto& into = closed[t] && volume[root(t)] > 0 ? outward : rest;
    into.insert(into.end(), k, k + 3);
  }
  closedIndices = outward.size();
  outward.insert(outward.end(), rest.begin(), rest.end());
  indices = std::move(outward);
}

Vec3 Mesh::boundsMin() const {
  if (vertices.empty()) return Vec3(0);
  // Starting from a real vertex, not from zero, keeps the origin out of the bounds of a mesh that
  // lies away from it.
  Vec3 lo = vertices.front().position;
  for (const auto& v : vertices) lo = glm::min(lo, v.position);
  return lo;
}

Vec3 Mesh::boundsMax() const {
  if (vertices.empty()) return Vec3(0);
  Vec3 hi = vertices.front().position;
  for (const auto& v : vertices) hi = glm::max(hi, v.position);
  return hi;
}

}  // namespace platform
