#include "convert/SkeletalLod.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <queue>
#include <unordered_map>

namespace {

struct TDVec {
  double x = 0, y = 0, z = 0;
};
TDVec D(const TVec3& v) { return TDVec{v.x, v.y, v.z}; }
TDVec Sub(const TDVec& a, const TDVec& b) { return TDVec{a.x - b.x, a.y - b.y, a.z - b.z}; }
TDVec Cross(const TDVec& a, const TDVec& b) { return TDVec{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(const TDVec& a, const TDVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const TDVec& a) { return std::sqrt(Dot(a, a)); }

// A plane quadric: the sum of area * (n . p + d)^2 over the planes it gathers.
struct TQuadric {
  double a[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // xx xy xz xd yy yz yd zz zd dd
  void AddPlane(const TDVec& n, double d, double w) {
    const double v[4] = {n.x, n.y, n.z, d};
    int k = 0;
    for (int i = 0; i < 4; ++i)
      for (int j = i; j < 4; ++j) a[k++] += w * v[i] * v[j];
  }
  void Add(const TQuadric& q) {
    for (int i = 0; i < 10; ++i) a[i] += q.a[i];
  }
  double Error(const TDVec& p) const {
    return a[0] * p.x * p.x + 2 * a[1] * p.x * p.y + 2 * a[2] * p.x * p.z + 2 * a[3] * p.x + a[4] * p.y * p.y + 2 * a[5] * p.y * p.z +
           2 * a[6] * p.y + a[7] * p.z * p.z + 2 * a[8] * p.z + a[9];
  }
};

// Half the L1 distance of two vertices' weights: 0 alike, 1 on different joints altogether.
double WeightDistance(const TLodVertex& a, const TLodVertex& b) {
  std::map<std::int32_t, double> diff;
  for (const auto& [j, w] : a.Weights) diff[j] += w;
  for (const auto& [j, w] : b.Weights) diff[j] -= w;
  double sum = 0.0;
  for (const auto& [j, d] : diff) sum += std::fabs(d);
  return 0.5 * sum;
}

class TSimplifier {
 public:
  TSimplifier(const std::vector<TLodVertex>& vertices, const std::vector<std::array<std::uint32_t, 3>>& triangles)
      : Target(vertices.size(), -1), VertexAlive(vertices.size(), true), Verts(vertices), Tris(triangles),
        Alive(triangles.size(), true), Faces(vertices.size()), Quadrics(vertices.size()), Locked(vertices.size(), false),
        Version(vertices.size(), 0) {
    Normals.resize(Tris.size());
    double extent = 0.0;
    for (const TLodVertex& v : Verts)
      extent = std::max({extent, static_cast<double>(std::fabs(v.Position.x)), static_cast<double>(std::fabs(v.Position.y)),
                         static_cast<double>(std::fabs(v.Position.z))});
    Scale2 = std::max(1e-12, extent * extent);
    std::unordered_map<std::uint64_t, int> edges;
    for (std::size_t t = 0; t < Tris.size(); ++t) {
      const auto& c = Tris[t];
      if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) {
        Alive[t] = false;  // names one vertex twice: the game drops it at every level anyway
        continue;
      }
      const TDVec n = Cross(Sub(D(Verts[c[1]].Position), D(Verts[c[0]].Position)), Sub(D(Verts[c[2]].Position), D(Verts[c[0]].Position)));
      const double len = Length(n);
      Normals[t] = len > 0 ? TDVec{n.x / len, n.y / len, n.z / len} : TDVec{};
      const double d = -Dot(Normals[t], D(Verts[c[0]].Position));
      for (int k = 0; k < 3; ++k) {
        Faces[c[k]].push_back(static_cast<std::uint32_t>(t));
        Quadrics[c[k]].AddPlane(Normals[t], d, 0.5 * len);
        const std::uint32_t a = c[k], b = c[(k + 1) % 3];
        ++edges[(std::uint64_t{std::min(a, b)} << 32) | std::max(a, b)];
      }
    }
    // Borders and edges shared by more than two triangles.
    for (const auto& [key, count] : edges)
      if (count != 2) {
        Locked[key >> 32] = true;
        Locked[key & 0xFFFFFFFFu] = true;
      }
    // Seams: two vertices at one place.
    std::map<std::array<float, 3>, std::uint32_t> places;
    for (std::uint32_t v = 0; v < Verts.size(); ++v) {
      const std::array<float, 3> key{Verts[v].Position.x, Verts[v].Position.y, Verts[v].Position.z};
      const auto [it, fresh] = places.emplace(key, v);
      if (!fresh) {
        Locked[v] = true;
        Locked[it->second] = true;
      }
    }
  }

  // Collapses until no legal step is left; with borders free when freeBorders.
  void Run(bool freeBorders) {
    FreeBorders = freeBorders;
    Heap = {};
    for (std::uint32_t v = 0; v < Verts.size(); ++v) Push(v);
    while (!Heap.empty()) {
      const TEntry e = Heap.top();
      Heap.pop();
      if (!VertexAlive[e.Vertex] || e.Version != Version[e.Vertex]) continue;
      if (!Collapsible(e.Vertex)) continue;
      // Still the best step from that vertex (its neighbourhood changed only through version bumps).
      Collapse(e.Vertex, e.Into);
    }
  }

  std::vector<std::uint32_t> Removed;  // in the order collapsed
  std::vector<std::int32_t> Target;    // where each removed vertex went (old index)
  std::vector<bool> VertexAlive;

 private:
  struct TEntry {
    double Cost;
    std::uint32_t Vertex, Into, Version;
    bool operator<(const TEntry& o) const { return Cost > o.Cost || (Cost == o.Cost && Vertex > o.Vertex); }
  };

  bool Collapsible(std::uint32_t v) const { return FreeBorders || !Locked[v]; }

  std::vector<std::uint32_t> Neighbours(std::uint32_t v) const {
    std::vector<std::uint32_t> out;
    for (const std::uint32_t t : Faces[v]) {
      if (!Alive[t]) continue;
      for (const std::uint32_t c : Tris[t])
        if (c != v) out.push_back(c);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

  // Whether moving v onto u keeps every triangle of v that survives facing its own way, with area.
  bool Legal(std::uint32_t v, std::uint32_t u) const {
    const TDVec pu = D(Verts[u].Position);
    for (const std::uint32_t t : Faces[v]) {
      if (!Alive[t]) continue;
      const auto& c = Tris[t];
      if (c[0] == u || c[1] == u || c[2] == u) continue;  // dropped by the collapse
      TDVec p[3];
      for (int k = 0; k < 3; ++k) p[k] = c[k] == v ? pu : D(Verts[c[k]].Position);
      const TDVec n = Cross(Sub(p[1], p[0]), Sub(p[2], p[0]));
      const double len = Length(n);
      if (!(len > 1e-10 * Scale2)) return false;
      if (Dot(n, Normals[t]) < 0.2 * len) return false;  // turned over, or by more than about 78 degrees
    }
    return true;
  }

  void Push(std::uint32_t v) {
    if (!VertexAlive[v] || !Collapsible(v)) return;
    const std::vector<std::uint32_t> around = Neighbours(v);
    double best = -1.0;
    std::uint32_t into = 0;
    for (const std::uint32_t u : around) {
      if (!Legal(v, u)) continue;
      const TDVec e = Sub(D(Verts[u].Position), D(Verts[v].Position));
      const double e2 = Dot(e, e);
      // The planes' error, what the weights change over the edge, and a little of the edge's
      // length to part ties on flat ground.
      const double cost = Quadrics[v].Error(D(Verts[u].Position)) + e2 * (WeightDistance(Verts[v], Verts[u]) + 1e-3);
      if (best < 0.0 || cost < best) {
        best = cost;
        into = u;
      }
    }
    if (best < 0.0) return;
    Heap.push(TEntry{best, v, into, Version[v]});
  }

  void Collapse(std::uint32_t v, std::uint32_t u) {
    if (!Legal(v, u)) {  // its neighbourhood changed since it was queued
      ++Version[v];
      Push(v);
      return;
    }
    std::vector<std::uint32_t> touched = Neighbours(v);
    for (const std::uint32_t t : Faces[v]) {
      if (!Alive[t]) continue;
      auto& c = Tris[t];
      if (c[0] == u || c[1] == u || c[2] == u) {
        Alive[t] = false;
        continue;
      }
      for (auto& k : c)
        if (k == v) k = u;
      Faces[u].push_back(t);
    }
    Faces[v].clear();
    Quadrics[u].Add(Quadrics[v]);
    VertexAlive[v] = false;
    Target[v] = static_cast<std::int32_t>(u);
    Removed.push_back(v);
    touched.push_back(u);
    // Only the triangles of v's neighbours changed (positions never move), so only their steps.
    for (const std::uint32_t w : touched) {
      ++Version[w];
      Push(w);
    }
  }

  const std::vector<TLodVertex>& Verts;
  std::vector<std::array<std::uint32_t, 3>> Tris;
  std::vector<bool> Alive;
  std::vector<std::vector<std::uint32_t>> Faces;
  std::vector<TDVec> Normals;
  std::vector<TQuadric> Quadrics;
  std::vector<bool> Locked;
  std::vector<std::uint32_t> Version;
  std::priority_queue<TEntry> Heap;
  double Scale2 = 1.0;
  bool FreeBorders = false;
};

double Distance2(const TVec3& a, const TVec3& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

bool OrderForLod(const std::vector<TLodVertex>& vertices, const std::vector<std::array<std::uint32_t, 3>>& triangles,
                 TLodOrder& out, std::string& why) {
  const std::size_t n = vertices.size();
  for (std::size_t t = 0; t < triangles.size(); ++t)
    for (const std::uint32_t c : triangles[t])
      if (c >= n) {
        why = "triangle " + std::to_string(t) + " names vertex " + std::to_string(c) + " of " + std::to_string(n);
        return false;
      }
  out = TLodOrder{};
  if (n == 0) return true;
  TSimplifier simplifier(vertices, triangles);
  // Vertices no triangle uses go first: dropping them changes nothing.
  std::vector<bool> used(n, false);
  for (const auto& t : triangles)
    for (const std::uint32_t c : t) used[c] = true;
  simplifier.Run(false);
  std::vector<std::uint32_t> removed;
  for (std::uint32_t v = 0; v < n; ++v)
    if (!used[v]) removed.push_back(v);
  for (const std::uint32_t v : simplifier.Removed)
    if (used[v]) removed.push_back(v);
  const std::size_t legal = removed.size();
  const std::size_t legalRemoved = simplifier.Removed.size();
  simplifier.Run(true);
  for (std::size_t i = legalRemoved; i < simplifier.Removed.size(); ++i)
    if (used[simplifier.Removed[i]]) removed.push_back(simplifier.Removed[i]);

  // Survivors first (in their own order), then the removed ones, the last removed first.
  std::vector<bool> gone(n, false);
  for (const std::uint32_t v : removed) gone[v] = true;
  for (std::uint32_t v = 0; v < n; ++v)
    if (!gone[v]) out.Order.push_back(v);
  const std::size_t survivors = out.Order.size();
  out.Order.insert(out.Order.end(), removed.rbegin(), removed.rend());
  std::vector<std::int32_t> newIndex(n, 0);
  for (std::size_t i = 0; i < n; ++i) newIndex[out.Order[i]] = static_cast<std::int32_t>(i);

  out.CollapseMap.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t v = out.Order[i];
    const std::int32_t target = used[v] ? simplifier.Target[v] : -1;
    if (i >= survivors && target >= 0 && newIndex[static_cast<std::size_t>(target)] < static_cast<std::int32_t>(i)) {
      out.CollapseMap[i] = newIndex[static_cast<std::size_t>(target)];
      continue;
    }
    // The nearest earlier vertex: for the last few a dead body may reach, and unused vertices.
    double best = -1.0;
    for (std::size_t j = 0; j < std::min(i, survivors); ++j) {
      const double d = Distance2(vertices[v].Position, vertices[out.Order[j]].Position);
      if (best < 0.0 || d < best) {
        best = d;
        out.CollapseMap[i] = static_cast<std::int32_t>(j);
      }
    }
  }
  out.MinLod = static_cast<std::int32_t>(n - legal);
  return true;
}
